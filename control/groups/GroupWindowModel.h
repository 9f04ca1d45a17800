// What each group window shows - its title, one row per listed member (interface, address, model,
// channel label, 15 meter lamps, mute picture, "Yes" / "No" sync caption, hatched when the member
// is held), its size and scroll bar - and the procedures behind its clicks. The window (FrmGroup)
// draws this model and calls these procedures; nothing here touches a widget.
#pragma once

#include "control/groups/ModGroup.h"
#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>

namespace GroupWindowModel {

constexpr int Lamps = 15;                 // 13 level lamps, lowest first; 13 red, 14 yellow
constexpr int LevelLamps = 13;
constexpr int RowHeight = 300;            // twips
constexpr int VisibleRows = 16;
constexpr int NarrowWidth = 6640;
constexpr int WideWidth = 6840;           // with the scroll bar
constexpr int CollapsedWidth = 5700;
constexpr int CollapsedHeight = 450;
constexpr int ListTop = 735;              // FrameFixGroup's Top below the title and the headers

// Colours as 0xBBGGRR.
constexpr uint32_t LampOff = 0xC0C0C0;
constexpr uint32_t LampGreen = 0x00FF00;
constexpr uint32_t LampTop = 0x0080FF;    // RGB(255, 128, 0)
constexpr uint32_t LampRed = 0x0000FF;
constexpr uint32_t LampYellow = 0x00FFFF;
constexpr uint32_t SyncNoColour = 0x0000FF;
constexpr uint32_t SyncYesColour = 0xC0C0C0;

struct Row {
    bool shown = false;
    int16_t row = 0;                      // place in the list
    QString interfaceName;
    QString address;                      // empty for a device on USB
    QString model;
    QString label;
    uint8_t mutePicture = 0;              // 0 unmuted, 1 muted
    QString sync = QStringLiteral("Yes");
    uint32_t syncColour = SyncYesColour;
    bool hatched = false;                 // held: its mute and sync cells take no clicks
    std::array<uint32_t, Lamps> lamps = [] { std::array<uint32_t, Lamps> l{}; l.fill(LampOff); return l; }();
};

struct Window {
    QString title;
    int16_t collapsed = 0;
    int listed = 0;                       // rows shown
    bool scrollShown = false;
    int scrollMax = 0;
    int scrollValue = 0;
    int width = NarrowWidth;              // twips
    int height = ListTop + 15 + 120;
    uint8_t mutePicture = 0;              // 0 unmuted, 1 muted, 2 mixed
    QString meterTooltip;
    std::array<Row, GroupRecord::ChannelSlots> rows{};
};
// Defined in GroupWindowModel.cpp (256 rows a window).
extern std::array<Window, ModGroup::GroupCount> Windows;

// The group windows, one per group, owned by the main window.
class Host {
public:
    virtual ~Host() = default;
    // Creates the group's window when it has none and shows it; returns its handle.
    virtual int32_t OpenWindow(int16_t group) { return ModGroup::NoWindow; }
    virtual bool HasWindow(int16_t group) const { return false; }
    // Closes the window without asking (the program closes it).
    virtual void CloseWindow(int16_t group) {}
    // Puts the window at a kept place (twips), brought into the client area's view if it lies
    // outside it.
    virtual void MoveWindow(int16_t group, float top, float left) {}
    // A window just made and built: at its kept place, or (a group without one) where it hides no
    // device window, which becomes its kept place.
    virtual void PlaceNewWindow(int16_t group) {}
    virtual void SetWindowEnabled(int16_t group, bool enabled) {}
    // Windows[group] changed: all of it (size, title, rows), one row, one member's meter lamps.
    virtual void Changed(int16_t group) {}
    virtual void RowChanged(int16_t group, int slot) {}
    virtual void MeterChanged(int16_t group, int slot) {}
    // Modal windows: the add group dialog (settingsGroup -1) or the settings of a group; the
    // removal question (6 Yes, with ModGroup::GroupResetOptions set, else 7); the meter-source
    // pop-up (the item chosen, -1 none).
    virtual void ShowAddGroup(int16_t settingsGroup) {}
    virtual int AskRemoveGroup(int16_t group) { return 7; }
    virtual int ShowMeterMenu(int16_t group, int checked) { return -1; }
};
inline ViewSlot<Host> WindowHost{"FrmGroup"};

// ---- Built by the window ----------------------------------------------------------------------

// Shows the group's window, made and built (WindowLoaded) when it has none.
void ShowWindow(int16_t group);
// The window of `group` has been made with this handle: it takes its group and builds itself.
void WindowLoaded(int16_t group, int32_t handle);
// FrmGroup.InitFrmGroup: title, rows, size and scroll bar, mute pictures, meter tooltip.
void InitFrmGroup(int16_t group);
// Title and rows only (sizes stay).
void RefreshList(int16_t group);
void RefreshSync(int16_t group, int slot);
void ShowSync(int16_t group, int slot, const QString& caption, uint32_t colour);
// One member's meter: level in dB, the two status flags. Lamps are written only when they change.
void ShowMeter(int16_t group, int slot, int level, bool flag6, bool flag7);
// The number of level lamps a level lights (0..13).
int LitLamps(int level);

// ---- The window's clicks (each for the window's own group) --------------------------------------

// A member row pressed: its device's window hatches its presence mark and, while the meter window
// is open, the device's meter frame turns blue; the release clears both. Only a device that has a
// window is marked.
void DevicePress(int16_t group, int slot);
void DeviceRelease(int16_t group, int slot);
void MemberMuteClick(int16_t group, int slot);
void GroupMuteClick(int16_t group);
// The sync caption of a member: on "No", asks and synchronises it.
void SyncClick(int16_t group, int slot);
void MeterHeaderClick(int16_t group);
void SendMenuItem(int16_t group, int index);
// EDIT and a double click on the title: opens the group's editor (at most five open at once).
void EditClick(int16_t group);
void SettingsClick(int16_t group);
// The close image: asks which parts to take off the members; true when the group was removed
// (the window then closes).
bool CloseClick(int16_t group);
void ToggleCollapsed(int16_t group);
void Scrolled(int16_t group, int value);
void Moved(int16_t group, float top, float left);

void Reset();

} // namespace GroupWindowModel
