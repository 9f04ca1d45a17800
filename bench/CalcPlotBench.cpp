// Speed of the calculation plot on a 1600 x 600 picture with all ten magnitude traces at 8193
// points: a full redraw (grid, labels and every trace) and one drag event (the hand-over of the
// engine's results into the plot's curves, then the traces drawn again over the cached grid).
// The reference draws the same traces the plain way, every point of every trace through one
// QPainter polyline, on the same picture; both run interleaved in one process, and CPU and wall
// time are reported for each. Goals: full redraw under 8 ms, drag event under 16 ms.
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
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

struct Scene {
    std::unique_ptr<UCPlotCalcolate> plot;
    CalcPlotTraces traces = SyntheticTraces();
    Scene()
    {
        ModAEQPlotCalcolate::InitTraceTables();
        PlotRanges::Reset();
        plot = std::make_unique<UCPlotCalcolate>(nullptr, PlotRanges::Design());
        const QRect pic = plot->PictureRect();
        plot->resize(PictureWidth + (plot->width() - pic.width()), PictureHeight + (plot->height() - pic.height()));
        plot->InitPlot(0, 1, true);
        for (auto& item : plot->TraceModel().TraceList(1))
            item.Visible = -1;
        plot->SetTraces(traces);
        plot->Snapshot();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CalcPlot_FullRedraw(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.plot->RedrawPlot();
        benchmark::DoNotOptimize(s.plot->Snapshot().constBits());
    }
}

void BM_CalcPlot_DragEvent(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        CalcPlotTraces handed = s.traces;     // the results as the engine hands them over
        s.plot->SetTraces(std::move(handed));
        benchmark::DoNotOptimize(s.plot->Snapshot().constBits());
    }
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
            p.setPen(QPen(Twips::Bgr(ModAEQPlotCalcolate::TraceColors[size_t(slot)]), slot == 9 ? 2 : 1));
            p.drawPolyline(points.data(), Points);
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // both sides interleaved in one run
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
