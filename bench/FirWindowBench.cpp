// Speed of the FIR windows' two heavy actions, each as the user triggers it:
//   - importing a 512-tap ".txt" file: read and check the file, quantise the taps, analyse them
//     (latency and mode bit), compute magnitude, phase views and group delay on the response
//     grid, and draw grid and curve into the graph's picture (goal: under 20 ms);
//   - designing a crossover FIR from the output window's panel: the design, then the same
//     preparation and its response on the 96 kHz grid (goal: under 10 ms; drawn separately).
// CPU and wall time are both reported. The filter-math objects and response tables are made as
// the main window's load makes them.
#include "bench/OffscreenBenchMain.h"
#include "control/app/ModStartup.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/FirWindow.h"
#include "control/fir/ModWizardFIR.h"
#include "control/fir/UCFirGraph.h"
#include "platform/FilterMath.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

using namespace FirWindow;

void StartDsp()
{
    if (ModRxTx::FirAnalysisMath)
        return;
    ModRxTx::FirAnalysisMath = std::make_unique<FilterMath>();
    ModRxTx::FirDesignMath = std::make_unique<FilterMath>();
    ModStartup::BuildResponseTables();
    ModVar::InitDeviceDefaults(1);
}

// A 512-tap band-pass-like FIR written as the usual tools write it: one value a line.
QString WriteTaps(const QTemporaryDir& dir)
{
    QByteArray text;
    for (int k = 0; k < 512; ++k) {
        const double t = k - 255.5;
        const double sinc = std::sin(0.2 * M_PI * t) / (M_PI * t) - std::sin(0.02 * M_PI * t) / (M_PI * t);
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * (k + 0.5) / 512);
        text += QByteArray::number(sinc * window, 'e', 12) + "\r\n";
    }
    const QString path = dir.filePath("Bench512.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void BM_ImportTxt512PrepareAndDraw(benchmark::State& state)
{
    StartDsp();
    QTemporaryDir dir;
    const QString path = WriteTaps(dir);
    Open(Side::Input, 1, 0);
    FirWindowState& s = Of(Side::Input);
    UCFirGraph graph(Side::Input);
    graph.resize(840, 384);
    for (auto _ : state) {
        std::vector<double> taps;
        if (ModWizardFIR::ReadCoefficientFile(path, ModWizardFIR::FileKind::Text, taps) != ModWizardFIR::LoadCode::Ok) {
            state.SkipWithError("the file was refused");
            break;
        }
        std::copy(taps.begin(), taps.end(), ModWizardFIR::FirCoefficients.begin());
        ModWizardFIR::FirTapCount = int16_t(taps.size());
        if (!Prepare(s)) {
            state.SkipWithError("the preparation failed");
            break;
        }
        graph.Refresh();
        const QImage picture = graph.Snapshot();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ImportTxt512PrepareAndDraw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_CrossoverDesignWithResponse(benchmark::State& state)
{
    StartDsp();
    Open(Side::Output, 1, 8);
    FirWindowState& s = Of(Side::Output);
    SelectType(s, LowPass);
    int taps = 0;
    for (auto _ : state) {
        ChooseTaps(s, taps);   // a new design each time: 256 .. 512 taps
        if (ModWizardFIR::FirTapCount != 256 + 32 * taps || !s.StoreShown) {
            state.SkipWithError("the design was refused");
            break;
        }
        taps = (taps + 1) % 9;
        benchmark::DoNotOptimize(s.MagnitudeDb.data());
    }
}
BENCHMARK(BM_CrossoverDesignWithResponse)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The drawing alone, for the split of the first figure.
void BM_GraphDrawOnly(benchmark::State& state)
{
    StartDsp();
    Open(Side::Input, 1, 0);
    UCFirGraph graph(Side::Input);
    graph.resize(840, 384);
    for (auto _ : state) {
        graph.Refresh();
        const QImage picture = graph.Snapshot();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_GraphDrawOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
