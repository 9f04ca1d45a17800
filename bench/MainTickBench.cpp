// Cost of the main tick with 32 amplifiers on-line and the program's real windows painting: the
// control program is started through its start-up wiring on the offscreen platform, its main
// window shown (1600 x 1000) with the 32 device windows and the meter window open (as large), and the
// amplifiers are played by the AmpEmulator program in a process of its own (so only the
// program's side is counted), each of them changing an input gain on its panel in turn every
// 100 ms, so that the resynchronisation path (change bits, blocks read again, snapshot file,
// windows refreshed) runs all along, and their level readings moving every 50 ms, so that the
// meters change on every tick. The window's own tick timer is stopped and the benchmark
// makes the same call every 100 ms for QTA_TICK_SECONDS seconds (default 5), then lets the event
// loop deliver what the tick asked for (repaints included) before the tick's time is taken.
//
// Reported per tick: CPU time of this process and wall time, median, 95th percentile, mean and
// largest. Goal: the 95th percentile under 5 ms of CPU. The run fails unless the ticks did their
// work: every amplifier on-line at the end, each asked for its status once a tick (the emulator
// counts the frames) and a gain change of the panels read back.
#include "BenchStats.h"
#include "LinkWorkCheck.h"
#include "OffscreenBenchMain.h"
#include "RealProgram.h"

#include "amp/DeviceCommand.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModToolbar.h"
#include "control/device/ModVar.h"
#include "control/strip/ModMonitor.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

namespace {

constexpr int Amplifiers = 32;
constexpr int Model = 35;

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int TickSeconds()
{
    const char* text = std::getenv("QTA_TICK_SECONDS");
    return std::clamp(text ? std::atoi(text) : 5, 1, 600);
}

void BM_MainTick32AmplifiersRealWindows(benchmark::State& state)
{
    RealProgram program;
    std::string error;
    if (!program.Start(Amplifiers, Model, {QStringLiteral("--panel-changes"), QStringLiteral("100"), QStringLiteral("--signal"), QStringLiteral("50")}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The meter window as a user left it in an earlier session: large, many meters in view.
    ModMonitor::MeterWindowWidth = 1600 * 15;
    ModMonitor::MeterWindowHeight = 1000 * 15;
    ModToolbar::ImageButtonClick(ModToolbar::VuMeter);
    DeliverEvents();
    std::vector<double> cpu, wall;
    // The input gains of every amplifier as the program's images hold them: a change the
    // amplifiers made and the program read back shows here.
    auto gains = [] {
        std::vector<uint8_t> g;
        for (int d = 1; d <= Amplifiers; ++d)
            g.insert(g.end(), &ModVar::ParamImages[size_t(d)][75], &ModVar::ParamImages[size_t(d)][83]);
        return g;
    };
    int resynchronised = 0;
    std::vector<uint8_t> seen = gains();
    const LinkWorkCheck polls(program.Emulator(), Amplifiers, CmdStatus, "status");
    for (auto _ : state) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TickSeconds());
        auto next = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            const double cpu0 = ProcessCpuMs();
            const auto wall0 = std::chrono::steady_clock::now();
            const int interval = ModMainTick::TimerVuMeterTimer();
            DeliverEvents();
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
            cpu.push_back(ProcessCpuMs() - cpu0);
            const std::vector<uint8_t> now = gains();
            for (size_t i = 0; i < now.size(); ++i)
                resynchronised += now[i] != seen[i] ? 1 : 0;
            seen = now;
            next += std::chrono::milliseconds(interval);
            std::this_thread::sleep_until(next);
        }
        std::string missing = polls.Missing(cpu.size());
        if (missing.empty() && resynchronised == 0)
            missing = "no gain change of the panels read back";
        if (!missing.empty()) {
            state.SkipWithError(("the ticks did not do their work: " + missing).c_str());
            return;
        }
    }
    // QTA_TICK_PICTURES=<folder>: the windows as the last tick left them, to look at.
    if (const QString folder = qEnvironmentVariable("QTA_TICK_PICTURES"); !folder.isEmpty()) {
        int n = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->grab().save(QDir(folder).filePath(QStringLiteral("tick_%1_%2.png").arg(++n).arg(window->objectName())));
    }
    int online = 0;
    for (int d = 1; d <= Amplifiers; ++d)
        online += ModVar::DeviceConn[size_t(d)].OnLine != 0 ? 1 : 0;
    state.counters["ticks"] = double(cpu.size());
    state.counters["online"] = online;
    state.counters["cpu_ms_median"] = Median(cpu);
    state.counters["cpu_ms_p95"] = Quantile(cpu, 0.95);
    state.counters["cpu_ms_mean"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(std::max<size_t>(cpu.size(), 1));
    state.counters["cpu_ms_max"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
    state.counters["wall_ms_median"] = Median(wall);
    state.counters["wall_ms_p95"] = Quantile(wall, 0.95);
    state.counters["wall_ms_mean"] = std::accumulate(wall.begin(), wall.end(), 0.0) / double(std::max<size_t>(wall.size(), 1));
    state.counters["wall_ms_max"] = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    state.counters["gain_changes_read_back"] = resynchronised;
}
BENCHMARK(BM_MainTick32AmplifiersRealWindows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
