// What every block editor of the channel window reads and does the same way: the shown device
// and channel, the device's parameter image, the wrong-value box, typed numbers, knob drags and
// the send of the shown channel's block with its linked channels.
#pragma once

#include "control/channel_window/BlockEditors.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "platform/Dialogs.h"

#include <cmath>

namespace BlockEditors {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

inline int16_t Device() { return ModDevice::EditorDevice; }
inline int16_t Channel() { return ModDevice::EditorChannel[size_t(Device())]; }
inline uint8_t& P(int offset) { return ModVar::ParamImages[size_t(Device())][size_t(offset)]; }
inline bool Valid() { return ModDevice::ValidSlot(Device()); }

// The output 0..7 of a channel code (8..15), -1 for an input.
inline int OutputOf(int channel) { return channel >= 8 && channel <= 15 ? channel - 8 : -1; }
inline int ShownOutput() { return OutputOf(Channel()); }

inline void WrongValue(const QString& title) { Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, title); }

// A typed number, or nothing when the text is none.
inline bool Number(const QString& text, double& value)
{
    bool ok = false;
    value = ModCountry::ParseNumber(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// Slider position of a knob dragged to the mouse's y (twips in the knob).
inline int DraggedPosition(Ctl knob, Ctl slider, int index, double y, KnobTravel travel)
{
    const double top = CW::Get(knob, index, Prop::Top).toDouble() + y - KnobDrag.y0;
    return KnobPosition(top, travel, CW::Max(slider, index));
}

// Sends the shown channel's block, then to the channels linked with it, and marks the channel's
// preset as changed.
template <typename Send, typename SendLinked>
void SendShownChannel(Send send, SendLinked sendLinked)
{
    const int16_t ch = Channel();
    send(Device(), ch);
    sendLinked(Device(), ch);
    CW::SetChnPresetChanged(Device(), ch);
}

} // namespace BlockEditors
