// Two speed goals of the response plot and the meter window, each measured against a plain
// reference doing the same work the simplest way, both sides interleaved step by step.
//
// 1. A PEQ cursor drag step on the channel plot: the pointer moves, the band is stored, its
//    curve and the channel total recomputed, the plot redrawn (grid cached, curves drawn again,
//    cursor and read-out over them). Goal: under 8 ms a step. Reference: the same band and total
//    computation, then the whole plot painted from scratch (grid lines and the unreduced
//    8193-point polyline). The amplifier's command is not sent (transactions suppressed): only
//    the program's side is measured.
// 2. The meter window with 32 amplifiers x 16 channels, fed from status replies that change every
//    tick: the meter update of the main tick (every channel's tap level, over and limiter lamps)
//    and the repaint of what changed. Goal: under 2 ms of CPU a tick. Reference: the same 7680
//    lamps written one by one into one image as plain pixel fills (no decoding, no widgets).
//    The window shows the frames its size allows (frames_in_view) and scrolls to the others; it
//    draws the lamps of the frames it paints, so a frame out of view costs the tick its decoding
//    only: lamps_changed_per_tick against lamps_changed_in_view_per_tick shows how much.
//
// Reported per side: CPU (this thread) and wall time per step, in ms.
#include "bench/OffscreenBenchMain.h"
#include "control/app/ModLevelMeters.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/plots/PeqCursors.h"
#include "control/plots/UCPlot.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Side {
    double cpu = 0, wall = 0;
    int steps = 0;
    template <typename Work>
    void Run(Work&& work)
    {
        const double c0 = ThreadCpuMs();
        const auto w0 = std::chrono::steady_clock::now();
        work();
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        cpu += ThreadCpuMs() - c0;
        ++steps;
    }
    void Report(benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_cpu_ms"] = cpu / std::max(steps, 1);
        state.counters[name + "_wall_ms"] = wall / std::max(steps, 1);
    }
};

void PrepareGrid()
{
    if (ResponseGrid::Ready())
        return;
    std::vector<double> f(8193);
    for (size_t k = 0; k < f.size(); ++k)
        f[k] = k * 48000.0 / 16384.0;
    ResponseGrid::Init(f);
}

void Mouse(QWidget& w, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void BM_CursorDragStep(benchmark::State& state)
{
    PrepareGrid();
    constexpr int16_t d = 1;
    ModVar::DeviceConn[d].Listed = -1;
    ModVar::DeviceConn[d].Model = 35;
    ModDevice::InputCounts[d] = ModDevice::OutputCounts[d] = 8;
    ModDevice::EditorDevice = d;
    ModDevice::EditorChannel[d] = 0;
    ModDevice::EditorPage[d] = 0;
    ModVar::DeviceStates[d].PeqCursorShown[0] = 1;
    ModRxTx::SendSuppressFlag = -1;
    auto field = [](PF::PeqField f, int band) -> uint8_t& { return ParamDeps::P(d, ParamDeps::PeqOffset(f, 0, 0, band)); };
    for (int b = 0; b < 12; ++b) {
        field(PF::PeqField::Type, b) = 0;
        const int hz = 50 * (b + 1) * (b + 1);
        field(PF::PeqField::FreqHigh, b) = uint8_t(hz >> 8);
        field(PF::PeqField::FreqLow, b) = uint8_t(hz & 255);
        field(PF::PeqField::Q, b) = 30;
        field(PF::PeqField::Gain, b) = uint8_t(30 + (b % 5) * 4);
        ModGraph::ComputePeqBandCurve(d, int16_t(b), 0);
    }
    ModGraph::UpdateChannelCurve(d, 0);

    UCPlot plot;
    plot.resize(1000, 302);
    plot.Inizialize(d);
    plot.SetAllPosCursor(d, 0);
    plot.show();
    QObject::connect(&plot, &UCPlot::ReceivePEQFromPlot, &plot, [&plot](int16_t index, int16_t freq, int16_t code) {
        // The channel window's handler: the band stored and sent, its curve, the total, the plot.
        PeqCursorEdit::ReceivePeqFromPlot(index, freq, code);
        plot.RefreshPlot(d, 0);
    });
    (void)plot.Snapshot();
    QImage reference(plot.size(), QImage::Format_RGB32);

    Side ours, plain;
    int step = 0;
    for (auto _ : state) {
        const auto& c = plot.Cursors().At(4);
        const QPointF centre = plot.PicRect().topLeft() + QPointF(c.Left + 7, c.Top + 7);
        Mouse(plot, QEvent::MouseButtonPress, centre);
        const double dx = (step % 40 < 20 ? 3 : -3), dy = (step % 16 < 8 ? 2 : -2);
        ours.Run([&] {
            Mouse(plot, QEvent::MouseMove, centre + QPointF(dx, dy));
            (void)plot.Snapshot();
        });
        Mouse(plot, QEvent::MouseButtonRelease, centre + QPointF(dx, dy));
        plain.Run([&] {
            ModGraph::ComputePeqBandCurve(d, 4, 0);
            ModGraph::UpdateChannelCurve(d, 0);
            reference.fill(Qt::black);
            QPainter p(&reference);
            const ResponsePlot& axes = plot.Plot();
            p.setPen(QColor(64, 64, 64));
            for (int i = 0; i < 13; ++i)
                p.drawLine(0, i * reference.height() / 12, reference.width(), i * reference.height() / 12);
            for (double f : axes.GridFreqs())
                p.drawLine(int(axes.FreqToX(f)), 0, int(axes.FreqToX(f)), reference.height());
            std::vector<QPointF> line(8193);
            const float* mag = ResponseCurves::ChannelMagnitude[d][0].Data();
            for (size_t i = 0; i < line.size(); ++i)
                line[i] = {ResponseGrid::GridLogFrequency[i] * axes.PixelsPerDecade(), axes.ZeroRow() - mag[i] * axes.PixelsPerUnit()};
            p.setPen(QPen(Qt::red, 2));
            p.drawPolyline(line.data(), int(line.size()));
        });
        ++step;
    }
    ours.Report(state, "plot");
    plain.Report(state, "reference");
    ModRxTx::SendSuppressFlag = 0;
}
BENCHMARK(BM_CursorDragStep)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_MeterWindowTick(benchmark::State& state)
{
    for (int16_t d = 1; d <= 32; ++d) {
        auto& conn = ModVar::DeviceConn[size_t(d)];
        conn.Listed = -1;
        conn.OnLine = -1;
        conn.Model = 35;
        conn.LinkKind = 2;
        conn.IpAddress = QStringLiteral("10.0.0.%1").arg(d);
        conn.DeviceName = QStringLiteral("AMP %1").arg(d);
        ModDevice::InputCounts[size_t(d)] = ModDevice::OutputCounts[size_t(d)] = 8;
    }
    ModMonitor::MeterWindowWidth = 42000;
    ModMonitor::MeterWindowHeight = 15000;
    ModMonitor::MeterWindowOpen = -1;
    FrmMonitorMeter window;
    window.show();
    QApplication::processEvents();
    std::mt19937 random(7);
    // Room for the reference's 8 x 4 frames of lamps, each lamp in a place of its own.
    QImage reference(QSize(8 * 400, 4 * 200).expandedTo(window.size()), QImage::Format_RGB32);
    // The frames the window shows: the program draws a frame's lamps when it paints the frame.
    std::vector<bool> inView(33, false);
    int framesInView = 0;
    for (int16_t d = 1; d <= 32; ++d) {
        inView[size_t(d)] = !window.Frame(d)->visibleRegion().isEmpty();
        framesInView += inView[size_t(d)] ? 1 : 0;
    }
    double lampsChanged = 0, lampsChangedInView = 0;

    Side ours, plain;
    for (auto _ : state) {
        // New levels in every reply: each channel's lamps move.
        for (int16_t d = 1; d <= 32; ++d)
            for (uint8_t& b : ModRxTx::StatusReplies[size_t(d)])
                b = uint8_t(random() % 64);
        const auto before = ModMonitor::LampColours;
        ours.Run([&] {
            for (int16_t d = 1; d <= 32; ++d)
                for (int16_t c = 0; c < 8; ++c) {
                    ModLevelMeters::PrintMeterMonitorInp(d, c);
                    ModLevelMeters::PrintMeterMonitorOut(d, int16_t(c + 8));
                }
            QApplication::processEvents();
        });
        for (int i = 0; i < ModMonitor::LampCount; ++i)
            if (ModMonitor::LampColours[size_t(i)] != before[size_t(i)]) {
                ++lampsChanged;
                lampsChangedInView += inView[size_t(i / ModMonitor::LampsPerDevice + 1)] ? 1 : 0;
            }
        plain.Run([&] {
            // Each lamp's pixels written straight into the image, the fastest fill it allows.
            uchar* bits = reference.bits();
            const qsizetype stride = reference.bytesPerLine();
            for (int i = 0; i < ModMonitor::LampCount; ++i) {
                const int d = i / 240, c = i % 240 / 15, s = i % 15;
                const QRect r(d % 8 * 400 + c * 18, d / 8 * 200 + 150 - s * 9, 15, 8);
                const uint32_t bgr = ModMonitor::LampColours[size_t(i)];
                const QRgb colour = qRgb(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + r.left(), r.width(), colour);
            }
        });
    }
    ours.Report(state, "meter");
    plain.Report(state, "reference");
    state.counters["frames_in_view"] = framesInView;
    state.counters["lamps_changed_per_tick"] = lampsChanged / std::max(ours.steps, 1);
    state.counters["lamps_changed_in_view_per_tick"] = lampsChangedInView / std::max(ours.steps, 1);
}
BENCHMARK(BM_MeterWindowTick)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
