// The device module's procedures behind the small per-device windows: opening and refreshing
// them from the slot table, the standby change, the edit frame and calibration cover, the
// swap of places when a window is dragged, removing, connecting and disconnecting a device.
// The rules live here; the window layer draws through DeviceWindowHost, and neighbouring
// subsystems (groups, monitoring, meter window, channel editor, connect window) are reached
// through DeviceWindowServices, each a no-op until its owner installs it.
#pragma once

#include "control/app/ModGriglia.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModDevice {

constexpr int FirstSlot = 1;
constexpr int LastSlot = 32;
constexpr int32_t NoWindow = 255;

// What the device windows show; the window layer implements it. Every call names the slot.
class DeviceWindowHost {
public:
    virtual ~DeviceWindowHost() = default;
    // Creates the slot's window when it has none (its load runs) and shows it; returns its handle.
    virtual int32_t OpenWindow(int16_t slot) = 0;
    virtual bool HasWindow(int16_t slot) const = 0;
    virtual void MoveWindow(int16_t slot, ModGriglia::GridPlace twips) = 0;
    virtual void CloseWindow(int16_t slot) = 0;
    virtual void ShowIp(int16_t slot, const QString& text) = 0;
    virtual void ShowName(int16_t slot, const QString& text) = 0;
    virtual void ShowUniqueId(int16_t slot, const QString& text) = 0;
    virtual void ShowOnline(int16_t slot, bool online) = 0;
    virtual void ShowStandby(int16_t slot, uint8_t standby) = 0;
    virtual void ShowEditMark(int16_t slot, int16_t mark) = 0;
    virtual void ShowEdited(int16_t slot, bool edited) = 0;
    virtual void ShowCalibration(int16_t slot, bool shown) = 0;
    virtual void SetWindowEnabled(int16_t slot, bool enabled) = 0;
    virtual void SetToolbarEnabled(bool enabled) = 0;
};
inline DeviceWindowHost* WindowHost = nullptr;

// Calls into subsystems that are not part of the device windows.
struct DeviceWindowServices {
    // Groups: enable or disable the group windows holding one of the device's channels.
    std::function<void(int16_t device, bool enabled)> enableDeviceGroups;
    // Groups: enable or disable every used group's window.
    std::function<void(bool enabled)> enableAllGroups;
    // Group windows: show a device's name in every member row.
    std::function<void(int16_t device)> showNameInGroups;
    // The monitoring window: a device is being removed (show another one, or close the window
    // when none is left; take it out of the list), or its window was loaded (add it to the list).
    std::function<void(int16_t device)> monitoringRemove;
    std::function<void(int16_t device)> monitoringAdd;
    // Meter window frames.
    std::function<void()> addDeviceMeterFrame;
    std::function<void(int16_t device)> removeDeviceMeterFrame;
    // Connect window for one device (modal).
    std::function<void(int16_t device)> connectDevice;
    // Change-address window (modal).
    std::function<void()> changeAddress;
    // Channel editor: show it for a device, rebuild it for another device, bring it to the front,
    // show its on-line state, calibration cover and standby pages, enable it.
    std::function<void(int16_t device)> openEditor;
    std::function<void(int16_t device)> rebuildEditor;
    std::function<void()> raiseEditor;
    std::function<void(bool online)> editorOnline;
    std::function<void(bool shown)> editorCalibration;
    std::function<void(bool standbyOn)> editorStandby;
    std::function<void(bool enabled)> setEditorEnabled;
    // Calibration, verification and speaker-library windows of a device.
    std::function<void(int16_t device, bool enabled)> enableCalibrationWindows;
};
inline DeviceWindowServices Services;

// Procedures of the device windows.
void OpenDeviceWindow(int16_t slot);
void RefreshDeviceWindow(int16_t slot);
void ShowDeviceName(int16_t slot);
void ShowDeviceIp(int16_t slot);
void ShowStandby(int16_t slot);
void ShowDeviceLed(int16_t slot);
void RefreshDeviceWindowState(int16_t slot, int16_t flag);
void SetStandby(int16_t slot);
void EnableAllWindows(int16_t disable);
void MoveDeviceWindow(int16_t slot, ModGriglia::GridPlace twips);
// Installs ShowOnlineState's drawing on the shared view hooks.
void InstallOnlineStateView();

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

} // namespace ModDevice
