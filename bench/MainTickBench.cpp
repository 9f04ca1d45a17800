// Cost of the main polling tick with 32 amplifiers on-line: the amplifiers are played by the
// AmpEmulator program in a process of its own on 32 loopback addresses, so only the control
// program's side is measured. The real tick runs every 100 ms for QTA_TICK_SECONDS seconds
// (default 3; the goal is stated for 30), with the channel window open on one device at its
// gain page, the meter window open and a group of four members, so every reader runs.
//
// Reported: CPU time of this process per tick (average and largest) and the longest tick
// (wall clock). Goal: under 5 ms CPU per tick on average, no tick over 100 ms.
#include "AmpEmulatorProcess.h"

#include "control/app/ModLevelMeters.h"
#include "control/app/ModMainTick.h"
#include "control/device/DeviceLink.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

constexpr int Amplifiers = 32;

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int TickSeconds()
{
    const char* text = std::getenv("QTA_TICK_SECONDS");
    const int s = text ? std::atoi(text) : 3;
    return std::clamp(s, 1, 600);
}

// The emulator process and the program's links to its amplifiers.
class Rig {
public:
    bool Start(std::string& error)
    {
        if (!emulator_.Start(Amplifiers, 35, error))
            return false;
        tcp_.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp_, &serial_);
        for (int16_t d = 1; d <= Amplifiers; ++d) {
            DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
            conn.IpAddress = emulator_.Address(d);
            conn.LinkKind = 2;
            conn.Listed = -1;
            conn.OnLine = -1;
            conn.Model = 35;
            conn.SlotIndex = d;
            ModRxTx::DeviceAddress[size_t(d)] = 1;
            if (tcp_.Connect(d, conn.IpAddress, DeviceLink::TcpPort(), 2000) != 0) {
                error = "cannot connect to " + conn.IpAddress.toStdString();
                return false;
            }
        }
        return true;
    }

    ~Rig()
    {
        ModRxTx::SetLinks(nullptr, nullptr);
        for (int d = 1; d <= Amplifiers; ++d)
            tcp_.Disconnect(d);
    }

private:
    AmpEmulatorProcess emulator_;
    TcpTransport tcp_;
    SerialTransport serial_;
};

// What the windows would have open, with views that only count what they are asked to draw.
void OpenWindows(int64_t& draws)
{
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorPage[1] = 16;
    ModMonitor::MeterWindowOpen = -1;
    GroupRecord& group = ModGroup::Groups[0];
    group.Used = -1;
    for (int s : {0, 1, 8, 9})
        group.Member[size_t(s)] = -1;
    auto count = [&draws](auto&&...) { ++draws; };
    ModLevelMeters::ChannelView.meterLevel = count;
    ModLevelMeters::ChannelView.temperature = count;
    ModLevelMeters::MeterView.shapeColour = count;
    ModLevelMeters::MeterView.meterLevel = count;
    ModLevelMeters::GroupView.meterLevel = count;
    ModMainTick::Services.statusText = count;
    ModMainTick::Services.signalType = count;
    ModMainTick::Services.showChnSync = count;
    ModMainTick::Services.showDeviceLed = count;
}

void BM_MainTick32Amplifiers(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t draws = 0;
    OpenWindows(draws);
    const int seconds = TickSeconds();
    for (auto _ : state) {
        int ticks = 0;
        double cpuTotal = 0, cpuMax = 0, wallMax = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        auto next = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            const double cpu0 = CpuMs();
            const auto wall0 = std::chrono::steady_clock::now();
            const int interval = ModMainTick::TimerVuMeterTimer();
            const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
            const double cpu = CpuMs() - cpu0;
            ++ticks;
            cpuTotal += cpu;
            cpuMax = std::max(cpuMax, cpu);
            wallMax = std::max(wallMax, wall);
            next += std::chrono::milliseconds(interval);
            std::this_thread::sleep_until(next);
        }
        int online = 0;
        for (int d = 1; d <= Amplifiers; ++d)
            online += ModVar::DeviceConn[size_t(d)].OnLine != 0 ? 1 : 0;
        state.counters["ticks"] = ticks;
        state.counters["online"] = online;
        state.counters["cpu_ms_per_tick"] = cpuTotal / std::max(ticks, 1);
        state.counters["max_cpu_ms"] = cpuMax;
        state.counters["max_tick_ms"] = wallMax;
        state.counters["draws_per_tick"] = double(draws) / std::max(ticks, 1);
    }
}
BENCHMARK(BM_MainTick32Amplifiers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
