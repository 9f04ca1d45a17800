/*
 * Edits the input sources, their fallback priorities, the autoswitch gains and the enable byte in
 * the program's copy of the device parameters, and sends the changes to the amplifier. A source
 * change takes two steps: PrepareSourceMenu notes the input and column and sets up the popup, then
 * SourceItemSelected uses those notes to choose the byte to write and the commands to send. Typed
 * gains pass through SetGain, which also carries them to linked inputs. Bytes are written before
 * they are sent, because the send functions receive positions and not new values.
 */
#include "control/strip/AutoswitchEditor.h"

#include "control/app/MainWindowView.h"
#include "control/app/ModMainMenus.h"
#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ParamDeps.h"
#include "amp/DeviceCommand.h"
#include "amp/ParamFields.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace AutoswitchEditor {

namespace {

namespace CW = ChannelWindow;

// The source option byte tells a network audio card; the gains are 8 per source.
constexpr int kDanteByte = PF::SourceOption, kEnableByte = PF::AutoSwitch, kGainByte = PF::AutoswitchGain;
constexpr uint8_t kCmdGain = CmdGain, kCmdEnable = CmdAutoSwitch;

bool Valid(int16_t d) { return ParamDeps::ValidSlot(d); }
uint8_t& I(int16_t d, int offset) { return ParamDeps::I(d, offset); }
uint8_t& P(int16_t d, int offset) { return ParamDeps::P(d, offset); }

int Source(int16_t d, int input) { return P(d, PF::InputSource + input); }

// The priority byte of an input for its current primary source.
uint8_t* PriorityByte(int16_t d, int input)
{
    // Each primary source has its own priority byte, so changing the primary also changes which
    // second and third choices apply. A source code outside 0..2 has none, and callers must handle
    // the null.
    const int s = Source(d, input);
    if (s < 0 || s > 2)
        return nullptr;
    return &I(d, ParamDeps::PriorityOffset(input, s));
}

// A priority byte packs two-bit fields, 0 for the second source and 1 for the third. Byte 13
// (binary 1101) holds 1 and 3; setting field 0 to 2 gives 14 and leaves field 1 alone.
int Field(uint8_t byte, int n) { return byte >> (2 * n) & 3; }
void SetField(uint8_t& byte, int n, int value) { byte = uint8_t((byte & ~(3 << (2 * n))) | ((value & 3) << (2 * n))); }

QString SourceName(int code)
{
    return code >= 0 && code < int(OptionLists::InputSourceNames.size()) ? OptionLists::InputSourceNames[size_t(code)]
                                                                          : QString();
}

void SendGain(int16_t d, int k)
{
    // Sends what is stored, so the new gain must be in place before the call.
    ModRxTx::RxTxCommand(d, kCmdGain, 5, uint8_t(k), I(d, kGainByte + k));
}

void LinkGain(int16_t d, int k)
{
    // Gains are laid out as 8 * source + input: k = 13 is input 5 of source 1.
    const int ch = k % 8, t = k / 8;
    const Features f = FeaturesOf(d);
    if (ch >= f.inputs)
        return;
    // Copies within the same source only, and sends directly without going through SetGain, so a
    // linked input does not pass the gain on again.
    auto give = [&](int j) {
        I(d, kGainByte + 8 * t + j) = I(d, kGainByte + k);
        SendGain(d, 8 * t + j);
    };
    const int16_t link = ParamDeps::LinkWord(d, 0, ch);
    if (link == 2) {
        // Flipping the lowest bit finds the partner in the pairs 0-1, 2-3 and so on: for k = 13,
        // input 5 gives to input 4, index 12.
        give(ch ^ 1);
    } else if (link == 1) {
        // Link word 1 forms one group: all other inputs that carry it take the gain.
        for (int j = 0; j < f.inputs; ++j)
            if (j != ch && ParamDeps::LinkWord(d, 0, j) == 1)
                give(j);
    }
}

void Shown(int16_t d) { Window.Call(&View::ShowDevice, d); }

} // namespace

Features FeaturesOf(int16_t d)
{
    Features f;
    if (!Valid(d))
        return f;
    // Limited to 8 because the inputs index groups of eight gains.
    f.inputs = std::clamp<int>(ModDevice::InputCounts[size_t(d)], 0, 8);
    f.digital = ModVar::DeviceConn[size_t(d)].ModelFlagA != 0;
    f.dante = I(d, kDanteByte) != 0;
    return f;
}

QString PrimaryCaption(int16_t d, int input) { return Valid(d) ? SourceName(Source(d, input)) : QString(); }
QString SecondCaption(int16_t, int input) { return CW::Get(CW::Ctl::Label1Priority2, input, CW::Prop::Caption).toString(); }
QString ThirdCaption(int16_t, int input) { return CW::Get(CW::Ctl::Label1Priority3, input, CW::Prop::Caption).toString(); }

void PrepareSourceMenu(int16_t d, int input, int column)
{
    // SourceItemSelected gets only the item index, so the input and column must be noted here
    // before the menu is used.
    PopupTarget = int16_t(input);
    SourceMenuColumn = int16_t(column);
    auto& items = PopupMenus::SourceMenu.items;
    if (!Valid(d) || items.size() < 4)
        return;
    const Features f = FeaturesOf(d);
    const int src = Source(d, input);
    const uint8_t* priority = PriorityByte(d, input);
    const bool has[3] = {true, f.digital, f.dante};
    int checked = src;
    // The primary column offers only sources the amplifier has; the second adds item 3 and drops
    // the current primary. With digital but no network card and primary 0, column 0 shows items 0
    // and 1, and column 1 shows 1 and 3.
    for (int i = 0; i < 4; ++i) {
        bool shown;
        if (column == 0)
            shown = i < 3 && has[i];
        else if (column == 1)
            shown = i == 3 || (i != src && has[i]);
        else
            shown = i == 3 || i != src;
        items[size_t(i)].visible = shown;
    }
    // Without a priority byte the check goes to -1, which matches no item.
    if (column == 1)
        checked = priority ? Field(*priority, 0) : -1;
    else if (column == 2)
        checked = priority ? Field(*priority, 1) : -1;
    PopupMenus::SourceMenu.checkOnly(checked);
    ModMainMenus::SourceMenuOwner = 1;
}

void SourceItemSelected(int index)
{
    const int16_t d = ModDevice::EditorDevice;
    const int16_t ch = PopupTarget;
    if (!Valid(d) || ch < 0 || ch > 7 || index < 0 || index > 3)
        return;
    if (SourceMenuColumn == 0) {
        // Choosing the current source again sends nothing, and item 3 is only meaningful as a
        // priority, not as a primary source.
        if (index == Source(d, ch) || index > 2)
            return;
        // Stored before the sends, which are told only the device and input. The priorities follow
        // for linked inputs because a new primary brings another priority byte into use.
        P(d, PF::InputSource + ch) = uint8_t(index);
        ModFunc::SendInputSource(d, ch);
        ModFunc::SendInputSourceLinked(d, ch);
        ModFunc::SendSourcePrioritiesLinked(d, ch);
    } else if (SourceMenuColumn == 1 || SourceMenuColumn == 2) {
        uint8_t* priority = PriorityByte(d, ch);
        const int n = SourceMenuColumn - 1;
        // Column 1 edits field 0 and column 2 field 1; an unchanged choice is dropped before
        // anything is sent.
        if (!priority || index == Field(*priority, n))
            return;
        SetField(*priority, n, index);
        if (n == 0)
            ModFunc::SendSecondSource(d, ch);
        else
            ModFunc::SendThirdSource(d, ch);
        ModFunc::SendInputSourceLinked(d, ch);
        ModFunc::SendSourcePrioritiesLinked(d, ch);
    } else {
        return;
    }
    Shown(d);
}

int16_t GainIndex(int16_t d, int k) { return Valid(d) && k >= 0 && k < Gains ? I(d, kGainByte + k) : 0; }

QString GainText(int16_t d, int k)
{
    // An index step is 0.1 above -24: index 0 gives -24, 185 gives -5.5 and 240 gives 0. Rounding
    // to one decimal removes floating-point residue.
    return NumberText::Format(ModCommon::RoundDecimals(GainIndex(d, k) / 10.0 - 24, 1));
}

void SetGain(int16_t d, int k, int index)
{
    if (!Valid(d) || k < 0 || k >= Gains)
        return;
    // The limit 240 is the top of the gain scale and also fits the byte.
    I(d, kGainByte + k) = uint8_t(std::clamp(index, 0, 240));
    // The channel's own gain goes out first; LinkGain then copies the byte just stored.
    SendGain(d, k);
    LinkGain(d, k);
    Shown(d);
}

bool TypedGain(int16_t d, int k, const QString& text)
{
    bool ok = false;
    const double x = NumberText::Parse(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, QStringLiteral("GAIN"));
        // Redraws so that the rejected text gives way to the stored gain.
        Shown(d);
        return false;
    }
    SetGain(d, k, ModCommon::AutoswitchLevelIndex(x));
    return true;
}

bool Enabled(int16_t d) { return Valid(d) && I(d, kEnableByte) == 1; }

void ToggleEnable(int16_t d)
{
    if (!Valid(d))
        return;
    // Any other value the amplifier reports shows as OFF; a click turns it on.
    I(d, kEnableByte) = Enabled(d) ? 0 : 1;
    Shown(d);
    ModFunc::ShowAutoswitch(d);
    // The byte was toggled above, so this sends the new state.
    ModRxTx::RxTxCommand(d, kCmdEnable, I(d, kEnableByte));
}

void RefreshFormAutoSwitch(int16_t device)
{
    // The window edits the channel window's amplifier: another one's changes are not its own.
    if (device != ModDevice::EditorDevice)
        return;
    Shown(device);
}

// Back to input 0 and the primary column, as before any menu was prepared.
void Reset()
{
    PopupTarget = 0;
    SourceMenuColumn = 0;
}

void ShowAutoswitchEditor(int16_t device)
{
    if (!Valid(device))
        return;
    MainWindow::Window.Call(&MainWindow::View::ShowAutoswitchEditor, device);
    ModCommon::AutoswitchEditorClosed();
}

} // namespace AutoswitchEditor

QTA_MODULE_RESET(AutoswitchEditor);
