/*
 * Builds the load menu for one output and carries out the choice made in it. Menu items and load
 * codes run in different orders, and a single table translates both ways. Open remembers the
 * output and checks the item of its current load; SpeakerDriveItemSelected then takes that output
 * on the shown device, stores the code, sends it and refreshes the display.
 */
#include "control/channel_window/SpeakerDriveMenu.h"

#include "control/app/OptionLists.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <array>

namespace SpeakerDriveMenu {

namespace {

// The index is the menu item and the value is the load code, so item 0 gives code 1 and item 2
// gives code 0. ItemOfCode searches the same table backwards, which needs each code to appear
// once.
constexpr std::array<int, 6> Codes{1, 2, 0, 3, 4, 5};
constexpr int EightOhmItem = 2;
constexpr int TwoOhm = 4;

int ItemOfCode(int code)
{
    for (int i = 0; i < 6; ++i)
        if (Codes[size_t(i)] == code)
            return i;
    return -1;
}

int Model(int16_t device) { return ModVar::DeviceConn[size_t(device)].Model; }

// The items a model offers for an output; empty for an unknown model (all shown, checks kept).
std::array<bool, 6> Offered(int16_t device, int output, bool& known)
{
    known = true;
    // The firmware decides only in the first model group below; the other rows fix the 2 ohm item,
    // index 4, themselves.
    const bool twoOhm = ParamDeps::FirmwareFeature(device);
    switch (Model(device)) {
    case 32: case 34: case 40: case 41: return {true, true, true, true, twoOhm, true};
    case 33: case 36: return {false, true, true, true, true, true};
    case 35: case 37:
        if (ModFunc::IsOutputBridged(device, int16_t(output)) == 1)
            return {true, true, true, true, false, true};
        return {false, false, true, true, true, true};
    case 38: case 39: return {true, true, true, true, false, true};
    default:
        known = false;
        return {true, true, true, true, true, true};
    }
}

} // namespace

int CodeOfItem(int item) { return item >= 0 && item < 6 ? Codes[size_t(item)] : -1; }

PopupMenuItems Open(int16_t device, int output)
{
    PopupMenuItems menu(6);
    for (int i = 0; i < 6; ++i)
        menu.items[size_t(i)].caption = OptionLists::LoadTypeNames[size_t(Codes[size_t(i)])];
    MenuTargetIndex = int16_t(output);
    if (!ModDevice::ValidSlot(device) || output < 0 || output > 7)
        return menu;
    bool known = false;
    const std::array<bool, 6> offered = Offered(device, output, known);
    if (!known)
        return menu;
    for (int i = 0; i < 6; ++i)
        menu.items[size_t(i)].visible = offered[size_t(i)];
    // A load the output cannot take is shown on "8 Ohm".
    int checked = ItemOfCode(ModFunc::GetSpeakerDrive(device, int16_t(output)));
    // The test for -1 must come first, because it would otherwise index the array.
    if (checked < 0 || !offered[size_t(checked)])
        checked = EightOhmItem;
    menu.checkOnly(checked);
    return menu;
}

void SpeakerDriveItemSelected(int item)
{
    const int16_t d = ModDevice::EditorDevice;
    const int16_t o = MenuTargetIndex;
    const int n = CodeOfItem(item);
    if (!ModDevice::ValidSlot(d) || o < 0 || o > 7 || n < 0)
        return;
    const int model = Model(d);
    if (model >= 32 && model <= 41) {
        if ((model == 34 || model == 40) && ParamDeps::FirmwareFeature(d)) {
            // 2 ohm is a property of the pair on these models.
            const int16_t p = int16_t(o % 2 == 0 ? o + 1 : o - 1);
            const int cp = ModFunc::GetSpeakerDrive(d, p);
            // True when exactly one of the two would be at 2 ohm, so the question comes both on
            // entering and on leaving that load. With both at code 0, choosing code 3 leaves the
            // partner alone.
            if ((n == TwoOhm) != (cp == TwoOhm)) {
                const QString name = OptionLists::LoadTypeShortNames[size_t(n)];
                const QString text = QStringLiteral("Changing the OUT-%1 load to %2 will change OUT-%3 to %2 too\r\n"
                                                    "Do you want to continue?")
                                         .arg(o + 1)
                                         .arg(name)
                                         .arg(p + 1);
                // Any answer but Yes returns before either output is stored, so the pair stays as
                // it was.
                if (Dialogs::MsgBox(text, Dialogs::YesNo, QStringLiteral("Speaker Drive")) != Dialogs::Yes)
                    return;
                ModFunc::SetSpeakerDrive(d, p, int16_t(n));
                ModFunc::SendSpeakerDrive(d, p);
                ModFunc::ShowSpeakerDrive(d, p);
            }
        }
        ModFunc::SetSpeakerDrive(d, o, int16_t(n));
    }
    ModFunc::SendSpeakerDrive(d, o);
    ModFunc::ShowSpeakerDrive(d, o);
}

void Reset() { MenuTargetIndex = 0; }

} // namespace SpeakerDriveMenu

QTA_MODULE_RESET(SpeakerDriveMenu);
