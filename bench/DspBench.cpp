// Speed of the DSP platform beside numpy/scipy doing the same work: FIR responses on 32768
// points (plain, and through the amplifier's 96 kHz path), fractional-octave smoothing of a
// 32768-point magnitude, and FIR design by the window method with its stop-band check. The
// reference (bench/dsp_reference.py, each case in the fastest form its libraries offer, its
// transforms on FFTW as ours; the designs a lean numpy form of scipy.signal.firwin's, followed by
// the same stop-band check as ours) runs beside this process and the two sides are timed in
// turn, batch by batch: each case reports the median batch of both sides, wall and CPU, and the
// unrounded speed-ups. Before the timing the outputs of both sides are compared, and the program
// ends with 1 when they differ: the FIR response, the FIR path response, the smoothing, and each
// design's taps and its stop-band check's figures (the reference's designs equal to
// scipy.signal.firwin's as well).
#include "platform/Calcirra.h"
#include "platform/FftPlans.h"
#include "platform/FilterMath.h"
#include "platform/ResponseKernels.h"

#include "BenchPaths.h"
#include "PythonReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFft = 32768;
constexpr double kRate = 48000;

struct DesignCase {
    const char* name;
    int taps, type;
    double f1, f2;
    int window;
};

const DesignCase kDesigns[] = {
    {"LowPass512Kaiser80", 512, FilterMath::LowPass, 3000, 20000, FilterMath::Kaiser},
    {"LowPass512Hanning", 512, FilterMath::LowPass, 3000, 20000, FilterMath::Hanning},
    {"HighPass511Blackman", 511, FilterMath::HighPass, 1000, 20000, FilterMath::Blackman},
    {"BandPass256Hamming", 256, FilterMath::BandPass, 500, 5000, FilterMath::Hamming},
    {"LowPass288BlackmanHarris", 288, FilterMath::LowPass, 8000, 20000, FilterMath::BlackmanHarris},
    {"LowPass512Sine", 512, FilterMath::LowPass, 12000, 20000, FilterMath::Sine},
};
constexpr double kAttenuation = 80;

std::vector<double> KaiserLowPass512()
{
    FilterMath math;
    math.DesignFir(512, FilterMath::LowPass, 3000, 20000, FilterMath::Kaiser, kAttenuation);
    return math.GetCoefficients();
}

// The path filter as the program makes it at start-up (32 taps at 96 kHz), with the delays its
// callers count: 30 samples for the filter, a FIR latency of 255 (48 kHz samples).
struct FirPath {
    static constexpr int DecIntDelay = 30;
    static constexpr int PeakIndex = 255;
    std::vector<double> decTaps = std::vector<double>(63), decResponse = std::vector<double>(kFft + 2);
    std::vector<double> taps = KaiserLowPass512();
    std::vector<double> mag = std::vector<double>(kFft), phase = std::vector<double>(kFft);

    FirPath()
    {
        FilterMath startup;
        startup.SetSampleRate(96000);
        startup.DesignFir(32, FilterMath::LowPass, 18000, 18000, FilterMath::Kaiser, 80);
        Calcirra::fdComputeDecInt(startup.GetCoefficients(), decTaps, 32, decResponse, kFft);
    }
    void Run()
    {
        Calcirra::fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, DecIntDelay, taps, 511, PeakIndex, 1, mag, phase,
                                            kFft);
    }
};

// The smoothing's case: a 32768-point magnitude and phase (noise about a slow walk), smoothed a
// third of an octave wide.
struct Smoothing {
    static constexpr int Points = 32770;
    std::vector<double> mag = std::vector<double>(Points), phase = std::vector<double>(Points);
    std::vector<double> outMag = std::vector<double>(Points), outPhase = std::vector<double>(Points);

    Smoothing()
    {
        std::mt19937 random(7);
        std::normal_distribution<double> normal;
        double p = 0;
        for (int k = 0; k < Points; ++k) {
            mag[size_t(k)] = 1 + 0.5 * std::fabs(normal(random));
            phase[size_t(k)] = p += 0.01 * normal(random);
        }
    }
    void Run()
    {
        Calcirra::fdSmoothing(mag, phase, outMag, outPhase, 1.0 / 3, Calcirra::SmoothPower, 20, 20000, 48000, 65536);
    }
};

// The inputs the reference reads (see dsp_reference.py).
void WriteReferenceInputs(const PythonReference& reference, const FirPath& path, const Smoothing& smoothing)
{
    auto write = [&](const std::string& name, const std::vector<double>& values, int perRow) {
        std::ofstream out(reference.File(name));
        out.precision(17);
        for (size_t i = 0; i < values.size(); ++i)
            out << values[i] << ((i + 1) % size_t(perRow) ? ' ' : '\n');
    };
    write("fir_taps.txt", path.taps, 1);
    write("path_filter.txt", path.decResponse, 2);
    write("path.txt", {double(kFft), double(FirPath::DecIntDelay), double(2 * FirPath::PeakIndex)}, 1);
    SaveDoubles(reference.File("smooth_magnitude.f64"), smoothing.mag);
    SaveDoubles(reference.File("smooth_phase.f64"), smoothing.phase);
}

std::vector<double> ReadValues(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

// The largest difference between two outputs (phases compared modulo a turn); infinite when
// their lengths differ.
double LargestDifference(const std::vector<double>& ours, const std::vector<double>& theirs, bool phase = false)
{
    if (ours.size() != theirs.size() || ours.empty())
        return HUGE_VAL;
    double worst = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
        const double d = phase ? std::remainder(theirs[k] - ours[k], 2 * M_PI) : theirs[k] - ours[k];
        worst = std::max(worst, std::fabs(d));
    }
    return worst;
}

// Whether both sides computed the same outputs (the reference wrote its own before serving):
// each case's largest differences printed, false when one is past what rounding explains.
bool SameOutputs(const PythonReference& reference, const std::vector<double>& taps, FirPath& path, Smoothing& smoothing)
{
    FilterMath analysis;
    analysis.AnalyzeFir(taps, kFft, int(kRate));
    path.Run();
    smoothing.Run();
    struct Check {
        const char* what;
        double difference, tolerance;
    } checks[] = {
        {"AnalyzeFir32768 magnitude (dB)", LargestDifference(analysis.ResponseSecond(), LoadDoubles(reference.File("analyze_magnitude.f64"))), 1e-9},
        {"AnalyzeFir32768 phase (rad)", LargestDifference(analysis.ResponseFirst(), LoadDoubles(reference.File("analyze_phase.f64")), true), 1e-9},
        {"FirPathResponse32768 magnitude (dB)", LargestDifference(path.mag, ReadValues(reference.File("path_magnitude.txt"))), 1e-9},
        {"FirPathResponse32768 phase (rad)", LargestDifference(path.phase, ReadValues(reference.File("path_phase.txt")), true), 1e-9},
        {"Smoothing32768 magnitude", LargestDifference(smoothing.outMag, LoadDoubles(reference.File("smoothed_magnitude.f64"))), 1e-12},
        {"Smoothing32768 phase (rad)", LargestDifference(smoothing.outPhase, LoadDoubles(reference.File("smoothed_phase.f64"))), 1e-12},
    };
    bool same = true;
    std::printf("Outputs, ours against the reference's (the same work; vector unit: %s):\n", ResponseKernels::VectorUnit());
    for (const auto& c : checks) {
        const bool ok = c.difference <= c.tolerance;
        same = same && ok;
        std::printf("  %-38s largest difference %.3g%s\n", c.what, c.difference, ok ? "" : "  DIFFERENT");
    }
    return same;
}

// Whether ours and the reference design the same FIRs: the reference's lean numpy design (which
// must equal scipy.signal.firwin's of the same window and beta) and ours tap by tap, and the
// figures of both sides' stop-band checks (the stop band reached, the transition it lies beyond,
// the Kaiser beta the check settled on). Each design's differences printed; false when one is
// past what rounding explains.
bool SameDesigns(const PythonReference& reference)
{
    std::printf("\nDesigns, ours against the reference's lean numpy design (asked stop band %.0f dB) and that against "
                "scipy.signal.firwin:\n", kAttenuation);
    std::printf("  %-26s %12s %12s %14s %12s %10s %10s\n", "design", "taps apart", "ref-firwin", "stop band dB",
                "stop apart", "beta", "beta apart");
    bool same = true;
    for (const auto& c : kDesigns) {
        FilterMath math;
        math.DesignFir(c.taps, c.type, c.f1, c.f2, c.window, kAttenuation);
        const std::string file = std::string("design_") + c.name;
        const auto theirs = ReadValues(reference.File(file + ".txt"));
        const auto firwin = ReadValues(reference.File(file + "_firwin.txt"));
        const auto figures = ReadValues(reference.File(file + "_figures.txt"));
        const FilterMath::DesignFigures& ours = math.LastDesign();
        const double taps = LargestDifference(math.GetCoefficients(), theirs);
        const double scipy = LargestDifference(theirs, firwin);
        const bool figured = figures.size() == 3;
        const double stop = figured ? std::fabs(ours.stopBandDb - figures[0]) : HUGE_VAL;
        const double transition = figured ? std::fabs(ours.transitionHz - figures[1]) : HUGE_VAL;
        const double beta = figured ? std::fabs(ours.beta - figures[2]) : HUGE_VAL;
        const bool ok = taps <= 1e-12 && scipy <= 1e-12 && stop <= 1e-6 && transition <= 1e-9 && beta <= 1e-12;
        same = same && ok;
        std::printf("  %-26s %12.3g %12.3g %14.6f %12.3g %10.6f %10.3g%s\n", c.name, taps, scipy, ours.stopBandDb, stop,
                    ours.beta, beta, ok ? "" : "  DIFFERENT");
    }
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PythonReference reference;
    FirPath path;
    Smoothing smoothing;
    WriteReferenceInputs(reference, path, smoothing);
    std::string error;
    if (!reference.Start(BenchPaths::Script("dsp_reference.py"),
                         {reference.File("").string()}, error)) {
        return SkipAll(error);
    }
    const auto taps = KaiserLowPass512();
    const bool outputsSame = SameOutputs(reference, taps, path, smoothing);
    const bool designsSame = SameDesigns(reference);   // both tables printed, whatever the first found
    if (!outputsSame || !designsSame)
        return FailAll("the two sides give different outputs: no comparison");

    FilterMath analysis;
    auto add = [&](const std::string& name, int callsPerBatch, std::function<void()> ours) {
        benchmark::RegisterBenchmark(("BM_" + name).c_str(), CompareWithReference, &reference, name, callsPerBatch, std::move(ours))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    };
    add("AnalyzeFir32768", 40, [&] {
        analysis.AnalyzeFir(taps, kFft, int(kRate));
        benchmark::DoNotOptimize(analysis.ResponseSecond().data());
    });
    add("FirPathResponse32768", 40, [&] {
        path.Run();
        benchmark::DoNotOptimize(path.mag.data());
    });
    // the transforms of those two alone, as they run them: the part both sides spend in FFTW
    for (const auto& [name, size] : {std::pair<std::string, int>{"AnalyzeFir32768Transform", kFft},
                                     std::pair<std::string, int>{"FirPathResponse32768Transform", kFft / 2}})
        add(name, 40, [size] {
            RealFft& fft = RealFft::Get(size);
            fft.Forward();
            benchmark::DoNotOptimize(fft.Spectrum());
        });
    add("Smoothing32768", 10, [&] {
        smoothing.Run();
        benchmark::DoNotOptimize(smoothing.outMag.data());
    });
    FilterMath design;
    for (const auto& c : kDesigns)
        add(std::string("DesignFir") + c.name, 40, [&design, &c] {
            design.DesignFir(c.taps, c.type, c.f1, c.f2, c.window, kAttenuation);
            benchmark::DoNotOptimize(design.GetCoefficients().data());
        });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
