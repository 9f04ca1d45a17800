/*
 * Keeps one marker per EQ band in step with the stored band values, and turns a drag of a marker
 * back into a band edit. BandOf decodes the parameter bytes, and the placing methods map the
 * result to picture pixels through the plot, whose axes must be built first. A drag runs Press,
 * Move, Release: Press captures grip point, limits and band type, a Move yields an event, and
 * Release repeats the last one. ReceivePeqFromPlot takes such values and writes them to the
 * selected device and channel. Channels 0..7 pair with input bands, 8..15 with output bands.
 */
#include "control/plots/PeqCursors.h"

#include "control/channel_window/PeqEditor.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace {

using PF::PeqField;

constexpr int kOutputPeqFunction = 3;   // "OUTPUT PEQ FILTER"
// In dB either side of 0. With half-dB gain codes this gives 0..60, where 30 stands for 0 dB.
constexpr float kGainLimit = 15;


int16_t PageOf(int16_t device) { return ModDevice::EditorPage[size_t(device)]; }

// Band types that have a gain (bell, the shelves, band pass): their cursors move up and down.
bool HasGain(int type) { return (type >= 0 && type <= 6) || type == 13; }

// Each side has one bypass word with a bit per channel: channel 10 tests bit 2 of the output word.
// Callers check the device slot and the 0..15 channel range first.
bool EqBypassed(int16_t device, int16_t channel)
{
    if (channel < 8)
        return (ParamDeps::P(device, PF::InputEqBypass) >> channel & 1) != 0;
    return (ParamDeps::P(device, PF::OutputEqBypass) >> (channel - 8) & 1) != 0;
}

bool CursorSwitchOn(int16_t device, int16_t channel) { return ParamDeps::PeqCursorFlag(device, channel) != 0; }

} // namespace

PeqCursors::Band PeqCursors::BandOf(int16_t device, int16_t channel, int index)
{
    // Starts with ok = false, so each early return below hands back a band that the placing
    // methods skip.
    Band band;
    if (!ParamDeps::ValidSlot(device) || channel < 0 || channel > 15)
        return band;
    const int side = index < FirstOutput ? 0 : 1;
    const int b = side == 0 ? index : index - FirstOutput;
    // The cursor's side must match the channel's. Index 14 with channel 9 passes and means band 2
    // of output 1, both counted from 0; index 14 with channel 3 is refused.
    if ((side == 0) != (channel < 8) || b < 0 || b >= (side == 0 ? 12 : 8))
        return band;
    const int ch = side == 0 ? channel : channel - 8;
    auto field = [&](PeqField f) { return ParamDeps::P(device, ParamDeps::PeqOffset(f, side, ch, b)); };
    const uint8_t gain = field(PeqField::Gain);
    // The frequency is stored as two bytes, high first in weight: 3 and 232 give 1000 Hz.
    band.freq = float(field(PeqField::FreqHigh) * 256 + field(PeqField::FreqLow));
    // The low seven bits count half-dB steps up from -15 dB, so code 42 is 6 dB. The top bit is
    // the band's own bypass and has to be masked off here. A bypassed channel EQ puts the marker
    // on the 0 dB line, whatever gain is stored.
    band.gain = EqBypassed(device, channel) ? 0.0f : float((gain & 127) / 2.0 - 15);
    band.type = field(PeqField::Type);
    band.bypassed = (gain & 0x80) != 0;
    band.ok = true;
    return band;
}

bool PeqCursors::OutputPeqLocked(int16_t device)
{
    return ParamDeps::FunctionLocked(device, kOutputPeqFunction) && !ParamDeps::AdminAccess(device);
}

void PeqCursors::PositionCursorLabel(const ResponsePlot& plot, int index, float gain, float freq)
{
    if (index < 0 || index >= Count)
        return;
    Cursor& c = cursors_[size_t(index)];
    // ValueToY knows nothing of ValueShift, so it is added here: a gain of 6 dB under a shift of
    // 10 is drawn where 16 would be.
    const double value = plot.PlotType == ResponsePlot::Magnitude ? plot.ValueShift + gain : gain;
    // The band's point is the marker's centre, while Top and Left hold its corner.
    c.Top = float(plot.ValueToY(value) - CursorHalfSize);
    c.Left = float(plot.FreqToX(freq) - CursorHalfSize);
}

// Only moves markers: Visible, Enabled and the drawing order stay as they were. The side comes
// from the device's editor page.
void PeqCursors::RepositionCursors(const ResponsePlot& plot)
{
    const int16_t d = PlotDevice;
    if (!ParamDeps::ValidSlot(d))
        return;
    const int16_t page = PageOf(d);
    if (page < 0 || page > 15)
        return;
    const int first = page < 8 ? 0 : FirstOutput;
    const int bands = page < 8 ? 12 : 8;
    for (int b = bands - 1; b >= 0; --b) {
        const Band band = BandOf(d, page, first + b);
        if (band.ok)
            PositionCursorLabel(plot, first + b, band.gain, band.freq);
    }
}

void PeqCursors::SetPosCursor(const ResponsePlot& plot, int16_t device, int index)
{
    // Once a drag has moved, the marker belongs to the pointer. Placing it from the stored band
    // would pull it to the stored half-dB step while it is still held. Release clears the flag.
    if (dragMoved_ || device != PlotDevice || !ParamDeps::ValidSlot(device))
        return;
    const int16_t page = PageOf(device);
    if (page < 0 || page > 15 || (page < 8 ? (index < 0 || index >= FirstOutput) : (index < FirstOutput || index >= Count)))
        return;
    const Band band = BandOf(device, page, index);
    if (!band.ok)
        return;
    PositionCursorLabel(plot, index, band.gain, band.freq);
    SetVisible(index, CursorSwitchOn(device, page) && !band.bypassed);
}

void PeqCursors::SetAllPosCursor(const ResponsePlot& plot, int16_t device, int16_t channel)
{
    // The device given throughout (its bands, bypass, group bits and locks), and only the one
    // this plot shows.
    if (device != PlotDevice || !ParamDeps::ValidSlot(device) || channel < 0 || channel > 15)
        return;
    const bool input = channel < 8;
    const int first = input ? 0 : FirstOutput;
    const int last = input ? FirstOutput - 1 : Count - 1;
    if (CursorSwitchOn(device, channel) && !EqBypassed(device, channel)) {
        // The output lock holds for the whole device, so one query serves all output bands. Input
        // bands are asked one by one in the loop, since group ownership is looked up per band.
        const bool outputLocked = !input && OutputPeqLocked(device);
        // Runs downwards because each pass brings its marker to the front: the lowest band ends up
        // front-most and wins where markers overlap.
        for (int i = last; i >= first; --i) {
            Cursor& c = cursors_[size_t(i)];
            c.Enabled = input ? !ModFunc::PeqBandGroupOwned(device, channel, i) : !outputLocked;
            const Band band = BandOf(device, channel, i);
            if (band.bypassed || !band.ok) {
                c.Visible = false;
            } else {
                PositionCursorLabel(plot, i, band.gain, band.freq);
                c.Visible = true;
            }
            BringToFront(i);
        }
    } else {
        for (int i = first; i <= last; ++i)
            SetVisible(i, false);
    }
    // Hidden in both cases, so that going from an input to an output channel leaves no markers of
    // the old side behind.
    const int otherFirst = input ? FirstOutput : 0;
    const int otherLast = input ? Count - 1 : FirstOutput - 1;
    for (int i = otherFirst; i <= otherLast; ++i)
        SetVisible(i, false);
}

void PeqCursors::ToggleSwitch(const ResponsePlot& plot)
{
    CursorsShown = int16_t(1 - CursorsShown);
    const int16_t d = PlotDevice;
    if (!ParamDeps::ValidSlot(d))
        return;
    const int16_t ch = ModDevice::EditorChannel[size_t(d)];
    if (ch < 0 || ch > 15)
        return;
    // Must come before the placing: SetAllPosCursor reads the channel's flag through ParamDeps and
    // does not look at CursorsShown.
    ModVar::RememberPeqCursors(d, ch, CursorsShown);
    SetAllPosCursor(plot, d, ch);
}

void PeqCursors::BringToFront(int index)
{
    auto it = std::find(order_.begin(), order_.end(), int8_t(index));
    // Moves one entry to the end and keeps the others in order: bringing 1 forward turns 0,1,2,3
    // into 0,2,3,1.
    if (it != order_.end())
        std::rotate(it, it + 1, order_.end());
}

int PeqCursors::CursorAt(QPointF at) const
{
    const float side = 2 * CursorHalfSize;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Cursor& c = cursors_[size_t(*it)];
        if (!c.Visible)
            continue;
        // The right and bottom edges are excluded: with a half-size of 7, a marker at 100 takes x
        // from 100 up to, but not including, 114. A disabled marker ends the search, so one lying
        // beneath it is not picked.
        if (at.x() >= c.Left && at.x() < c.Left + side && at.y() >= c.Top && at.y() < c.Top + side)
            return c.Enabled ? *it : -1;
    }
    return -1;
}

void PeqCursors::ComputeReadout(const ResponsePlot& plot)
{
    const float h = CursorHalfSize;
    // Read at the marker's centre. YToValue takes ValueShift off again, so the second value is the
    // band's gain and not the shifted axis position.
    readoutFreq_ = float(PlotScale::RoundDecimals(plot.XToFreq(dragLeft_ + h), 0));
    // The gain falls to the 0.5 dB step below: -3.3 dB reads -3.5 dB.
    readoutGain_ = float(PlotScale::RoundDecimals(std::floor(2.0 * plot.YToValue(dragTop_ + h)) * 0.5, 1));
}

void PeqCursors::Press(const ResponsePlot& plot, int index, QPointF at)
{
    if (index < 0 || index >= Count)
        return;
    const Cursor& c = cursors_[size_t(index)];
    pointerDown_ = true;
    dragIndex_ = index;
    // The rows of +15 and -15 dB are fixed for the whole drag, so a zoom or shift during it does
    // not move these limits.
    dragTopLimit_ = float(plot.ValueToY(plot.ValueShift + kGainLimit));
    dragBottomLimit_ = float(plot.ValueToY(plot.ValueShift - kGainLimit));
    dragLeft_ = c.Left;
    dragTop_ = c.Top;
    pressX_ = float(at.x() - c.Left);
    pressY_ = float(at.y() - c.Top);
    // The band the channel window will edit: that of its selected device and channel.
    const int16_t d = ModDevice::EditorDevice;
    // An invalid slot or a refused band gives type 0, which HasGain accepts, so such a marker
    // moves both ways.
    dragBandType_ = ParamDeps::ValidSlot(d) ? BandOf(d, ModDevice::EditorChannel[size_t(d)], index).type : 0;
    ComputeReadout(plot);
    readout_ = QStringLiteral("Freq=") + NumberText::Format(readoutFreq_) + QStringLiteral("Hz; Gain=")
               + NumberText::Format(readoutGain_) + QStringLiteral("dB");
}

std::optional<PeqCursors::PeqEvent> PeqCursors::Move(const ResponsePlot& plot, QPointF at)
{
    if (!pointerDown_ || dragIndex_ < 0)
        return std::nullopt;
    // With the marker at 100 and gripped 5 pixels in, a pointer at 112 gives a step of 112 - 100 -
    // 5 = 7, and the marker goes to 107.
    Cursor& c = cursors_[size_t(dragIndex_)];
    // The pointer's place inside the marker against where it was pressed: the marker follows.
    dragLeft_ += float(at.x() - c.Left) - pressX_;
    if (HasGain(dragBandType_))
        dragTop_ += float(at.y() - c.Top) - pressY_;
    const float h = CursorHalfSize;
    // The half-size offset lets the centre, not the corner, reach the grid's edges. The gain
    // limits come after the grid's height, so they win when zoom or shift puts the two in
    // conflict.
    dragTop_ = std::max(dragTop_, -h);
    dragTop_ = std::min(dragTop_, float(plot.GridHeight()) - h);
    dragTop_ = std::max(dragTop_, dragTopLimit_ - h);
    dragTop_ = std::min(dragTop_, dragBottomLimit_ - h);
    dragLeft_ = std::max(dragLeft_, -h);
    dragLeft_ = std::min(dragLeft_, float(plot.GridWidth()) - h);
    c.Top = dragTop_;
    c.Left = dragLeft_;
    ComputeReadout(plot);
    // Rounding down to the half-dB step can pass the limit: a centre read as -15.1 dB becomes
    // -15.5, which would give a code below 0.
    readoutGain_ = std::clamp(readoutGain_, -kGainLimit, kGainLimit);
    readout_ = QStringLiteral("Freq=") + NumberText::Format(readoutFreq_) + QStringLiteral("Hz; Gain=")
               + NumberText::Format(readoutGain_) + QStringLiteral("dB");
    dragMoved_ = true;
    // The inverse of BandOf's decoding: -3.5 dB becomes code 23, and the clamp above keeps codes
    // within 0..60.
    last_ = {int16_t(dragIndex_), int16_t(PlotScale::PixelRound(readoutFreq_)),
             int16_t(PlotScale::PixelRound(2 * readoutGain_ + 30))};
    eventSent_ = true;
    return last_;
}

std::optional<PeqCursors::PeqEvent> PeqCursors::Release()
{
    pointerDown_ = false;
    readout_.clear();
    dragIndex_ = -1;
    // No Move came after the press, so there is nothing to repeat and the band stays untouched.
    if (!eventSent_)
        return std::nullopt;
    eventSent_ = false;
    dragMoved_ = false;
    return last_;
}

namespace PeqCursorEdit {

bool ReceivePeqFromPlot(int16_t index, int16_t freq, int16_t gainCode)
{
    // The edit goes to the device selected in the editor, which is looked up here and not taken
    // from the plot.
    const int16_t d = ModDevice::EditorDevice;
    if (!ParamDeps::ValidSlot(d) || index < 0 || index >= PeqCursors::Count)
        return false;
    const int16_t c = ModDevice::EditorChannel[size_t(d)];
    const bool input = index < PeqCursors::FirstOutput;
    if (c < 0 || c > 15 || input != (c < 8))
        return false;
    // The same lock rule as the band's own controls: a locked band is neither stored nor sent.
    if (input ? ModFunc::PeqBandGroupOwned(d, c, index) : PeqCursors::OutputPeqLocked(d))
        return false;
    const int side = input ? 0 : 1;
    const int ch = input ? c : c - 8;
    const int b = input ? index : index - PeqCursors::FirstOutput;
    auto field = [&](PeqField f) { return ParamDeps::P(d, ParamDeps::PeqOffset(f, side, ch, b)); };
    // A negative frequency becomes 0; 1000 Hz splits into bytes 3 and 232. Type, Q and the bypass
    // bit are read back from the band, so a drag changes only frequency and gain.
    const auto hz = uint16_t(std::clamp<int>(freq, 0, 65535));
    // The channel window's band load, as for the band's own fields: stored (the marker's
    // frequency within the band's range), sent (command 9), linked channels, curve, plot, the
    // output's preset marked.
    ModFunc::WritePeqBand(d, index, c,
                          {field(PeqField::Type), uint8_t(hz >> 8), uint8_t(hz & 0xFF), field(PeqField::Q),
                           uint8_t((field(PeqField::Gain) & 0x80) | (gainCode & 127))},
                          true);
    PeqEditor::PEQLoaded(d, index, c);
    return true;
}

} // namespace PeqCursorEdit
