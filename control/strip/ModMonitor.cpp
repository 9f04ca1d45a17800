/*
 * Keeps the contents of the VU meter window for all devices: frame places, labels, scales, lamp
 * colours, tap choices and mute lamps. Functions change this shared state first and then tell the
 * view, MeterWindow, what to repaint, often only when something really changed. LoadWindow fills
 * the slot table before any frame is placed, since placing and dropping frames both read it. A
 * mute click goes through the device's parameter image, then a command to the amplifier, then the
 * linked channels and the other views. Channels are numbered 0..7 for inputs and 8..15 for
 * outputs, and devices count from 1.
 */
#include "control/strip/ModMonitor.h"

#include "control/app/MainWindowView.h"
#include "control/app/ModMainMenus.h"
#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "control/params/ChannelWindow.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <algorithm>

namespace ModMonitor {

namespace {

namespace CW = ChannelWindow;

constexpr float kTopBase = 500, kLeftBase = 100, kColumnStep = 4155, kRowStep = 2225;
constexpr uint8_t kCmdMute = 3;
constexpr uint32_t kHeaderOnline = 0x0080FF, kHeaderOffline = 0x808080;

int16_t PopupTarget = 0;   // the device whose tap menu is open

// The range test comes first so that a bad number never indexes DeviceConn.
bool Listed(int16_t d) { return d >= 1 && d <= Devices && ModVar::DeviceConn[size_t(d)].Listed != 0; }
bool ValidDevice(int16_t d) { return d >= 1 && d <= Devices; }
// Held to 8 because each side has eight columns; a larger count would run inputs into the output
// channels. The device number itself must already be valid.
int InputsOf(int16_t d) { return std::clamp<int>(ModDevice::InputCounts[size_t(d)], 0, 8); }
int OutputsOf(int16_t d) { return std::clamp<int>(ModDevice::OutputCounts[size_t(d)], 0, 8); }
// Returns a reference into the local parameter image, so writing through it changes that copy and
// sends nothing.
uint8_t& P(int16_t d, int offset) { return ModVar::ParamImages[size_t(d)][size_t(offset)]; }

int MuteState(int16_t d, int c)
{
    // Outputs have a byte of their own: channel 10 is bit 2 of OutputMute.
    return c < 8 ? (P(d, PF::InputMute) >> c & 1) : (P(d, PF::OutputMute) >> (c - 8) & 1);
}

void SetMuteBit(int16_t d, int c, int state)
{
    uint8_t& byte = c < 8 ? P(d, PF::InputMute) : P(d, PF::OutputMute);
    const int bit = c < 8 ? c : c - 8;
    // Only this channel's bit changes; the other seven mutes in the byte are kept.
    byte = state ? uint8_t(byte | (1 << bit)) : uint8_t(byte & ~(1 << bit));
}

// The 2-bit link field of channel n (0..7) of a side.
int LinkField(int16_t d, int side, int n)
{
    // Four channels share a byte: n = 5 is in the second byte, shifted right by 2.
    const int byte = (side == 0 ? PF::InputLinks : PF::OutputLinks) + n / 4;
    return P(d, byte) >> (2 * (n % 4)) & 3;
}

void FrameChanged(int16_t d) { MeterWindow.Call(&MeterView::FrameChanged, d); }

// Where a device's frame stands in the window, from its slot.
SlotPlace FramePlace(int slot)
{
    // The offset keeps a placed frame's corner inside its own cell, so MeterSlotAt finds the same
    // slot again when the frame has not been moved.
    return {MeterSlotTable[size_t(slot)].top + 60, MeterSlotTable[size_t(slot)].left + 100};
}

} // namespace

// ---- Opening and closing ------------------------------------------------------------------

void ShowMeterWindow()
{
    // Both the flag and the view are needed to raise the window; a flag left set without a view
    // falls through and opens it.
    if (MeterWindowOpen != 0 && MeterWindow) {
        MeterWindow.Call(&MeterView::Raise);
        return;
    }
    bool any = false;
    for (int16_t d = 1; d <= Devices; ++d)
        any = any || Listed(d);
    if (!any) {
        Dialogs::MsgBox(QStringLiteral("Can't open window.\r\nPlease add a device"), Dialogs::Exclamation,
                        QStringLiteral("VuMeter Monitor"));
        return;
    }
    // The kept size may be 0 after Reset, so a minimum is applied at each opening.
    MeterWindowWidth = std::max(MeterWindowWidth, 4000.0f);
    MeterWindowHeight = std::max(MeterWindowHeight, 3000.0f);
    // Set before the view is called, because placing and refreshing frames do nothing while the
    // flag is 0.
    MeterWindowOpen = -1;
    MainWindow::Window.Call(&MainWindow::View::ShowMeterWindow);
}

void CloseMeterWindow()
{
    MeterWindow.Call(&MeterView::CloseWindow);
    MeterWindowClosed();
}

void MeterWindowClosed() { MeterWindowOpen = 0; }

void KeepMeterWindowSize(float width, float height)
{
    MeterWindowWidth = width;
    MeterWindowHeight = height;
}

void LoadWindow()
{
    // The table must be filled before RefreshMeterFrames reads it, and the flag must be set or
    // that call returns at once. The scales follow for listed devices only.
    InitMeterLayout();
    MeterWindowOpen = -1;
    RefreshMeterFrames();
    for (int16_t d = 1; d <= Devices; ++d)
        if (Listed(d)) {
            SetLabelScaleInp(d);
            SetLabelScaleOut(d, ModDevice::OutputUnit);
        }
}

// ---- Layout --------------------------------------------------------------------------------

void InitMeterLayout()
{
    // Slots run down a column before moving right: slot 12 is column 1, row 2, at top 500 + 2 x
    // 2225 = 4950 and left 100 + 4155 = 4255.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            MeterSlotTable[size_t(10 * i + j)] = {kTopBase + kRowStep * j, kLeftBase + kColumnStep * i};
}

void PlaceMeterFrame(int16_t d)
{
    if (MeterWindowOpen == 0 || !ValidDevice(d))
        return;
    const int slot = ModVar::DeviceConn[size_t(d)].MeterSlot;
    // A device without a valid slot keeps its frame's last place.
    if (slot < 0 || slot >= MeterSlotCount)
        return;
    const SlotPlace at = FramePlace(slot);
    Frames[size_t(d)].top = at.top;
    Frames[size_t(d)].left = at.left;
    FrameChanged(d);
}

void FindFreeMeterSlot(int16_t d)
{
    if (!ValidDevice(d))
        return;
    int16_t& own = ModVar::DeviceConn[size_t(d)].MeterSlot;
    // A slot already held is kept, even when another device holds it too.
    if (own >= 0 && own < MeterSlotCount)
        return;
    // Takes the lowest slot that no other listed device holds. When all are taken the device's
    // slot stays out of range, and PlaceMeterFrame then leaves the frame alone.
    for (int s = 0; s < MeterSlotCount; ++s) {
        bool taken = false;
        for (int16_t e = 1; e <= Devices && !taken; ++e)
            taken = e != d && Listed(e) && ModVar::DeviceConn[size_t(e)].MeterSlot == s;
        if (!taken) {
            own = int16_t(s);
            return;
        }
    }
}

// Turns a frame's corner into the slot whose cell holds it. Places above or left of the table
// count as row or column 0, and places past the last start as 9. With top 3000 and left 4300, the
// row is 1 (2725 to 4950) and the column 1 (4255 to 8410), so the slot is 11.
int MeterSlotAt(float top, float left)
{
    int row = 9;
    if (top < MeterSlotTable[0].top)
        row = 0;
    else
        for (int k = 1; k <= 9; ++k)
            if (top >= MeterSlotTable[size_t(k - 1)].top && top < MeterSlotTable[size_t(k)].top) {
                row = k - 1;
                break;
            }
    int column = 9;
    if (left < MeterSlotTable[0].left)
        column = 0;
    else
        for (int k = 1; k <= 9; ++k)
            if (left >= MeterSlotTable[size_t(10 * (k - 1))].left && left < MeterSlotTable[size_t(10 * k)].left) {
                column = k - 1;
                break;
            }
    // The result lies in 0..99 whatever the position, so a caller still has to compare it with
    // MeterSlotCount.
    return column * 10 + row;
}

// Rebuilds every frame from the device list, which makes it usable after any device is added or
// removed. The scales are not touched here; LoadWindow sets them.
void RefreshMeterFrames()
{
    if (MeterWindowOpen == 0)
        return;
    for (int16_t d = 1; d <= Devices; ++d) {
        MeterFrame& f = Frames[size_t(d)];
        if (!Listed(d)) {
            f.shown = false;
            // 255 lies beyond the slots 0..99 that the layout fills. It gives the place up, so the
            // device has to find a slot anew if it is listed again.
            ModVar::DeviceConn[size_t(d)].MeterSlot = 255;
            FrameChanged(d);
            continue;
        }
        // The slot must be settled first, since placing only reads it.
        FindFreeMeterSlot(d);
        PlaceMeterFrame(d);
        // KeepMeterTaps stores taps unchecked, so they are clamped before indexing the titles.
        f.tapIn = OptionLists::InputMeterTapTitles[size_t(std::clamp<int>(MeterTapIn[size_t(d)], 0, 2))];
        f.tapOut = OptionLists::OutputMeterTapTitles[size_t(std::clamp<int>(MeterTapOut[size_t(d)], 0, 2))];
        const int inputs = InputsOf(d), outputs = OutputsOf(d);
        for (int c = 0; c < 16; ++c) {
            // With 4 inputs and 2 outputs, columns 0..3, 8 and 9 are shown.
            f.columns[size_t(c)] = c < 8 ? c < inputs : c - 8 < outputs;
            if (f.columns[size_t(c)])
                RefreshMeterMute(d, c);
        }
        ShowDeviceLabels(d);
        f.shown = true;
        ShowMeterFrameOnline(d);
        FrameChanged(d);
    }
}

void ShowDeviceLabels(int16_t d)
{
    if (!ValidDevice(d))
        return;
    const auto& conn = ModVar::DeviceConn[size_t(d)];
    MeterFrame& f = Frames[size_t(d)];
    const int kind = conn.LinkKind;
    // A link kind outside the list gives an empty name instead of reading past it.
    f.interfaceName = kind >= 0 && kind < int(OptionLists::InterfaceNames.size()) ? OptionLists::InterfaceNames[size_t(kind)]
                                                                                 : QString();
    // Kind 0 shows no address.
    f.ip = kind != 0 ? conn.IpAddress : QString();
    f.name = conn.DeviceName;
    FrameChanged(d);
}

void ShowMeterFrameOnline(int16_t d)
{
    if (MeterWindowOpen == 0 || !ValidDevice(d))
        return;
    const uint32_t colour = ModVar::DeviceConn[size_t(d)].OnLine != 0 ? kHeaderOnline : kHeaderOffline;
    // Compared first so that repeated calls with an unchanged state cause no repaint.
    if (Frames[size_t(d)].headerColour != colour) {
        Frames[size_t(d)].headerColour = colour;
        FrameChanged(d);
    }
}

void SetHighlight(int16_t d, bool on)
{
    if (!ValidDevice(d) || Frames[size_t(d)].highlighted == on)
        return;
    Frames[size_t(d)].highlighted = on;
    FrameChanged(d);
}

// Settles a dragged frame on the slot under its corner. Frames must already hold the dropped
// position, while the device's MeterSlot must still be its old slot, because a swap hands that one
// on. In each case the frame is placed again, which snaps it to the grid, and loses its highlight.
void DropMeterFrame(int16_t d, int16_t startSlot)
{
    if (!ValidDevice(d))
        return;
    MeterFrame& f = Frames[size_t(d)];
    const int n = MeterSlotAt(f.top, f.left);
    int16_t& own = ModVar::DeviceConn[size_t(d)].MeterSlot;
    if (n >= MeterSlotCount) {
        // Dropped outside the usable slots, the frame goes back to where the drag began.
        own = startSlot;
    } else {
        for (int16_t e = 1; e <= Devices; ++e)
            if (e != d && Listed(e) && ModVar::DeviceConn[size_t(e)].MeterSlot == n) {
                // The old slot is passed to the other device before it is overwritten: with d on 3
                // dropped onto e on 12, e gets 3 and d gets 12. The other order would leave both
                // on 12.
                ModVar::DeviceConn[size_t(e)].MeterSlot = own;
                own = int16_t(n);
                PlaceMeterFrame(e);
                PlaceMeterFrame(d);
                SetHighlight(d, false);
                return;
            }
        own = int16_t(n);
    }
    PlaceMeterFrame(d);
    SetHighlight(d, false);
}

void AddDeviceMeterFrame()
{
    // The device must already be listed, or the refresh hides its frame.
    RefreshMeterFrames();
}

void RemoveDeviceMeterFrame(int16_t)
{
    // The refresh hides whatever is no longer listed, so the device has to be off the list before
    // this is called.
    RefreshMeterFrames();
}

// ---- Lamps ---------------------------------------------------------------------------------

void GestVuMeterLev(int16_t d, int c, int16_t level)
{
    if (!ValidDevice(d) || c < 0 || c > 15)
        return;
    // Unlit rows from the top: row k is lit when the level reaches its threshold.
    static constexpr std::array<int16_t, 13> kThresholds = {12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24, -30, -36};
    // Stays 13, a dark column, when the level is below -36. Level 7 fails 12 and 9 but reaches 6,
    // so two rows stay dark.
    int unlit = 13;
    for (int k = 0; k < 13; ++k)
        if (level >= kThresholds[size_t(k)]) {
            unlit = k;
            break;
        }
    std::array<uint32_t, 13> rowColour{};
    if (c < 8) {
        // Input columns are green with an orange top row on every device; output colours depend on
        // the device's own marks.
        rowColour.fill(LampGreen);
        rowColour[0] = LampOrange;
    } else {
        const auto marks = ModCommon::MeterScale(d);
        const int16_t low = ModFunc::MeterTopLevelLow(d);
        for (int k = 0; k < 13; ++k)
            rowColour[size_t(k)] = marks[size_t(k)] < low ? LampGreen : LampOrange;
    }
    bool changed = false;
    const int base = LampIndex(d, c, 0);
    for (int k = 0; k < 13; ++k) {
        // Rows count from the top but lamps are stored from the bottom, so row 0 is at offset 12.
        // Only offsets 0..12 of the column are touched.
        uint32_t& lamp = LampColours[size_t(base + 12 - k)];
        const uint32_t wanted = k < unlit ? LampOff : rowColour[size_t(k)];
        if (lamp != wanted) {
            lamp = wanted;
            changed = true;
        }
    }
    // The stored colours follow the level even while the window is closed; only the call to the
    // view depends on the flag.
    if (changed && MeterWindowOpen != 0)
        MeterWindow.Call(&MeterView::LampsChanged, d, c);
}

void SetShapeColour(int index, uint32_t colour)
{
    if (index < 0 || index >= LampCount || LampColours[size_t(index)] == colour)
        return;
    LampColours[size_t(index)] = colour;
    // Takes the lamp index apart again: whole devices give the number, counted from 1, and the
    // rest divided by the lamps per column gives the channel.
    if (MeterWindowOpen != 0)
        MeterWindow.Call(&MeterView::LampsChanged, int16_t(index / LampsPerDevice + 1), index % LampsPerDevice / LampsPerColumn);
}

// ---- Scales --------------------------------------------------------------------------------

void SetLabelScaleInp(int16_t d)
{
    if (!ValidDevice(d))
        return;
    static const std::array<const char*, 13> kMax21 = {"+18", "+15", "+12", "+ 9", "+ 6", "+ 3", "  0",
                                                       "- 3", "- 6", "-12", "-18", "-24", "-30"};
    static const std::array<const char*, 13> kNormal = {"+12", "+ 9", "+ 6", "+ 3", "  0", "- 3", "- 6",
                                                        "- 9", "-12", "-18", "-24", "-30", "-36"};
    // Bit 0 of the amplifier gain parameter selects the scale reaching +18, so this has to run
    // again when that bit changes.
    const auto& captions = (P(d, PF::AmpGain) & 1) ? kMax21 : kNormal;
    MeterFrame& f = Frames[size_t(d)];
    // The lists are written top first and stored bottom first, in the same order as the lamps.
    for (int i = 0; i < 13; ++i)
        f.inputScale[size_t(12 - i)] = QString::fromLatin1(captions[size_t(i)]);
    // Only the first frame names the over and compressor lamps of its inputs; the lamps light in
    // every frame.
    f.inputScale[13] = d == 1 ? QStringLiteral("OVER") : QString();
    f.inputScale[14] = d == 1 ? QStringLiteral("COMP") : QString();
    f.inputUnit = QStringLiteral("dBu");
    FrameChanged(d);
}

void SetLabelScaleOut(int16_t d, int16_t)
{
    if (!ValidDevice(d))
        return;
    const auto marks = ModCommon::MeterScale(d);
    const int16_t top = ModFunc::MeterTopLevel(d);
    MeterFrame& f = Frames[size_t(d)];
    for (int i = 0; i < 13; ++i) {
        // Marks above the device's top level become dashes; a mark equal to the top is still
        // written.
        const int16_t m = marks[size_t(i)];
        QString text;
        if (m > top)
            text = QStringLiteral("---");
        else if (m == 0)
            text = QStringLiteral("  0");
        else
            text = (m > 0 ? QStringLiteral("+") : QString()) + QString::number(m);
        f.outputScale[size_t(12 - i)] = text;
    }
    f.outputScale[13] = QStringLiteral("OVER");
    f.outputScale[14] = QStringLiteral("LIMIT");
    f.outputUnit = QStringLiteral("dBu");
    FrameChanged(d);
}

void SetLabelScaleOut(int16_t unit)
{
    for (int16_t d = 1; d <= Devices; ++d)
        if (Listed(d))
            SetLabelScaleOut(d, unit);
}

// ---- Tap menus -----------------------------------------------------------------------------

void PrepareTapMenu(int16_t d, int source)
{
    // Remembered because SendMenuItem is given only the item, not the device.
    PopupTarget = d;
    auto& items = ModMainMenus::VumeterMenu.items;
    const auto& names = source == 1 ? OptionLists::InputMeterTapNames : OptionLists::OutputMeterTapNames;
    // Bounded by both lists, so extra menu items keep their captions and extra names are ignored.
    for (size_t i = 0; i < items.size() && i < names.size(); ++i)
        items[i].caption = names[i];
    const int16_t tap = source == 1 ? MeterTapIn[size_t(d)] : MeterTapOut[size_t(d)];
    ModMainMenus::VumeterMenu.checkOnly(tap);
    // Tells SendMenuItem which side was opened: 1 for inputs, 2 for outputs.
    ModMainMenus::MeterMenuOwner = int16_t(source);
}

// Stores the tap chosen in the open menu and updates the frame's title. No command goes out from
// here; the choice is kept in MeterTapIn or MeterTapOut. It depends on PrepareTapMenu having set
// the device and the side.
void SendMenuItem(int item)
{
    const int16_t d = PopupTarget;
    if (!ValidDevice(d) || item < 0 || item > 2)
        return;
    const int source = ModMainMenus::MeterMenuOwner;
    if (source == 1) {
        MeterTapIn[size_t(d)] = int16_t(item);
        Frames[size_t(d)].tapIn = OptionLists::InputMeterTapTitles[size_t(item)];
    } else if (source == 2) {
        MeterTapOut[size_t(d)] = int16_t(item);
        Frames[size_t(d)].tapOut = OptionLists::OutputMeterTapTitles[size_t(item)];
    } else {
        return;
    }
    FrameChanged(d);
}

// ---- Mutes ---------------------------------------------------------------------------------

void MuteClicked(int index)
{
    if (index < 0 || index >= MuteCount)
        return;
    // Sixteen buttons per device: index 37 is device 3, channel 5.
    const auto d = int16_t(index / 16 + 1);
    const int c = index % 16;
    // The image is changed before anything is sent, because both senders read the new state from
    // it.
    SetMuteBit(d, c, 1 - MuteState(d, c));
    SendChannelMute(d, c);
    SendLinkedChannelMutes(d, c);
}

void SendChannelMute(int16_t d, int c)
{
    if (!ValidDevice(d) || c < 0 || c > 15)
        return;
    const int state = MuteState(d, c);
    // The amplifier numbers channels within each side: muting channel 10 sends side 1, channel 2,
    // state 1.
    ModRxTx::RxTxCommand(d, kCmdMute, c < 8 ? 0 : 1, uint8_t(c < 8 ? c : c - 8), uint8_t(state));
    RefreshMeterMute(d, c);
    RefreshMuteViews(d, c, state);
}

// Copies the state channel c already has in the image to the channels linked with it. It does not
// send c itself, so SendChannelMute goes with it. A channel the device does not have is ignored.
void SendLinkedChannelMutes(int16_t d, int c)
{
    if (!ValidDevice(d))
        return;
    int side, n, count;
    if (c >= 0 && c < InputsOf(d)) {
        side = 0, n = c, count = InputsOf(d);
    } else if (c >= 8 && c < 8 + OutputsOf(d)) {
        side = 1, n = c - 8, count = OutputsOf(d);
    } else {
        return;
    }
    const int state = MuteState(d, c);
    // Does for a linked channel what a click does for the first one, but without following that
    // channel's links, so a change cannot run in circles.
    auto apply = [&](int m) {
        const int channel = side == 0 ? m : m + 8;
        SetMuteBit(d, channel, state);
        ModRxTx::RxTxCommand(d, kCmdMute, uint8_t(side), uint8_t(m), uint8_t(state));
        RefreshMeterMute(d, channel);
        RefreshMuteViews(d, channel, state);
    };
    // The link is read from the even channel of the pair, as the amplifier's own panel does.
    const int link = LinkField(d, side, n & ~1);
    if (link == 2) {
        // Link 2 joins a pair, and flipping the lowest bit gives the partner: 2 and 3 point to
        // each other.
        apply(n ^ 1);
    } else if (link == 1) {
        // Link 1 joins all channels of the side whose own field is also 1; the clicked one is
        // skipped because it has been sent already.
        for (int k = 0; k < count; ++k)
            if (k != n && LinkField(d, side, k) == 1)
                apply(k);
    }
}

void RefreshMeterMute(int16_t d, int code)
{
    if (MeterWindowOpen == 0 || !ValidDevice(d))
        return;
    int c = code;
    // Code 16 stands for the channel the device's editor is on, and is ignored while no editor is
    // open.
    if (code == 16) {
        if (ModVar::DeviceConn[size_t(d)].EditorOpen == 0)
            return;
        c = ModDevice::EditorChannel[size_t(d)];
    }
    if (c < 0 || c > 15)
        return;
    int8_t& shown = MuteShown[size_t(MuteIndex(d, c))];
    const auto state = int8_t(MuteState(d, c));
    // MuteShown holds what the window last showed, so an unchanged mute causes no repaint. With
    // the window closed it may lag behind the image; RefreshMeterFrames brings it up to date.
    if (shown != state) {
        shown = state;
        MeterWindow.Call(&MeterView::LampsChanged, d, c);
    }
}

void RefreshDeviceMeterMutes(int16_t d)
{
    if (MeterWindowOpen == 0 || !ValidDevice(d))
        return;
    // Inputs and outputs are walked separately because channels between the input count and 8 do
    // not exist on the device.
    for (int c = 0; c < InputsOf(d); ++c)
        RefreshMeterMute(d, c);
    for (int c = 8; c < 8 + OutputsOf(d); ++c)
        RefreshMeterMute(d, c);
}

void RefreshMuteViews(int16_t d, int c, int state)
{
    using CW::Ctl;
    // The editor's controls are only touched while the device is listed and its editor is open.
    if (Listed(d) && ModVar::DeviceConn[size_t(d)].EditorOpen != 0) {
        CW::Set(Ctl::ImgMuteG, c, CW::Prop::Picture, state);
        if (c < 8)
            CW::Set(Ctl::UCBlockInp, c, CW::Prop::Mute, state);
        else
            CW::Set(Ctl::UCBlockOut, c - 8, CW::Prop::Mute, state);
        // Index 16 is a further mute picture beside the per-channel ones, and follows channel c
        // only when ChannelPageShows confirms it.
        if (ModDevice::ChannelPageShows(d, c))
            CW::Set(Ctl::ImgMuteG, 16, CW::Prop::Picture, state);
    }
    // Only input mutes reach the groups. The flag keeps a mute made during a group refresh from
    // starting another one.
    if (c < 8 && ModEditGroup::GroupMuteRefreshing == 0)
        for (int g = 0; g < ModGroup::GroupCount; ++g)
            if (ModGroup::Groups[size_t(g)].Used != 0)
                ModEditGroup::RefreshMemberMutes(int16_t(g));
}

void KeepMeterTaps(int16_t slot, int16_t tapIn, int16_t tapOut)
{
    MeterTapIn[size_t(slot)] = tapIn;
    MeterTapOut[size_t(slot)] = tapOut;
}

// Puts the module's state back to its start without calling the view. The size of 0 is raised to
// the minimum at the next opening. The slot table is left, since LoadWindow fills it again, and
// the devices' slots are kept in ModVar and not changed here.
void Reset()
{
    MeterWindowOpen = 0;
    MeterTapIn.fill(0);
    MeterTapOut.fill(0);
    MeterWindowWidth = 0;
    MeterWindowHeight = 0;
    Frames.fill(MeterFrame{});
    LampColours.fill(LampOff);
    MuteShown.fill(0);
    PopupTarget = 0;
}

} // namespace ModMonitor

QTA_MODULE_RESET(ModMonitor);
