/*
 * Runs one polling pass over slots 1 to 32. A listed amplifier is asked for its status, the reply
 * is copied into a store per device, and temperatures, change bits and signal captions are then
 * read from that store, since later commands reuse the receive buffer. Calibration mode, preset
 * marks and group comparison work on the parameter and state memory instead. The hold conditions
 * are tested before the pass and again before each poll, because a poll can itself open a window
 * or fail.
 */
#include "control/app/ModMainTick.h"

#include "platform/ModuleState.h"

#include "amp/DeviceStatusReply.h"
#include "control/app/FlagScope.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModLevelMeters.h"
#include "control/app/ModNoLoadWarning.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModAutoUpdate.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/monitoring/ModMonitoring.h"

#include <algorithm>

namespace ModMainTick {

namespace R = DeviceStatusReply;

namespace {

constexpr int FirstSlot = 1;
constexpr int LastSlot = 32;
constexpr int BridgeClients = 32;
constexpr uint8_t PresetChangedBit = 0x02;

// A modal window opened inside a pass (firmware update, no-load message) runs an event loop;
// a pass that starts meanwhile does nothing, so no request is served twice.
bool passRunning = false;

struct PassScope {
    PassScope() { passRunning = true; }
    ~PassScope() { passRunning = false; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

bool Listed(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)].Listed != 0;
}

bool Online(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)].OnLine != 0;
}

// Tests for exactly -1, unlike the two checks above, which accept anything but 0.
bool EditorOpenFor(int16_t d)
{
    return ModVar::DeviceConn[size_t(d)].EditorOpen == -1;
}

void ServeFirmwareRequest(int16_t d)
{
    // Taken first: the request is served once even if the window lets other events run.
    if (!ModDevice::TakeFirmwareUpdateRequest(d))
        return;
    FirmwareDeviceIndex = d;
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    const FlagScope firmwareShown(ModCommon::FirmwareUpdateShown);
    MainWindow::Window.Call(&MainWindow::View::ShowFirmwareUpdate, d);
}

void HandChanges(int16_t d)
{
    const R::Store& s = ModRxTx::StatusReplies[size_t(d)];
    const uint8_t bits = s[R::ChangeBits];
    // The FIR masks travel only together with a resync bit; on their own they start nothing.
    if ((bits & R::ResyncBits) == 0)
        return;
    ModAutoUpdate::SyncRequested(d, (bits & R::ChangedBlocks) ? 1 : 0, (bits & R::ChangedPrograms) ? 1 : 0,
                                 (bits & R::ChangedCalibrations) ? 1 : 0, s[R::InputFirMask], s[R::OutputFirMask]);
}

void ShowCalibrationMode(int16_t d)
{
    // A reference into the device's memory: going off line clears the stored mode itself, and the
    // second branch below then restores the window state in the same call.
    uint8_t& mode = ModVar::InfoByte(d, InfoField::CalibrationMode);
    if (mode != 0 && !Online(d))
        mode = 0;
    // Remembers what the window was last told, so the refresh runs on a change and not every 100
    // ms. With mode 1 and shown 0 it is called once with -1; later passes do nothing until mode is
    // 0 again.
    int16_t& shown = ModDevice::CalModeShown[size_t(d)];
    if (mode != 0 && shown == 0) {
        ModDevice::RefreshDeviceWindowState(d, -1);
        shown = -1;
    } else if (mode == 0 && shown != 0) {
        ModDevice::RefreshDeviceWindowState(d, 0);
        shown = 0;
    }
}

// Outputs 1 to 4 changed since their channel preset was loaded: the preset record's flag
// byte gets bit 1 once, written alone to the amplifier.
void WritePresetMarks(int16_t d)
{
    DeviceStateRecord& state = ModVar::DeviceStates[size_t(d)];
    for (int k = 0; k < 4; ++k) {
        int16_t& changed = state.OutputPresetChanged[size_t(k)];
        if (changed != 1)
            continue;
        uint8_t& flags = ModVar::ParamByte(d, ParamField::OutputPresetInfo, k, 0);
        // When the bit is set already nothing is sent, but the name is still redrawn and the
        // request cleared.
        if ((flags & PresetChangedBit) == 0) {
            flags |= PresetChangedBit;
            ModRxTx::PutTxData({&flags, 1});
            const int32_t address =
                DeviceMemoryMap::ParamAddress + ParamBlock::Field(ParamField::OutputPresetInfo).blockPos(k);
            // The address goes out as three bytes, high byte first: 0x012345 becomes 0x01, 0x23,
            // 0x45. The data byte must have been put in the transmit buffer before this call.
            ModRxTx::RxTxCommand(d, CmdWriteBlock, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), 0, 1);
        }
        // Outputs are numbered from channel 8, so k = 0..3 gives channels 8..11.
        ModPresetChannel::ShowChannelPresetName(d, int16_t(8 + k));
        changed = 0;
    }
}

// LabelStatusEdit and LabelNGenFix(c) of the channel window, which shows the device.
void ShowChannelWindowStatus(int16_t d)
{
    using ChannelWindow::Ctl;
    ChannelWindow::SetCaption(Ctl::LabelStatusEdit, 0, Online(d) ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"));
    ChannelWindow::Set(Ctl::LabelStatusEdit, 0, ChannelWindow::Prop::ForeColor, Online(d) ? OnlineColour : OfflineColour);
    for (int c = 0; c < 8; ++c)
        ChannelWindow::SetCaption(Ctl::LabelNGenFix, c, SignalTypeCaption(d, c));
}

} // namespace

// Leaves passRunning out on purpose: the running pass asks this before each device and would
// otherwise hold itself.
bool TickHeld()
{
    return ModCommon::ModalBusy != 0 || ModDevice::DeviceBusy != 0 || ModCommon::ConnectBusy != 0 ||
           ModRxTx::TransactionActive();
}

void LockWindowsForEqualizer()
{
    const bool connected = ModInterproc::EqualizerConnectedFlag != 0;
    // The flag limits the window calls to changes of state. Note the argument: -1 goes with
    // locking, 0 with unlocking.
    if (connected && WindowsLockedFlag == 0) {
        ModDevice::EnableAllWindows(-1);
        WindowsLockedFlag = -1;
    } else if (!connected && WindowsLockedFlag != 0) {
        ModDevice::EnableAllWindows(0);
        WindowsLockedFlag = 0;
    }
    if (!connected)
        return;
    // The connected flag can outlast its clients. Each of the 32 is asked until one answers; if
    // none does, the flag is dropped and the windows are unlocked in this same call.
    bool any = false;
    for (int client = 1; client <= BridgeClients && !any; ++client)
        any = ModInterproc::EqualizerConnectedFor(int16_t(client));
    if (any)
        return;
    ModInterproc::EqualizerConnectedFlag = 0;
    if (WindowsLockedFlag != 0) {
        ModDevice::EnableAllWindows(0);
        WindowsLockedFlag = 0;
    }
}

QString SignalTypeCaption(int16_t d, int c)
{
    switch (ModRxTx::StatusReplies[size_t(d)][size_t(R::SignalType(c))]) {
    case R::SignalAnalog: return QStringLiteral("Analog");
    case R::SignalDigital: return QStringLiteral("Digital");
    case R::SignalNetwork: return QStringLiteral("DANTE");
    // Any other code counts as the noise generator. The reply does not tell which noise, so the
    // type comes from the info memory: 0 is white, anything else pink.
    default:
        return ModVar::InfoByte(d, InfoField::NoiseGenType) == 0 ? QStringLiteral("White Noise")
                                                                 : QStringLiteral("Pink Noise");
    }
}

void PollDevice(int16_t d)
{
    ServeFirmwareRequest(d);
    ModDevice::ShowDeviceLed(d);

    // A poll that was not sent (sending suppressed) leaves the reply buffer to another
    // command; the store then keeps the last reply.
    const bool sent = Online(d) && ModRxTx::SendSuppressFlag == 0;
    if (Online(d))
        ModRxTx::RxTxCommand(d, CmdStatus);
    // Asked anew, because the command may have taken the amplifier off line. The off-line values
    // then replace the failed reply and are kept below, so the displays drop in this pass.
    if (!Online(d))
        ModLevelMeters::PrepareValueOffline(d);
    // On line but suppressed is the one case that keeps nothing; an off-line amplifier always
    // stores the values just prepared.
    if (sent || !Online(d))
        ModRxTx::KeepStatusReply(d);

    const R::Store& s = ModRxTx::StatusReplies[size_t(d)];
    if (ModMonitoring::MonitoringWindowOpen != 0) {
        const std::array<uint8_t, 4> temperatures = {s[size_t(R::Temperature(0))], s[size_t(R::Temperature(1))],
                                                     s[size_t(R::Temperature(2))], s[size_t(R::Temperature(3))]};
        ModMonitoring::PrintMonitoringTemperature(d, temperatures);
    }
    HandChanges(d);
    ShowCalibrationMode(d);

    const int inputs = ModDevice::InputCount(d);
    const int outputs = ModDevice::OutputCount(d);
    for (int16_t c = 0; c < inputs; ++c)
        ModLevelMeters::PrintMeterInputGroup(d, c);
    if (ModMonitor::MeterWindowOpen != 0) {
        for (int16_t c = 0; c < inputs; ++c)
            ModLevelMeters::PrintMeterMonitorInp(d, c);
        for (int16_t o = 0; o < outputs; ++o)
            ModLevelMeters::PrintMeterMonitorOut(d, int16_t(8 + o));
    }
    WritePresetMarks(d);

    // The rest draws in the channel window, so it runs only for a device whose editor is open.
    if (!EditorOpenFor(d))
        return;
    ModLevelMeters::PrintEditorPageMeters(d);
    ShowChannelWindowStatus(d);
    ModNoLoadWarning::SuperviseNoLoad(d);
}

bool MemberOutOfStep(int g, int16_t d, int c)
{
    const GroupRecord& group = ModGroup::Groups[size_t(g)];
    const int s = GroupRecord::ChannelSlot(d, c);
    // A group without filters is compared by delay and gain alone; the member's equalizer and
    // bypass may then differ freely.
    if (group.PeqCount != 0) {
        for (int k = 0; k < GroupRecord::Filters; ++k) {
            // The member's own band that carries group filter k. A value outside 0..11 means no
            // counterpart, and the filter is skipped rather than counted as a difference.
            const int m = group.FilterBandMap[size_t(k)][size_t(s)];
            if (m < 0 || m >= 12)
                continue;
            const std::array<uint8_t, 5> band = {
                ModVar::ParamByte(d, ParamField::InputPeqType, c, m), ModVar::ParamByte(d, ParamField::InputPeqFreqHigh, c, m),
                ModVar::ParamByte(d, ParamField::InputPeqFreqLow, c, m), ModVar::ParamByte(d, ParamField::InputPeqGain, c, m),
                ModVar::ParamByte(d, ParamField::InputPeqQ, c, m)};
            const std::array<uint8_t, 5> filter = {group.FilterType[size_t(k)], group.FilterFreqHigh[size_t(k)],
                                                   group.FilterFreqLow[size_t(k)], group.FilterGain[size_t(k)],
                                                   group.FilterQ[size_t(k)]};
            if (band != filter)
                return true;
        }
        // One bit per input: with bypass bits 0x04, input 2 gives 1 and input 1 gives 0. The
        // group's EqBypass must therefore be 0 or 1 to match.
        const int bypass = (ModVar::ParamByte(d, ParamField::InputEqBypassBits) >> c) & 1;
        if (bypass != group.EqBypass)
            return true;
    }
    return ModVar::InfoByte(d, InfoField::GroupDelayMsHigh, c) != group.DelayMsHigh ||
           ModVar::InfoByte(d, InfoField::GroupDelayMsLow, c) != group.DelayMsLow ||
           ModVar::InfoByte(d, InfoField::GroupDelaySamples, c) != group.DelaySamples ||
           ModVar::InfoByte(d, InfoField::GroupGain, c) != group.Gain;
}

void CheckGroupStep(int16_t d)
{
    const int inputs = std::min<int>(ModDevice::InputCount(d), 8);
    for (int g = 0; g < ModGroup::GroupCount; ++g) {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used == 0)
            continue;
        for (int c = 0; c < inputs; ++c) {
            const int s = GroupRecord::ChannelSlot(d, c);
            // Slots that are not members keep their old flag and caption.
            if (group.Member[size_t(s)] == 0)
                continue;
            const bool out = MemberOutOfStep(g, d, c);
            // The flag has the opposite sense of the caption: -1 means out of step, shown as "No".
            group.SyncFlag[size_t(s)] = out ? -1 : 0;
            ModGroup::ShowChnSync(g, s, out ? QStringLiteral("No") : QStringLiteral("Yes"), out ? OutOfStepColour : InStepColour);
        }
    }
}

int TimerVuMeterTimer()
{
    // A skipped pass still returns the interval, so the timer is re-armed and tries again 100 ms
    // later.
    if (passRunning || TickHeld())
        return TickIntervalMs;
    // Must stay below the test above: a nested call that was turned away would otherwise clear the
    // outer pass's flag on leaving.
    const PassScope pass;
    LockWindowsForEqualizer();
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        // A hold raised inside the pass (a failure box, a modal window) ends the polling.
        if (Listed(d) && !TickHeld())
            PollDevice(d);
        // Runs for unlisted slots too, and also once a hold has ended the polling.
        CheckGroupStep(d);
    }
    return TickIntervalMs;
}

// Resets the words only. EnableAllWindows is not called, so windows locked at this moment are not
// unlocked here.
void Reset()
{
    WindowsLockedFlag = 0;
    FirmwareDeviceIndex = 0;
    passRunning = false;
}

} // namespace ModMainTick

QTA_MODULE_RESET(ModMainTick);
