// Speed of an amplifier calibration's computation beside numpy/scipy doing the same work: the
// recording of the 1 s calibration sweep at 96 kHz (through an amplifier's response, with 50 ms
// of tail, in 16-bit words as the amplifier hands it back) turned into the 480 taps of the
// correction, CalibrationEngine::ComputeCorrection with the calibration's settings: the
// deconvolution with the sweep's inverse, the stored response, every stage of the engine (the
// response's and the cut's families, the target, the correction's plan, the mixed-phase FIR
// designed without and with the phase correction, the correction's responses). The numpy side
// (bench/calibration_reference.py) takes every one of those steps with numpy around FFTW itself
// (transforms of the same lengths planned the same way, plans and buffers made once in its
// resident process, and what does not change from call to call made once), and both sides' taps
// are compared before the timing; the two sides are timed in turn, batch by batch, and the median
// batch of each is reported, wall and CPU, with the unrounded speed-up. Goal: under 200 ms.
#include "control/speakers/CalibrationRun.h"
#include "platform/aeq/CalibrationEngine.h"
#include "platform/aeq/SweepFile.h"
#include "tools/emulator/CalibrationSweep.h"

#include "BenchPaths.h"
#include "PythonReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<double> Words(const std::vector<double>& v) { return SweepFile::Read(SweepFile::Encode(96000, v)); }

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const Sweep::Plan plan = CalibrationSweeps::Plan();
    const auto sweep = Words(Sweep::MakeSweep(plan));
    const auto inverse = Words(CalibrationSweeps::StoredInverse(sweep, plan));
    const auto recording = Words(Emulator::CalibrationSweep::Record(sweep, 16, {}));
    CalibrationRun::SetFrequencyLists();
    const AeqMainSettings settings = CalibrationRun::CalibrationSettings();

    PythonReference reference;
    SaveDoubles(reference.File("recording.f64"), recording);
    SaveDoubles(reference.File("inverse.f64"), inverse);
    SaveDoubles(reference.File("sweep.f64"), sweep);
    std::string error;
    if (!reference.Start(BenchPaths::Script("calibration_reference.py"),
                         {reference.File("").string(), std::to_string(plan.rate), std::to_string(plan.startHz),
                          std::to_string(plan.endHz), std::to_string(plan.inverseFadeHz)}, error)) {
        return SkipAll(error);
    }
    // both sides must give the same correction
    const auto taps = CalibrationEngine::ComputeCorrection(recording, inverse, plan, settings);
    const auto theirs = LoadDoubles(reference.File("taps.f64"));
    double worst = taps.size() == theirs.size() ? 0 : 1e9, largest = 0;
    for (size_t i = 0; i < std::min(taps.size(), theirs.size()); ++i) {
        worst = std::max(worst, std::fabs(taps[i] - theirs[i]));
        largest = std::max(largest, std::fabs(taps[i]));
    }
    std::printf("recording %zu samples, inverse %zu, correction %zu taps ours, %zu numpy, largest difference %.3g "
                "(of a largest tap %.3g)\n", recording.size(), inverse.size(), taps.size(), theirs.size(), worst, largest);
    if (taps.size() != theirs.size() || !(worst < 1e-6 * largest))
        return FailAll("the two sides give different corrections: no comparison");

    benchmark::RegisterBenchmark("BM_CalibrationFrom1sSweep", CompareWithReference, &reference, std::string("calibrate"), 3,
                                 std::function<void()>([&] {
                                     auto t = CalibrationEngine::ComputeCorrection(recording, inverse, plan, settings);
                                     benchmark::DoNotOptimize(t.data());
                                 }))
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
