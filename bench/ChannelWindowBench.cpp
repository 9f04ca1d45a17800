// The channel window on a model 35 amplifier (played by the AmpEmulator program in a process of
// its own, so only the control program's side is measured): opening the window (its build for
// the device, shown and painted), switching to each of its 18 pages and channels (redraw and
// paint), and one step of a knob drag (value, send to the amplifier, redraw, paint): a gain on
// the level page, and a PEQ band's gain, whose step also recomputes the band's curve and the
// channel's total and draws the plot again.
// Goals: under 300 ms to open, under 50 ms per page switch, under 5 ms per knob step.
// Reported per iteration: wall time ("Time") and the process's CPU time ("CPU"). A run fails
// unless the amplifier's blocks were read and it stayed on-line, and a knob step's run unless
// the amplifier received one frame of the knob's command per step (the emulator counts them): a
// step whose frame never left would look fast.
#include "ProgramLinkWait.h"
#include "AmpEmulatorProcess.h"
#include "LinkWorkCheck.h"

#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/channel_window/PeqEditor.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceLink.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int16_t Dev = 1;

class Rig {
public:
    bool Start(std::string& error)
    {
        if (!emulator_.Start(1, 35, error))
            return false;
        tcp_.Init(ModVar::DeviceSlots);
        ModRxTx::SetLinks(&tcp_, &serial_);
        DeviceConnRecord& conn = ModVar::DeviceConn[Dev];
        conn.IpAddress = emulator_.Address(Dev);
        conn.LinkKind = 2;
        conn.Listed = -1;
        conn.OnLine = -1;
        conn.Model = 35;
        conn.SlotIndex = Dev;
        ModRxTx::DeviceAddress[Dev] = 1;
        if (tcp_.Connect(Dev, conn.IpAddress, DeviceLink::TcpPort(), 2000) != 0) {
            error = "cannot connect to " + conn.IpAddress.toStdString();
            return false;
        }
        if (ModVar::ReadInfoBlock(Dev, 0) != 0 || ModVar::ReadParamBlock(Dev, 0) != 0) {
            error = "the amplifier's blocks were not read";
            return false;
        }
        return true;
    }
    AmpEmulatorProcess& Emulator() { return emulator_; }
    ~Rig()
    {
        ModRxTx::SetLinks(nullptr, nullptr);
        tcp_.Disconnect(Dev);
    }

private:
    AmpEmulatorProcess emulator_;
    TcpTransport tcp_;
    SerialTransport serial_;
};

// The run fails when the amplifier went off-line meanwhile.
void StillOnLine(benchmark::State& state)
{
    if (ModVar::DeviceConn[Dev].OnLine == 0)
        state.SkipWithError("the amplifier went off-line");
}

// The run fails unless the amplifier received one frame of the knob's command per step.
void EveryStepSent(benchmark::State& state, const LinkWorkCheck& sent)
{
    if (const std::string missing = sent.Missing(uint64_t(state.iterations())); !missing.empty())
        state.SkipWithError(("the steps did not reach the amplifier: " + missing).c_str());
}

FrmQTA8* Open()
{
    ModDevice::EditorDeviceToOpen = Dev;
    auto* window = new FrmQTA8;
    window->show();
    window->repaint();
    return window;
}

void BM_OpenChannelWindow(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error))
        return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        FrmQTA8* window = Open();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    StillOnLine(state);
}
BENCHMARK(BM_OpenChannelWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PageSwitch(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error))
        return state.SkipWithError(error.c_str());
    FrmQTA8* window = Open();
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % 18;
        ChannelEditor::PageButtonClicked(page);
        window->repaint();
    }
    delete window;
    StillOnLine(state);
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_GainKnobStep(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error))
        return state.SkipWithError(error.c_str());
    ModDevice::EditorPage[Dev] = 16;
    FrmQTA8* window = Open();
    BlockEditors::GainKnobDown(9, 0);
    double y = 15;
    const LinkWorkCheck sent(rig.Emulator(), 1, CmdGain, "gain");
    for (auto _ : state) {
        y = -y;   // one step down, one step up: every step changes the value
        BlockEditors::GainKnobMove(9, y);
        window->repaint();
    }
    EveryStepSent(state, sent);
    BlockEditors::KnobUp();
    delete window;
}
BENCHMARK(BM_GainKnobStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PeqKnobStep(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error))
        return state.SkipWithError(error.c_str());
    ModDevice::EditorPage[Dev] = 0;
    ModDevice::EditorChannel[Dev] = 0;
    FrmQTA8* window = Open();
    constexpr int Band = 3;
    ModVar::ParamImages[Dev][size_t(133 + 8 * Band)] = 0;   // a Bell band of input A: it has a gain
    PeqEditor::KnobDown(Band, 0);
    double y = 30;   // more than one position of the knob's travel
    const LinkWorkCheck sent(rig.Emulator(), 1, CmdPeqBand, "PEQ band");
    for (auto _ : state) {
        y = -y;
        PeqEditor::KnobMove(Band, y);
        window->repaint();
    }
    EveryStepSent(state, sent);
    BlockEditors::KnobUp();
    delete window;
}
BENCHMARK(BM_PeqKnobStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const ProgramLinkWait linkWait;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
