/*
 * Lays out a single column of lamps with captions beside them and later updates both by index, so
 * the constructor's order of calls must follow the header's numbering. SetLabelScale rewrites the
 * captions for a scale code and device, and GestVuMeterLev turns one reading into lamp colours.
 * The two are independent: a new scale does not recolour the lamps.
 */
#include "control/strip/UCMeterLabel.h"

#include "control/strip/MeterLamps.h"

namespace {

constexpr double Width = 765;
constexpr double Height = 2475;
constexpr double CaptionLeft = 330;
constexpr double CaptionHeight = 150;
constexpr double UnitTop = 2280;
constexpr double UnitWidth = 705;

} // namespace

UCMeterLabel::UCMeterLabel(QWidget* parent) : UCLampMeter(Width, Height, parent)
{
    AddLamp(30, 30);
    AddLamp(30, 180);
    // Level lamp k and caption k + 1 share a row: lamp 1 stands at 180 + 150 = 330, as does
    // caption 2 at 150 * 2 + 30.
    for (int k = 1; k <= MeterLamps::Lamps; ++k)
        AddLamp(30, 180 + 150.0 * k);
    AddCaption(CaptionLeft, 30, 435, CaptionHeight, Qt::AlignLeft);
    AddCaption(CaptionLeft, 180, 435, CaptionHeight, Qt::AlignLeft);
    for (int i = 2; i <= 14; ++i)
        AddCaption(CaptionLeft, 150.0 * i + 30, 240, CaptionHeight, Qt::AlignLeft);
    AddCaption(0, UnitTop, UnitWidth, 195, Qt::AlignHCenter);
    SetNotice(0, 0, Width, Height, 13);
}

void UCMeterLabel::SetLabelScale(int code, int16_t device, int)
{
    const auto scale = MeterLamps::ScaleCaptions(code, device);
    // An unknown scale leaves all captions as they are.
    if (!scale)
        return;
    SetCaption(0, scale->limit);
    SetCaption(1, scale->over);
    for (int k = 0; k < MeterLamps::Lamps; ++k) {
        // The caption width comes with the scale, so each caption is placed again before its text
        // is set.
        PlaceCaption(2 + k, CaptionLeft, scale->captionWidth, Qt::AlignLeft);
        SetCaption(2 + k, scale->values[size_t(k)]);
    }
    // Volts need the meter's whole width for their unit.
    if (code == 2)
        PlaceCaption(UnitCaption, 0, Width, Qt::AlignHCenter);
    SetCaption(UnitCaption, scale->unit);
}

void UCMeterLabel::GestVuMeterLev(int16_t device, int channel, int level, int over, int limit)
{
    SetLamp(LimitLamp, limit != 0 ? MeterLamps::Yellow : MeterLamps::Off);
    SetLamp(OverLamp, over != 0 ? MeterLamps::Red : MeterLamps::Off);
    // The colours a fully lit column would have depend on device and channel; Reading then applies
    // the level to them.
    const MeterLamps::Colours shown = MeterLamps::Reading(MeterLamps::LitColours(device, channel), level);
    for (int k = 0; k < MeterLamps::Lamps; ++k)
        SetLamp(FirstLevelLamp + k, shown[size_t(k)]);
}

void UCMeterLabel::NoLoadInfoMeter(bool show) { ShowNotice(show); }
