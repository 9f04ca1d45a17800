/*
 * Handles the routing matrix, standby, noise generator and latency panel of the shown device.
 * Switches, the noise type and the alignment masks are changed in the device's images and then
 * sent. Levels take another path: the handlers only move the slider, and the send procedure is
 * called after it. Cell and Device index the images directly, so each handler checks the slot, and
 * the cell where there is one, before using them.
 */
#include "control/channel_window/RoutingEditors.h"

#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncNoise.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/programs/ModPrograms.h"
#include "control/channel_window/ChannelEditor.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace RoutingEditors {

namespace CW = ChannelWindow;
using CW::Ctl;

namespace {

int16_t Device() { return ModDevice::EditorDevice; }
bool Valid() { return ModDevice::ValidSlot(Device()); }
bool ValidCell(int k) { return k >= 0 && k <= 63; }

// The remainder is the input and the quotient the output: cell 19 is input 3 of output 2.
uint8_t& Cell(int k) { return ModVar::ParamImages[size_t(Device())][size_t(ParamDeps::RoutingOffset(k % 8, k / 8))]; }

void Send(int k) { ModFunc::SendRouting(Device(), int16_t(k)); }

} // namespace

void RoutingCheckClicked(int k)
{
    if (!Valid() || !ValidCell(k))
        return;
    // Only the top bit is the switch; the other bits of the cell survive the toggle.
    Cell(k) ^= 0x80;
    Send(k);
}

void MixSliderChanged(int k)
{
    if (Valid() && ValidCell(k))
        Send(k);
}

void MixTextDown(double y) { MixDragState = {-1, y}; }

void MixTextMove(int k, double y)
{
    if (MixDragState.active != -1)
        return;
    const double d = MixDragState.lastY - y;
    // Updated on every move, even one that changes nothing below, so the next step is judged
    // against the last position and not against the start of the drag.
    MixDragState.lastY = y;
    if (!Valid() || !ValidCell(k) || d == 0)
        return;
    // One dB per move, whatever the distance: up raises the level (a smaller attenuation).
    const int v = CW::Value(Ctl::SliderMix, k);
    const int next = d > 0 ? v - 1 : v + 1;
    // The slider counts attenuation from 0 to 30 dB. At 0 a further move up would give -1, so it
    // is dropped and nothing is sent.
    if (next < 0 || next > 30)
        return;
    CW::SetValue(Ctl::SliderMix, k, next);
    Send(k);
}

void MixTextUp() { MixDragState.active = 0; }

bool FilterMixKey(QString& text, int selectionStart, int selectionLength, int16_t& key)
{
    return ModCommon::FilterKeyAscii(text, selectionStart, selectionLength, key, false, true) == 1;
}

void MixTextEntered(int k, const QString& text)
{
    if (!Valid() || !ValidCell(k))
        return;
    if (!NumberText::IsNumber(text)) {
        Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, QStringLiteral("Routing"));
        // The text is the slider's attenuation with its sign turned, so position 12 reads -12.
        CW::SetText(Ctl::TextMix, k, QString::number(-CW::Value(Ctl::SliderMix, k)));
        return;
    }
    const double x = std::clamp(NumberText::Parse(text), -30.0, 0.0);
    // The sign is turned back for the slider, where -12 dB belongs at position 12. The clamp above
    // keeps the request within the fader's 0..30 dB.
    CW::SetValue(Ctl::SliderMix, k, -int(ModCommon::MixIndex(x)));
    Send(k);
}

void StandbyClicked()
{
    if (!Valid())
        return;
    uint8_t& standby = ModVar::InfoImages[size_t(Device())][size_t(PF::Standby)];
    // Any stored value other than 1 counts as off, so the first click always leads to a clean 1.
    standby = standby == 1 ? 0 : 1;
    ModFunc::SendStandby(Device());
}

void NoiseEnableClicked()
{
    if (!Valid())
        return;
    uint8_t& on = ModVar::InfoImages[size_t(Device())][size_t(PF::NoiseOn)];
    on = uint8_t(1 - (on == 1 ? 1 : 0));
    ModFunc::SendNoiseGenEnable(Device());
}

void NoiseTypeClicked(int type)
{
    if (!Valid() || type < 0 || type > 1)
        return;
    uint8_t& stored = ModVar::InfoImages[size_t(Device())][size_t(PF::NoiseType)];
    // Clicking the type already in use sends nothing.
    if (stored == type)
        return;
    stored = uint8_t(type);
    ModFunc::SendNoiseGenLevel(Device());
}

void NoiseSliderChanged()
{
    if (Valid())
        ModFunc::SendNoiseGenLevel(Device());
}

bool FilterNoiseKey(QString& text, int selectionStart, int selectionLength, int16_t& key)
{
    return ModCommon::FilterKeyAscii(text, selectionStart, selectionLength, key, false, true) == 1;
}

void NoiseTextEntered(const QString& text)
{
    if (!Valid())
        return;
    if (!NumberText::IsNumber(text)) {
        Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, QStringLiteral("Level"));
        // The stored level is offset by 40: 28 is shown as -12 and 40 as 0.
        const int code = ModVar::InfoImages[size_t(Device())][size_t(PF::NoiseLevel)];
        CW::SetText(Ctl::TextNoiseLev, 0, QString::number(code - 40));
        return;
    }
    const double x = std::clamp(NumberText::Parse(text), -40.0, 0.0);
    // The index runs against the slider: index 1, which is 0 dB, places it at 41 - 1 = 40. The
    // slider has to be set before the send.
    CW::SetValue(Ctl::SliderNoiseLev, 0, 41 - ModCommon::NoiseLevelIndex(x));
    ModFunc::SendNoiseGenLevel(Device());
}

void LatencySideClicked(int side)
{
    // The range check comes before the store, and choosing the side already active neither redraws
    // nor realigns.
    if (!Valid() || side < 0 || side > 1 || ModPrograms::LatencySide[size_t(Device())] == side)
        return;
    ModPrograms::LatencySide[size_t(Device())] = int16_t(side);
    ChannelEditor::ShowLatencySide(Device());
    ModFunc::AlignLinkedChannels(Device());
}

void LatencyCellClicked(int k)
{
    if (!Valid() || k < 0 || k > 7)
        return;
    // Any stored side other than 1 is treated as the inputs, which keeps the offset below at 0 or
    // 1.
    const int side = ModPrograms::LatencySide[size_t(Device())] == 1 ? 1 : 0;
    auto& p = ModVar::ParamImages[size_t(Device())];
    // Each side has one mask byte with a bit per channel; for outputs, k = 3 flips bit 3 of the
    // second byte.
    p[size_t(PF::InputAlignMask + side)] ^= uint8_t(1 << k);
    // Both link bytes go out together, at their place in the parameter block.
    ModVar::WriteBlockChunked(Device(), DeviceMemoryMap::ParamAddress + PF::InputAlignMask, 2, p.data() + PF::InputAlignMask);
    // Runs after the mask has changed, so the alignment is worked out with the new set of linked
    // channels.
    ModFunc::AlignLinkedChannels(Device());
}

void Reset() { MixDragState = {}; }

} // namespace RoutingEditors

QTA_MODULE_RESET(RoutingEditors);
