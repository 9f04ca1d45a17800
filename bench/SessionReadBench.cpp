// Speed of choosing a stored correction on the LISTEN page: the entry's .aeq file read and
// decoded whole (block through the codec, 26 responses, every settings section), its listen
// traces derived (dB time responses, axes, unwrapped phases, group delays) as
// ListenPage::ReadFileListen does it, then registered on the three listen plots (1600 x 600)
// and drawn, as the page's window does it. The read alone is measured too. Responses of the
// sizes the engine delivers: 4097 frequency points, 9600 time samples (0.2 s at 48 kHz). Goal
// for read and drawing together: under 30 ms. CPU time is the process's, wall time the whole.
#include "OffscreenBenchMain.h"

#include "equalizer/app/ModMain.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/sessions/FrmListenPage.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

namespace T = AeqTraceData;

std::vector<double> Wave(size_t n, double a, double b)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = a * std::sin(b * double(i)) * std::exp(-double(i) / double(n));
    return v;
}

struct Fixture {
    QTemporaryDir root;
    Fixture()
    {
        ModMain::SetAppRoot(root.path());
        QDir().mkpath(ModAEQSession::SessionsFolder() + "/Bench");
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        const size_t nf = 4097, nt = 9600;
        std::vector<double> f(nf);
        for (size_t i = 0; i < nf; ++i)
            f[i] = 24000.0 * double(i) / double(nf - 1);
        if (!ModAEQProject::SaveIrTmp("Bench", f, Wave(nf, 6, 0.01), Wave(nf, 3, 0.02)))
            throw std::runtime_error("no workspace response");
        for (T::Trace* t : {&T::IrCTimeLin, &T::AeqTimeLin, &T::IrCEqTimeLin})
            *t = Wave(nt, 1, 0.3);
        for (T::Trace* t : {&T::IrCTime, &T::AeqTime, &T::IrCEqTime}) {
            t->resize(nt);
            for (size_t i = 0; i < nt; ++i)
                (*t)[i] = -0.05 + double(i) / 48000.0;
        }
        for (T::Trace* t : {&T::IrCMagn, &T::IrCsMagn, &T::TargetMagn, &T::PostEqMagn, &T::AeqMagn, &T::IrCEqMagn,
                            &T::IrCsEqMagn, &T::IrCPhaseRad, &T::IrCsPhaseRad, &T::AeqPhaseRad, &T::IrCEqPhaseRad,
                            &T::IrCsEqPhaseRad, &T::IrCEqGroupDly, &T::IrCsEqGroupDly})
            *t = Wave(nf, 3, 0.005);
        ModAEQTabGrid::DimensionTables();
        DesignPage::MainSettings.SetCorrectionType(2);
        DesignPage::CorrectionOptions::AeqFirTaps = Wave(512, 0.8, 0.7);
        DesignPage::CorrectionOptions::AeqIirFrequencies = {100, 250, 1000, 4000};
        DesignPage::CorrectionOptions::AeqIirGains = {20, 34, 28, 40};
        DesignPage::CorrectionOptions::AeqIirQs = {10, 20, 30, 40};
        if (!ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath("Bench", "Entry")))
            throw std::runtime_error(ModAEQSession::LastError.toStdString());
        DesignEngine::Engine();
        ModAEQPlotCalcolate::InitTraceTables();
        for (int k = 0; k < 3; ++k) {
            auto plot = std::make_unique<UCPlotListen>();
            plot->resize(1600, 600);
            plot->setUcPlotIdx(k);
            plot->InitCurve(2, 7, 4, 4, 4);
            plot->InitPlot(k, k, false);
            plots[size_t(k)] = plot.get();
            owned.push_back(std::move(plot));
        }
    }
    std::vector<std::unique_ptr<UCPlotListen>> owned;
    std::array<UCPlotListen*, 3> plots{};
};

// Made on first use, destroyed by main while the application still lives (the plots are widgets).
std::unique_ptr<Fixture> fixture;

Fixture& TheFixture()
{
    if (!fixture) {
        fixture = std::make_unique<Fixture>();
        qAddPostRoutine([] { fixture.reset(); });   // the plots go while the application lives
    }
    return *fixture;
}

void BM_ListenEntry_Read(benchmark::State& state)
{
    TheFixture();
    for (auto _ : state) {
        const bool read = ListenPage::ReadFileListen("Bench", "Entry");
        if (!read || !StoredAeq::Valid)
            state.SkipWithError("entry not read");
        benchmark::DoNotOptimize(StoredAeq::Taps.data());
    }
}

void BM_ListenEntry_ReadAndDraw(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        if (!ListenPage::ReadFileListen("Bench", "Entry"))
            state.SkipWithError("entry not read");
        FrmListenPage::RegisterTraces(f.plots);
        for (UCPlotListen* plot : f.plots)
            benchmark::DoNotOptimize(plot->Snapshot().constBits());
    }
}

} // namespace

BENCHMARK(BM_ListenEntry_ReadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ListenEntry_Read)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime()->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
