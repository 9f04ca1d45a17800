/*
 * Keeps the chosen unit in ModDevice::OutputUnit and passes it on to whatever shows levels. Menu
 * rows and captions count from 0 while unit codes count from FirstUnit, so row 3 is code 5.
 * InitCaptions has to run before PrepareUnitMenu, which copies the captions into the menu.
 */
#include "control/app/ModOutputUnit.h"
#include "control/device/ModCommon.h"

#include "platform/ModuleState.h"

#include "control/app/PopupMenus.h"
#include "control/device/ModDevice.h"
#include "control/params/ModFuncPages.h"
#include "control/device/ModVar.h"

namespace ModOutputUnit {

void InitCaptions()
{
    ModCommon::OutputUnitCaptions = {QStringLiteral("Output units: Volt rms"), QStringLiteral("Output units: Watt"),
                                     QStringLiteral("Output units: Watt"), QStringLiteral("Output units: dBu")};
}

int16_t ClampUnit(int16_t code) { return std::clamp(code, FirstUnit, LastUnit); }

void UnitOutAmpItemSelected(int16_t index)
{
    // The clamped code is stored before any display is told: index 3 gives 3 + 2 = 5, and index 7
    // gives 9, which is cut to 5.
    ModDevice::OutputUnit = ClampUnit(int16_t(index + FirstUnit));
    const int16_t code = ModDevice::OutputUnit;
    if (Views.showUnit)
        Views.showUnit(code);
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d) {
        const auto& rec = ModVar::DeviceConn[d];
        if (rec.Listed == 0)
            continue;
        if (rec.EditorOpen != 0) {
            ModFunc::SetLevelMeterScaleByModel(d);
            ModFunc::ShowThresholdUnitsByModel(d);
        }
        if (Views.applyToMeterWindow)
            Views.applyToMeterWindow(code);
    }
}

void PrepareUnitMenu()
{
    auto& menu = PopupMenus::GenericMenu;
    for (int i = 0; i <= menu.lastIndex(); ++i) {
        auto& item = menu.items[size_t(i)];
        // The generic menu is shared, so each row is set afresh. Row 2 (code 4) is hidden but
        // still gets its caption and check, and rows past 3 are hidden and unchecked.
        if (i <= 3) {
            item.visible = i != 2;
            item.caption = ModCommon::OutputUnitCaptions[size_t(i)];
            item.checked = i == ModDevice::OutputUnit - FirstUnit;
        } else {
            item.visible = false;
            item.checked = false;
        }
    }
    menu.ownerCode = UnitMenuOwner;
}

void Reset()
{
    Views = OutputUnitViews{};
}

} // namespace ModOutputUnit

QTA_MODULE_RESET(ModOutputUnit);
