
/*
 * Runs the actions behind the small per-device windows and redraws them from the slot records in
 * ModVar::DeviceConn. The actions change a record, and the Show procedures read it back and draw
 * through WindowHost, the channel editor and the group windows. Opening a window leads to
 * DeviceWindowLoaded, which stores the handle by which SelectCurrentDevice later finds the slot.
 * Busy flags such as DeviceBusy and LinkBusyFlag are held by FlagScope objects, so the block an
 * object stands in decides how long its flag stays set.
 */
#include "control/app/FlagScope.h"
#include "platform/Cp1252.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModMonitoringTick.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/groups/ModGroup.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/speakers/ModCalibrate.h"
#include "control/strip/ModMonitor.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "control/response/ModGraph.h"

namespace ModDevice {

namespace {

// Does no range check of its own: the slot must already have passed IsListed or come from a loop
// over FirstSlot to LastSlot.
DeviceConnRecord& Conn(int16_t slot) { return ModVar::DeviceConn[slot]; }

// The device windows' view.
template <typename Member, typename... Args>
void Windows(Member member, Args&&... args)
{
    WindowHost.Call(member, std::forward<Args>(args)...);
}

// The channel editor's view, while it shows device d.
template <typename Member, typename... Args>
void EditorOf(int16_t d, Member member, Args&&... args)
{
    // One editor window serves all devices, so a call for a device it is not showing is dropped
    // here.
    if (Conn(d).EditorOpen != 0)
        ChannelWindow::Window.Call(member, std::forward<Args>(args)...);
}

bool DeviceSlot(int16_t slot) { return slot >= FirstSlot && slot <= LastSlot; }

bool AnyChannelInGroup(int16_t d, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (ModGroupMarks::ChannelInUsedGroup(GroupRecord::ChannelSlot(d, c)))
            return true;
    return false;
}

// Ends the session with an on-line device and closes its link; its open log closed first, while
// the pages it holds can still be shown in step.
void EndSessionAndClose(int16_t d)
{
    // The order matters: the end command needs the link still open, and OnLine is cleared only
    // once the link is down.
    ModMonitoringTick::CloseLog(d);
    ModRxTx::RxTxCommand(d, CmdEndSession);
    if (Conn(d).LinkKind != 0) {
        if (ModRxTx::Tcp().IsConnected(d))
            ModRxTx::Tcp().Disconnect(d);
    } else if (ModRxTx::Serial().IsOpen()) {
        // The serial port takes no slot number, unlike the TCP link, which is closed for device d
        // alone.
        ModRxTx::Serial().Close();
    }
    Conn(d).OnLine = 0;
    ModGraph::ReleaseDeviceCurves(d);
}

} // namespace

// ValidSlot is tested first so that a bad slot number never indexes the table.
bool IsListed(int16_t slot) { return ModVar::ValidSlot(slot) && Conn(slot).Listed != 0; }

void MoveDeviceWindow(int16_t slot, ModGriglia::GridPlace twips)
{
    Windows(&DeviceWindowHost::MoveWindow, slot, twips);
}

void OpenDeviceWindow(int16_t slot)
{
    if (!DeviceSlot(slot) || !IsListed(slot))
        return;
    // Both flags are reset before OpenWindow, because building the window can run its load, which
    // draws the on-line state from this record.
    Conn(slot).OnLine = 0;
    Conn(slot).EditorOpen = 0;
    DeviceWindowToLoad = slot;
    Windows(&DeviceWindowHost::OpenWindow, slot);
    ModGriglia::PlaceDeviceWindow(slot);
    RefreshCounts(slot);
    ModMonitor::AddDeviceMeterFrame();
}

void RefreshDeviceWindow(int16_t slot)
{
    if (!IsListed(slot))
        return;
    Windows(&DeviceWindowHost::ShowIp, slot, Conn(slot).IpAddress);
    ShowDeviceName(slot);
    ShowDeviceIp(slot);
    ShowOnlineState(slot);
    ShowStandby(slot);
}

void ShowDeviceName(int16_t slot)
{
    if (!IsListed(slot))
        return;
    // The record keeps the name as DeviceName returns it; only the text handed to the window goes
    // through Cp1252::Shown.
    Conn(slot).DeviceName = DeviceName(slot);
    Windows(&DeviceWindowHost::ShowName, slot, Cp1252::Shown(Conn(slot).DeviceName));
    ModGroup::ShowNameInGroups(slot);
}

void ShowDeviceIp(int16_t slot)
{
    if (IsListed(slot))
        Windows(&DeviceWindowHost::ShowUniqueId, slot, Conn(slot).UniqueId);
}

void ShowOnlineState(int16_t slot)
{
    if (!IsListed(slot))
        return;
    const bool online = Conn(slot).OnLine != 0;
    Windows(&DeviceWindowHost::ShowOnline, slot, online);
    ShowDeviceProgram(slot);
    EditorOf(slot, &ChannelWindow::View::ShowOnline, online);
    ModMonitor::RemoveDeviceMeterFrame(slot);
}

void ShowStandby(int16_t slot)
{
    if (IsListed(slot))
        Windows(&DeviceWindowHost::ShowStandby, slot, Conn(slot).Standby);
    ShowDeviceProgram(slot);
}

// Empty for an unlisted or off-line slot and for a number outside the stored programs. Only the
// low seven bits count: a byte of 132 gives 132 & 127 = 4, shown one-based and zero-padded as
// "P05" if 4 is below StoredPrograms.
QString DisplayedProgram(int16_t slot)
{
    if (!IsListed(slot) || Conn(slot).OnLine == 0)
        return {};
    const int program = ModVar::InfoByte(slot, InfoField::CurrentProgram) & 127;
    if (program >= DeviceMemoryMap::StoredPrograms)
        return {};
    return QStringLiteral("P%1").arg(program + 1, 2, 10, QLatin1Char('0'));
}

void ShowDeviceProgram(int16_t slot)
{
    if (IsListed(slot))
        Windows(&DeviceWindowHost::ShowProgram, slot, DisplayedProgram(slot));
}

void ShowDeviceLed(int16_t slot)
{
    if (!ModVar::ValidSlot(slot))
        return;
    const int16_t mark = EditMark[slot];
    // 0 is set when a device is removed, 1 when the editor moves on to another device, 2 while the
    // editor shows it. Other values leave the frame as it was.
    if (mark >= 0 && mark <= 2)
        Windows(&DeviceWindowHost::ShowEditMark, slot, mark);
}

// A flag of -1 shows the calibration cover and 0 enables the windows. With any other value the
// cover is hidden but the windows stay disabled.
void RefreshDeviceWindowState(int16_t slot, int16_t flag)
{
    if (!IsListed(slot))
        return;
    const bool shown = flag == -1;
    Windows(&DeviceWindowHost::ShowCalibration, slot, shown);
    Windows(&DeviceWindowHost::SetWindowEnabled, slot, flag == 0);
    EditorOf(slot, &ChannelWindow::View::ShowCalibration, shown);
    ModGroup::EnableDeviceGroups(slot, flag == 0);
    ModCalibrate::EnableCalibrationWindows(slot, flag == 0);
}

// Expects the new state already in the slot record, as ToggleStandby leaves it; the record goes
// into the info image, and the command is sent from there.
void SetStandby(int16_t slot)
{
    constexpr int StandbyByte = PF::Standby;
    ShowStandby(slot);
    auto& info = ModVar::InfoImages[slot];
    info[StandbyByte] = Conn(slot).Standby;
    ModRxTx::RxTxCommand(slot, CmdStandby, info[StandbyByte]);
    if (Conn(slot).EditorOpen != 0)
        ModFunc::ShowStandby(slot);
    // Taken back from the image after the exchange, so that record and image agree on return.
    Conn(slot).Standby = info[StandbyByte];
}

void EnableAllWindows(int16_t disable)
{
    const bool enabled = disable == 0;
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        if (!IsListed(d))
            continue;
        Windows(&DeviceWindowHost::SetWindowEnabled, d, enabled);
        EditorOf(d, &ChannelWindow::View::SetEnabled, enabled);
    }
    ModGroup::EnableAllGroups(enabled);
    MainWindow::Window.Call(&MainWindow::View::SetToolbarEnabled, enabled);
}

void DeviceWindowLoaded(int16_t slot, int32_t windowHandle)
{
    CurrentDevice = slot;
    Conn(slot).DeviceWindowHandle = windowHandle;
    RefreshDeviceWindow(slot);
    if (ModMonitoring::MonitoringWindowOpen != 0 && ModCommon::FwMonitoring[size_t(slot)] == -1) {
        // The log-open flag is cleared through the one close: a log the slot still held open
        // writes out the pages it holds first (a window loads off-line, and the tick closes an
        // off-line slot's log, so there is seldom one).
        ModMonitoringTick::CloseLog(slot);
        ModMonitoring::AddnewDevice(slot);
    }
    ShowDeviceLed(slot);
}

// 0 can stand for "not found" because slots start at 1; CurrentDevice then keeps its old value.
int16_t SelectCurrentDevice(int32_t windowHandle)
{
    for (int16_t d = FirstSlot; d <= LastSlot; ++d) {
        if (IsListed(d) && Conn(d).DeviceWindowHandle == windowHandle) {
            CurrentDevice = d;
            return d;
        }
    }
    return 0;
}

void ToggleStandby(int16_t d)
{
    FlagScope busy(DeviceBusy);
    // Works as a toggle only for 0 and 1; a stored 2 would become 255.
    Conn(d).Standby = uint8_t(1 - Conn(d).Standby);
    SetStandby(d);
}

// The refusals and the question come before any change, so a false return leaves the device as it
// was.
bool RemoveDevice(int16_t d)
{
    FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    const QString title = QStringLiteral("Remove Device");
    if (Conn(d).EditorOpen != 0) {
        Dialogs::MsgBox(QStringLiteral("Can't remove device, Edit window is open"), Dialogs::Exclamation, title);
        return false;
    }
    // A device owns eight channel slots. A larger count would run into the next device: input 8 of
    // device 2 is slot (2 - 1) x 8 + 8 = 16, the first of device 3.
    const int inputs = std::clamp<int>(InputCounts[d], 0, 8);
    if (AnyChannelInGroup(d, inputs)) {
        Dialogs::MsgBox(QStringLiteral("Can't remove device, it is present in the Group(s)"), Dialogs::Exclamation, title);
        return false;
    }
    if (Dialogs::MsgBox(QStringLiteral("Are you sure?"), Dialogs::YesNo | Dialogs::Question, title) != Dialogs::Yes)
        return false;

    FlagScope modal(ModCommon::ModalBusy);
    auto& monitoring = ModMonitoring::MonitoringState[size_t(d)];
    if (Conn(d).OnLine != 0 && monitoring.Enabled == -1 && monitoring.LogOpen != 0) {
        // Polling is switched off before the log is closed.
        monitoring.Enabled = 0;
        ModMonitoringTick::CloseLog(d);
    }
    if (ModMonitoring::MonitoringWindowOpen != 0)
        ModMonitoring::RemoveMonitorDevice(d);
    if (Conn(d).OnLine != 0) {
        FlagScope busy(DeviceBusy);
        EndSessionAndClose(d);
        if (Conn(d).LinkKind == 2)
            ModRxTx::AddListPair(ModRxTx::ReportedDevices, Conn(d).UniqueId, QStringLiteral("LAN"));
    }
    // Done for off-line LAN devices too, and before ResetDeviceSlot, since the link kind and
    // unique ID are read from the record.
    if (Conn(d).LinkKind == 2)
        ModRxTx::AddListPair(ModRxTx::RemovedDevices, Conn(d).UniqueId, QStringLiteral("LAN"));
    ResetDeviceSlot(d);
    ModMonitor::AddDeviceMeterFrame();
    EditMark[d] = 0;
    Windows(&DeviceWindowHost::CloseWindow, d);
    return true;
}

void ConnectOrDisconnect(int16_t d)
{
    FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    if (Conn(d).OnLine == 0) {
        {
            // This inner block releases DeviceBusy and ModalBusy before TellConnectFailure is
            // called; LinkBusyFlag stays held until the return.
            FlagScope busy(DeviceBusy);
            if (Conn(d).LinkKind != 0) {
                const QStringList local = ModRxTx::Tcp().LocalAddresses();
                // Only the first local address is looked at: none at all, or the loopback address,
                // counts as no network. Serial devices skip the test.
                if (local.isEmpty() || local.first() == QLatin1String("127.0.0.1")) {
                    Dialogs::MsgBox(QStringLiteral("LAN or WLAN not found"), Dialogs::Exclamation, QStringLiteral("Connect"));
                    return;
                }
            }
            FlagScope modal(ModCommon::ModalBusy);
            ConnectFromWindow = -1;
            // ShowConnect takes no argument, so the slot has to be in ConnectTarget before the
            // call.
            ConnectTarget = d;
            MainWindow::Window.Call(&MainWindow::View::ShowConnect);
        }
        ModConnect::TellConnectFailure();   // with the tick running again
        return;
    }
    const QString question = QStringLiteral("Disconnect Device: ") + Conn(d).IpAddress + QStringLiteral(" - UniqueID = ")
        + Conn(d).UniqueId + QStringLiteral(",\r\nare you sure?");
    if (Dialogs::MsgBox(question, Dialogs::YesNo, QStringLiteral("Disconnect")) != Dialogs::Yes)
        return;
    FlagScope busy(DeviceBusy);
    // Must run while the device is on-line: clearing a group bit writes to the amplifier, and
    // nothing is sent to an off-line one.
    ModGroupMarks::ReleaseDeviceGroups(d);
    EndSessionAndClose(d);
    ShowOnlineState(d);
    if (Conn(d).LinkKind == 2)
        ModRxTx::AddListPair(ModRxTx::ReportedDevices, Conn(d).UniqueId, QStringLiteral("LAN"));
}

void OpenChannelEditor(int16_t d)
{
    FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    if (Conn(d).EditorOpen != 0) {
        ChannelWindow::Window.Call(&ChannelWindow::View::Raise);
        return;
    }
    FlagScope connecting(ModCommon::ConnectBusy);
    int16_t shown = 0;
    // Finds the other device whose editor is open, if there is one; 0 means the editor has to be
    // opened afresh.
    for (int16_t j = FirstSlot; j <= LastSlot && !shown; ++j)
        if (j != d && Conn(j).EditorOpen != 0)
            shown = j;
    if (shown) {
        EditorPreviousDevice = shown;
        EditorSwitching = -1;
        // From here EditorOf drops calls for the old device, before InitGUI rebuilds the same
        // window for the new one.
        Conn(shown).EditorOpen = 0;
        ModGraph::ReleaseComponentCurves(shown);
        Conn(shown).EditorWindowHandle = NoWindow;
        Windows(&DeviceWindowHost::ShowEdited, shown, false);
        EditorSwitching = 0;
        EditMark[shown] = 1;
        ShowDeviceLed(shown);
        EditorDeviceToOpen = d;
        ChannelEditor::InitGUI(d);
        ChannelWindow::Window.Call(&ChannelWindow::View::Raise);
    } else {
        EditorDeviceToOpen = d;
        ChannelEditor::OpenEditor(d);
    }
    // Set before RefreshDeviceWindowState, whose call to hide the calibration cover reaches the
    // editor only while this flag is on.
    Conn(d).EditorOpen = -1;
    CalModeShown[d] = 0;
    RefreshDeviceWindowState(d, 0);
    Windows(&DeviceWindowHost::ShowEdited, d, true);
    EditMark[d] = 2;
    ShowDeviceLed(d);
}

void ChangeAddressClicked(int16_t d)
{
    if (Conn(d).OnLine != 0)
        return;
    FlagScope modal(ModCommon::ModalBusy);
    FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    MainWindow::Window.Call(&MainWindow::View::ShowChangeAddress);
}

// A drop outside the grid returns the window to startPlace, a free place is simply taken, and an
// occupied one is swapped. With d at place 3 dropped on place 7, the device at 7 moves to 3 and d
// takes 7.
void DropDeviceWindow(int16_t d, int16_t startPlace, float top, float left)
{
    const int16_t p = ModGriglia::SnapDeviceWindow(top, left);
    if (p >= ModGriglia::GridSlotCount) {
        Conn(d).GridSlot = startPlace;
        ModGriglia::PlaceDeviceWindow(d);
        return;
    }
    for (int16_t j = FirstSlot; j <= LastSlot; ++j) {
        if (j != d && IsListed(j) && Conn(j).GridSlot == p) {
            // The other device takes d's old place before the next line overwrites it.
            Conn(j).GridSlot = Conn(d).GridSlot;
            Conn(d).GridSlot = p;
            ModGriglia::PlaceDeviceWindow(j);
            ModGriglia::PlaceDeviceWindow(d);
            return;
        }
    }
    Conn(d).GridSlot = p;
    ModGriglia::PlaceDeviceWindow(d);
}

} // namespace ModDevice
