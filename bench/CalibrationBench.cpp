// Speed of an amplifier calibration's computation beside numpy/scipy doing the same work: the
// recording of the 1 s calibration sweep at 96 kHz (through an amplifier's response, with 50 ms
// of tail, in 16-bit words as the amplifier hands it back) turned into the 480 taps of the
// correction: the deconvolution with the sweep's inverse, the cut window, the magnitude and
// excess phase, and the mixed-phase FIR design (CalibrationEngine::ComputeCorrection with the
// calibration's settings). The numpy side (bench/calibration_reference.py) runs the same steps
// with scipy.fft, whose plans stay cached in its resident process; the two sides are timed in
// turn, batch by batch, and the median batch of each is reported, wall and CPU, with the
// unrounded speed-up. Goal: under 200 ms.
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

void Save(const std::filesystem::path& path, const std::vector<double>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(double)));
}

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
    Save(reference.File("recording.f64"), recording);
    Save(reference.File("inverse.f64"), inverse);
    std::string error;
    if (!reference.Start(BenchPaths::Script("calibration_reference.py"),
                         {reference.File("").string()}, error)) {
        return SkipAll(error);
    }
    const auto taps = CalibrationEngine::ComputeCorrection(recording, inverse, plan, settings);
    std::printf("recording %zu samples, inverse %zu, correction %zu taps\n", recording.size(), inverse.size(), taps.size());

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
