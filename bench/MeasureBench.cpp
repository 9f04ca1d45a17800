// Speed of the measurement's processing beside numpy/scipy doing the same work: the recording of
// a 10 s sweep at 48 kHz (with 1 s of tail, through a room response) deconvolved with the sweep's
// inverse into the impulse response, cut 100 ms before its peak to 1000 ms after it. The numpy
// side (bench/measure_reference.py) does the same FFT deconvolution with scipy.fft, whose plans
// stay cached in its resident process (both sides keep the inverse sweep's spectrum, which every
// measurement shares); the two sides are timed in turn, batch by batch, and the
// median batch of each is reported, wall and CPU, with the unrounded speed-up. It also checks
// that both sides cut the same response.
#include "platform/aeq/MeasureEngine.h"
#include "platform/aeq/Sweep.h"

#include "PythonReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

void Save(const std::filesystem::path& path, const std::vector<double>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(double)));
}

std::vector<double> Load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<double> v(size_t(in.tellg()) / sizeof(double));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * sizeof(double)));
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::vector<double> sweep = TenSecondSweep();
    const std::vector<double> inverse = Sweep::MakeInverse(sweep);
    const std::vector<double> recording = Recording(sweep);
    PythonReference reference;
    Save(reference.File("recording.f64"), recording);
    Save(reference.File("inverse.f64"), inverse);
    std::string error;
    if (!reference.Start(std::filesystem::path(__FILE__).parent_path() / "measure_reference.py",
                         {reference.File("").string(), std::to_string(sweep.size()), std::to_string(kIrLengthMs)}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // both sides must cut the same response
    int latency = 0;
    const auto ours = MeasureEngine::ImpulseFromRecording(recording, inverse, int(sweep.size()), kIrLengthMs, &latency);
    const auto theirs = Load(reference.File("ir.f64"));
    double worst = ours.size() == theirs.size() ? 0 : 1e9;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        worst = std::max(worst, std::fabs(ours[i] - theirs[i]));
    std::printf("impulse response: %zu samples ours, %zu numpy, largest difference %.3g; latency %d samples\n",
                ours.size(), theirs.size(), worst, latency);

    benchmark::RegisterBenchmark("BM_Deconvolve10sSweep", CompareWithReference, &reference, std::string("deconvolve"), 3,
                                 std::function<void()>([&] {
                                     auto ir = MeasureEngine::ImpulseFromRecording(recording, inverse, int(sweep.size()),
                                                                                   kIrLengthMs);
                                     benchmark::DoNotOptimize(ir.data());
                                 }))
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
