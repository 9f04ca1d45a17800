// Two goals of the channel groups, measured against amplifiers the AmpEmulator program plays in a
// process of its own (so only the control program's side is counted):
//
// 1. One group gain step pushed to a group of 64 member inputs on 16 amplifiers, against a bare
//    loop that sends the same 64 gain frames through the same device transaction. Both sides run
//    in one benchmark, interleaved step by step, the same frames each time. Goal: the group step
//    within 1.2 x the bare loop (CPU and wall).
// 2. The group window with 256 member rows fed by the 100 ms tick's meter readers: one tick
//    feeds all 256 meters (every level changes) and the window repaints what changed, drawing
//    included. Goal: under 3 ms CPU per tick.
#include "AmpEmulatorProcess.h"

#include "control/device/DeviceCommand.h"
#include "control/device/DeviceLink.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int Amplifiers = 16;
constexpr int InputsUsed = 4;   // 16 x 4 = 64 members

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
            ModVar::InitDeviceDefaults(d);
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

void BM_GroupGainStep64Members(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GroupRecord& group = ModGroup::Groups[0];
    group.Used = -1;
    for (int16_t d = 1; d <= Amplifiers; ++d)
        for (int c = 0; c < InputsUsed; ++c)
            group.Member[size_t((d - 1) * 8 + c)] = -1;

    double groupCpu = 0, groupWall = 0, bareCpu = 0, bareWall = 0;
    int steps = 0;
    uint8_t code = 130;
    for (auto _ : state) {
        // The group step: every member differs from the group by one code.
        code = code == 130 ? 131 : 130;
        ModEditGroup::Editors[0].gainSlider = ModEditGroup::GainSliderMax - code;
        double c0 = CpuMs(), w0 = WallMs();
        ModEditGroup::ApplyGroupGain(0);
        groupCpu += CpuMs() - c0;
        groupWall += WallMs() - w0;

        // The same 64 frames, a bare loop over the device transaction (the group step back).
        code = code == 130 ? 131 : 130;
        c0 = CpuMs();
        w0 = WallMs();
        for (int16_t d = 1; d <= Amplifiers; ++d)
            for (int c = 0; c < InputsUsed; ++c)
                ModRxTx::RxTxCommand(d, CmdGain, 4, uint8_t(c), code);
        bareCpu += CpuMs() - c0;
        bareWall += WallMs() - w0;
        // Keep the images as the group step expects to find them next time.
        for (int16_t d = 1; d <= Amplifiers; ++d)
            for (int c = 0; c < InputsUsed; ++c)
                ModVar::InfoByte(d, InfoField::GroupGain, c) = code;
        ++steps;
    }
    state.counters["group_cpu_ms"] = groupCpu / steps;
    state.counters["group_wall_ms"] = groupWall / steps;
    state.counters["bare_cpu_ms"] = bareCpu / steps;
    state.counters["bare_wall_ms"] = bareWall / steps;
    state.counters["cpu_ratio"] = groupCpu / bareCpu;
    state.counters["wall_ratio"] = groupWall / bareWall;
}
BENCHMARK(BM_GroupGainStep64Members)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupWindow256RowsTick(benchmark::State& state)
{
    // 32 listed devices of 8 inputs, all in one group: 256 rows (16 shown, the rest scrolled).
    GroupRecord& group = ModGroup::Groups[0];
    group.Reset();
    group.Used = -1;
    group.Name = QStringLiteral("ALL");
    for (int s = 0; s < GroupRecord::ChannelSlots; ++s) {
        group.Member[size_t(s)] = -1;
        group.Row[size_t(s)] = int16_t(s);
    }
    for (int16_t d = 1; d <= 32; ++d) {
        ModVar::DeviceConn[size_t(d)].Listed = -1;
        ModVar::DeviceConn[size_t(d)].Model = 35;
    }
    GroupWindows host(nullptr);
    GroupWindowModel::ShowWindow(0);
    FrmGroup* window = host.Find(0);
    window->show();
    QApplication::processEvents();

    double cpu = 0, wall = 0, cpuMax = 0;
    int ticks = 0, level = -40;
    for (auto _ : state) {
        level = level >= 12 ? -40 : level + 3;   // every tick, every meter shows a new level
        const double c0 = CpuMs(), w0 = WallMs();
        for (int s = 0; s < GroupRecord::ChannelSlots; ++s)
            ModGroup::GestVuMeterGroup(0, s / 8 * 8, s % 8, int16_t(level + s % 5), s % 7 == 0, 0);
        window->repaint();   // the paint the event loop would run, drawing included
        const double c = CpuMs() - c0;
        cpu += c;
        cpuMax = std::max(cpuMax, c);
        wall += WallMs() - w0;
        ++ticks;
    }
    state.counters["cpu_ms_per_tick"] = cpu / ticks;
    state.counters["wall_ms_per_tick"] = wall / ticks;
    state.counters["max_cpu_ms"] = cpuMax;
}
BENCHMARK(BM_GroupWindow256RowsTick)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
