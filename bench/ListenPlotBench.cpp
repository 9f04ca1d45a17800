// Speed of the listen and verify plots on a 1600 x 600 picture with every magnitude trace shown
// (eight listen traces, six verify traces) at 8193 points: a full redraw (grid, labels and every
// trace) and one step of a shift drag (the coalesced drag step moves the traces and redraws the
// whole plot with its new labels). The reference draws the same traces the plain way: the grid,
// then every point of every trace through one QPainter polyline each, in the same order with the
// same pens (the traces behind dimmed, the front one drawn three times one pixel apart, as the
// plot draws its two-pixel front trace), on a picture of the same size. All run interleaved in
// one process; CPU and wall time are reported for each. Goals: full redraw under 8 ms, drag step
// under 16 ms.
#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/verify_plot/UCPlotVerify.h"
#include "platform/widgets/Twips.h"
#include "OffscreenBenchMain.h"
#include "PlotBenchSteps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int Points = 8193;
constexpr int PictureWidth = 1600, PictureHeight = 600;

// Eight magnitude responses on the engine's grid (8193 points, 0 .. 24 kHz), the verify
// capture's two on the same grid.
void FillResponses()
{
    std::vector<double> lin(Points), log(Points);
    for (int i = 0; i < Points; ++i) {
        lin[size_t(i)] = i * 24000.0 / (Points - 1);
        log[size_t(i)] = std::log10(std::max(lin[size_t(i)], 1.0));
    }
    const auto curve = [&](int k) {
        std::vector<double> y(Points);
        for (int i = 0; i < Points; ++i)
            y[size_t(i)] = 6 * std::sin(log[size_t(i)] * (3 + k)) + std::sin(i * 0.05 * (k + 1)) - k;
        return y;
    };
    ListenTraceData.Clear();
    ListenTraceData.FreqALin = ListenTraceData.FreqBLin = VerifyTraces::VerFreqLin = lin;
    ListenTraceData.FreqALog = ListenTraceData.FreqBLog = VerifyTraces::VerFreqLog = log;
    for (int k = 0; k < ListenPlotData::MagnitudeTraces; ++k)
        ListenTraceData.Magn[size_t(k)] = curve(k);
    VerifyTraces::VerIrCMagn = curve(8);
    VerifyTraces::VerIrCsMagn = curve(9);
}

struct Scene {
    std::unique_ptr<UCPlotCalcolate> plot;
    ManualRepeatTimer* timer = nullptr;

    template <typename Plot>
    static Scene Make()
    {
        Scene s;
        auto manual = std::make_unique<ManualRepeatTimer>();
        s.timer = manual.get();
        auto plot = std::make_unique<Plot>(nullptr, std::move(manual));
        plot->resize(PictureWidth + 45, PictureHeight + 45);
        plot->show();
        QCoreApplication::processEvents();
        if (plot->Layout().pic.size() != QSize(PictureWidth, PictureHeight))
            throw std::runtime_error("the picture is not 1600 x 600");
        constexpr bool listen = std::is_same_v<Plot, UCPlotListen>;
        if constexpr (listen)
            plot->InitCurve(2, 7, 4, 4, 4);
        else
            plot->InitCurve(2, 5, 5, 5, 5);
        plot->InitPlot(0, 1, false);
        for (auto& item : plot->TraceModel().TraceList(1))
            item.Visible = -1;
        for (int ix = 0; ix < 8; ++ix) {
            if constexpr (listen)
                plot->AddCurve_Listen(ix, 1);
            else
                plot->AddCurve_Verify(ix, 1);
        }
        plot->setUcPlotEnabled(true);
        plot->ReInitUndo();
        plot->Snapshot();
        if (!plot->Logic().Mapping().complete || plot->Logic().DrawnSlots(1).size() != (listen ? 8u : 6u))
            throw std::runtime_error("the plot does not draw every magnitude trace");
        s.plot = std::move(plot);
        return s;
    }
};

// Made on first use and destroyed by main while the application object still lives.
std::unique_ptr<Scene> listenScene, verifyScene;

Scene& TheScene(bool listen)
{
    std::unique_ptr<Scene>& s = listen ? listenScene : verifyScene;
    if (!s) {
        ModAEQPlotCalcolate::InitTraceTables();
        ListenAxisRanges::Reset();
        VerifyPlotRanges::Reset();
        FillResponses();
        s = std::make_unique<Scene>(listen ? Scene::Make<UCPlotListen>() : Scene::Make<UCPlotVerify>());
    }
    return *s;
}

void FullRedraw(benchmark::State& state, bool listen)
{
    TimeFullRedraw(state, *TheScene(listen).plot);
}

void DragStep(benchmark::State& state, bool listen)
{
    Scene& s = TheScene(listen);
    CalcPlotControl& logic = s.plot->Logic();
    if (!logic.Axes().ShiftMode)
        logic.ImageShift_Click();
    logic.Pic_MouseDown(1, 0, 800, 300);
    int step = 0;
    double y = 300;
    const int before = s.plot->BackdropPaints();
    for (auto _ : state) {
        // a burst of moves, one drag step: the traces a few pixels further each time
        y += (step++ % 40 < 20) ? 3 : -3;
        for (int k = 0; k < 3; ++k)
            logic.Pic_MouseMove(1, 0, 800, y);
        s.timer->Fire();
        benchmark::DoNotOptimize(s.plot->Snapshot().constBits());
    }
    state.counters["backdrops_per_step"] = double(s.plot->BackdropPaints() - before) / double(state.iterations());
    logic.Pic_MouseUp(1, 0, 800, y);
    logic.Axes().ShiftMod = 0;
}

// The same traces drawn the plain way, in the plot's order with the plot's pens.
void Reference(benchmark::State& state, bool listen)
{
    Scene& s = TheScene(listen);
    const CalcPlotControl& logic = s.plot->Logic();
    const std::vector<int> order = logic.DrawnSlots(1);
    const CalcPlotTraces& traces = logic.Traces();
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    const double logMin = 1, perDecade = PictureWidth / std::log10(2200.0);
    const double yScale = PictureHeight / 30.0, yZero = 15 * yScale;
    std::vector<QPointF> points(Points);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(QColor(64, 64, 64));
        for (int j = 0; j <= 12; ++j)
            p.drawLine(QPointF(0, j * (PictureHeight - 1) / 12.0), QPointF(PictureWidth, j * (PictureHeight - 1) / 12.0));
        for (size_t k = 0; k < order.size(); ++k) {
            const int slot = order[k];
            const bool front = k + 1 == order.size();
            const CalcPlotCurve& c = traces.curves[1][size_t(slot)];
            for (int i = 0; i < Points; ++i)
                points[size_t(i)] = QPointF(((*c.x)[size_t(i)] - logMin) * perDecade, yZero - c.y[size_t(i)] * yScale);
            const uint32_t colour = logic.TraceCurves[1][size_t(slot)].Color;
            p.setPen(QPen(Twips::Bgr(front ? colour : CalcPlotControl::DimColor(colour)), 1));
            p.drawPolyline(points.data(), Points);
            if (front)
                for (const QPointF step : {QPointF(-1, 0), QPointF(0, -1)}) {
                    p.translate(step);
                    p.drawPolyline(points.data(), Points);
                    p.translate(-step);
                }
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ListenPlot_FullRedraw(benchmark::State& s) { FullRedraw(s, true); }
void BM_ListenPlot_DragStep(benchmark::State& s) { DragStep(s, true); }
void BM_ListenReference_QPainter(benchmark::State& s) { Reference(s, true); }
void BM_VerifyPlot_FullRedraw(benchmark::State& s) { FullRedraw(s, false); }
void BM_VerifyPlot_DragStep(benchmark::State& s) { DragStep(s, false); }
void BM_VerifyReference_QPainter(benchmark::State& s) { Reference(s, false); }

BENCHMARK(BM_ListenPlot_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ListenPlot_DragStep)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ListenReference_QPainter)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_VerifyPlot_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_VerifyPlot_DragStep)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_VerifyReference_QPainter)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return RunInterleavedOffscreenBenchmarks(argc, argv, [] {
        listenScene.reset();
        verifyScene.reset();
    });
}
