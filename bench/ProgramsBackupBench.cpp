// Backup and restore of a model 35 amplifier (an emulated one in this process):
// - the backup over loopback TCP (read of the stored programs, FIR blocks and speaker
//   calibrations, encoding, the file written) against the whole-memory read the memory-transfer
//   benchmark measures (the program's chunked read of the backup range), both in this run,
//   interleaved; goal: within 1.5 times;
// - the restore of the programs (current program, speaker calibrations, 50 program memories)
//   over a pseudo-terminal paced at 57600 baud like the USB link, against the wire time of the
//   frames it sends and the replies it waits for, 10 bits a character; goal: within 1.2 times.
// Wall and CPU time are reported; the ratios are of the medians (of the one serial run unless
// QTA_RESTORE_SERIAL_REPS asks for more: a restore takes about six minutes at that speed).
#include "ProgramLinkWait.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceLink.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/programs/DeviceBackup.h"
#include "control/programs/DeviceRestore.h"
#include "platform/AppPaths.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "tools/emulator/EmulatorHost.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int16_t LanSlot = 1;
constexpr int16_t UsbSlot = 2;
constexpr int ComPort = 5;
constexpr int BitsPerCharacter = 10;

struct Rig {
    QTemporaryDir folder;
    Emulator::EmulatorHost host;
    std::shared_ptr<Emulator::Amplifier> lanAmp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 35});
    std::shared_ptr<Emulator::Amplifier> usbAmp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 35});
    TcpTransport tcp;
    SerialTransport serial;
    QString address;
    QString backupPath;
    BackupFile::Contents backup;
    std::string error;

    Rig()
    {
        AppPaths::SetAppFolder(folder.path());
        address = host.ServeTcpOnLoopback(lanAmp);
        QFile config(folder.filePath(QStringLiteral("SerialPorts.cfg")));
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral("COM%1=%2\n").arg(ComPort).arg(host.ServePty(usbAmp, true)).toUtf8());
        config.close();
        tcp.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp, &serial);
        Slot(LanSlot, 2, address);
        Slot(UsbSlot, 0, QStringLiteral("USB"));
        ModVar::UsbComPort = ComPort;
        tcp.Connect(LanSlot, address, DeviceLink::TcpPort(), 2000);
        ModCommon::UniqueIdBytes[LanSlot] = lanAmp->With([](Emulator::AmpState& s) { return s.uniqueId; });
        ModCommon::TimeCheckByte[LanSlot] = uint8_t(ModVar::SendTimeCheck(LanSlot) & 0xFF);
        if (ModVar::ReadDeviceImage(LanSlot) != -1) {
            error = "the LAN amplifier could not be read";
            return;
        }
        backupPath = folder.filePath(QStringLiteral("bench.bck"));
        if (!DeviceBackup(LanSlot, backupPath).Run() || BackupFile::Read(backupPath, 35, backup) != BackupFile::ReadStatus::Ok)
            error = "the first backup failed";
        lanAmp->Recorder().Clear();
    }
    ~Rig() { ModRxTx::SetLinks(nullptr, nullptr); }

    static void Slot(int16_t slot, int16_t linkKind, const QString& address)
    {
        DeviceConnRecord& conn = ModVar::DeviceConn[size_t(slot)];
        conn.OnLine = -1;
        conn.Listed = -1;
        conn.LinkKind = linkKind;
        conn.IpAddress = address;
        conn.Model = 35;
        ModRxTx::DeviceAddress[size_t(slot)] = 1;
    }
};

Rig& Shared()
{
    static Rig rig;
    return rig;
}

bool Ready(benchmark::State& state)
{
    if (Shared().error.empty())
        return true;
    state.SkipWithError(Shared().error.c_str());
    return false;
}

void WholeMemoryRead(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        int16_t result = -1;
        QByteArray data = ModVar::ReadBlockChunked(LanSlot, 0, DeviceMemoryMap::BackupRange, &result);
        benchmark::DoNotOptimize(data.data());
        if (result != 0) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    Shared().lanAmp->Recorder().Clear();
}

void Backup(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        if (!DeviceBackup(LanSlot, Shared().backupPath).Run()) {
            state.SkipWithError("backup failed");
            break;
        }
    }
    Shared().lanAmp->Recorder().Clear();
}

double serialWireMs = 0;

void RestoreProgramsOverSerial(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Rig& rig = Shared();
    for (auto _ : state) {
        rig.usbAmp->Recorder().Clear();
        DeviceRestore restore(UsbSlot);
        restore.SetContents(rig.backup);
        if (!restore.RestorePrograms()) {
            state.SkipWithError("restore failed");
            break;
        }
        state.PauseTiming();
        serialWireMs = 0;
        for (const QByteArray& frame : rig.usbAmp->Frames()) {
            const uint8_t code = uint8_t(frame[3]);
            const int reply = DeviceReply(code, frame.size() > 8 ? uint8_t(frame[7]) : 0,
                                          frame.size() > 8 ? uint8_t(frame[8]) : 0).length;
            serialWireMs += double(frame.size() + reply) * BitsPerCharacter * 1000.0 / DeviceLink::UsbBaud;
        }
        state.counters["wire_ms"] = serialWireMs;
        state.ResumeTiming();
    }
}

int SerialRepetitions()
{
    const int reps = qEnvironmentVariableIntValue("QTA_RESTORE_SERIAL_REPS");
    return reps > 0 ? reps : 1;
}

BENCHMARK(WholeMemoryRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RestoreProgramsOverSerial)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(SerialRepetitions())->MeasureProcessCPUTime()->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) {
                wall_[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpu_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double read = wall_["WholeMemoryRead"];
        const double backup = wall_["Backup"];
        if (read > 0 && backup > 0)
            std::printf("Backup over loopback, medians: backup %.1f ms wall / %.1f ms CPU, whole-memory read %.1f ms wall / "
                        "%.1f ms CPU; ratio (wall) %.3f, goal 1.5\n",
                        backup, cpu_["Backup"], read, cpu_["WholeMemoryRead"], backup / read);
        const double restore = wall_["RestoreProgramsOverSerial"];
        if (restore > 0 && serialWireMs > 0)
            std::printf("Restore of the programs at %d baud: %.0f ms wall / %.0f ms CPU, wire time %.0f ms; ratio %.3f, goal 1.2\n",
                        DeviceLink::UsbBaud, restore, cpu_["RestoreProgramsOverSerial"], serialWireMs, restore / serialWireMs);
    }

private:
    std::map<std::string, double> wall_;
    std::map<std::string, double> cpu_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    // Both sides of the backup goal are measured in turns, so load on the machine hits both.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
