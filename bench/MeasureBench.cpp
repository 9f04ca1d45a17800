// Speed of the measurement's processing. 1) Taking in one result set of the equalizer engine
// (about 60 arrays: the response's 65,536 time points and 32,768 frequency points for every
// family) and the page's deferred update redrawing the three measurement plots (1600 x 300
// pictures, painted), wall and CPU per set. 2) Beside numpy doing the same work: the recording of
// a 10 s sweep at 48 kHz (with 1 s of tail, through a room response) deconvolved with the sweep's
// inverse into the impulse response, cut 100 ms before its peak to 1000 ms after it, with what
// does not depend on the recording made beforehand (MeasureEngine makes its Sweep::Deconvolver
// while the sweep plays). The numpy side (bench/measure_reference.py) calls FFTW itself through
// ctypes, transforms of the same length planned the same way, plans, buffers and the inverse's
// spectrum made once; the two sides are timed in turn, batch by batch, and the median batch of
// each is reported, wall and CPU, with the unrounded speed-up. It also checks that both sides cut
// the same response. Both sides spend most of their time in the same two FFTW transforms, timed
// alone beside it (BM_Deconvolve10sSweepTransforms): the table calls the comparison level when
// they do, whatever the speed-up. Goal: ahead of the reference (speed-up above 1).
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/UCPlotMisure.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/FftPlans.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/MeasureEngine.h"
#include "platform/aeq/Sweep.h"
#include "platform/controls/GridTabModel.h"

#include "BenchStats.h"
#include "BenchPaths.h"
#include "PythonReference.h"

#include <QApplication>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kSweepSeconds = 10;
constexpr int kIrLengthMs = 1000;

std::vector<double> TenSecondSweep()
{
    const int n = kSweepSeconds * kRate;
    const double f1 = 10, f2 = 22000, k = std::log(f2 / f1);
    std::vector<double> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        s[size_t(i)] = 0.5 * std::sin(2 * std::numbers::pi * f1 * kSweepSeconds / k * (std::exp(t / kSweepSeconds * k) - 1));
    }
    return s;
}

// The sweep through a small room (direct sound, two reflections, 120 samples of delay) with 1 s
// of tail.
std::vector<double> Recording(const std::vector<double>& sweep)
{
    std::vector<double> r(sweep.size() + kRate, 0.0);
    const struct {
        int at;
        double gain;
    } taps[] = {{120, 0.8}, {600, -0.3}, {2400, 0.15}};
    for (const auto& t : taps)
        for (size_t i = 0; i < sweep.size(); ++i)
            r[i + size_t(t.at)] += t.gain * sweep[i];
    return r;
}

// ---- result intake and measurement plots ----------------------------------------------------------

constexpr size_t kTimePoints = 65536, kFreqPoints = 32768;

std::vector<double> Ramp(size_t n, double from, double to)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + (to - from) * double(i) / double(n - 1);
    return v;
}

Aeq::TimeTrace Time(double scale)
{
    Aeq::TimeTrace t{Ramp(kTimePoints, -0.2, 1.165), std::vector<double>(kTimePoints), std::vector<double>(kTimePoints)};
    for (size_t i = 0; i < kTimePoints; ++i) {
        t.linear[i] = scale * std::exp(-double(i) / 3000) * std::sin(double(i) * 0.05);
        t.db[i] = 20 * std::log10(std::fabs(t.linear[i]) + 1e-9);
    }
    return t;
}

Aeq::FreqTrace Freq(double level)
{
    Aeq::FreqTrace f{std::vector<double>(kFreqPoints), std::vector<double>(kFreqPoints), std::vector<double>(kFreqPoints),
                     std::vector<double>(kFreqPoints)};
    for (size_t i = 0; i < kFreqPoints; ++i) {
        const double x = double(i) / kFreqPoints;
        f.magnitude[i] = level + 6 * std::sin(x * 40);
        f.phase[i] = std::remainder(-x * 200, 2 * std::numbers::pi);
        f.unwrapped[i] = -x * 200;
        f.groupDelay[i] = 2 + std::cos(x * 30);
    }
    return f;
}

// Every family valid: 9 time arrays, 2 + 2 grids, 6 x 4 frequency arrays, 3 target arrays, 2
// scales, taps and the IIR lists: 57 arrays.
Aeq::Results ResultSet()
{
    Aeq::Results r;
    r.irValid = r.irCValid = r.irCsValid = r.targetValid = r.postEqValid = r.targetPostEqValid = r.aeqValid = true;
    r.aeqScaleMagnValid = r.aeqScalePhaseValid = true;
    r.ir = Time(1);
    r.irC = Time(0.9);
    r.aeq = Time(0.5);
    r.irCEq = Time(0.8);
    std::vector<double> lin(kFreqPoints), log(kFreqPoints);
    for (size_t i = 0; i < kFreqPoints; ++i) {
        lin[i] = 24000.0 * double(i + 1) / kFreqPoints;
        log[i] = std::log10(lin[i]);
    }
    r.irFreqLin = r.designFreqLin = lin;
    r.irFreqLog = r.designFreqLog = log;
    r.irFreq = Freq(0);
    r.irCFreq = Freq(-1);
    r.irCsFreq = Freq(-2);
    r.aeqFreq = Freq(1);
    r.irCEqFreq = Freq(0.5);
    r.irCsEqFreq = Freq(-0.5);
    r.targetMagn = r.postEqMagn = r.targetPostEqMagn = std::vector<double>(kFreqPoints, 0.0);
    r.aeqScaleMagn = r.aeqScalePhase = std::vector<double>(kFreqPoints, 0.5);
    r.firTaps = std::vector<double>(512, 0.001);
    r.iirFreq = {100, 1000, 5000};
    r.iirGain = {20, 30, 40};
    r.iirQ = {10, 20, 30};
    r.irPeakIndex = 9600;
    return r;
}

// The IR page as far as the update needs it: its three measurement plots, shown.
class PlotsPage : public MeasurePageView {
public:
    std::array<std::unique_ptr<UCPlotMisure>, 3> plots;
    PlotsPage()
    {
        ModAEQPlotCalcolate::InitTraceTables();
        for (int k = 0; k < 3; ++k) {
            auto& p = plots[size_t(k)];
            p = std::make_unique<UCPlotMisure>();
            p->resize(1600 + 45, 300 + 45);
            p->show();
            p->InitCurve({0, 0, 0, 0, 0});
            p->InitPlot(k, k, false);
        }
        QCoreApplication::processEvents();
    }
    CalcPlotControl* MeasurePlotLogic(int k) override { return &plots[size_t(k)]->Logic(); }
    ViewRegistration<MeasurePageView> registration{MeasurePageSlot, this};
};

void BM_IntakeAndMeasurePlots(benchmark::State& state)
{
    PlotsPage page;
    // the IIR list dimensioned as the page's set-up does
    DesignPage::PageGrid(DesignPage::Grid::IIRAeq)
        .InitGrid(49, "F", "G", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "", "", "", false);
    const Aeq::Results results = ResultSet();
    AeqTraceData::IntakeSettings settings;
    settings.correctionType = 2;
    SideTimes times;
    for (auto _ : state) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuSeconds();
        const auto out = AeqTraceData::TakeIn(results, {}, {}, {}, settings, QStringLiteral("5"));
        MeasureResults::Accept(out, CalcPlotTraces{});
        MeasureResults::TimerPlot_Timer();
        for (auto& p : page.plots)
            benchmark::DoNotOptimize(p->Snapshot().constBits());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        times.wall.push_back(wall);
        times.cpu.push_back(ThreadCpuSeconds() - cpu0);
        state.SetIterationTime(wall);
    }
    state.counters["wall_ms_median"] = Median(times.wall) * 1000;
    state.counters["cpu_ms_median"] = Median(times.cpu) * 1000;
    std::fprintf(stderr, "intake + 3 measurement plots: median wall %.3f ms, CPU %.3f ms (goal < 30 ms)\n",
                 Median(times.wall) * 1000, Median(times.cpu) * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_IntakeAndMeasurePlots", BM_IntakeAndMeasurePlots)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    const std::vector<double> sweep = TenSecondSweep();
    const std::vector<double> inverse = Sweep::MakeInverse(sweep);
    const std::vector<double> recording = Recording(sweep);
    Sweep::Deconvolver deconvolver(inverse, long(recording.size()));
    PythonReference reference;
    SaveDoubles(reference.File("recording.f64"), recording);
    SaveDoubles(reference.File("inverse.f64"), inverse);
    std::string error;
    const long transform = RealFft::GoodSize(long(recording.size() + inverse.size()) - 1);
    if (!reference.Start(BenchPaths::Script("measure_reference.py"),
                         {reference.File("").string(), std::to_string(Sweep::Arrival(int(sweep.size()))),
                          std::to_string(kIrLengthMs), std::to_string(transform)}, error)) {
        return SkipAll(error);
    }
    // both sides must cut the same response
    int latency = 0;
    const auto ours = MeasureEngine::ImpulseFromRecording(recording, deconvolver, int(sweep.size()), kIrLengthMs, &latency);
    const auto theirs = LoadDoubles(reference.File("ir.f64"));
    double worst = ours.size() == theirs.size() ? 0 : 1e9;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        worst = std::max(worst, std::fabs(ours[i] - theirs[i]));
    std::printf("impulse response: %zu samples ours, %zu numpy, largest difference %.3g; latency %d samples; "
                "transform of %ld points\n", ours.size(), theirs.size(), worst, latency, transform);
    if (ours.size() != theirs.size() || !(worst < 1e-9))
        return FailAll("the two sides cut different responses: no comparison");

    benchmark::RegisterBenchmark("BM_Deconvolve10sSweep", CompareWithReference, &reference, std::string("deconvolve"), 3,
                                 std::function<void()>([&] {
                                     auto ir = MeasureEngine::ImpulseFromRecording(recording, deconvolver,
                                                                                   int(sweep.size()), kIrLengthMs);
                                     benchmark::DoNotOptimize(ir.data());
                                 }))
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The two transforms alone (of the same length, planned alike, on a circle holding the
    // recording): the part of the deconvolution both sides spend in the same FFTW calls, which no
    // program around them can make faster.
    const auto fft = RealFft::Once(int(transform));
    std::fill(fft->Real(), fft->Real() + transform, 0.0);
    std::copy(recording.begin(), recording.end(), fft->Real());
    benchmark::RegisterBenchmark("BM_Deconvolve10sSweepTransforms", CompareWithReference, &reference,
                                 std::string("transforms"), 3, std::function<void()>([&] {
                                     fft->Forward();
                                     fft->InverseToOutput();
                                     benchmark::DoNotOptimize(fft->Output());
                                 }))
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
