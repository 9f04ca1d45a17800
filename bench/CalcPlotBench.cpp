// Speed of the calculation plot on a 1600 x 600 picture with all ten magnitude traces at 8193
// points: a full redraw (grid, labels and every trace) and one drag event (an EQ-target marker
// moved: the coalesced drag step with its read-out and event, the page's hand-over of the
// engine's new results into the plot's curves, and the traces drawn again over the cached grid).
// The reference draws the same traces the plain way, every point of every trace through one
// QPainter polyline with the same one-pixel pens, on the same picture; both run interleaved in one process, and CPU and wall
// time are reported for each. Goals: full redraw under 8 ms, drag event under 16 ms.
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/widgets/Twips.h"
#include "OffscreenBenchMain.h"
#include "PlotBenchSteps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>
#include <memory>
#include <vector>

namespace {

constexpr int Points = 8193;
constexpr int PictureWidth = 1600, PictureHeight = 600;

// Ten magnitude curves on the engine's grid: 8193 points from 0 to 24 kHz.
CalcPlotTraces SyntheticTraces()
{
    CalcPlotTraces t;
    auto lin = std::make_shared<std::vector<double>>(Points);
    auto log = std::make_shared<std::vector<double>>(Points);
    for (int i = 0; i < Points; ++i) {
        (*lin)[size_t(i)] = i * 24000.0 / (Points - 1);
        (*log)[size_t(i)] = std::log10(std::max((*lin)[size_t(i)], 1.0));
    }
    for (int slot = 0; slot < 10; ++slot) {
        std::vector<double> y(Points);
        for (int i = 0; i < Points; ++i)
            y[size_t(i)] = 6 * std::sin((*log)[size_t(i)] * (3 + slot)) + std::sin(i * 0.05 * (slot + 1)) - slot;
        t.curves[1][size_t(slot)] = CalcPlotCurve{log, lin, std::move(y), {}};
    }
    return t;
}

// The design page's side of a marker drag: the engine's results for the moved point handed to
// the plot.
struct Page : PlotEventSink {
    UCPlotCalcolate* plot = nullptr;
    const CalcPlotTraces* results = nullptr;
    void OnPlotEvent(int, const PlotEventArgs& args) override
    {
        if (args.event == PlotEvent::SendPEQ) {
            CalcPlotTraces handed = *results;
            plot->SetTraces(std::move(handed));
        }
    }
};

struct Scene {
    std::unique_ptr<UCPlotCalcolate> plot;
    ManualRepeatTimer* timer = nullptr;
    Page page;
    CalcPlotTraces traces = SyntheticTraces();
    Scene()
    {
        ModAEQPlotCalcolate::InitTraceTables();
        ModAEQTabGrid::DimensionTables();
        PlotRanges::Reset();
        auto manual = std::make_unique<ManualRepeatTimer>();
        timer = manual.get();
        plot = std::make_unique<UCPlotCalcolate>(nullptr, DesignPlot::Rules(), std::move(manual));
        plot->resize(PictureWidth + 45, PictureHeight + 45);   // the picture: 1600 x 600
        plot->show();                                            // lays it out at that size
        QCoreApplication::processEvents();
        if (plot->Layout().pic.size() != QSize(PictureWidth, PictureHeight))
            throw std::runtime_error("the picture is not 1600 x 600");
        plot->InitCurve(PlotTraceModel::DesignCounts);
        plot->InitPlot(0, 1, true);
        for (auto& item : plot->Logic().TraceModel().TraceList(1))
            item.Visible = -1;
        plot->SetTraces(traces);
        plot->AddHandedCurves();
        ModAEQTabGrid::EqTargetTable.rows[0] = {"1000", "1", "0", -1, -1, -1};
        ModAEQTabGrid::EqTargetTable.LastUsedRow = 0;
        DesignPage::TargetPanel::TargetPeqPoints[0].SetFrequency(1000);
        plot->Logic().setUcShowCursor(true);
        page.plot = plot.get();
        page.results = &traces;
        plot->Logic().SetSink(&page);
        plot->Snapshot();
    }
};

// Made on first use and destroyed by main while the application object still lives: the plot is
// a widget.
std::unique_ptr<Scene> scene;

Scene& TheScene()
{
    if (!scene)
        scene = std::make_unique<Scene>();
    return *scene;
}

void BM_CalcPlot_FullRedraw(benchmark::State& state)
{
    TimeFullRedraw(state, *TheScene().plot);
}

void BM_CalcPlot_DragEvent(benchmark::State& state)
{
    Scene& s = TheScene();
    CalcPlotControl& logic = s.plot->Logic();
    logic.Marker_MouseDown(false, 0, 1, 0, 4, 4);
    int step = 0;
    const int before = s.plot->TracePaints();
    for (auto _ : state) {
        // a burst of moves, one drag step: the marker a few pixels further each time
        const double dx = (step++ % 40 < 20) ? 3 : -3;
        for (int k = 0; k < 3; ++k)
            logic.Marker_MouseMove(false, 0, 1, 0, 4 + dx, 4);
        s.timer->Fire();
        benchmark::DoNotOptimize(s.plot->Snapshot().constBits());
    }
    // 1.0: every event drew all the traces again
    state.counters["trace_paints_per_event"] = double(s.plot->TracePaints() - before) / double(state.iterations());
    logic.Marker_MouseUp(false, 0, 1, 0, 4, 4);
}

// The same picture drawn the plain way: grid lines, then every point of every trace.
void BM_Reference_QPainterAllPoints(benchmark::State& state)
{
    Scene& s = TheScene();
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
        for (int slot = 0; slot < 10; ++slot) {
            const CalcPlotCurve& c = s.traces.curves[1][size_t(slot)];
            for (int i = 0; i < Points; ++i)
                points[size_t(i)] = QPointF(((*c.x)[size_t(i)] - logMin) * perDecade, yZero - c.y[size_t(i)] * yScale);
            // one-pixel pens only (the painter's fast line path): the front trace's two pixels
            // are the line drawn again one pixel left and one up, as the plot draws it
            p.setPen(QPen(Twips::Bgr(ModAEQPlotCalcolate::TraceColors[size_t(slot)]), 1));
            p.drawPolyline(points.data(), Points);
            if (slot == 9) {
                for (const QPointF step : {QPointF(-1, 0), QPointF(0, -1)}) {
                    p.translate(step);
                    p.drawPolyline(points.data(), Points);
                    p.translate(-step);
                }
            }
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_CalcPlot_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CalcPlot_DragEvent)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Reference_QPainterAllPoints)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return RunInterleavedOffscreenBenchmarks(argc, argv, [] { scene.reset(); });
}
