// The connect of 32 amplifiers whose speaker libraries hold speakers (directory, the delay of
// every valid entry and the active calibrations read) against the same connect of amplifiers
// with empty libraries (the directory still read): the real program (RealProgram.h), the
// amplifiers played by the AmpEmulator program in processes of their own, one per side. The
// two sides are connected in turn, batch after batch, each round from off-line with its links
// closed. Reported: medians of wall and CPU time (the program's thread) per connect of all 32,
// and the ratio library / empty. Goal: within 1.2x. The library's reads are 32 exchanges more
// per amplifier, about 211 against 179 (1.18x the frames), each costing what any other does: the
// ratio follows that count.
#include "BenchStats.h"
#include "OffscreenBenchMain.h"
#include "RealProgram.h"

#include "control/device/ModRxTx.h"
#include "control/speakers/ModCalibrate.h"

#include <chrono>
#include <sched.h>
#include <vector>

namespace {

constexpr int Amplifiers = 32;
constexpr int Model = 35;   // eight outputs: the most calibrations to read
constexpr int Speakers = 8;
constexpr int Batches = 31;   // enough for each side's median to hold from run to run

// Each side's amplifiers are a process of their own, and where the scheduler puts it beside the
// program (the same CPU or the other) changes every exchange's cost, from run to run by more than
// the library's reads add: the program's thread runs on the first CPU it may use, both emulators on the
// second, so that the sides differ in their amplifiers only (as real amplifiers, the emulators
// take nothing from the program's CPU). Nothing is pinned when a single CPU is allowed.
void PinApart(const std::vector<qint64>& emulators)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE && cpus.size() < 2; ++c)
        if (CPU_ISSET(c, &allowed))
            cpus.push_back(c);
    cpu_set_t program, amplifiers;
    CPU_ZERO(&program);
    CPU_ZERO(&amplifiers);
    CPU_SET(cpus[0], &program);
    CPU_SET(cpus[1], &amplifiers);
    sched_setaffinity(0, sizeof program, &program);
    for (const qint64 pid : emulators)
        sched_setaffinity(pid_t(pid), sizeof amplifiers, &amplifiers);
}

// Connects the 32 slots to these amplifiers from off-line; wall and CPU seconds, or a negative
// wall time when one did not connect.
std::pair<double, double> ConnectAll(const std::vector<QString>& addresses)
{
    for (int16_t d = 1; d <= Amplifiers; ++d) {
        ModRxTx::Tcp().Disconnect(d);
        ModVar::DeviceConn[size_t(d)].OnLine = 0;
        ModVar::DeviceConn[size_t(d)].IpAddress = addresses[size_t(d)];
        // the two sides' amplifiers are different amplifiers (their unique IDs differ): each
        // connect takes the slot's amplifier as a new one, without asking about the change
        ModVar::DeviceConn[size_t(d)].UniqueId.clear();
    }
    DeliverEvents();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds();
    ModDevice::ConnectFromWindow = 0;
    ModConnect::ConnectOk(ModConnect::ReadFromDevice);
    const double cpuSeconds = ThreadCpuSeconds() - cpu;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int16_t d = 1; d <= Amplifiers; ++d)
        if (ModVar::DeviceConn[size_t(d)].OnLine == 0)
            return {-1, 0};
    DeliverEvents();
    return {wall, cpuSeconds};
}

void BM_ConnectWithSpeakerLibraryAgainstEmptyLibraries(benchmark::State& state)
{
    for (auto _ : state) {
        RealProgram program;
        std::string error;
        if (!program.Start(Amplifiers, Model, {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<QString> empty(Amplifiers + 1), library(Amplifiers + 1);
        for (int d = 1; d <= Amplifiers; ++d)
            empty[size_t(d)] = ModVar::DeviceConn[size_t(d)].IpAddress;
        AmpEmulatorProcess withSpeakers;
        if (!withSpeakers.Start(Amplifiers, Model, error, {}, QStringLiteral(",speakers=%1").arg(Speakers))) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int d = 1; d <= Amplifiers; ++d)
            library[size_t(d)] = withSpeakers.Address(d);

        PinApart({program.EmulatorProcessId(), withSpeakers.ProcessId()});
        SideTimes a, b;
        for (int batch = 0; batch < Batches; ++batch) {
            for (int k = 0; k < 2; ++k) {
                const bool libraryTurn = (batch + k) % 2 == 0;
                const auto [wall, cpu] = ConnectAll(libraryTurn ? library : empty);
                if (wall < 0) {
                    state.SkipWithError("an amplifier did not connect");
                    return;
                }
                SideTimes& side = libraryTurn ? a : b;
                side.wall.push_back(wall);
                side.cpu.push_back(cpu);
                if (libraryTurn && ModCalibrate::Libraries[1].Names[Speakers] == QLatin1String("EMPTY")) {
                    state.SkipWithError("the library was not read");
                    return;
                }
            }
        }
        ReportSides(state, "connect of 32 amplifiers", "library", a, "empty", b, "library_over_empty", 1e3, "ms");
    }
}
BENCHMARK(BM_ConnectWithSpeakerLibraryAgainstEmptyLibraries)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
