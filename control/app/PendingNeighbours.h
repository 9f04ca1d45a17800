// Until the slot-table and option-list modules land in this tree: the least of their state and
// calls that the main frame and the device windows use, spelled as those modules spell them.
// This file goes away (with its .cpp) when they land; nothing else in it is meant to stay.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

using SlotTableFlags = std::array<int16_t, 33>;

namespace ModCommon {
inline int16_t ModalBusy = 0;
inline int16_t ConnectBusy = 0;
} // namespace ModCommon

namespace ModDevice {
constexpr int FirstListedSlot = 1;
constexpr int LastListedSlot = 32;
using SlotTable = std::array<int16_t, 33>;
inline int16_t CurrentDevice = 0;
inline int16_t DeviceWindowToLoad = 0;
inline int16_t EditorDeviceToOpen = 0;
inline int16_t EditorPreviousDevice = 0;
inline int16_t EditorSwitching = 0;
inline int16_t ConnectFromWindow = 0;
inline int16_t ConnectTarget = 0;
inline int16_t OutputUnit = 5;
inline SlotTable InputCounts{};
inline SlotTable OutputCounts{};
inline SlotTable EditMark{};
inline SlotTable CalModeShown{};
inline SlotTable FirmwareUpdateRequest{};
QString DeviceName(int16_t slot);
void RefreshCounts(int16_t slot);
void ResetDeviceSlot(int16_t slot);
int16_t MsgCalibrationModeAll();
} // namespace ModDevice

namespace OptionLists {
constexpr int16_t GenericMenuLastItem = 40;
inline int16_t AddDeviceModelPos = 3;
QString ModelName(int code);
int16_t ModelFlagA(int code);
int16_t ModelFlagB(int code);
} // namespace OptionLists

namespace ModCommon {
inline SlotTableFlags FwHfLimiter = [] { SlotTableFlags t{}; t.fill(-1); t[0] = 0; return t; }();
inline SlotTableFlags FwMonitoring = FwHfLimiter;
} // namespace ModCommon
namespace ModDevice {
inline SlotTable EditorPage = [] { SlotTable t{}; t.fill(17); return t; }();
} // namespace ModDevice

#include <vector>

struct PopupMenuItem {
    QString caption;
    bool visible = true;
    bool checked = false;
    bool enabled = true;
};

struct PopupMenuItems {
    std::vector<PopupMenuItem> items;
    int16_t ownerCode = 0;
    PopupMenuItems() = default;
    explicit PopupMenuItems(int count) : items(size_t(count > 0 ? count : 0)) {}
    int lastIndex() const { return int(items.size()) - 1; }
    bool has(int index) const { return index >= 0 && size_t(index) < items.size(); }
};

namespace PopupMenus {
inline PopupMenuItems GenericMenu{OptionLists::GenericMenuLastItem + 1};
constexpr int16_t OwnerAddDevice = 0;
} // namespace PopupMenus

namespace ModVar {
void InitDeviceDefaults(int16_t slot);
} // namespace ModVar

namespace ModVar {
inline std::array<QString, 33> FirmwareVersionText{};
} // namespace ModVar
