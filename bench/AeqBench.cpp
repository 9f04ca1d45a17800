// Time of one whole processing of the equalizer engine on a 1 s room impulse response at 48 kHz:
// stored response to impulse, cut window, 1/6-octave smoothing, target, and the correction (512-tap
// FIR, 10-band IIR fit, or both: the argument is the correction type), as one run of the pipeline. The quality figures and the other tools' times come
// from bench/aeq_benchmark.py, which runs the same processing through AeqCli.
//
// The first design in a process pays what later ones find ready (memory the process has not
// touched yet, FFT plans, tables): BM_AeqFirstDesign runs AeqCli afresh for every design and takes
// its own figures for the design (wall, and CPU of all its threads) and the whole run's (rusage),
// in turn with the same design warm in this process. BM_AeqEngineFirstDesign does the same for
// the program's engine: this benchmark started afresh with --engine-first-design makes an engine,
// gives it the second a program takes to start before its first response arrives, and times the
// design from the response handed over to the results delivered, in turn with a warm engine here.
#include "BenchStats.h"
#include "ChildRun.h"
#include "RoomResponses.h"

#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

// ----- the first design in a process -----

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One design as AeqCli's command line gives it and as the same settings read in this process
// (AeqCli's own defaults first, then its options): FIR, IIR or both, with minimum-phase taps or
// mixed-phase ones that also take out the room's excess phase (the design page's default shape).
struct CliDesign {
    std::vector<std::string> args;
    Aeq::AeqParams params;
};

CliDesign DesignOf(int type, bool mixed)
{
    CliDesign d;
    Aeq::AeqParams& p = d.params;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    p.fir.minimumPhase = true;
    p.phase.enabled = false;
    p.correctionType = type;
    p.maxBoost = 6;
    d.args = {"--type", type == Aeq::FirOnly ? "fir" : type == Aeq::IirOnly ? "iir" : "both", "--max-boost", "6"};
    if (mixed) {
        p.fir.minimumPhase = false;
        p.phase.minFrequency = 20;
        p.phase.maxFrequency = 1000;
        p.phase.autoRange = false;
        p.phase.enabled = true;
        d.args.insert(d.args.end(), {"--phase", "mixed", "--phase-range", "20:1000"});
    }
    return d;
}

// The response both sides design for, as the 32-bit floats AeqCli reads, in a file of its own
// (its name returned) and in 'ir'.
std::string WriteResponse(std::vector<double>& ir, double seconds = 1)
{
    ir = RoomImpulse(seconds);
    std::vector<float> samples(ir.begin(), ir.end());
    ir.assign(samples.begin(), samples.end());
    const std::string input =
        (std::filesystem::temp_directory_path() / ("AeqBench-" + std::to_string(getpid()) + ".f32")).string();
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    return input;
}

// A design in a fresh AeqCli (words) against the same design warm in this process
// (warmDesign), in turn for every iteration: the design's figures as AeqCli takes them, and the
// whole run's.
void FirstAgainstWarm(benchmark::State& state, const std::string& label, const std::vector<std::string>& words,
                      const std::function<void()>& warmDesign)
{
    warmDesign();   // this process's first design is not the warm side's
    SideTimes first, warm, process;
    for (auto _ : state) {
        const ChildRun child = RunChild(words);
        first.wall.push_back(child.designWall);
        first.cpu.push_back(child.designCpu);
        process.wall.push_back(child.wall);
        process.cpu.push_back(child.cpu);
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        warmDesign();
        warm.cpu.push_back(ProcessCpuSeconds() - cpu0);
        warm.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["process_wall_ms"] = Median(process.wall) * 1e3;
    state.counters["process_cpu_ms"] = Median(process.cpu) * 1e3;
    ReportSides(state, label + ": the design", "first", first, "warm", warm, "first_over_warm", 1e3, "ms");
    std::fprintf(stderr, "  whole AeqCli run (start, reading, design, writing): %.6g ms wall, %.6g ms CPU\n",
                 Median(process.wall) * 1e3, Median(process.cpu) * 1e3);
}

void BM_AeqFirstDesign(benchmark::State& state)
{
    const int type = int(state.range(0));
    const bool mixed = state.range(1) != 0;
    const int seconds = int(state.range(2));
    const CliDesign design = DesignOf(type, mixed);
    const std::string label = std::string(type == Aeq::FirOnly ? "FIR" : type == Aeq::IirOnly ? "IIR" : "FIR+IIR")
                            + (mixed ? ", mixed phase" : ", minimum phase") + ", " + std::to_string(seconds) + " s response";
    state.SetLabel(label);
    const std::filesystem::path cli = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "AeqCli";
    std::vector<double> ir;
    const std::string input = WriteResponse(ir, seconds);
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    std::vector<std::string> words = {cli.string(), input, "--time"};
    words.insert(words.end(), design.args.begin(), design.args.end());

    FirstAgainstWarm(state, label, words, [&] {
        Aeq::Processor processor;
        processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::Results r;
        processor.Run(design.params, Aeq::AllStages, r);
        benchmark::DoNotOptimize(r.firTaps.data());
    });
    std::filesystem::remove(input);
}
// Third argument: the response's length in seconds; a long measured room response (4 to 5 s, as
// a sweep's recording gives it) takes a circle four times a second's.
BENCHMARK(BM_AeqFirstDesign)
    ->ArgsProduct({{Aeq::FirOnly, Aeq::IirOnly, Aeq::FirAndIir}, {0, 1}, {1}})
    ->ArgsProduct({{Aeq::FirOnly, Aeq::IirOnly, Aeq::FirAndIir}, {0}, {5}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// AeqCli's first IIR design of an amplifier output's 8 bands on the measured room as it is kept
// (shared/aeq/rs.pcm, raw floats at 44.1 kHz): the design's time as AeqCli takes it (resampling to
// 48 kHz, the stored spectrum and the design), in a fresh process each time, in turn with the
// same work warm in this process. Goal: the 75th percentile of the first under 150 ms.
void BM_AeqFirstDesignMeasuredRoom(benchmark::State& state)
{
    const std::string label = "IIR, 8 bands, the measured room";
    state.SetLabel(label);
    const std::filesystem::path room = BenchPaths::MeasuredRoom();
    std::ifstream in(room, std::ios::binary);
    std::vector<double> samples;
    for (float v = 0; in.read(reinterpret_cast<char*>(&v), sizeof v);)
        samples.push_back(v);
    if (samples.empty()) {
        state.SkipWithError(("no measured room at " + room.string()).c_str());
        return;
    }
    CliDesign design = DesignOf(Aeq::IirOnly, false);
    design.params.iir.filterCount = 8;
    const std::filesystem::path cli = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "AeqCli";
    std::vector<std::string> words = {cli.string(), room.string(), "--time", "--rate", "44100", "--bands", "8"};
    words.insert(words.end(), design.args.begin(), design.args.end());
    const auto warmDesign = [&] {
        const auto atRate = AeqSignal::Resample(samples, 44100, 48000);
        const auto stored = AeqSignal::ImpulseToSpectrum(atRate);
        Aeq::Processor processor;
        processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::Results r;
        processor.Run(design.params, Aeq::AllStages, r);
        benchmark::DoNotOptimize(r.iirFreq.data());
    };
    FirstAgainstWarm(state, label, words, warmDesign);
}
BENCHMARK(BM_AeqFirstDesignMeasuredRoom)->Iterations(31)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's engine with the settings of a design (the settings objects the page hands over).
void HandOver(AeqEngine& engine, const Aeq::AeqParams& p)
{
    AeqMainSettings main;
    main.SetCorrectionType(p.correctionType);
    main.SetMaxBoost(p.maxBoost);
    SmoothSettings magnitude, phase;
    magnitude.SetSegmentWidths(p.smoothMagnitude.widths);
    phase.SetSegmentWidths(p.smoothPhase.widths);
    main.AttachMagnitudeSmoothing(magnitude);
    main.AttachPhaseSmoothing(phase);
    FirSettings fir;
    fir.SetMinimumPhase(p.fir.minimumPhase);
    main.AttachFir(fir);
    CorrectionSettings phaseCorrection;
    phaseCorrection.SetEnabled(p.phase.enabled);
    phaseCorrection.SetAutoRange(p.phase.autoRange);
    phaseCorrection.SetMinFrequency(p.phase.minFrequency);
    phaseCorrection.SetMaxFrequency(p.phase.maxFrequency);
    main.AttachPhaseCorrection(phaseCorrection);
    engine.SetMainSettings(main, 0);
}

// One design on 'engine': the response handed over until its results are delivered; wall and
// process CPU (the engine's threads) into 'side'.
void EngineDesign(AeqEngine& engine, const std::vector<double>& f, const std::vector<double>& m,
                  const std::vector<double>& p, SideTimes& side)
{
    QEventLoop loop;
    const auto connection = QObject::connect(&engine, &AeqEngine::DataAvailable, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, [&] { loop.exit(1); });
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds();
    engine.SetIr(f, m, p);
    const int failed = loop.exec();
    side.cpu.push_back(ProcessCpuSeconds() - cpu0);
    side.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    QObject::disconnect(connection);
    if (failed)
        throw std::runtime_error("the engine delivered nothing");
}

// --engine-first-design <response> <type> <mixed>: the child's part.
int EngineFirstDesign(char** argv)
{
    const CliDesign design = DesignOf(std::atoi(argv[3]), std::atoi(argv[4]) != 0);
    std::vector<double> samples;
    {
        std::ifstream in(argv[2], std::ios::binary);
        float v = 0;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v))
            samples.push_back(v);
    }
    AeqEngine engine;
    std::vector<double> f, m, p;
    engine.StoreIr(samples, f, m, p, 48000);
    HandOver(engine, design.params);
    std::this_thread::sleep_for(std::chrono::seconds(1));   // the program's start, then a measurement
    SideTimes first;
    EngineDesign(engine, f, m, p, first);
    std::fprintf(stderr, "design %.3f ms, design CPU %.3f ms\n", first.wall[0] * 1e3, first.cpu[0] * 1e3);
    return 0;
}

void BM_AeqEngineFirstDesign(benchmark::State& state)
{
    const int type = int(state.range(0));
    const bool mixed = state.range(1) != 0;
    const CliDesign design = DesignOf(type, mixed);
    const std::string label = std::string(type == Aeq::FirOnly ? "FIR" : type == Aeq::IirOnly ? "IIR" : "FIR+IIR")
                            + (mixed ? ", mixed phase" : ", minimum phase") + ", engine";
    state.SetLabel(label);
    std::vector<double> ir;
    const std::string input = WriteResponse(ir);
    const std::vector<std::string> words = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                            "--engine-first-design", input, std::to_string(type), mixed ? "1" : "0"};
    AeqEngine engine;
    std::vector<double> f, m, p;
    engine.StoreIr(ir, f, m, p, 48000);
    HandOver(engine, design.params);
    SideTimes first, warm, process;
    EngineDesign(engine, f, m, p, warm);   // this process's first design is not the warm side's
    warm = {};
    for (auto _ : state) {
        const ChildRun child = RunChild(words);
        first.wall.push_back(child.designWall);
        first.cpu.push_back(child.designCpu);
        EngineDesign(engine, f, m, p, warm);
    }
    std::filesystem::remove(input);
    ReportSides(state, label + ": the design", "first", first, "warm", warm, "first_over_warm", 1e3, "ms");
}
BENCHMARK(BM_AeqEngineFirstDesign)
    ->ArgsProduct({{Aeq::FirOnly, Aeq::IirOnly, Aeq::FirAndIir}, {0, 1}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "--engine-first-design")
        return EngineFirstDesign(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
