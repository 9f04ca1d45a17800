/*
 * Keeps a table of what each group window shows and runs the actions behind its clicks. Group
 * records and device tables are read into rows and a size, and the host is then told what to
 * redraw: the whole window, one row or one meter. Edits that reach a device go through
 * ModEditGroup, except a single member's mute, which is written and sent here. Public procedures
 * check the group index before touching the tables, because the helpers index without checking.
 * Rows must be filled before the size is worked out, since the height and scroll range come from
 * the number of listed rows.
 */
#include "control/groups/GroupWindowModel.h"

#include "control/app/FlagScope.h"
#include "control/app/MainWindowView.h"
#include "control/app/OptionLists.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/ModEditGroup.h"
#include "control/params/BlockFrame.h"
#include "control/strip/ModMonitor.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <algorithm>

namespace GroupWindowModel {

std::array<Window, ModGroup::GroupCount> Windows{};

namespace {

constexpr int ListBorder = 15;
constexpr int ScrollListHeight = VisibleRows * RowHeight + ListBorder;   // 4815
constexpr int BottomMargin = 120;

bool ValidGroup(int g) { return g >= 0 && g < ModGroup::GroupCount; }
// A group's channel slot (0..255), not a device slot.
bool ValidChannelSlot(int s) { return s >= 0 && s < GroupRecord::ChannelSlots; }
// Indexes without a check, so callers test ValidGroup first.
GroupRecord& Record(int16_t g) { return ModGroup::Groups[size_t(g)]; }

void Notify(int16_t g) { WindowHost.Call(&Host::Changed, g); }

// A member row is held down: its release undoes the highlight (one press at a time).
bool DevicePressed = false;

// The device of a member slot, when that device has a window to mark; 0 otherwise.
int16_t MarkedDevice(int slot)
{
    // A result of 0 doubles as "nothing to mark": the tests in DevicePress and DeviceRelease then
    // skip the highlight.
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    return ModDevice::WindowHost.Ask(&ModDevice::DeviceWindowHost::HasWindow, false, d) ? d : int16_t(0);
}

// One listed member's row from its device's tables.
void FillRow(int16_t g, int slot)
{
    // Leaves the mute picture and the lamps alone; RefreshMemberMutes and ShowMeter write those,
    // so refilling a row does not blank its meter.
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int16_t c = GroupRecord::InputOfSlot(slot);
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
    const GroupRecord& r = Record(g);
    Row& row = Windows[size_t(g)].rows[size_t(slot)];
    row.shown = true;
    row.row = r.Row[size_t(slot)];
    // The clamp keeps an unexpected link kind inside the three names used here.
    row.interfaceName = OptionLists::InterfaceNames[size_t(std::clamp<int>(conn.LinkKind, 0, 2))];
    row.address = conn.LinkKind != 0 ? conn.IpAddress : QString();
    row.model = OptionLists::ModelName(conn.Model);
    row.label = ModVar::ChannelLabel(d, c);
    // A non-zero flag means the member is out of step with the group, hence "No".
    const bool out = r.SyncFlag[size_t(slot)] != 0;
    row.sync = out ? QStringLiteral("No") : QStringLiteral("Yes");
    row.syncColour = out ? SyncNoColour : SyncYesColour;
    // A lock counts while the device is online; an offline member is not hatched.
    row.hatched = conn.OnLine != 0 && ModGroup::GroupMemberLock[size_t(slot)] != 0;
}

// Title and rows; the number of rows shown.
int FillRows(int16_t g)
{
    Window& w = Windows[size_t(g)];
    w.title = QStringLiteral("Group: ") + Record(g).Name;
    int listed = 0;
    for (int slot = 0; slot < GroupRecord::ChannelSlots; ++slot) {
        if (Record(g).Listed(slot)) {
            FillRow(g, slot);
            ++listed;
        } else {
            // Just the visibility is cleared. The other fields keep their last values until the
            // slot is listed again and FillRow rewrites them.
            w.rows[size_t(slot)].shown = false;
        }
    }
    w.listed = listed;
    return listed;
}

// Works from w.listed, so FillRows has to run first. With 5 rows the height is 735 + 1515 + 120 =
// 2370; with 20 rows the list stays at 16 rows, the height is 735 + 4815 + 120 = 5670 and
// scrollMax is 4.
void ApplySize(int16_t g)
{
    Window& w = Windows[size_t(g)];
    // The scroll values are left as they are while collapsed, so the position survives until the
    // window is expanded.
    if (w.collapsed == 1) {
        w.width = CollapsedWidth;
        w.height = CollapsedHeight;
        return;
    }
    int listHeight = 0;
    if (w.listed > VisibleRows) {
        w.scrollShown = true;
        w.scrollMax = w.listed - VisibleRows;
        // The list may have shrunk since the last call, so an old position is pulled back into the
        // new range.
        w.scrollValue = std::clamp(w.scrollValue, 0, w.scrollMax);
        w.width = WideWidth;
        listHeight = ScrollListHeight;
    } else {
        w.scrollShown = false;
        w.scrollMax = 0;
        w.scrollValue = 0;
        w.width = NarrowWidth;
        listHeight = w.listed * RowHeight + ListBorder;
    }
    w.height = ListTop + listHeight + BottomMargin;
}

// Raises `changed` but does not lower it, so one flag can gather the result of a whole row of
// lamps.
void SetLamp(uint32_t& lamp, uint32_t colour, bool& changed)
{
    if (lamp != colour) {
        lamp = colour;
        changed = true;
    }
}

} // namespace

// Counts thresholds from the lowest up and stops at the first one not reached, which relies on the
// table being in ascending order. A level of -20 passes -36, -30 and -24 and gives 3; below -36
// gives 0, and 12 or more gives 13.
int LitLamps(int level)
{
    static constexpr int Thresholds[LevelLamps] = {-36, -30, -24, -18, -12, -9, -6, -3, 0, 3, 6, 9, 12};
    int lit = 0;
    while (lit < LevelLamps && level >= Thresholds[lit])
        ++lit;
    return lit;
}

void ShowWindow(int16_t g)
{
    if (!ValidGroup(g))
        return;
    const int32_t handle = WindowHost.Ask(&Host::OpenWindow, ModGroup::NoWindow, g);
    // A handle already in the record means the window has been built, so showing it again neither
    // rebuilds nor moves it. Building comes before placing because the size is set there.
    if (handle != ModGroup::NoWindow && Record(g).WindowHandle != handle) {
        WindowLoaded(g, handle);
        WindowHost.Call(&Host::PlaceNewWindow, g);
    }
}

void WindowLoaded(int16_t g, int32_t handle)
{
    if (!ValidGroup(g))
        return;
    ModGroup::WindowEventFrom(g);
    Record(g).WindowHandle = handle;
    // A new window starts expanded; otherwise InitFrmGroup would take its short path and fill no
    // rows.
    Windows[size_t(g)].collapsed = 0;
    InitFrmGroup(g);
}

void InitFrmGroup(int16_t g)
{
    if (!ValidGroup(g))
        return;
    Window& w = Windows[size_t(g)];
    // A collapsed window needs its title and size alone; the rows are filled when it is expanded.
    if (w.collapsed == 1) {
        w.title = QStringLiteral("Group: ") + Record(g).Name;
        ApplySize(g);
        Notify(g);
        return;
    }
    FillRows(g);
    ApplySize(g);
    w.meterTooltip = OptionLists::GroupMeterTapTexts[size_t(std::clamp<int>(Record(g).MeterTap, 0, 2))];
    // This leaves early for an unused group, before its own notice to the host, so the Notify
    // below is still needed.
    ModEditGroup::RefreshMemberMutes(g);
    Notify(g);
}

// Updates the listed count without the size or scroll range; InitFrmGroup must run when those have
// to follow.
void RefreshList(int16_t g)
{
    if (!ValidGroup(g))
        return;
    Window& w = Windows[size_t(g)];
    if (w.collapsed == 1)
        w.title = QStringLiteral("Group: ") + Record(g).Name;
    else
        FillRows(g);
    Notify(g);
}

void RefreshSync(int16_t g, int slot)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot))
        return;
    const bool out = Record(g).SyncFlag[size_t(slot)] != 0;
    ShowSync(g, slot, out ? QStringLiteral("No") : QStringLiteral("Yes"), out ? SyncNoColour : SyncYesColour);
}

// The caption alone decides whether there is anything to do, so a new colour with the same caption
// is ignored. Callers therefore pair each caption with one fixed colour.
void ShowSync(int16_t g, int slot, const QString& caption, uint32_t colour)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot))
        return;
    Row& row = Windows[size_t(g)].rows[size_t(slot)];
    if (row.sync == caption)
        return;
    row.sync = caption;
    row.syncColour = colour;
    WindowHost.Call(&Host::RowChanged, g, slot);
}

// Meter readings can come often, so the host is called at most once, and not at all when no lamp
// changes colour.
void ShowMeter(int16_t g, int slot, int level, bool flag6, bool flag7)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot) || Record(g).Used == 0 || !Record(g).IsMember(slot))
        return;
    auto& lamps = Windows[size_t(g)].rows[size_t(slot)].lamps;
    bool changed = false;
    SetLamp(lamps[13], flag6 ? LampRed : LampOff, changed);
    SetLamp(lamps[14], flag7 ? LampYellow : LampOff, changed);
    const int lit = LitLamps(level);
    for (int j = LevelLamps - 1; j >= 0; --j) {
        // The top colour appears only when all 13 level lamps are lit. A level of 3 lights ten
        // lamps, 0 to 9, all green.
        const uint32_t colour = j >= lit ? LampOff : (lit == LevelLamps && j == LevelLamps - 1 ? LampTop : LampGreen);
        SetLamp(lamps[size_t(j)], colour, changed);
    }
    if (changed)
        WindowHost.Call(&Host::MeterChanged, g, slot);
}

void DevicePress(int16_t g, int slot)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot) || !Record(g).IsMember(slot))
        return;
    // Set even when the device has no window to mark, so the matching release is still consumed.
    DevicePressed = true;
    if (const int16_t d = MarkedDevice(slot)) {
        ModDevice::WindowHost.Call(&ModDevice::DeviceWindowHost::ShowPresence, d, true);
        if (ModMonitor::MeterWindowOpen != 0)
            ModMonitor::SetHighlight(d, true);
    }
}

void DeviceRelease(int16_t g, int slot)
{
    if (!DevicePressed)
        return;
    // Cleared before the checks, so a bad slot cannot leave the press pending. Membership is not
    // tested here: the mark also comes off if the slot left the group while it was held down.
    DevicePressed = false;
    if (!ValidGroup(g) || !ValidChannelSlot(slot))
        return;
    if (const int16_t d = MarkedDevice(slot)) {
        ModDevice::WindowHost.Call(&ModDevice::DeviceWindowHost::ShowPresence, d, false);
        ModMonitor::SetHighlight(d, false);
    }
}

void MemberMuteClick(int16_t g, int slot)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot) || !Record(g).IsMember(slot))
        return;
    ModGroup::WindowEventFrom(g);
    // The hatching dates from the last time the row was filled, while IsMemberEditable looks at
    // the present state; either one stops the click.
    if (Windows[size_t(g)].rows[size_t(slot)].hatched || !ModEditGroup::IsMemberEditable(g, slot))
        return;
    const int16_t d = GroupRecord::DeviceOfSlot(slot);
    const int16_t c = GroupRecord::InputOfSlot(slot);
    uint8_t& bits = ModVar::ParamByte(d, ParamField::InputMuteBits);
    const int state = 1 - BlockFrame::Bit(bits, c);
    BlockFrame::SetBit(bits, c, state);
    ModEditGroup::RefreshChannelMuteViews(d, c);
    // Recounts the members after the bit has changed, so the group's own picture may turn to
    // mixed.
    ModEditGroup::RefreshMemberMutes(g);
    BlockFrame::Send(d, CmdMute, 0, uint8_t(c), uint8_t(state));
}

void GroupMuteClick(int16_t g)
{
    if (!ValidGroup(g) || Record(g).Used == 0)
        return;
    ModGroup::WindowEventFrom(g);
    GroupRecord& r = Record(g);
    // A mixed group (2) goes to 0, so the first click unmutes it and the next one mutes it.
    r.Mute = r.Mute == 0 ? 1 : 0;
    Windows[size_t(g)].mutePicture = r.Mute;
    if (r.EditorOpen != 0) {
        ModEditGroup::Editors[size_t(g)].mutePicture = r.Mute;
        ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::Changed, g);
    }
    // Reads the record's Mute, so it must follow the toggle. It changes member pictures without
    // telling the group window, which the Notify after it does.
    ModEditGroup::SendGroupMute(g);
    Notify(g);
}

void SyncClick(int16_t g, int slot)
{
    if (!ValidGroup(g) || !ValidChannelSlot(slot) || !Record(g).IsMember(slot))
        return;
    ModGroup::WindowEventFrom(g);
    const Row& row = Windows[size_t(g)].rows[size_t(slot)];
    // A member already in step is left alone, so no question is asked and nothing is sent.
    if (row.hatched || row.sync == QLatin1String("Yes"))
        return;
    if (Dialogs::MsgBox(QStringLiteral("Do you want to synchronize the selected item?"), Dialogs::YesNo,
                        QStringLiteral("PEQ Synchronize")) == Dialogs::No)
        return;
    // Lives until the function returns, which covers the whole synchronisation.
    const MainWindow::BusyPointer busy;
    ModEditGroup::SyncMember(g, slot);
}

void MeterHeaderClick(int16_t g)
{
    if (!ValidGroup(g))
        return;
    ModGroup::WindowEventFrom(g);
    const int chosen = WindowHost.Ask(&Host::ShowMeterMenu, -1, g, int(Record(g).MeterTap));
    if (chosen >= 0 && chosen <= 2)
        SendMenuItem(g, chosen);
}

// Despite the name, the choice is kept in the record and shown in the tooltip; nothing is sent to
// a device from here.
void SendMenuItem(int16_t g, int index)
{
    if (!ValidGroup(g) || index < 0 || index > 2)
        return;
    Record(g).MeterTap = int16_t(index);
    Windows[size_t(g)].meterTooltip = OptionLists::GroupMeterTapTexts[size_t(index)];
    Notify(g);
}

void EditClick(int16_t g)
{
    if (!ValidGroup(g) || Record(g).Used == 0)
        return;
    ModGroup::WindowEventFrom(g);
    GroupRecord& r = Record(g);
    // The limit applies to a newly opened editor; a click for one already open goes straight to
    // the view.
    if (r.EditorOpen == 0) {
        int open = 0;
        // Counts the other groups' editors; each true comparison adds 1.
        for (int h = 0; h < ModGroup::GroupCount; ++h)
            open += h != g && ModGroup::Groups[size_t(h)].EditorOpen != 0;
        if (open >= ModGroup::MaxOpenEditors) {
            Dialogs::MsgBox(QStringLiteral("Can't open new Edit Group window, max open Edit Group window number reached."),
                            Dialogs::Exclamation, QStringLiteral("Open edit group window"));
            return;
        }
        r.EditorOpen = -1;
    }
    ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::OpenEditor, g);
}

void SettingsClick(int16_t g)
{
    if (!ValidGroup(g) || Record(g).Used == 0)
        return;
    ModGroup::WindowEventFrom(g);
    // The tick waits while the settings are open: the dialog reads and writes the group.
    FlagScope pause(ModCommon::ModalBusy);
    // The pause flag is already set when the editor is closed, so it covers the closing as well as
    // the dialog.
    if (Record(g).EditorOpen != 0)
        ModGroup::CloseGroupEditor(g);
    WindowHost.Call(&Host::ShowAddGroup, g);
}

bool CloseClick(int16_t g)
{
    if (!ValidGroup(g))
        return false;
    ModGroup::WindowEventFrom(g);
    // An answer other than Yes leaves the group as it is, including the fallback 7 given to Ask.
    if (WindowHost.Ask(&Host::AskRemoveGroup, 7, g) != Dialogs::Yes)
        return false;
    // Members are reset while the group still exists; deleting it comes last.
    ModGroup::ResetMembersOnRemove(g);
    ModGroup::DeleteGroup(g);
    return true;
}

void ToggleCollapsed(int16_t g)
{
    if (!ValidGroup(g))
        return;
    Window& w = Windows[size_t(g)];
    // Relies on the value being 0 or 1. Expanding refills the rows, since RefreshList updates just
    // the title while collapsed.
    w.collapsed = int16_t(1 - w.collapsed);
    InitFrmGroup(g);
}

void Scrolled(int16_t g, int value)
{
    if (!ValidGroup(g))
        return;
    Window& w = Windows[size_t(g)];
    // Without a scroll bar scrollMax is 0, so the position is forced to 0.
    w.scrollValue = std::clamp(value, 0, w.scrollMax);
    Notify(g);
}

void Moved(int16_t g, float top, float left)
{
    if (!ValidGroup(g))
        return;
    ModGroup::KeepGroupWindowPlace(g, top, left);
}

// Returns the model to its defaults without notifying the host.
void Reset()
{
    for (Window& w : Windows)
        w = Window();
    DevicePressed = false;
}

} // namespace GroupWindowModel

QTA_MODULE_RESET(GroupWindowModel);
