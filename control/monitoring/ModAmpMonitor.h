// The rules of the amplifier monitoring window (FrmAmpMonitor): which device it shows, the texts
// of its value labels, temperatures and protection marks, the device list kept in step with the
// device table, switching monitoring on per device, the reset commands and the way to the log
// viewer. The window implements View and registers it while it is open; everything here is
// callable without it.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModAmpMonitor {

// The value labels of the selected device, "--" where nothing is shown.
struct PanelTexts {
    std::array<QString, 4> OutLevel, MaxOutLevel, CrestFactor;
    QString TotalCurActual, TotalCurMax, TotalPowerActual, TotalPowerMax;
    QString VAC12, VAC12Min, VAC12Max, PFTotal;
    std::array<QString, 2> VRails, VRailsMin, VRailsMax;
};

// Temperatures and protection marks (colours 0x00BBGGRR).
constexpr uint32_t ProtectionRed = 0x0000FF;
constexpr uint32_t ProtectionGrey = 0x808080;
struct TemperatureMarks {
    std::array<QString, 4> Temperature;
    std::array<uint32_t, 4> ProtectionColour{};
};

// One row of the device list as the list control holds it.
struct RowState {
    bool used = false;
    bool enabled = false;
    bool online = false;
    QString name;
    QString ip;
};

// Field codes of a row change (the list control's changeListItem).
enum RowField : int { FieldEnable = 0, FieldName = 1, FieldIP = 2, FieldUniqueId = 3, FieldStatus = 4 };

class View {
public:
    virtual ~View() = default;
    virtual void ShowValues(const PanelTexts& texts) {}
    virtual void ShowTemperatures(const TemperatureMarks& marks) {}
    virtual void ShowChannels34(bool shown) {}
    virtual void ShowTitle(const QString& title) {}
    // The device list (UCAmpMonitoring): rows by device slot 1..32.
    virtual void AddRow(int16_t slot, bool enabled, const QString& name, const QString& ip, const QString& uniqueId,
                        bool online) {}
    virtual void ChangeRow(int16_t slot, int field, const QString& text, bool value) {}
    virtual void RemoveRow(int16_t slot) {}
    virtual void RefreshList() {}
    virtual void SelectRow(int16_t slot) {}
    virtual RowState Row(int16_t slot) const { return {}; }
    // The "View" button lit while the viewer is prepared and open.
    virtual void LightViewButton(bool lit) {}
    virtual void CloseWindow() {}
};

inline ViewSlot<View> Window{"FrmAmpMonitor"};

PanelTexts ClearedTexts();
PanelTexts ValueTexts(int16_t device);
TemperatureMarks TemperatureMarksOf(int16_t device, const std::array<uint8_t, 4>& status);
// Two-channel models (codes 32, 38, 39) hide the CH3 and CH4 column.
bool ShowsChannels34(int16_t device);
// "MONITORING - DEVICE: name - IP - ON-LINE - unique ID".
QString TitleOf(int16_t device);

// ---- Window events and the calls of the ticks and device windows --------------------------
void Load();
void Unload();
void PrintMonitoring(int16_t device);
void PrintMonitoringTemperature(int16_t device, const std::array<uint8_t, 4>& status);
void PrintDeviceMonitoring();
void AddnewDevice(int16_t device);
// A device leaves the device table: another device is shown, or the window closes when none
// is left.
void RemoveDevice(int16_t device);
void EnableAllClick();
void ChangedEnabled(int16_t slot, bool enabled);
void ChangedSelection(int16_t slot);
// The reset buttons: what the amplifier resets (0 VAC, 1 input current, 2 input power,
// 4 maximum output level, 255 all).
void ResetClick(uint8_t what);
// "View": the selected device's logs in the viewer, or an empty viewer when it has none.
void ViewClick();

} // namespace ModAmpMonitor
