// Backup and restore of a model 35 amplifier (the AmpEmulator program, in a process of its own):
// - the backup over loopback TCP (read of the stored programs, FIR blocks and speaker
//   calibrations, encoding, the file written) against the whole-memory read the memory-transfer
//   benchmark measures (the program's chunked read of the backup range), both in this run,
//   interleaved; goal: within 1.5 times;
// - the restore of the programs (current program, speaker calibrations, 50 program memories)
//   over a pseudo-terminal paced at 57600 baud like the USB link, against the wire time of the
//   frames it sends and the replies it waits for, 10 bits a character; goal: within 1.2 times.
// The wire time is of the frames the restore sent to an amplifier of this process before the
// runs (unpaced); every run checks that its amplifier received as many of them, and the backup
// and the read that every amplifier stayed on-line and received each read frame they send.
// Wall and CPU time are reported; the ratios are of the medians (of the one serial run unless
// QTA_RESTORE_SERIAL_REPS asks for more: a restore takes about six minutes at that speed).
#include "AmpEmulatorProcess.h"
#include "LinkWorkCheck.h"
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

#include <functional>
#include <map>

namespace {

constexpr int16_t LanSlot = 1;   // the emulator's first amplifier
constexpr int16_t UsbSlot = 2;   // its second, on a pseudo-terminal paced as the USB link
constexpr int Amplifiers = 2;
constexpr int ComPort = 5;
constexpr int BitsPerCharacter = 10;

struct Rig {
    QTemporaryDir folder;
    AmpEmulatorProcess emulator;
    TcpTransport tcp;
    SerialTransport serial;
    QString backupPath;
    BackupFile::Contents backup;
    uint64_t readsPerBackup = 0;      // read frames of one backup, of one whole-memory read
    uint64_t readsPerWholeRead = 0;
    uint64_t writesPerRestore = 0;    // write frames of one restore of the programs
    double serialWireMs = 0;          // of one restore of the programs
    std::string error;

    Rig()
    {
        AppPaths::SetAppFolder(folder.path());
        if (!emulator.Start(1, 35, error, {QStringLiteral("--usb"), QStringLiteral("model=35"), QStringLiteral("--paced")}))
            return;
        tcp.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp, &serial);
        Slot(LanSlot, 2, emulator.Address(1));
        Slot(UsbSlot, 0, QStringLiteral("USB"));
        ModVar::UsbComPort = ComPort;
        ModCommon::UniqueIdBytes[LanSlot] = emulator.UniqueId(0);
        ModCommon::UniqueIdBytes[UsbSlot] = emulator.UniqueId(1);
        if (tcp.Connect(LanSlot, emulator.Address(1), DeviceLink::TcpPort(), 2000) != 0) {
            error = "cannot connect to the emulator";
            return;
        }
        ModCommon::TimeCheckByte[LanSlot] = uint8_t(ModVar::SendTimeCheck(LanSlot) & 0xFF);
        if (ModVar::ReadDeviceImage(LanSlot) != -1) {
            error = "the LAN amplifier could not be read";
            return;
        }
        backupPath = folder.filePath(QStringLiteral("bench.bck"));
        readsPerBackup = ReadsOf([&] { return DeviceBackup(LanSlot, backupPath).Run(); });
        if (readsPerBackup == 0 || BackupFile::Read(backupPath, 35, backup) != BackupFile::ReadStatus::Ok) {
            error = "the first backup failed";
            return;
        }
        readsPerWholeRead = ReadsOf([] {
            int16_t result = -1;
            ModVar::ReadBlockChunked(LanSlot, 0, DeviceMemoryMap::BackupRange, &result);
            return result == 0;
        });
        if (readsPerWholeRead == 0) {
            error = "the first whole-memory read failed";
            return;
        }
        if (!RecordRestore())
            return;
        MapSerialPort(emulator.PtyPath(0));
    }
    ~Rig() { ModRxTx::SetLinks(nullptr, nullptr); }

    // The read frames the LAN amplifier received in the work; 0 when it failed.
    uint64_t ReadsOf(const std::function<bool()>& work)
    {
        const std::vector<uint64_t> before = emulator.FramesReceived(CmdReadBlock);
        const bool done = work();
        const std::vector<uint64_t> after = emulator.FramesReceived(CmdReadBlock);
        return done && !before.empty() && after.size() == before.size() ? after[0] - before[0] : 0;
    }

    void MapSerialPort(const QString& device)
    {
        QFile config(folder.filePath(QStringLiteral("SerialPorts.cfg")));
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write(QStringLiteral("COM%1=%2\n").arg(ComPort).arg(device).toUtf8());
    }

    // One restore of the programs into an amplifier of this process on an unpaced pseudo-terminal,
    // whose recorder keeps the frames: their wire time, and the write frames a restore sends.
    bool RecordRestore()
    {
        Emulator::EmulatorHost host;
        auto usbAmp = std::make_shared<Emulator::Amplifier>(
            Emulator::Amplifier::Options{.model = 35, .uniqueId = ModCommon::UniqueIdBytes[UsbSlot]});
        MapSerialPort(host.ServePty(usbAmp));
        SerialTransport recording;
        ModRxTx::SetLinks(&tcp, &recording);
        DeviceRestore restore(UsbSlot);
        restore.SetContents(backup);
        const bool restored = restore.RestorePrograms();
        recording.Close();
        ModRxTx::SetLinks(&tcp, &serial);
        if (!restored) {
            error = "the recording restore failed";
            return false;
        }
        for (const QByteArray& frame : usbAmp->Frames()) {
            const uint8_t code = uint8_t(frame[3]);
            const int reply = DeviceReply(code, frame.size() > 8 ? uint8_t(frame[7]) : 0,
                                          frame.size() > 8 ? uint8_t(frame[8]) : 0).length;
            serialWireMs += double(frame.size() + reply) * BitsPerCharacter * 1000.0 / DeviceLink::UsbBaud;
            writesPerRestore += code == CmdWriteBlock ? 1 : 0;
        }
        return true;
    }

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

// The LAN amplifier on-line and given `reads` read frames, the USB one untouched; else why not.
void CheckReads(benchmark::State& state, const LinkWorkCheck& sent, uint64_t reads)
{
    const std::string missing = sent.Missing(std::vector<uint64_t>{reads, 0});
    if (!missing.empty())
        state.SkipWithError(("the reads did not reach the amplifier: " + missing).c_str());
}

void WholeMemoryRead(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Rig& rig = Shared();
    const LinkWorkCheck sent(rig.emulator, Amplifiers, CmdReadBlock, "read");
    for (auto _ : state) {
        int16_t result = -1;
        QByteArray data = ModVar::ReadBlockChunked(LanSlot, 0, DeviceMemoryMap::BackupRange, &result);
        benchmark::DoNotOptimize(data.data());
        if (result != 0) {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    CheckReads(state, sent, uint64_t(state.iterations()) * rig.readsPerWholeRead);
}

void Backup(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Rig& rig = Shared();
    const LinkWorkCheck sent(rig.emulator, Amplifiers, CmdReadBlock, "read");
    for (auto _ : state) {
        if (!DeviceBackup(LanSlot, rig.backupPath).Run()) {
            state.SkipWithError("backup failed");
            return;
        }
    }
    CheckReads(state, sent, uint64_t(state.iterations()) * rig.readsPerBackup);
}

void RestoreProgramsOverSerial(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Rig& rig = Shared();
    const LinkWorkCheck sent(rig.emulator, Amplifiers, CmdWriteBlock, "write");
    for (auto _ : state) {
        DeviceRestore restore(UsbSlot);
        restore.SetContents(rig.backup);
        if (!restore.RestorePrograms()) {
            state.SkipWithError("restore failed");
            return;
        }
    }
    const std::string missing = sent.Missing(std::vector<uint64_t>{0, uint64_t(state.iterations()) * rig.writesPerRestore});
    if (!missing.empty()) {
        state.SkipWithError(("the restore did not reach the amplifier: " + missing).c_str());
        return;
    }
    state.counters["wire_ms"] = rig.serialWireMs;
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
        const double serialWireMs = Shared().serialWireMs;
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
