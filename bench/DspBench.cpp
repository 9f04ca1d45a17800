// Speed of the DSP platform beside numpy/scipy doing the same work, in one run: FIR responses on
// 32768 points, fractional-octave smoothing of a 32768-point magnitude, and FIR design against
// scipy.signal.firwin with the same window and length. The numpy/scipy figures come from
// bench/dsp_reference.py (run once at start, with /usr/bin/python3 or $QTA_PYTHON) and appear as
// their own rows; a table of speed-ups and the design comparison (pass band against scipy's
// design, stop band against the asked attenuation) follow the benchmark output.
#include "platform/Calcirra.h"
#include "platform/FilterMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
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

struct Reference {
    std::map<std::string, double> seconds;
    std::map<std::string, std::vector<double>> taps;
    std::string error;
};

Reference RunReference()
{
    Reference ref;
    const auto script = std::filesystem::path(__FILE__).parent_path() / "dsp_reference.py";
    std::vector<std::string> pythons;
    if (const char* own = std::getenv("QTA_PYTHON"))
        pythons.push_back(own);
    pythons.push_back("/usr/bin/python3");
    pythons.push_back("python3");
    for (const auto& python : pythons) {
        const std::string command = "\"" + python + "\" \"" + script.string() + "\" 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        std::string output;
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        if (pclose(pipe) != 0)
            continue;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string kind, name;
            in >> kind >> name;
            if (kind == "time") {
                in >> ref.seconds[name];
            } else if (kind == "taps") {
                double v;
                while (in >> v)
                    ref.taps[name].push_back(v);
            }
        }
        if (!ref.seconds.empty())
            return ref;
    }
    ref.error = "numpy/scipy reference not available (set QTA_PYTHON to a python3 with numpy and scipy)";
    return ref;
}

std::vector<double> KaiserLowPass512()
{
    FilterMath math;
    math.DesignFir(512, FilterMath::LowPass, 3000, 20000, FilterMath::Kaiser, kAttenuation);
    return math.GetCoefficients();
}

void BM_AnalyzeFir32768(benchmark::State& state)
{
    const auto taps = KaiserLowPass512();
    FilterMath math;
    for (auto _ : state) {
        math.AnalyzeFir(taps, kFft, int(kRate));
        benchmark::DoNotOptimize(math.ResponseSecond().data());
    }
}

void BM_FirPathResponse32768(benchmark::State& state)
{
    FilterMath startup;
    startup.SetSampleRate(96000);
    startup.DesignFir(32, FilterMath::LowPass, 18000, 18000, FilterMath::Kaiser, 80);
    std::vector<double> decTaps(63), decResponse(kFft + 2), mag(kFft), phase(kFft);
    Calcirra::fdComputeDecInt(startup.GetCoefficients(), decTaps, 32, decResponse, kFft);
    const auto taps = KaiserLowPass512();
    for (auto _ : state) {
        Calcirra::fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 30, taps, 511, 255, 1, mag, phase, kFft);
        benchmark::DoNotOptimize(mag.data());
    }
}

void BM_Smoothing32768(benchmark::State& state)
{
    constexpr int points = 32770;
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    std::vector<double> mag(points), phase(points), outMag(points), outPhase(points);
    double p = 0;
    for (int k = 0; k < points; ++k) {
        mag[size_t(k)] = 1 + 0.5 * std::fabs(normal(random));
        phase[size_t(k)] = p += 0.01 * normal(random);
    }
    for (auto _ : state) {
        Calcirra::fdSmoothing(mag, phase, outMag, outPhase, 1.0 / 3, Calcirra::SmoothPower, 20, 20000, 48000, 65536);
        benchmark::DoNotOptimize(outMag.data());
    }
}

void BM_DesignFir(benchmark::State& state, const DesignCase& c)
{
    FilterMath math;
    for (auto _ : state) {
        math.DesignFir(c.taps, c.type, c.f1, c.f2, c.window, kAttenuation);
        benchmark::DoNotOptimize(math.GetCoefficients().data());
    }
}

// Keeps the mean real time of every run, to print the speed-ups after the benchmark output.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
    std::map<std::string, double> seconds;
};

double PassBandDifferenceDb(const DesignCase& c, const std::vector<double>& ours, const std::vector<double>& theirs,
                            double transitionHz)
{
    FilterMath a, b;
    a.AnalyzeFir(ours, 65536, int(kRate));
    b.AnalyzeFir(theirs, 65536, int(kRate));
    const double half = transitionHz / 2;
    double worst = 0;
    for (size_t k = 0; k < a.Frequencies().size(); ++k) {
        const double f = a.Frequencies()[k];
        const bool pass = c.type == FilterMath::LowPass ? f <= c.f1 - half
            : c.type == FilterMath::HighPass            ? f >= c.f1 + half
                                                        : f >= c.f1 + half && f <= c.f2 - half;
        if (pass)
            worst = std::max(worst, std::fabs(a.ResponseSecond()[k] - b.ResponseSecond()[k]));
    }
    return worst;
}

void PrintComparison(const Reference& ref, const Recorder& recorder)
{
    std::printf("\nSpeed beside numpy/scipy (same work, mean time per call)\n");
    std::printf("%-36s %12s %14s %9s\n", "work", "ours (us)", "numpy/scipy (us)", "speed-up");
    auto row = [&](const std::string& ours, const std::string& theirs) {
        const auto a = recorder.seconds.find(ours);
        const auto b = ref.seconds.find(theirs);
        if (a == recorder.seconds.end())
            return;
        if (b == ref.seconds.end()) {
            std::printf("%-36s %12.2f %14s %9s\n", theirs.c_str(), a->second * 1e6, "-", "-");
            return;
        }
        std::printf("%-36s %12.2f %14.2f %8.1fx\n", theirs.c_str(), a->second * 1e6, b->second * 1e6,
                    b->second / a->second);
    };
    row("BM_AnalyzeFir32768", "AnalyzeFir32768");
    row("BM_FirPathResponse32768", "FirPathResponse32768");
    row("BM_Smoothing32768", "Smoothing32768");
    for (const auto& c : kDesigns)
        row(std::string("BM_DesignFir/") + c.name, std::string("DesignFir") + c.name);

    std::printf("\nDesigns beside scipy.signal.firwin (same window and length; asked stop band %.0f dB)\n", kAttenuation);
    std::printf("%-28s %22s %16s\n", "design", "pass band |diff| (dB)", "stop band (dB)");
    for (const auto& c : kDesigns) {
        FilterMath math;
        math.DesignFir(c.taps, c.type, c.f1, c.f2, c.window, kAttenuation);
        const auto it = ref.taps.find(c.name);
        std::string diff = "-";
        if (it != ref.taps.end() && it->second.size() == math.GetCoefficients().size()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6f",
                          PassBandDifferenceDb(c, math.GetCoefficients(), it->second, math.LastDesign().transitionHz));
            diff = text;
        }
        std::printf("%-28s %22s %16.1f\n", c.name, diff.c_str(), math.LastDesign().stopBandDb);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const Reference ref = RunReference();
    if (!ref.error.empty())
        std::fprintf(stderr, "%s\n", ref.error.c_str());

    benchmark::RegisterBenchmark("BM_AnalyzeFir32768", BM_AnalyzeFir32768)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FirPathResponse32768", BM_FirPathResponse32768)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Smoothing32768", BM_Smoothing32768)->Unit(benchmark::kMicrosecond);
    for (const auto& c : kDesigns)
        benchmark::RegisterBenchmark((std::string("BM_DesignFir/") + c.name).c_str(), BM_DesignFir, c)
            ->Unit(benchmark::kMicrosecond);
    // The reference timings as rows of their own, so both sides show in one table.
    for (const auto& [name, seconds] : ref.seconds) {
        const double s = seconds;
        benchmark::RegisterBenchmark(("numpy/" + name).c_str(),
                                     [s](benchmark::State& state) {
                                         for (auto _ : state)
                                             state.SetIterationTime(s);
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }

    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    PrintComparison(ref, recorder);
    benchmark::Shutdown();
    return 0;
}
