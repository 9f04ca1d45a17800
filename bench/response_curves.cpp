// Speed of the response curves: one output channel's total (8 PEQ bands, 48 dB/oct high-pass and
// low-pass) against numpy on the same sections and frequencies, batches taken in turn;
// every channel total of 32 amplifiers x 16 channels recomputed (wall time and the CPU time of
// the whole process, since the work runs on all cores); resident memory once every curve of 32
// amplifiers is formed.
#include "control/device/ModVar.h"
#include "control/response/ChannelTotals.h"
#include "control/response/ModFilter.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"

#include "BenchPaths.h"
#include "PythonReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void InitGrid()
{
    std::vector<double> f(ResponseGrid::PointCount);
    for (int k = 0; k < ResponseGrid::PointCount; ++k)
        f[k] = k * 96000.0 / 32768;
    ResponseGrid::Init(f);
}

void Set(int16_t device, ParamField field, int entry, int value, int j = 0)
{
    ModVar::ParamByte(device, field, entry, j) = static_cast<uint8_t>(value);
}

// One PEQ band through the block layout: channel 0..7 an input (bands 0..11), 8..15 an output
// (bands 12..19).
void SetBand(int16_t device, int16_t channel, int16_t band, int type, int hz, int qCode, int gainByte)
{
    using F = ParamField;
    const bool input = channel < 8;
    const int entry = input ? channel : channel - 8;
    const int j = input ? band : band - 12;
    Set(device, input ? F::InputPeqType : F::OutputPeqType, entry, type, j);
    Set(device, input ? F::InputPeqFreqHigh : F::OutputPeqFreqHigh, entry, hz >> 8, j);
    Set(device, input ? F::InputPeqFreqLow : F::OutputPeqFreqLow, entry, hz & 0xff, j);
    Set(device, input ? F::InputPeqQ : F::OutputPeqQ, entry, qCode, j);
    Set(device, input ? F::InputPeqGain : F::OutputPeqGain, entry, gainByte, j);
}

// A channel's gain byte (0..7 inputs, 8..15 outputs).
void SetChannelGain(int16_t device, int channel, int value)
{
    if (channel < 8)
        Set(device, ParamField::InputGain, channel, value);
    else
        Set(device, ParamField::OutputGain, channel - 8, value);
}

// A realistic, busy program: every band active with its own settings, 48 dB/oct crossovers.
void FillDevice(int16_t device)
{
    using F = ParamField;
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
        SetChannelGain(device, ch, 110);
    }
    for (int o = 0; o < 8; ++o) {
        const int hp = 60 + 10 * o + device;
        const int lp = 2000 + 500 * o + 10 * device;
        Set(device, F::XoverHpFreqHigh, o, hp >> 8);
        Set(device, F::XoverHpFreqLow, o, hp & 0xff);
        Set(device, F::XoverHpSlope, o, 12);  // -48dB/oct LR
        Set(device, F::XoverLpFreqHigh, o, lp >> 8);
        Set(device, F::XoverLpFreqLow, o, lp & 0xff);
        Set(device, F::XoverLpSlope, o, 11);  // -48dB/oct BW
    }
    Set(device, F::DlfExtC, 0, 20);
    Set(device, F::DlfExtD, 0, 10);
}

struct Setup {
    Setup()
    {
        InitGrid();
        for (int16_t d = 1; d <= 32; ++d) {
            FillDevice(d);
            ModVar::DeviceConn[d].Listed = 1;
        }
    }
};
const Setup setup;

constexpr int16_t Device = 1;
constexpr int16_t Output = 8;

// One output channel's total formed from its parameters: 8 PEQ bands and two 48 dB/oct crossover
// filters decoded, designed and evaluated (16 sections), magnitude in dB and wrapped phase in
// degrees on 8193 points. The gain byte changes every call so that the total is formed anew.
void OutputChannelTotal()
{
    static int flip = 0;
    flip ^= 1;
    SetChannelGain(Device, Output, 110 + flip);
    ModGraph::UpdateChannelCurve(Device, Output);
}

void BM_OutputChannelTotal(benchmark::State& state)
{
    for (auto _ : state) {
        OutputChannelTotal();
        benchmark::DoNotOptimize(ResponseCurves::ChannelMagnitude[Device][Output].Data());
    }
}
BENCHMARK(BM_OutputChannelTotal)->Unit(benchmark::kMicrosecond);

// Resident memory of this process in MB.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// Every channel total of the 32 listed amplifiers formed again, as after a whole-project load:
// each iteration changes every channel's gain byte first, so no total can be kept. Timed: the
// plans (decoding and designing every section) and the evaluation on all cores; real time and
// the process's CPU time (all threads).
void BM_AllChannelTotalsRecomputed(benchmark::State& state)
{
    ModGraph::UpdateAllChannelCurves();
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flip ^= 1;
        for (int16_t d = 1; d <= 32; ++d)
            for (int ch = 0; ch < 16; ++ch)
                SetChannelGain(d, ch, 110 + flip);
        state.ResumeTiming();
        ModGraph::UpdateAllChannelCurves();
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = 32 * 16;
}
BENCHMARK(BM_AllChannelTotalsRecomputed)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

// The same work one channel after another on this thread (the serial path the pool must equal).
void BM_AllChannelTotalsOneThread(benchmark::State& state)
{
    int flip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flip ^= 1;
        for (int16_t d = 1; d <= 32; ++d)
            for (int ch = 0; ch < 16; ++ch)
                SetChannelGain(d, ch, 110 + flip);
        state.ResumeTiming();
        for (int16_t d = 1; d <= 32; ++d)
            for (int16_t ch = 0; ch < 16; ++ch)
                ModGraph::UpdateChannelCurve(d, ch);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AllChannelTotalsOneThread)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory once every curve of 32 amplifiers is formed: every channel total, and the band
// and crossover curves of the one amplifier the channel window shows. Reported as counters
// (MB); the time is that of forming everything from nothing.
void BM_ResidentMemoryAllCurves(benchmark::State& state)
{
    const double before = ResidentMb();
    for (auto _ : state) {
        ResponseCurves::ClearAll();
        ModVar::DeviceConn[1].EditorOpen = -1;
        for (int16_t ch = 0; ch < 16; ++ch) {
            for (int16_t band = 0; band < 20; ++band)
                ModGraph::ComputePeqBandCurve(1, band, ch);
            ModGraph::ComputeXoverCurve(1, 0, ch);
            ModGraph::ComputeXoverCurve(1, 1, ch);
        }
        ModGraph::UpdateAllChannelCurves();
        ModVar::DeviceConn[1].EditorOpen = 0;
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = ResidentMb();
}
BENCHMARK(BM_ResidentMemoryAllCurves)->Unit(benchmark::kMillisecond)->Iterations(1);

// The 16 sections of the output channel benchmark in scipy's layout [b0 b1 b2 1 a1 a2].
std::vector<std::array<double, 6>> OutputChannelSections()
{
    ModVar::DeviceConn[Device].EditorOpen = -1;  // the crossover procedures design only for a shown device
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
    ModVar::DeviceConn[Device].EditorOpen = 0;
    return sos;
}

// The reference (bench/response_reference.py): the same sections and grid points, its tables
// made once as ours are.
void BM_OutputTotalAgainstNumpy(benchmark::State& state)
{
    const auto sos = OutputChannelSections();
    PythonReference reference;
    {
        std::ofstream s(reference.File("sos.txt"));
        s.precision(17);
        for (const auto& row : sos) {
            for (double v : row)
                s << v << ' ';
            s << '\n';
        }
        std::ofstream f(reference.File("f.txt"));
        f.precision(17);
        for (float hz : ResponseGrid::GridFrequency)
            f << static_cast<double>(hz) << '\n';
    }
    std::string error;
    if (!reference.Start(BenchPaths::Script("response_reference.py"),
                         {reference.File("sos.txt").string(), reference.File("f.txt").string(),
                          reference.File("total.f64").string()},
                         error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Both sides must form the same total: ours carries the channel's gain on top (its gain byte
    // in 0.1 dB steps from -12 dB), the reference the sections alone. Compared down to -200 dB,
    // the phase modulo a turn; below that ours must lie below it too (each side floors the total
    // at a depth of its own). Ours is single precision, some 3e-5 dB and 3e-4 degrees at those
    // depths: a thirtieth of what the comparison allows.
    OutputChannelTotal();
    const double gainDb = ModVar::ParamByte(Device, ParamField::OutputGain, Output - 8) * 0.1 - 12;
    const std::vector<double> theirs = LoadDoubles(reference.File("total.f64"));
    const int n = ResponseGrid::PointCount;
    if (theirs.size() != size_t(2 * n)) {
        state.SkipWithError("the reference gave no total to compare");
        return;
    }
    constexpr double Deepest = -200;
    const float* magnitude = ResponseCurves::ChannelMagnitude[Device][Output].Data();
    const float* phase = ResponseCurves::ChannelPhase[Device][Output].Data();
    double magnitudeError = 0, phaseError = 0, restHighest = -HUGE_VAL;
    int compared = 0;
    for (int k = 0; k < n; ++k) {
        const double ours = magnitude[k] - gainDb, reference = theirs[size_t(k)];
        if (reference < Deepest) {
            restHighest = std::max(restHighest, ours);
            continue;
        }
        ++compared;
        magnitudeError = std::max(magnitudeError, std::abs(ours - reference));
        phaseError = std::max(phaseError, std::abs(std::remainder(phase[k] - theirs[size_t(n + k)], 360.0)));
    }
    state.counters["magnitude_error_db"] = magnitudeError;
    state.counters["phase_error_deg"] = phaseError;
    state.counters["points_compared"] = compared;
    std::fprintf(stderr, "output channel total, ours against the reference's on the %d of %d points above %g dB: "
                 "magnitude %.3g dB, phase %.3g degrees apart at most; ours on the rest %.6g dB at most\n",
                 compared, n, Deepest, magnitudeError, phaseError, restHighest);
    if (magnitudeError > 0.001 || phaseError > 0.01 || restHighest > Deepest + 0.001) {
        state.SkipWithError("the two sides form different totals");
        return;
    }
    SideBySide sides;
    for (auto _ : state) {
        if (!sides.Run(reference, "OutputTotal", 15, 20, OutputChannelTotal)) {
            state.SkipWithError("the reference stopped answering");
            return;
        }
    }
    state.counters["sections"] = static_cast<double>(sos.size());
    sides.Report(state, "output channel total");
}
BENCHMARK(BM_OutputTotalAgainstNumpy)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
