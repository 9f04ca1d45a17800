/*
 * Holds one input's loudness filter as small integer codes and turns user edits and stored bytes
 * into each other. Upload fills the fields, the edit methods change one field at a time within its
 * limits, and Values packs the result again. An edit that returns false has left the state as it
 * was, so a caller can skip storing. In the frequency methods band 0 is the low band and any other
 * value the high one, while the boosts index a two-entry array, so a band must be 0 or 1. The
 * LoudnessShow switches at the end are separate state shared by all strips.
 */
#include "control/strip/LoudnessStrip.h"

#include "control/device/ModCommon.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

void LoudnessStrip::Upload(int a, int b, int release, int threshold, int lowFreq, int highFreq)
{
    release_ = release;
    // Bit 7 of a is the off flag, so it is masked away before the clamp: a = 178 gives boost 50
    // and off 1, and Values packs 128 + 50 = 178 again.
    boost_ = {std::clamp(a & 0x7F, 0, 100), std::clamp(b, 0, 100)};
    off_ = (a >> 7) & 1;
    threshold_ = std::clamp(threshold, 0, 18);
    // A stored code 0 stands for the defaults, 100 Hz and 3 kHz.
    lowFreq_ = lowFreq == 0 ? 6 : lowFreq;
    highFreq_ = highFreq == 0 ? 2 : highFreq;
}

std::array<int, 6> LoudnessStrip::Values() const
{
    return {128 * off_ + boost_[0], boost_[1], release_, threshold_, lowFreq_, highFreq_};
}

bool LoudnessStrip::ToggleOn()
{
    off_ = 1 - off_;
    return true;
}

bool LoudnessStrip::ReleaseClicked(int button)
{
    static constexpr int Codes[3] = {Slow, Mid, Fast};
    // Clicking the release already in force counts as no change, so nothing is reported for it.
    if (button < 0 || button > 2 || release_ == Codes[button])
        return false;
    release_ = Codes[button];
    return true;
}

bool LoudnessStrip::SetPosition(int band, int position)
{
    // The scale is inverted: position 1, the top, is boost 100 (10 dB) and position 101 is boost
    // 0.
    const int boost = FaderMax - std::clamp(position, 1, FaderMax);
    if (boost == boost_[size_t(band)])
        return false;
    boost_[size_t(band)] = boost;
    return true;
}

int LoudnessStrip::PositionAt(double thumbTop) const
{
    const double top = std::clamp(thumbTop, ThumbTop, ThumbTop + ThumbTravel);
    // The travel maps onto 100 steps and the fraction is cut: a thumb at 982.5 is halfway, 50 + 1
    // = position 51.
    return int((top - ThumbTop) / ThumbTravel * (FaderMax - 1)) + 1;
}

std::optional<int> LoudnessStrip::TypedPosition(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (!NumberText::IsNumber(trimmed))
        return std::nullopt;
    // Out-of-range numbers are pulled to 0 or 10 dB rather than refused. Text that is no number
    // has already returned nothing.
    const double value = std::clamp(NumberText::Parse(trimmed), 0.0, 10.0);
    // The nearest tenth, a tie to the lower one.
    const double tenths = std::round(value * 1e6) / 1e5;
    const double lower = std::floor(tenths);
    // Typing 3.25 gives 32.5 tenths, which stays at 32 and returns position 69; 3.26 goes up to
    // 33, position 68.
    const int index = int(tenths - lower > 0.5 ? lower + 1 : lower);
    return FaderMax - std::clamp(index, 0, 100);
}

int16_t LoudnessStrip::FilterKey(int16_t key)
{
    if (key == '.' || key == ',')
        return int16_t(NumberText::Separator().unicode());
    if ((key >= '0' && key <= '9') || key == 13 || key == 8 || key == '-' || key == '+' || key == 3 || key == 22 ||
        key == 24 || key == 26)
        return key;
    return 0;
}

bool LoudnessStrip::FrequencyChosen(int band, int item)
{
    int& code = band == 0 ? lowFreq_ : highFreq_;
    const int last = band == 0 ? 8 : 4;
    // Code 0 cannot be chosen, because Upload reads it as the default. The low band takes 1..8 (50
    // to 120 Hz), the high band 1..4 (2.5 to 4 kHz).
    if (item < 1 || item > last || code == item)
        return false;
    code = item;
    return true;
}

bool LoudnessStrip::ThresholdSpun(int value, bool raisedGain)
{
    // Without raised gain a spin to 15 is held at 12; with it 15 stands, up to 18.
    const int held = std::clamp(raisedGain ? value : std::min(value, 12), 0, 18);
    if (held == threshold_)
        return false;
    threshold_ = held;
    return true;
}

QString LoudnessStrip::BoostText(int band) const { return NumberText::Format(boost_[size_t(band)] * 0.1, 1); }

QString LoudnessStrip::FrequencyCaption(int band) const
{
    if (band == 0)
        return QStringLiteral("%1 Hz").arg(40 + 10 * lowFreq_);
    return NumberText::Format(2.0 + 0.5 * highFreq_, 1) + QStringLiteral(" kHz");
}

QString LoudnessStrip::MinThresholdText(bool raisedGain) const
{
    // Upload accepts thresholds up to 18 whatever the gain, so without raised gain a stored value
    // above 12 is shown as if it were 12: 12 + 2 = 14.
    return QStringLiteral("%1 dBu").arg(raisedGain || threshold_ <= 12 ? threshold_ + 2 : 14);
}

QString LoudnessStrip::MaxThresholdText(bool raisedGain) const
{
    return QStringLiteral("%1 dBu").arg(raisedGain || threshold_ <= 12 ? threshold_ - 14 : -2);
}

PopupMenuItems LoudnessStrip::FrequencyMenu(int band) const
{
    const int count = band == 0 ? 9 : 5;
    PopupMenuItems menu(count);
    for (int i = 0; i < count; ++i) {
        menu.items[size_t(i)].caption = band == 0 ? QStringLiteral("%1 Hz").arg(40 + 10 * i)
                                                  : NumberText::Format(2.0 + 0.5 * i, 1) + QStringLiteral(" kHz");
        menu.items[size_t(i)].checked = i == Frequency(band);
    }
    // Item 0 stays in the list, hidden, so that an item's index equals its frequency code and can
    // go straight to FrequencyChosen.
    menu.items[0].visible = false;
    return menu;
}

std::optional<int> LoudnessStrip::BoostLineTop(int level)
{
    const double boost = std::min(level, 20) / 2.0;
    if (boost <= 0)
        return std::nullopt;
    // Tops count downwards, so more boost means a smaller value: level 20 is 10 dB and gives 2505
    // - 1365 = 1140.
    return int(ModCommon::RoundHalfEven(LineBottom - boost / 10 * ThumbTravel));
}

namespace LoudnessShow {

namespace {
bool Valid(int16_t device, int input) { return device >= 0 && device < DeviceLink::Slots && input >= 0 && input < 4; }
} // namespace

bool IsShown(int16_t device, int input) { return Valid(device, input) && Shown[size_t(device)][size_t(input)]; }

void Toggle(int16_t device, int input)
{
    if (Valid(device, input))
        Shown[size_t(device)][size_t(input)] = !Shown[size_t(device)][size_t(input)];
}

void Reset() { Shown = {}; }

} // namespace LoudnessShow

QTA_MODULE_RESET(LoudnessShow);
