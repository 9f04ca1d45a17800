// Time of one whole processing of the equalizer engine on a 1 s room impulse response at 48 kHz:
// stored response to impulse, cut window, 1/6-octave smoothing, target, and the correction (512-tap
// FIR, 10-band IIR fit, or both: the argument is the correction type), as one run of the pipeline. The quality figures and the other tools' times come
// from bench/aeq_benchmark.py, which runs the same processing through AeqCli.
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

std::vector<double> RoomImpulse()
{
    std::vector<double> ir(48000, 0.0);
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 1);
    ir[100] = 1;
    for (int r = 0; r < 10; ++r)
        ir[size_t(100 + 80 + r * 90)] += (r % 2 ? -0.4 : 0.5) / (1 + r * 0.3);
    for (size_t i = 1000; i < ir.size(); ++i)
        ir[i] += 0.05 * noise(rng) * std::exp(-6.91 * double(i) / (0.45 * 48000));
    for (size_t i = 100; i < ir.size(); ++i)  // a room mode at 47 Hz
        ir[i] += 0.03 * std::exp(-double(i) / 9000) * std::sin(2 * 3.14159265 * 47 * double(i) / 48000);
    return ir;
}

void Settings(Aeq::AeqParams& p, int type = Aeq::FirAndIir)
{
    p.correctionType = type;
    p.maxBoost = 6;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    p.fir.minimumPhase = true;
}

void BM_AeqWholeProcessing(benchmark::State& state)
{
    const auto stored = AeqSignal::ImpulseToSpectrum(RoomImpulse());
    Aeq::AeqParams p;
    Settings(p, int(state.range(0)));
    state.SetLabel(p.correctionType == Aeq::FirOnly ? "FIR" : p.correctionType == Aeq::IirOnly ? "IIR" : "FIR+IIR");
    for (auto _ : state) {
        Aeq::Processor processor;
        processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::Results r;
        processor.Run(p, Aeq::AllStages, r);
        benchmark::DoNotOptimize(r.firTaps.data());
    }
}
BENCHMARK(BM_AeqWholeProcessing)->Arg(Aeq::FirOnly)->Arg(Aeq::IirOnly)->Arg(Aeq::FirAndIir)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A correction edit alone (what a change of the correction settings recomputes).
void BM_AeqCorrectionOnly(benchmark::State& state)
{
    const auto stored = AeqSignal::ImpulseToSpectrum(RoomImpulse());
    Aeq::AeqParams p;
    Settings(p);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results r;
    processor.Run(p, Aeq::AllStages, r);
    for (auto _ : state) {
        processor.Run(p, Aeq::StageCorrection, r);
        benchmark::DoNotOptimize(r.firTaps.data());
    }
}
BENCHMARK(BM_AeqCorrectionOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
