/*
 * Turns tool bar clicks into work on the device slots in ModVar::DeviceConn, where Listed marks a
 * slot in use and OnLine a connected one. A handler first tests what may stop it, then holds flags
 * through FlagScope objects while it calls a device, group or monitoring procedure or a modal
 * window. Adding, searching and loading a project all end in ModDevice::OpenDeviceWindow for the
 * slots concerned. Slots are numbered from 1, which leaves 0 free to mean that none was found.
 */
#include "control/app/ModToolbar.h"

#include "control/app/FlagScope.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModGriglia.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/OptionLists.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModAddDevice.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModSearch.h"
#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "control/response/ModGraph.h"

#include <algorithm>

namespace ModToolbar {

namespace {

DeviceConnRecord& Conn(int16_t slot) { return ModVar::DeviceConn[slot]; }

// Compares a search result only with listed slots of the same LinkKind, since each kind is
// recognised by different fields: kind 0 by model and UniqueId, kind 2 by IP address.
bool DuplicatesListed(const DeviceConnRecord& entry)
{
    for (int16_t j = ModDevice::FirstSlot; j <= ModDevice::LastSlot; ++j) {
        const auto& rec = Conn(j);
        if (rec.Listed == 0 || rec.LinkKind != entry.LinkKind)
            continue;
        // A slot whose UniqueId is still empty matches on the model alone, so it absorbs any kind
        // 0 result of that model. Once the slot has an ID, a second unit of the same model counts
        // as new.
        if (entry.LinkKind == 0 && rec.Model == entry.Model && (rec.UniqueId.isEmpty() || rec.UniqueId == entry.UniqueId))
            return true;
        if (entry.LinkKind == 2 && rec.IpAddress == entry.IpAddress)
            return true;
    }
    return false;
}

void OpenListedWindows()
{
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (Conn(d).Listed != 0) {
            // The records come from a loaded project, so both flags are cleared before the window
            // opens: no connection or editor exists yet for these slots.
            Conn(d).OnLine = 0;
            Conn(d).EditorOpen = 0;
            ModDevice::OpenDeviceWindow(d);
        }
}

} // namespace

ToolbarLayout LayoutToolbar(double windowWidth)
{
    ToolbarLayout layout{};
    // The logo frame follows the right edge until it meets its minimum, and the other two are
    // chained to its left. A width of 16000 gives 13975, 12880 and 10945; below 15025 the logo
    // stays at 13000, with the others at 11905 and 9970.
    const double x = windowWidth - LogoFrameWidth;
    layout.logoLeft = x > LogoMinLeft ? x : LogoMinLeft;
    layout.unitLeft = layout.logoLeft - UnitFrameWidth;
    layout.updatingLeft = layout.unitLeft - UpdatingFrameWidth;
    return layout;
}

int16_t FirstFreeSlot()
{
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (Conn(d).Listed == 0)
            return d;
    return 0;
}

bool AnyListed()
{
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (Conn(d).Listed != 0)
            return true;
    return false;
}

void ImageButtonClick(int index)
{
    // Cases that hold flags have braces of their own: a switch may not jump past the
    // initialisation of a FlagScope to a later label, and the scope's end clears the flag.
    switch (index) {
    case AddGroup: {
        // The group limit first: it is told even while an amplifier is in calibration mode.
        const bool freeGroup = std::any_of(ModGroup::Groups.begin(), ModGroup::Groups.end(),
                                           [](const GroupRecord& g) { return g.Used == 0; });
        if (!freeGroup) {
            Dialogs::MsgBox(QStringLiteral("Can't add new Group, max Group number reached"), Dialogs::Exclamation,
                            QStringLiteral("Add Group"));
            return;
        }
        if (ModDevice::MsgCalibrationModeAll() == -1)
            return;
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        ModGroup::AddGroup();
        break;
    }
    case LoadProject: {
        // Here -1 is the success value; any other result leaves the windows as they are.
        if (ModDevice::OpenProject() != -1)
            return;
        // The groups' used flags are taken before the device windows open and put back afterwards,
        // because OpenGroupWindows must see the flags as the project loaded them.
        const auto used = ModGroupMarks::HoldUsedFlags();
        OpenListedWindows();
        ModGroupMarks::RestoreUsedFlags(used);
        ModGroup::OpenGroupWindows();
        break;
    }
    case SaveProject: {
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        FlagScope connectBusy(ModCommon::ConnectBusy);
        ModDevice::SaveProject();
        break;
    }
    case VuMeter:
        ModMonitor::ShowMeterWindow();   // opens it, brings the open one to the front, or refuses
        break;
    case NewProject: {
        // The question comes only when a slot is listed; an empty list goes straight on. It is
        // asked before the flags are set.
        if (AnyListed()
            && Dialogs::MsgBox(QStringLiteral("All settings not saved will be lost.\r\nDo you want to continue?"), Dialogs::YesNo,
                               QStringLiteral("New project"))
                != Dialogs::Yes)
            return;
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        FlagScope connectBusy(ModCommon::ConnectBusy);
        ModDevice::NewProject();
        break;
    }
    case ExportLog: {
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        FlagScope connectBusy(ModCommon::ConnectBusy);
        ModMonitoring::ExportLog();
        break;
    }
    default:   // store preset, recall preset and copy have no action
        break;
    }
}

void ImageAddClick()
{
    // Both flags stay set through the message, the modal window and the opening of the device
    // window, until the function returns.
    FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    FlagScope connectBusy(ModCommon::ConnectBusy);
    const int16_t slot = FirstFreeSlot();
    if (slot == 0) {
        Dialogs::MsgBox(QStringLiteral("Can't add device, max 32 devices"), Dialogs::Information, QStringLiteral("Add Device"));
        return;
    }
    // The slot must be offered before the add window is shown, and DeviceAdded is read only after
    // that modal call has returned.
    ModDevice::OfferSlotToAdd(slot);
    MainWindow::Window.Call(&MainWindow::View::ShowAddDevice);
    if (ModDevice::DeviceAdded != 0) {
        ModGriglia::FindFreeSlot(slot);
        ModDevice::OpenDeviceWindow(slot);
    }
}

int ListSearchResults()
{
    int listed = 0;
    for (const DeviceConnRecord& entry : ModVar::SearchResults) {
        // The test runs against the slots as they stand now, including those filled earlier in
        // this loop, so a device found twice by the search is listed once.
        if (entry.Listed == 0 || DuplicatesListed(entry))
            continue;
        const int16_t slot = FirstFreeSlot();
        // With no free slot the entry is passed over and not counted; the windows already opened
        // stay.
        if (slot == 0)
            continue;
        ModAddDevice::ListInSlot(slot, entry.IpAddress, entry.LinkKind, entry.Model);
        // ListInSlot takes only address, link kind and model, so the ID and name are copied here.
        // The ID is also what DuplicatesListed compares for later kind 0 entries.
        Conn(slot).UniqueId = entry.UniqueId;
        Conn(slot).DeviceName = entry.DeviceName;
        ModVar::InitDeviceDefaults(slot);
        ModGriglia::FindFreeSlot(slot);
        ModDevice::OpenDeviceWindow(slot);
        ++listed;
    }
    return listed;
}

void ImgSearchDevClick()
{
    if (ModDevice::MsgCalibrationModeAll() == -1)
        return;
    {
        // The inner block ends the hold as soon as the search window closes, so the results are
        // listed and the message is shown with both flags cleared.
        FlagScope deviceBusy(ModDevice::DeviceBusy);
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        MainWindow::Window.Call(&MainWindow::View::ShowSearch);
    }
    // A cancelled search lists nothing and skips the message too.
    if (ModCommon::TakeSearchCancelled())
        return;
    if (ListSearchResults() == 0)
        Dialogs::MsgBox(QStringLiteral("No new Device(s) found"), Dialogs::Exclamation, QStringLiteral("Search Device"));
}

void ImageConnectClick()
{
    // The empty list is tested first, so the calibration check and its message are not reached
    // when there is nothing to connect.
    if (!AnyListed() || ModDevice::MsgCalibrationModeAll() == -1)
        return;
    {
        FlagScope connectBusy(ModCommon::ConnectBusy);
        FlagScope deviceBusy(ModDevice::DeviceBusy);
        FlagScope linkBusy(ModRxTx::LinkBusyFlag);
        ModDevice::ConnectWindowForAll();
        MainWindow::Window.Call(&MainWindow::View::ShowConnect);
    }
    ModConnect::TellConnectFailure();   // with the tick running again
}

void ImageDisconnectClick()
{
    bool anyOnline = false;
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        anyOnline = anyOnline || (Conn(d).Listed != 0 && Conn(d).OnLine != 0);
    // Without a device that is both listed and online there is nothing to confirm, so the question
    // is skipped.
    if (!anyOnline)
        return;
    if (Dialogs::MsgBox(QStringLiteral("Disconnect all Device(s),\r\nare you sure?"), Dialogs::YesNo, QStringLiteral("Disconnect"))
        != Dialogs::Yes)
        return;
    FlagScope deviceBusy(ModDevice::DeviceBusy);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        DeviceConnRecord& rec = Conn(d);
        if (rec.Listed == 0 || rec.OnLine == 0)
            continue;
        ModGroupMarks::ReleaseDeviceGroups(d);
        if (rec.LinkKind != 0) {
            ModMonitoringTick::CloseLog(d);
            // The end-of-session command goes out while the link is still open and OnLine still
            // set; closing first would leave no way to send it.
            ModRxTx::RxTxCommand(d, CmdEndSession);
            // The connection is asked about again because it may already be gone after the
            // command.
            if (ModRxTx::Tcp().IsConnected(d))
                ModRxTx::Tcp().Disconnect(d);
            // OnLine is cleared before ShowOnlineState, which is called to show the new state.
            rec.OnLine = 0;
            ModGraph::ReleaseDeviceCurves(d);
            ModDevice::ShowOnlineState(d);
            ModRxTx::AddListPair(ModRxTx::ReportedDevices, rec.UniqueId, QStringLiteral("LAN"));
        } else {
            // Serial() takes no slot: one port serves all kind 0 devices. The first such device
            // closes it, and further ones only have their state cleared and their curves released.
            if (ModRxTx::Serial().IsOpen()) {
                ModMonitoringTick::CloseLog(d);
                ModRxTx::RxTxCommand(d, CmdEndSession);
                ModRxTx::Serial().Close();
            }
            rec.OnLine = 0;
            ModGraph::ReleaseDeviceCurves(d);
            ModDevice::ShowOnlineState(d);
        }
    }
}

} // namespace ModToolbar

