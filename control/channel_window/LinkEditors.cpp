/*
 * Toggles the mono and stereo links between channels of the shown device. Each side packs eight
 * two-bit fields into two consecutive parameter bytes: 0 is unlinked, 1 a mono link and 2 a stereo
 * pair. A click handler changes the fields through SetLinkField, which also passes the value to
 * ParamDeps, and then ShowAndSendLinks redraws the pair and sends the side's links.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModDevice.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- links

namespace {

int LinkField(int side, int k)
{
    const int first = side == 0 ? PF::InputLinks : PF::OutputLinks;
    // Channel k sits at bits 2k and 2k + 1 of the word, low byte first: k = 5 is read from bits 10
    // and 11, which lie in the second byte.
    const int word = P(first) | (P(first + 1) << 8);
    return (word >> (2 * k)) & 3;
}

void SetLinkField(int side, int k, int value)
{
    const int first = side == 0 ? PF::InputLinks : PF::OutputLinks;
    int word = P(first) | (P(first + 1) << 8);
    word = (word & ~(3 << (2 * k))) | ((value & 3) << (2 * k));
    P(first) = uint8_t(word & 255);
    P(first + 1) = uint8_t(word >> 8);
    ParamDeps::SetLinkWord(Device(), side, k, int16_t(value));
}

void ShowAndSendLinks(int side, int pair)
{
    if (side == 0) {
        ModFunc::ShowInputLinks(Device(), int16_t(2 * pair), int16_t(2 * pair + 1));
        ModFunc::SendInputLinks(Device());
    } else {
        ModFunc::ShowOutputLinks(Device(), int16_t(2 * pair), int16_t(2 * pair + 1));
        ModFunc::SendOutputLinks(Device());
    }
}

} // namespace

void LinkMonoClicked(int side, int k)
{
    if (!Valid() || (side != 0 && side != 1) || k < 0 || k > 7)
        return;
    // A two-channel side links only as a pair; a channel is not linked while it is paired.
    const int count = side == 0 ? ModDevice::InputCounts[size_t(Device())] : ModDevice::OutputCounts[size_t(Device())];
    const int field = LinkField(side, k);
    if (count <= 2 || k >= count || field == 2)
        return;
    SetLinkField(side, k, field == 0 ? 1 : 0);
    ShowAndSendLinks(side, k / 2);
}

void LinkStereoClicked(int side, int p)
{
    if (!Valid() || (side != 0 && side != 1) || p < 0 || p > 3)
        return;
    // The first channel decides for the pair: a field of 0 makes both 2, while a mono link or an
    // existing pair is cleared to 0 on both.
    const int value = LinkField(side, 2 * p) == 0 ? 2 : 0;
    SetLinkField(side, 2 * p, value);
    SetLinkField(side, 2 * p + 1, value);
    ShowAndSendLinks(side, p);
}

} // namespace BlockEditors
