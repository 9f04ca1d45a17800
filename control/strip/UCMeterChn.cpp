/*
 * Builds a fixed set of lamps and captions in the constructor and afterwards addresses them only
 * by index. The order of the AddLamp and AddCaption calls therefore has to match the index
 * constants in the header. Captions change with the channel type and the scale, lamps with each
 * level reading; a reading names the column it belongs to and leaves the other two columns as they
 * were.
 */
#include "control/strip/UCMeterChn.h"

#include "control/strip/MeterLamps.h"

namespace {

// The design's empty left margin (390 twips) is left out, so the meter fits the page's narrow
// meter frame; every position below is the design's less that margin.
constexpr double ColumnLeft[3] = {0, 360, 720};
constexpr double CaptionLeft = 1050;
constexpr double Width = 1410;
constexpr double Height = 2775;
constexpr double LampTop = 360;
constexpr double Pitch = 150;

} // namespace

UCMeterChn::UCMeterChn(QWidget* parent) : UCLampMeter(Width, Height, parent)
{
    // Limit and over come first, as lamps 0 and 1, above the third column; the columns follow,
    // each from top to bottom.
    AddLamp(ColumnLeft[2], 0);
    AddLamp(ColumnLeft[2], Pitch);
    for (double left : ColumnLeft)
        for (int k = 0; k < MeterLamps::Lamps; ++k)
            AddLamp(left, LampTop + Pitch * k);
    AddCaption(CaptionLeft, 0, 360, Pitch, Qt::AlignLeft);
    AddCaption(CaptionLeft, Pitch, 360, Pitch, Qt::AlignLeft);
    for (int k = 0; k < MeterLamps::Lamps; ++k)
        AddCaption(CaptionLeft, LampTop + Pitch * k, 240, Pitch, Qt::AlignLeft);
    // The unit becomes caption 15 and the tap points 16 to 18, although the tap captions stand
    // higher (2370) than the unit (2580).
    AddCaption(0, 2580, CaptionLeft, 195, Qt::AlignHCenter);
    for (double left : ColumnLeft)
        AddCaption(left, 2370, 255, 255, Qt::AlignHCenter);
    // Covers the third column's lamps: the last one starts at 360 + 12 * 150 = 2160, and the
    // notice reaches down to 2325.
    SetNotice(ColumnLeft[2], LampTop, 255, 1965, 12);
}

void UCMeterChn::ChangeLabelMeterType(int channel)
{
    const auto taps = MeterLamps::TapCaptions(channel);
    // Without captions for this channel the previous ones stay.
    if (!taps)
        return;
    for (int c = 0; c < 3; ++c)
        SetCaption(FirstTap + c, taps->taps[size_t(c)]);
    SetCaption(0, taps->limit);
    SetCaption(1, taps->over);
}

void UCMeterChn::SetLabelScale(int code, int16_t device, int)
{
    const auto scale = MeterLamps::ScaleCaptions(code, device);
    if (!scale)
        return;
    for (int k = 0; k < MeterLamps::Lamps; ++k) {
        PlaceCaption(2 + k, CaptionLeft, scale->captionWidth, Qt::AlignLeft);
        SetCaption(2 + k, scale->values[size_t(k)]);
    }
    SetCaption(UnitCaption, scale->unitChannel);
}

void UCMeterChn::GestVuMeterLev(int16_t device, int channel, int column, int level, int over, int limit)
{
    // Checked before any lamp is set, so a wrong column leaves the shared limit and over lamps
    // alone too.
    if (column < 0 || column > 2)
        return;
    // These two lamps belong to all three columns: the latest call decides, whichever column it
    // was for.
    SetLamp(LimitLamp, limit != 0 ? MeterLamps::Yellow : MeterLamps::Off);
    SetLamp(OverLamp, over != 0 ? MeterLamps::Red : MeterLamps::Off);
    const MeterLamps::Colours shown = MeterLamps::Reading(MeterLamps::LitColours(device, channel), level);
    // Column 1, for example, starts at lamp 2 + 13 = 15.
    for (int k = 0; k < MeterLamps::Lamps; ++k)
        SetLamp(FirstColumnLamp + MeterLamps::Lamps * column + k, shown[size_t(k)]);
}

void UCMeterChn::NoLoadInfoMeter(bool show) { ShowNotice(show); }
