// Time of one whole processing of the equalizer engine on a 1 s room impulse response at 48 kHz:
// stored response to impulse, cut window, 1/6-octave smoothing, target, and the correction (512-tap
// FIR, 10-band IIR fit, or both: the argument is the correction type), as one run of the pipeline. The quality figures and the other tools' times come
// from bench/aeq_benchmark.py, which runs the same processing through AeqCli.
//
// The first design in a process pays what later ones find ready (memory the process has not
// touched yet, FFT plans, tables): BM_AeqFirstDesign runs AeqCli afresh for every design and takes
// its own figures for the design (wall, and CPU of all its threads) and the whole run's (rusage),
// in turn with the same work warm in this process (what AeqCli times: the plots' families left
// unmade, the resampling and the stored spectrum included); both sides' bands and taps are
// compared before the timing. BM_AeqEngineFirstDesign does the same for
// the program's engine: this benchmark started afresh with --engine-first-design makes an engine,
// gives it the second a program takes to start before its first response arrives, and times the
// design from the response handed over to the results delivered, in turn with a warm engine here;
// the child writes its bands and taps, compared with the warm engine's after every design.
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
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

// The work AeqCli times as its design (tools/AeqCli.cpp), done here: the processor without the
// plots' families, the resampling to 48 kHz of a response at another rate, the stored spectrum
// and the design. What it made is handed back whole, so that it is freed after the timing, as
// AeqCli frees it after its own.
struct CliDesignDone {
    std::unique_ptr<Aeq::Processor> processor = std::make_unique<Aeq::Processor>();
    std::vector<double> resampled;
    AeqSignal::Spectrum stored;
    Aeq::Results results;
};

CliDesignDone CliDesignWork(const std::vector<double>& samples, int rate, const Aeq::AeqParams& params)
{
    CliDesignDone d;
    d.processor->SetPlotFamilies(false);
    if (rate != AeqSignal::kRate)
        d.resampled = AeqSignal::Resample(samples, rate, AeqSignal::kRate);
    d.stored = AeqSignal::ImpulseToSpectrum(rate != AeqSignal::kRate ? d.resampled : samples);
    if (AeqSignal::SpectrumProblem(d.stored.frequency, d.stored.magnitudeDb, d.stored.phaseDeg).empty()) {
        d.processor->SetIr(d.stored.frequency, d.stored.magnitudeDb, d.stored.phaseDeg);
        d.processor->Run(params, Aeq::AllStages, d.results);
    }
    return d;
}

// A design's bands and taps in files of AeqCli's --iir-out and --fir-out form: "frequency gain q"
// lines, "%.10g" taps.
void WriteDesign(const Aeq::Results& r, int type, const std::string& iirPath, const std::string& firPath)
{
    if (type != Aeq::FirOnly) {
        std::ofstream out(iirPath);
        for (size_t b = 0; b < r.iirFreq.size(); ++b)
            out << r.iirFreq[b] << ' ' << r.iirGain[b] << ' ' << r.iirQ[b] << '\n';
    }
    if (type != Aeq::IirOnly) {
        std::FILE* f = std::fopen(firPath.c_str(), "w");
        for (double t : r.firTaps)
            std::fprintf(f, "%.10g\n", t);
        std::fclose(f);
    }
}

// Whether the bands and taps written there (by the other side) are this design's; 'why' says how
// they differ.
bool SameDesign(const Aeq::Results& r, int type, const std::string& iirPath, const std::string& firPath, std::string& why)
{
    if (type != Aeq::FirOnly) {
        std::ifstream in(iirPath);
        std::vector<int> bands, ours;
        for (int v = 0; in >> v;)
            bands.push_back(v);
        for (size_t b = 0; b < r.iirFreq.size(); ++b)
            ours.insert(ours.end(), {r.iirFreq[b], r.iirGain[b], r.iirQ[b]});
        if (bands != ours || ours.empty()) {
            why = "the bands differ (" + std::to_string(bands.size() / 3) + " against " + std::to_string(ours.size() / 3) + ")";
            return false;
        }
    }
    if (type != Aeq::IirOnly) {
        std::ifstream in(firPath);
        std::vector<double> taps;
        for (double v = 0; in >> v;)
            taps.push_back(v);
        double worst = taps.size() == r.firTaps.size() && !taps.empty() ? 0 : HUGE_VAL, largest = 0;
        for (size_t i = 0; i < std::min(taps.size(), r.firTaps.size()); ++i) {
            worst = std::max(worst, std::fabs(taps[i] - r.firTaps[i]));
            largest = std::max(largest, std::fabs(r.firTaps[i]));
        }
        // ten significant digits as written
        if (!(worst <= 1e-9 * largest)) {
            why = "the taps differ (" + std::to_string(taps.size()) + " against " + std::to_string(r.firTaps.size())
                + ", largest difference " + std::to_string(worst) + ")";
            return false;
        }
    }
    return true;
}

// Where a child writes its design for the comparison: the files' common stem.
std::string DesignFiles()
{
    return (std::filesystem::temp_directory_path() / ("AeqBench-design-" + std::to_string(getpid()))).string();
}

// A design in a fresh AeqCli (words) against the same work warm in this process (warmDesign), in
// turn for every iteration: the design's figures as AeqCli takes them, and the whole run's. Before
// the timing both sides' bands and taps are compared (AeqCli writing them to files).
void FirstAgainstWarm(benchmark::State& state, const std::string& label, const std::vector<std::string>& words, int type,
                      const std::function<CliDesignDone()>& warmDesign)
{
    // this process's first design is not the warm side's
    const Aeq::Results warmResults = warmDesign().results;
    const std::string stem = DesignFiles(), iir = stem + ".iir", fir = stem + ".fir";
    std::vector<std::string> checked = words;
    checked.insert(checked.end(), {"--iir-out", iir, "--fir-out", fir});
    RunChild(checked);
    std::string why;
    const bool same = SameDesign(warmResults, type, iir, fir, why);
    std::filesystem::remove(iir);
    std::filesystem::remove(fir);
    if (!same) {
        state.SkipWithError(("AeqCli and the warm design differ: " + why).c_str());
        return;
    }
    SideTimes first, warm, process;
    for (auto _ : state) {
        const ChildRun child = RunChild(words);
        first.wall.push_back(child.designWall);
        first.cpu.push_back(child.designCpu);
        process.wall.push_back(child.wall);
        process.cpu.push_back(child.cpu);
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuSeconds();
        const CliDesignDone done = warmDesign();
        warm.cpu.push_back(ProcessCpuSeconds() - cpu0);
        warm.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(done.results.firTaps.data());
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
    std::vector<std::string> words = {cli.string(), input, "--time"};
    words.insert(words.end(), design.args.begin(), design.args.end());
    FirstAgainstWarm(state, label, words, type, [&] { return CliDesignWork(ir, AeqSignal::kRate, design.params); });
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
    FirstAgainstWarm(state, label, words, Aeq::IirOnly, [&] { return CliDesignWork(samples, 44100, design.params); });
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

// --engine-first-design <response> <type> <mixed> <design files' stem>: the child's part.
int EngineFirstDesign(char** argv)
{
    const int type = std::atoi(argv[3]);
    const CliDesign design = DesignOf(type, std::atoi(argv[4]) != 0);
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
    WriteDesign(engine.Delivered(), type, std::string(argv[5]) + ".iir", std::string(argv[5]) + ".fir");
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
    const std::string stem = DesignFiles(), iir = stem + ".iir", fir = stem + ".fir";
    const std::vector<std::string> words = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                            "--engine-first-design", input, std::to_string(type), mixed ? "1" : "0",
                                            stem};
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
        // both engines must have designed the same bands and taps
        std::string why;
        if (!SameDesign(engine.Delivered(), type, iir, fir, why)) {
            state.SkipWithError(("the fresh and the warm engine differ: " + why).c_str());
            break;
        }
    }
    std::filesystem::remove(input);
    std::filesystem::remove(iir);
    std::filesystem::remove(fir);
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
    if (argc == 6 && std::string(argv[1]) == "--engine-first-design")
        return EngineFirstDesign(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
