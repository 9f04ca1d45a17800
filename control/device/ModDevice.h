// The device module: the device slot table's rules and shared state (channel counts by model,
// the reset of a slot, the device name kept in the information image, the folder of a dialog's
// path, the calibration-mode guards), the procedures behind the small per-device windows
// (ModDeviceWindows.cpp) and the session and project files (ModDeviceProject.cpp). Slots are
// 0..32; 1..32 hold listed devices.
//
// Device windows: opening and refreshing them from the slot table, the standby change, the
// edit frame and calibration cover, the swap of places when a window is dragged, removing,
// connecting and disconnecting a device. The rules live here; the device windows draw through
// their view (DeviceWindowHost), and the neighbouring subsystems (groups, monitoring, meter
// window, channel editor, connect window) are called directly.
//
// Session and project files: the seven session files written at exit and read back at start,
// project files chosen by the user (the device list with the speaker block, and a "_Mon.prm"
// companion with the monitoring flags), starting a new project, and the two file dialogs of
// the backup and restore windows. Opening a project checks the whole file first and tears the
// old device list down only when it is good; the tear-down always runs to its end. Every file
// is written to a temporary file and renamed into place, readable by its owner only; a failure
// is reported, never left as a half-written file. Reading a file sends nothing to any
// amplifier.
#pragma once

#include "control/app/ModGriglia.h"
#include "control/device/ModVar.h"
#include "platform/ViewSlot.h"
#include "amp/DeviceLink.h"
#include "amp/ModelTable.h"
#include "amp/ParamFields.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace ModDevice {

constexpr int DeviceSlots = DeviceLink::Slots;
constexpr int FirstListedSlot = 1;
constexpr int LastListedSlot = 32;
using ModelTable::FirmwareLoaderModel;           // a device announcing itself from its loader
constexpr int16_t ResetEditorPage = 17;          // the editor page a reset slot starts on
constexpr int NameBytes = InfoBlock::Field(InfoField::DeviceName).width;
constexpr int NameOffset = PF::DeviceName;
constexpr int CalibrationModeByte = PF::CalibrationMode;

using SlotTable = std::array<int16_t, DeviceSlots>;

using ModVar::ValidSlot;   // the slot table's own check, under the name this module's callers use

// ---- Module state -----------------------------------------------------------------------

inline int16_t CurrentDevice = 0;          // the device whose window handles the current event
inline int16_t DeviceWindowToLoad = 0;     // handed to a device window while it is created
inline int16_t EditorDevice = 0;           // the device the channel editor shows
inline int16_t EditorDeviceToOpen = 0;     // handed to the channel editor when it opens
inline int16_t EditorPreviousDevice = 0;   // the editor's previous device (or a group index)
inline int16_t EditorSwitching = 0;        // -1 while the editor moves to another device
inline int16_t DeviceBusy = 0;             // -1 holds the main tick's device poll off
inline int16_t ConnectFromWindow = 0;      // -1: the connect window serves one device window
inline int16_t ConnectTarget = 0;
inline QString BackupFilePath;
inline int16_t OutputUnit = 5;             // 2 volts rms, 3 watts, 5 dBu; 4 a second watts entry the menu hides
inline int16_t NewDeviceSlot = 0;          // slot 1..32 the add window fills
inline int16_t DeviceAdded = 0;            // -1 once the add window has filled it
// The connect window serves the one device window of slot, or every listed device.
void ConnectWindowFor(int16_t slot);
void ConnectWindowForAll();
// The add window is to fill slot (nothing added yet); it has filled it.
void OfferSlotToAdd(int16_t slot);
void SlotAdded();
// Something of the connected auto-equalizer's channel changed in the resynchronisation pass.
inline int16_t AeqNotifyPending = 0;
inline int16_t AeqEnableChanged = 0;       // its EQ enable or FIR enable bit
inline int16_t AeqModeChanged = 0;         // its output's crossover mode
// The pass found the equalizer's channel changed: its crossover mode, else an enable bit.
void NoteAeqChange(bool modeChanged);
// The equalizer change is dealt with (or there is none): the three flags back to 0.
void ClearAeqChange();

inline SlotTable EditorPage = [] { SlotTable t{}; t.fill(ResetEditorPage); return t; }();
inline SlotTable EditorChannel{};          // ChannelIndex 0..15 last shown in the editor
inline SlotTable InputCounts{};
inline SlotTable OutputCounts{};
inline SlotTable EditMark{};               // device window frame: 0 none, 1 red, 2 green
inline SlotTable CalModeShown{};           // -1 while the device's windows show calibration mode
inline SlotTable FirmwareUpdateRequest{};  // -1: the main tick opens the firmware update window

// Firmware features of each slot, set at connect from the amplifier's firmware (-1 / 0).
inline SlotTable FwCompressorRange = [] { SlotTable t{}; t.fill(-1); return t; }();
inline SlotTable FwParamTail = FwCompressorRange;
inline SlotTable FwDualBandLimiter = FwCompressorRange;
inline SlotTable FwLimiterHighThreshold = FwCompressorRange;
inline SlotTable FwSpeakerDrive4 = FwCompressorRange;
// What the slot's firmware was found to have at connect; the parameter tail comes with the
// compressor range.
void TakeFirmwareFeatures(int16_t slot, int16_t compressorRange, int16_t dualBandLimiter, int16_t limiterHighThreshold,
                          int16_t speakerDrive4);
// The connect found the slot's firmware too old: the main tick is to open the update window.
// Until then the link stays busy (ModRxTx::LinkHold::FirmwareUpdate), so no announce or bridge
// request cuts in.
void RequestFirmwareUpdate(int16_t slot);
// The main tick takes the slot's request (true when there was one): it is served once. The
// link's hold ends with the last request taken.
bool TakeFirmwareUpdateRequest(int16_t slot);

// ---- The channel editor's device and page -----------------------------------------------

// The editor's load takes the device handed to it (EditorDeviceToOpen) as EditorDevice.
int16_t TakeEditorDeviceToOpen();
// The editor now shows the slot: EditorDevice, and the slot's record marked open in it.
void EditorOpensOn(int16_t slot);
// The editor leaves the slot: no longer marked open in it; its device window frame red when the
// editor moved to another device, else unmarked.
void EditorLeaves(int16_t slot, bool switching);
// The editor shows a page of the slot; a channel page (0..15) also becomes its editor channel.
void EditorShowsPage(int16_t slot, int16_t page);
// The channel page's controls hold this channel (0..15) of the slot: the editor is open on the
// slot and the channel is its editor channel, kept while the level or routing page is up over
// it. They show its values and what is typed there is that channel's. A change to another
// channel, or to a slot the editor does not show, leaves them alone: the editor redraws a slot's
// page whole when it opens on it.
bool ChannelPageShows(int16_t slot, int channel);

// ---- Slot table -------------------------------------------------------------------------

// Channels per side of a model code (inputs equal outputs); 0 for 255 and unknown codes.
using ModelTable::ModelChannelCount;

int16_t InputCount(int16_t slot);
int16_t OutputCount(int16_t slot);
// The same, except that a device in its firmware loader (255) counts 4.
int16_t InputCountVar(int16_t slot);
int16_t OutputCountVar(int16_t slot);
// Stores the slot's counts in InputCounts / OutputCounts.
void RefreshCounts(int16_t slot);

// Gives the slot's connection record its free state and the editor page 17; closes the meter
// window when it is open and no listed slot is left. Images and windows are left alone.
void ResetDeviceSlot(int16_t slot);

// ---- Device name (information bytes 3..18, one Windows-1252 byte per character) ---------

QString DeviceName(int16_t slot);                          // trimmed of blanks
// Stores at most 16 characters, pads with spaces, trims name in place and copies it into the
// connection record.
void SetDeviceName(int16_t slot, QString& name);
// Pads name in place with spaces to 16 characters and stores the first 16.
void StoreAnnouncedName(int16_t slot, QString& name);

// The folder part of a dialog's full path: without the separator before the file name.
QString FolderOfPath(const QString& fullPath, const QString& fileName);

// ---- Calibration guards (-1: stop the action; one message shown) ------------------------

int16_t MsgCalibrationModeAll();
int16_t MsgCalibrationMode(int16_t slot);

// ---- Device windows (ModDeviceWindows.cpp) ---------------------------------------------

constexpr int FirstSlot = 1;
constexpr int LastSlot = 32;
constexpr int32_t NoWindow = 255;

// What the device windows show: the view of the small per-device windows, implemented by the
// window layer (FrmDevice), which registers it while the main window's client area exists.
// Every call names the slot.
class DeviceWindowHost {
public:
    virtual ~DeviceWindowHost() = default;
    // Creates the slot's window when it has none (its load runs) and shows it; returns its handle.
    virtual int32_t OpenWindow(int16_t slot) { return NoWindow; }
    virtual bool HasWindow(int16_t slot) const { return false; }
    virtual void MoveWindow(int16_t slot, ModGriglia::GridPlace twips) {}
    virtual void CloseWindow(int16_t slot) {}
    virtual void ShowIp(int16_t slot, const QString& text) {}
    virtual void ShowName(int16_t slot, const QString& text) {}
    virtual void ShowUniqueId(int16_t slot, const QString& text) {}
    virtual void ShowOnline(int16_t slot, bool online) {}
    virtual void ShowStandby(int16_t slot, uint8_t standby) {}
    // The text of the front panel's display: the amplifier's program ("P04"), or none.
    virtual void ShowProgram(int16_t slot, const QString& text) {}
    virtual void ShowEditMark(int16_t slot, int16_t mark) {}
    virtual void ShowEdited(int16_t slot, bool edited) {}
    virtual void ShowCalibration(int16_t slot, bool shown) {}
    virtual void SetWindowEnabled(int16_t slot, bool enabled) {}
    // The presence mark: hatched while the device is held in another window, clear otherwise.
    virtual void ShowPresence(int16_t slot, bool hatched) {}
};
inline ViewSlot<DeviceWindowHost> WindowHost{"FrmDevice"};

// Procedures of the device windows.
void OpenDeviceWindow(int16_t slot);
void RefreshDeviceWindow(int16_t slot);
void ShowDeviceName(int16_t slot);
void ShowDeviceIp(int16_t slot);
void ShowStandby(int16_t slot);
// The program an on-line amplifier holds, as its front panel's display reads it ("P04"); empty
// for an amplifier off-line or on no stored program.
QString DisplayedProgram(int16_t slot);
// Redraws the display of the slot's device window; called wherever the program or the on-line
// state changes.
void ShowDeviceProgram(int16_t slot);
void ShowDeviceLed(int16_t slot);
void RefreshDeviceWindowState(int16_t slot, int16_t flag);
void SetStandby(int16_t slot);
void EnableAllWindows(int16_t disable);
void MoveDeviceWindow(int16_t slot, ModGriglia::GridPlace twips);
// Redraws the on-line state of a listed device: its device window, the channel editor when it
// shows the device, its frame in the meter window.
void ShowOnlineState(int16_t slot);

// The window of slot has been built with the given handle: record it and draw the slot.
void DeviceWindowLoaded(int16_t slot, int32_t windowHandle);

// Window events, for the device d = CurrentDevice the window selected.
int16_t SelectCurrentDevice(int32_t windowHandle);   // 0 when no listed slot has that window
void ToggleStandby(int16_t d);
bool RemoveDevice(int16_t d);                         // true when the device was removed
void ConnectOrDisconnect(int16_t d);
void OpenChannelEditor(int16_t d);
void ChangeAddressClicked(int16_t d);
// A dragged window dropped at (top, left) twips; it started from startPlace.
void DropDeviceWindow(int16_t d, int16_t startPlace, float top, float left);

bool IsListed(int16_t slot);

// ---- Session and project files (ModDeviceProject.cpp) -------------------------------------

// File names in the application folder.
inline const QString SessionDeviceListFile = QStringLiteral("\\tmpPrj.prj");
inline const QString SessionScaleFile = QStringLiteral("\\tmpScalePrj.prj");
inline const QString SessionViewFile = QStringLiteral("\\View.tmp");
inline const QString SessionSpeakerFile = QStringLiteral("\\tmpSpkPrj.prj");
inline const QString SessionMonitoringFile = QStringLiteral("\\tmpMonPrj.prj");
inline const QString SessionTraceFile = QStringLiteral("\\tmpLogPrj.prj");
inline const QString SessionLastPathFile = QStringLiteral("\\LastPathUsed.tmp");

inline const QString ProjectFilter = QStringLiteral("file project (*.prj)|*.prj");
inline const QString BackupFilter = QStringLiteral("file Bck (*.Bck)|*.bck");

// -1 when every session file was written; 0 (after telling the user) when one failed.
int16_t SaveSession();
// -1 when it ran to its end; 0 when "\tmpPrj.prj" has another version or is damaged.
int16_t RestoreSession();
// Asks for a project file and writes it with its companion; -1 written, 0 cancelled or failed.
int16_t SaveProject();
// -1 when a project was loaded; 0 when cancelled or refused (the user has been told).
int16_t OpenProject();
// Tears the device list down; always -1.
int16_t NewProject();

// The companion file of a project: the path without its last four characters + "_Mon.prm".
QString CompanionPath(const QString& projectPath);

// The backup dialogs: -1 and BackupFilePath set when a file was chosen, 0 when cancelled.
int16_t AskBackupFileToSave();
// The file-name part of the chosen backup, or empty when cancelled or of another model.
QString AskBackupFileToOpen(int16_t& slot);

// Every table and flag of the module back to its start-up value (no window touched).
void Reset();

} // namespace ModDevice
