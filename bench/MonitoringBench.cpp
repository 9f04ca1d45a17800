// Monitoring logs and their viewer on a 24-hour log of one amplifier (720,000 samples, a page
// every 120 ms, in 23 files of at most 2,012,176 bytes as the writer rolls them over):
//   BM_LoadDayOfLogs      catalogue, read and decode into the plot data (goal under 1 s);
//   BM_ViewerFullRedraw   the log plot's full redraw, painting included (goal under 50 ms);
//   BM_ViewerZoomStep     one time zoom step, in and out in turn, painting included (16 ms);
//   BM_MonitoringTick32   the monitoring tick with 32 amplifiers logging, played by the
//                         AmpEmulator program in a process of its own (2 ms CPU a tick); it
//                         fails unless every amplifier stayed on-line and was asked for a
//                         page on every tick (the emulator counts the frames).
// Each reports CPU and wall time.
#include "ProgramLinkWait.h"
#include "AmpEmulatorProcess.h"
#include "LinkWorkCheck.h"

#include "control/app/ModMonitoringTick.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceLink.h"
#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/monitoring/UCPlotMonitoring.h"
#include "platform/AppPaths.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

// 24 hours of 86,400 s at one sample every 120 ms. Four samples share a record, so the day is
// 180,000 records of 480 ms each.
constexpr int DaySamples = 720000;
// A record is 256 bytes, so a full file is 16 + 7860 * 256 = 2,012,176 bytes. The day fills 22
// such files, and the 23rd takes the remaining 7080 records.
constexpr int RecordsPerFile = 7860;           // 131 blocks of 60
const QString Model = QStringLiteral("QTA8-6hRN");
const QString UniqueId = QStringLiteral("001A60E00001");

// CPU time of the whole process, every thread included. The emulator runs in a process of its own
// and so does not count here.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// High byte first: 1000 (0x03E8) is stored as 0x03, 0xE8.
void Put16(char* at, int v)
{
    at[0] = char(v >> 8), at[1] = char(v);
}

void Put32(char* at, uint32_t v)
{
    at[0] = char(v >> 24), at[1] = char(v >> 16), at[2] = char(v >> 8), at[3] = char(v);
}

// A day of logs in folder/Log, made once.
void WriteDayOfLogs(const QString& folder)
{
    QDir().mkpath(folder + "/Log");
    int records = DaySamples / 4;
    int64_t startSecond = 0;
    for (int file = 0; records > 0; ++file) {
        const int n = std::min(records, RecordsPerFile);
        // Rounded up to whole blocks of 60 records (15,360 bytes). If n were not a multiple of 60,
        // the rest of the last block would stay zero from the array's fill.
        const int blocks = (n + 59) / 60;
        QByteArray log(16 + blocks * 15360, '\0');
        log[0] = 2, log[1] = 35;
        // The same twelve hex digits as UniqueId, which also goes into the file name; change the
        // two together.
        log.replace(2, 6, QByteArray::fromHex("001A60E00001"));
        for (int r = 0; r < n; ++r) {
            char* rec = log.data() + 16 + 256 * r;
            // Whole seconds, so neighbouring records can share one: records 0, 1 and 2 (0, 480 and
            // 960 ms) fall in second 0, record 3 (1440 ms) in second 1.
            const int64_t s = startSecond + int64_t(r) * 480 / 1000;
            Put16(rec, 2025);
            // The day byte does reach 2. The last file starts at second 22 * 3773 = 83,006, and
            // its record 7071 lies 3394 s later, at 86,400, which is midnight.
            rec[2] = 3, rec[3] = char(1 + s / 86400), rec[4] = char(s / 3600 % 24), rec[5] = char(s / 60 % 60),
            rec[6] = char(s % 60), rec[7] = char(r % 60);
            // Four 48-byte slots from byte 24 on end at byte 216; the remaining 40 bytes of the
            // record stay zero.
            for (int p = 0; p < 4; ++p) {
                char* slot = rec + 24 + 48 * p;
                // Milliseconds from the start of this file, not of the day: record 2, slot 3 gives
                // 960 + 360 = 1320, and the next file begins at 0 again.
                Put32(slot, uint32_t(480 * r + 120 * p));
                for (int c = 0; c < 4; ++c)
                    slot[4 + c] = char(35 + (r / 100 + c) % 20);
                // Runs within 1000 to 3999 and differs from slot to slot, so the curves have
                // detail at every sample instead of flat stretches.
                for (int c = 0; c < 4; ++c)
                    Put16(slot + 8 + 2 * c, 1000 + (r * 7 + c * 13 + p) % 3000);
                Put16(slot + 8 + 16, 150 + r % 300);
                Put16(slot + 8 + 18, 4000 + r % 2000);
                // Only the first slot of a record carries these two values; in the other three
                // they stay zero.
                if (p == 0)
                    Put16(slot + 8 + 28, 228 + r % 5), Put16(slot + 8 + 30, 229 + r % 3);
                slot[47] = char((r / 2000) % 5 == 4);
            }
        }
        QFile f(QStringLiteral("%1/Log/%2_%3_%4.log").arg(folder, Model, UniqueId).arg(file, 3, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(log);
        records -= n;
        // A full file lasts 3772.8 s, cut to 3772 by the integer division. The added second starts
        // the next file at 3773, past the last record's second (3772), so times never run
        // backwards between files.
        startSecond += int64_t(n) * 480 / 1000 + 1;
    }
}

// Owns the temporary folder with the logs, which is removed when this object is destroyed.
class DayOfLogs {
public:
    DayOfLogs()
    {
        // Set only once, while BM_MonitoringTick32 points the application folder at a directory of
        // its own. Benchmarks that read the day therefore have to run before that one.
        AppPaths::SetAppFolder(dir_.path());
        WriteDayOfLogs(dir_.path());
    }

private:
    QTemporaryDir dir_;
};

DayOfLogs& Logs()
{
    // Made on the first call and kept until the program exits, so a run filtered to other
    // benchmarks writes no day of logs.
    static DayOfLogs logs;
    return logs;
}

void Report(benchmark::State& state, double cpuTotal, double wallTotal, int runs)
{
    // The max keeps the division defined when no run was timed.
    state.counters["cpu_ms"] = cpuTotal / std::max(runs, 1);
    state.counters["wall_ms"] = wallTotal / std::max(runs, 1);
}

// Times each run with its own clocks beside the library's and reports the mean per run. Setup
// belongs outside the callable, since everything inside it is counted.
template <typename F>
void Measure(benchmark::State& state, F&& run)
{
    double cpuTotal = 0, wallTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const double cpu0 = CpuMs();
        const auto wall0 = std::chrono::steady_clock::now();
        run();
        wallTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        cpuTotal += CpuMs() - cpu0;
        ++runs;
    }
    Report(state, cpuTotal, wallTotal, runs);
}

void BM_LoadDayOfLogs(benchmark::State& state)
{
    // Called ahead of Measure so that writing the files is not timed.
    Logs();
    bool loaded = true;
    Measure(state, [&loaded] {
        // The load stands first in the && so that it still runs, and is timed, after an earlier
        // failure.
        loaded = ModFileLog::LoadDeviceLogs(Model, UniqueId) && loaded;
        ModFileLog::BuildSessionRanges();
    });
    if (!loaded)
        state.SkipWithError("the day of logs did not load");
    state.counters["samples"] = double(ModMonitoring::LogTimes.size());
    state.counters["sessions"] = double(ModFileLog::SessionStartTimes.size());
}
BENCHMARK(BM_LoadDayOfLogs)->Unit(benchmark::kMillisecond)->Iterations(5);

// The viewer as the user opens it on the day: power, current and mains shown, whole log in view,
// a 1236 x 600 window.
struct Viewer {
    Viewer()
    {
        Logs();
        ModFileLog::LoadDeviceLogs(Model, UniqueId);
        ModFileLog::CurrentLogInfo.Name.clear();
        ModFileLog::BuildSessionRanges();
        ModFileLog::PlotSourceLive = 1;
        // -1 means shown: entries 0, 1 and 6 are on.
        ModMonitoring::MonitoringTraceSelection.Visible = {-1, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
        for (int k = 0; k < 12; ++k)
            ModMonitoring::MonitoringTraceSelection.Position[size_t(k)] = int16_t(k);
        ModMonitoring::MonitoringTraceSelection.StandbySelector = -1;
        plot.resize(1236, 600);
        plot.Initialize();
        plot.setInitTraces();
        plot.MenuZoomTimeItem_click(12);
    }
    UCPlotMonitoring plot;
};

void BM_ViewerFullRedraw(benchmark::State& state)
{
    Viewer v;
    Measure(state, [&] {
        v.plot.RedrawPlot();
        // Taking the snapshot inside the timed part makes the painting count.
        benchmark::DoNotOptimize(v.plot.Snapshot());
    });
}
BENCHMARK(BM_ViewerFullRedraw)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ViewerZoomStep(benchmark::State& state)
{
    Viewer v;
    bool in = true;
    Measure(state, [&] {
        // Alternating keeps the view between two zoom levels; zooming one way only would make each
        // step draw a different span from the one before.
        v.plot.Press(in ? UCPlotMonitoring::BtnZoomXIn : UCPlotMonitoring::BtnZoomXOut);
        benchmark::DoNotOptimize(v.plot.Snapshot());
        in = !in;
    });
}
BENCHMARK(BM_ViewerZoomStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MonitoringTick32(benchmark::State& state)
{
    constexpr int Amplifiers = 32;
    QTemporaryDir folder;
    AppPaths::SetAppFolder(folder.path());
    // Declared before the transports, so it is destroyed after them and outlives their
    // connections.
    AmpEmulatorProcess emulator;
    TcpTransport tcp;
    SerialTransport serial;
    std::string error;
    if (!emulator.Start(Amplifiers, 35, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tcp.Init(ModVar::DeviceSlots);
    ModRxTx::SetLinks(&tcp, &serial);
    for (int16_t d = 1; d <= Amplifiers; ++d) {
        DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        conn.IpAddress = emulator.Address(d);
        conn.LinkKind = 2;
        conn.Listed = -1;
        conn.OnLine = -1;
        conn.Model = 35;
        conn.SlotIndex = d;
        // Twelve digits, different for each amplifier: slot 7 becomes 000000000007.
        conn.UniqueId = QStringLiteral("00000000%1").arg(d, 4, 10, QLatin1Char('0'));
        ModRxTx::DeviceAddress[size_t(d)] = 1;
        ModCommon::FwMonitoring[size_t(d)] = -1;
        ModMonitoring::MonitoringState[size_t(d)].Enabled = -1;
        if (tcp.Connect(d, conn.IpAddress, DeviceLink::TcpPort(), 2000) != 0) {
            state.SkipWithError("cannot connect");
            return;
        }
    }
    const LinkWorkCheck pages(emulator, Amplifiers, CmdMonitoringPage, "monitoring page");
    for (auto _ : state) {
        // 300 ticks: 1.25 blocks of every amplifier, so appends are included.
        int ticks = 0;
        double cpuTotal = 0, wallTotal = 0, cpuMax = 0;
        // 300 pages at four to a record make 75 records, or 1.25 blocks of 60. The ticks run back
        // to back, without the 120 ms between them.
        for (; ticks < 300; ++ticks) {
            const double cpu0 = CpuMs();
            const auto wall0 = std::chrono::steady_clock::now();
            ModMonitoringTick::TimerMonitoringTimer();
            wallTotal += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
            const double cpu = CpuMs() - cpu0;
            cpuTotal += cpu;
            // The dearest tick is kept apart because the mean would hide a single slow one.
            cpuMax = std::max(cpuMax, cpu);
        }
        state.counters["cpu_ms_per_tick"] = cpuTotal / ticks;
        state.counters["wall_ms_per_tick"] = wallTotal / ticks;
        state.counters["max_cpu_ms"] = cpuMax;
        if (const std::string missing = pages.Missing(uint64_t(ticks)); !missing.empty()) {
            state.SkipWithError(("the ticks did not do their work: " + missing).c_str());
            // Leaves the loop instead of returning, so the links are still cleared and the
            // connections closed below.
            break;
        }
    }
    int online = 0;
    for (int d = 1; d <= Amplifiers; ++d)
        online += ModVar::DeviceConn[size_t(d)].OnLine != 0 ? 1 : 0;
    state.counters["online"] = online;
    // ModRxTx was given pointers to the local transports, so they are taken back before those go
    // out of scope.
    ModRxTx::SetLinks(nullptr, nullptr);
    for (int d = 1; d <= Amplifiers; ++d)
        tcp.Disconnect(d);
}
// The single iteration holds all 300 ticks, so the library's own time covers them together; the
// per-tick counters are the ones to hold against the goal.
BENCHMARK(BM_MonitoringTick32)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
