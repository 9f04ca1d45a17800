/*
 * Shows and edits the input sources of one device in its stored images and sends each change to
 * the amplifier. Opening a source menu records the input and the mode, and the later item choice
 * works from those two values, so the menu has to be opened first. Main sources are kept in the
 * parameter image; the priorities and the auto-switch enable are kept in the info image. A changed
 * source or priority is sent for the input itself and then through the linked send calls.
 */
#include "control/channel_window/SourceEditors.h"

#include "control/app/ModMainMenus.h"
#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/strip/AutoswitchEditor.h"
#include "platform/ModuleState.h"

namespace SourceEditors {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

// Item 3 of the menu and value 3 of a priority field both mean no source, so the two compare
// directly.
constexpr int None = 3;
constexpr uint32_t EditorOpenColour = 0x1CA0FA;
constexpr uint32_t ButtonFill = 0x646464;
constexpr uint32_t ButtonBorder = 0x836352;

int MainOf(int16_t d, int ch) { return ModVar::ParamImages[size_t(d)][size_t(PF::InputSource + ch)]; }

// The priority byte of input ch for its present main source; null for a main source beyond the
// table's three rows (a value only the amplifier could have sent).
uint8_t* PriorityByte(int16_t d, int ch)
{
    const int m = MainOf(d, ch);
    if (m < 0 || m > 2)
        return nullptr;
    return &ModVar::InfoImages[size_t(d)][size_t(ParamDeps::PriorityOffset(ch, m))];
}

// A priority byte packs two-bit fields from the low end: field 0 is the second priority, field 1
// the third. In 0x0D (binary 1101) field 0 is 1 and field 1 is 3.
int Field(uint8_t byte, int field) { return (byte >> (2 * field)) & 3; }
void SetField(uint8_t& byte, int field, int value)
{
    // The two old bits are cleared first and the other fields keep theirs: 0x0D with field 1 set
    // to 2 becomes 0x09.
    byte = uint8_t((byte & ~(3 << (2 * field))) | ((value & 3) << (2 * field)));
}

} // namespace

PopupMenuItems OpenSourceMenu(int16_t d, int ch, Mode mode)
{
    PopupMenuItems menu(4);
    for (int i = 0; i < 4; ++i)
        menu.items[size_t(i)].caption = OptionLists::InputSourceNames[size_t(i)];
    // The target is stored before the range check, so it may be out of range; SourceItemSelected
    // checks it again.
    MenuTargetIndex = int16_t(ch);
    SourceMenuMode = mode;
    ModMainMenus::SourceMenuOwner = 0;
    if (!ModDevice::ValidSlot(d) || ch < 0 || ch > 7)
        return menu;
    const bool dante = ModVar::InfoImages[size_t(d)][PF::SourceOption] != 0;
    const bool digital = ModVar::DeviceConn[size_t(d)].ModelFlagA != 0;   // the digital-input flag
    const int m = MainOf(d, ch);
    auto& it = menu.items;
    switch (mode) {
    case MainSource:
        it[0].visible = true;
        it[1].visible = digital;
        it[2].visible = dante;
        it[3].visible = false;
        menu.checkOnly(m);
        break;
    case SecondPriority: {
        // Every source the amplifier has but the main one, and "None".
        for (int i = 0; i < 3; ++i)
            it[size_t(i)].visible = i != m && (i != 1 || digital) && (i != 2 || dante);
        const uint8_t* p = PriorityByte(d, ch);
        // Without a priority byte the menu falls back to "None".
        menu.checkOnly(p ? Field(*p, 0) : None);
        break;
    }
    case ThirdPriority: {
        for (int i = 0; i < 3; ++i)
            it[size_t(i)].visible = i != m;
        const uint8_t* p = PriorityByte(d, ch);
        menu.checkOnly(p ? Field(*p, 1) : None);
        break;
    }
    }
    it[3].visible = mode != MainSource;
    return menu;
}

void SourceItemSelected(int item)
{
    const int16_t d = ModDevice::EditorDevice;
    const int16_t ch = MenuTargetIndex;
    if (!ModDevice::ValidSlot(d) || ch < 0 || ch > 7 || item < 0 || item > 3)
        return;
    switch (SourceMenuMode) {
    case MainSource:
        if (item == MainOf(d, ch) || item == None)
            return;
        // After this write PriorityByte picks the byte of the new main source, so the input's
        // priorities change along with it.
        ModVar::ParamImages[size_t(d)][size_t(PF::InputSource + ch)] = uint8_t(item);
        ModFunc::SendInputSource(d, ch);
        break;
    case SecondPriority:
    case ThirdPriority: {
        uint8_t* p = PriorityByte(d, ch);
        const int field = SourceMenuMode == SecondPriority ? 0 : 1;
        // An unchanged choice ends here, and nothing is sent.
        if (!p || Field(*p, field) == item)
            return;
        SetField(*p, field, item);
        if (field == 0)
            ModFunc::SendSecondSource(d, ch);
        else
            ModFunc::SendThirdSource(d, ch);
        break;
    }
    default:
        return;
    }
    ModFunc::SendInputSourceLinked(d, ch);
    ModFunc::SendSourcePrioritiesLinked(d, ch);
}

void AutoswitchEnableClicked()
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d))
        return;
    uint8_t& enable = ModVar::InfoImages[size_t(d)][PF::AutoSwitch];
    // A byte other than 1 counts as off and becomes 1, so after a click the value is 0 or 1
    // whatever it was before.
    enable = enable == 1 ? 0 : 1;
    ModFunc::SendAutoswitch(d);
}

void AutoswitchEditClicked()
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d))
        return;
    // The button is recoloured on both sides of ShowAutoswitchEditor, so the highlight lasts
    // exactly as long as that call.
    CW::Set(Ctl::ShapeAutoswitch, 0, Prop::FillColor, int(EditorOpenColour));
    CW::Set(Ctl::ShapeAutoswitch, 0, Prop::BorderColor, int(EditorOpenColour));
    AutoswitchEditor::ShowAutoswitchEditor(d);
    CW::Set(Ctl::ShapeAutoswitch, 0, Prop::FillColor, int(ButtonFill));
    CW::Set(Ctl::ShapeAutoswitch, 0, Prop::BorderColor, int(ButtonBorder));
}

void Reset()
{
    MenuTargetIndex = 0;
    SourceMenuMode = MainSource;
}

} // namespace SourceEditors

QTA_MODULE_RESET(SourceEditors);
