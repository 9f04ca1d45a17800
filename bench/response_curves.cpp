// Speed of the response curves: one output channel's total (8 PEQ bands, 48 dB/oct high-pass and
// low-pass, the loudness filter) against scipy's sosfreqz on the same sections and frequencies,
// and every curve of 32 amplifiers x 16 channels recomputed.
#include "control/device/ModVar.h"
#include "control/response/ModFilter.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void InitGrid()
{
    std::vector<double> f(ResponseGrid::PointCount);
    for (int k = 0; k < ResponseGrid::PointCount; ++k)
        f[k] = k * 96000.0 / 32768;
    ResponseGrid::Init(f);
}

void Set(int16_t device, int offset, int value)
{
    ModVar::ParamImages[device][offset] = static_cast<uint8_t>(value);
}

void SetBand(int16_t device, int16_t channel, int16_t band, int type, int hz, int qCode, int gainByte)
{
    const bool input = channel < 8;
    const int i = input ? 12 * channel + band : 8 * (channel - 8) + band - 12;
    Set(device, (input ? 133 : 970) + i, type);
    Set(device, (input ? 229 : 1034) + i, hz >> 8);
    Set(device, (input ? 325 : 1098) + i, hz & 0xff);
    Set(device, (input ? 421 : 1162) + i, qCode);
    Set(device, (input ? 517 : 1226) + i, gainByte);
}

// A realistic, busy program: every band active with its own settings, 48 dB/oct crossovers.
void FillDevice(int16_t device)
{
    static const int types[] = {0, 0, 0, 1, 4, 2, 5, 3, 6, 9, 12, 13, 14, 16, 0, 0};
    for (int16_t ch = 0; ch < 16; ++ch) {
        const int bands = ch < 8 ? 12 : 8;
        for (int j = 0; j < bands; ++j) {
            const int n = device * 31 + ch * 7 + j;
            const int type = types[n % 16];
            const int hz = 40 + (n * 977) % 15000;
            const int gain = 30 + ((n * 5) % 37) - 18;  // -9 .. +9 dB
            SetBand(device, ch, static_cast<int16_t>(ch < 8 ? j : j + 12), type, hz, 10 + n % 40, gain);
        }
        Set(device, ch < 8 ? 75 + ch : 936 + ch - 8, 110);
    }
    for (int o = 0; o < 8; ++o) {
        const int hp = 60 + 10 * o + device;
        const int lp = 2000 + 500 * o + 10 * device;
        Set(device, 1370 + o, hp >> 8);
        Set(device, 1378 + o, hp & 0xff);
        Set(device, 1362 + o, 12);  // -48dB/oct LR
        Set(device, 1394 + o, lp >> 8);
        Set(device, 1402 + o, lp & 0xff);
        Set(device, 1386 + o, 11);  // -48dB/oct BW
    }
    Set(device, 1894, 20);
    Set(device, 1898, 10);
}

struct Setup {
    Setup()
    {
        InitGrid();
        for (int16_t d = 1; d <= 32; ++d)
            FillDevice(d);
    }
};
const Setup setup;

constexpr int16_t Device = 1;
constexpr int16_t Output = 8;

void OutputChannelTotal()
{
    for (int16_t band = 12; band < 20; ++band)
        ModGraph::ComputePeqBandCurve(Device, band, Output);
    ModGraph::ComputeXoverCurve(Device, 0, Output);
    ModGraph::ComputeXoverCurve(Device, 1, Output);
    ModGraph::ComputeDlfCurve(Device, 0, 20, 12);
    ModGraph::UpdateChannelCurve(Device, Output);
}

void AllDevices()
{
    for (int16_t d = 1; d <= 32; ++d) {
        for (int16_t ch = 0; ch < 16; ++ch) {
            if (ch < 8) {
                for (int16_t band = 0; band < 12; ++band)
                    ModGraph::ComputePeqBandCurve(d, band, ch);
            } else {
                for (int16_t band = 12; band < 20; ++band)
                    ModGraph::ComputePeqBandCurve(d, band, ch);
                ModGraph::ComputeXoverCurve(d, 0, ch);
                ModGraph::ComputeXoverCurve(d, 1, ch);
            }
            ModGraph::UpdateChannelCurve(d, ch);
        }
    }
}

void BM_OutputChannelTotal(benchmark::State& state)
{
    for (auto _ : state) {
        OutputChannelTotal();
        benchmark::DoNotOptimize(ResponseCurves::ChannelMagnitude[Device][Output].Data());
    }
}
BENCHMARK(BM_OutputChannelTotal)->Unit(benchmark::kMicrosecond);

// Recomputation once every curve exists (the first computation also takes the memory).
void BM_AllDevicesAllChannels(benchmark::State& state)
{
    AllDevices();
    for (auto _ : state) {
        AllDevices();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AllDevicesAllChannels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same from nothing: every curve's storage taken on the way (first load after start-up).
void BM_AllDevicesFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ResponseCurves::ClearAll();
        state.ResumeTiming();
        AllDevices();
    }
}
BENCHMARK(BM_AllDevicesFirstTime)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 18 sections of the output channel benchmark in scipy's layout [b0 b1 b2 1 a1 a2].
std::vector<std::array<double, 6>> OutputChannelSections()
{
    std::vector<std::array<double, 6>> sos;
    const auto add = [&](const BiquadRecord& r) { sos.push_back({r.b0, r.b1, r.b2, 1.0, -r.a1, -r.a2}); };
    for (int16_t band = 12; band < 20; ++band) {
        BiquadRecord r;
        if (ModGraph::DesignPeqSection(ModGraph::DecodePeqBand(Device, band, Output), r))
            add(r);
    }
    for (int16_t side : {0, 1}) {
        ModGraph::ComputeXoverCurve(Device, side, Output);
        for (const BiquadRecord* r : {&ModFilter::XoverSectionA, &ModFilter::XoverSectionB, &ModFilter::XoverSectionC,
                                      &ModFilter::XoverSectionD})
            add(*r);
    }
    add(ModFilter::DesignDlfBandPass(13, 40 + 10 * 20, 0.6 + 0.1 * 20, ModGraph::DlfLevelToDb(20)));
    add(ModFilter::DesignDlfBandPass(13, 20000, 0.5 + 0.03 * 10, ModGraph::DlfLevelToDb(12)));
    return sos;
}

const char* ScipyScript = R"(
import sys, time, numpy as np
from scipy.signal import sosfreqz
sos = np.loadtxt(sys.argv[1], ndmin=2)
f = np.loadtxt(sys.argv[2])
best = float('inf')
for batch in range(7):
    t = time.perf_counter()
    for r in range(20):
        w, h = sosfreqz(sos, worN=f, fs=96000.0)
    best = min(best, (time.perf_counter() - t) / 20)
print(best)
)";

// Seconds per sosfreqz call (best of seven batches), or a negative value without scipy.
double ScipySeconds(const std::vector<std::array<double, 6>>& sos)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("response_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "sos.py");
        script << ScipyScript;
        std::ofstream s(dir / "sos.txt");
        s.precision(17);
        for (const auto& row : sos) {
            for (double v : row)
                s << v << ' ';
            s << '\n';
        }
        std::ofstream f(dir / "f.txt");
        f.precision(17);
        for (float hz : ResponseGrid::GridFrequency)
            f << static_cast<double>(hz) << '\n';
    }
    double seconds = -1;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string command = std::string(python) + " " + (dir / "sos.py").string() + " " +
                                    (dir / "sos.txt").string() + " " + (dir / "f.txt").string() + " 2>/dev/null";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[128] = {};
            const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
            const int status = pclose(pipe);
            if (read && status == 0) {
                seconds = std::atof(line);
                break;
            }
        }
    }
    fs::remove_all(dir);
    return seconds;
}

double OurSeconds()
{
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
        const auto t = std::chrono::steady_clock::now();
        for (int r = 0; r < 20; ++r)
            OutputChannelTotal();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / 20);
    }
    return best;
}

// Reports scipy's time as this benchmark's time, with ours and the ratio as counters.
void BM_ScipySosfreqzSameSections(benchmark::State& state)
{
    const auto sos = OutputChannelSections();
    const double scipy = ScipySeconds(sos);
    if (scipy <= 0) {
        state.SkipWithError("python3 with scipy not found");
        return;
    }
    const double ours = OurSeconds();
    for (auto _ : state)
        state.SetIterationTime(scipy);
    state.counters["sections"] = static_cast<double>(sos.size());
    state.counters["scipy_ms"] = scipy * 1e3;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["speedup"] = scipy / ours;
}
BENCHMARK(BM_ScipySosfreqzSameSections)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
