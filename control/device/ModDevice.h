// The device slot table's rules and the device module's shared state: channel counts by
// model, the reset of a slot, the device name kept in the information image, the folder of a
// dialog's path and the calibration-mode guards. Slots are 0..32; 1..32 hold listed devices.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModDevice {

constexpr int DeviceSlots = 33;
constexpr int FirstListedSlot = 1;
constexpr int LastListedSlot = 32;
constexpr int16_t FirmwareLoaderModel = 255;     // a device announcing itself from its loader
constexpr int16_t ResetEditorPage = 17;          // the editor page a reset slot starts on
constexpr int NameBytes = 16;                    // information bytes 3..18
constexpr int NameOffset = 3;
constexpr int CalibrationModeByte = 172;

using SlotTable = std::array<int16_t, DeviceSlots>;

constexpr bool ValidSlot(int slot) { return slot >= 0 && slot < DeviceSlots; }

// ---- Module state -----------------------------------------------------------------------

inline int16_t CurrentDevice = 0;          // the device whose window handles the current event
inline int16_t DeviceWindowToLoad = 0;     // handed to a device window while it is created
inline int16_t EditorDevice = 0;           // the device the channel editor shows
inline int16_t EditorDeviceToOpen = 0;     // handed to the channel editor when it opens
inline int16_t EditorPreviousDevice = 0;   // the editor's previous device (or a group index)
inline int16_t EditorSwitching = 0;        // -1 while the editor moves to another device
inline int16_t DeviceBusy = 0;             // -1 holds the main tick's device poll off
inline int16_t LastDeviceResult = 0;       // 0 / -1 of the last device transaction
inline int16_t ConnectFromWindow = 0;      // -1: the connect window serves one device window
inline int16_t ConnectTarget = 0;
inline QString BackupFilePath;
inline int16_t OutputUnit = 5;             // 2 volts rms, 3 watts, 5 dBu; 4 a second watts entry the menu hides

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

// Window-side actions that logic modules trigger; each is a no-op until a window installs it.
struct ViewHooks {
    std::function<void(int16_t slot)> showOnlineState;
    std::function<void()> closeMeterWindow;    // unloads the meter window
};
inline ViewHooks Views;

// ---- Slot table -------------------------------------------------------------------------

// Channels per side of a model code (inputs equal outputs); 0 for 255 and unknown codes.
int16_t ModelChannelCount(int model);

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

// ---- Device windows ---------------------------------------------------------------------

// Redraws the on-line state of a listed device (its device window, when one is open).
void ShowOnlineState(int16_t slot);

} // namespace ModDevice
