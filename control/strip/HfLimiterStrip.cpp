/*
 * Converts between slider position, level in dBu, thumb place and release code for one limiter
 * strip. The table is not stored: Entry computes it from top_ and n_, rising with its index, while
 * positions count down from the top, so position and index always add up to Max(). SetModel picks
 * the table and has to come before anything that clamps to Max().
 */
#include "control/strip/HfLimiterStrip.h"

#include "control/device/ModCommon.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

HfLimiterStrip::HfLimiterStrip() = default;

void HfLimiterStrip::SetModel(int model)
{
    switch (model) {
    case 32: case 38: case 39: case 40: case 41: top_ = 46.0, n_ = 250; break;
    case 33: case 37: top_ = 40.0, n_ = 260; break;
    case 34: case 35: top_ = 44.0, n_ = 250; break;
    case 36: top_ = 42.0, n_ = 260; break;
    default: break;
    }
    position_ = std::clamp(position_, 1, Max());
}

void HfLimiterStrip::Upload(int code, int release, int model)
{
    SetModel(model);
    // Codes start at 0 and positions at 1; a code beyond the table lands on its lowest level.
    position_ = std::clamp(code + 1, 1, Max());
    release_ = release;
}

double HfLimiterStrip::Level() const { return ModCommon::RoundDecimals(Entry(Max() - position_), 1); }

double HfLimiterStrip::ThumbAt() const { return ThumbTop + ThumbTravel * (position_ - 1) / (Max() - 1); }

bool HfLimiterStrip::SetPosition(int position)
{
    const int p = std::clamp(position, 1, Max());
    if (p == position_)
        return false;
    position_ = p;
    return true;
}

int HfLimiterStrip::PositionAt(double thumbTop) const
{
    const double top = std::clamp(thumbTop, ThumbTop, ThumbTop + ThumbTravel);
    // The fraction is cut off, so a thumb between two positions gives the upper one, which is the
    // higher level.
    return int((top - ThumbTop) / ThumbTravel * (Max() - 1)) + 1;
}

std::optional<int> HfLimiterStrip::TypedPosition(const QString& text) const
{
    if (!NumberText::IsNumber(text))
        return std::nullopt;
    // With top 44.0 and 250 steps, typing 30.0 gives 300 tenths, matches entry 110 and returns
    // position 251 - 110 = 141. Typing 30.05 lies midway between entries 110 and 111 and takes the
    // lower, 110.
    const double value = std::clamp(NumberText::Parse(text), TypedFloor, top_);
    // Entries rise with k; compared in tenths of a dB so that 30.0 is an exact match.
    const double tenths = std::round(value * 1e6) / 1e5;
    int index = n_;
    for (int k = 0; k <= n_; ++k) {
        const double entry = std::round(Entry(k) * 10);
        if (entry == tenths) {
            index = k;
            break;
        }
        if (entry > tenths) {
            const double below = k > 0 ? std::round(Entry(k - 1) * 10) : entry;
            index = (k > 0 && tenths - below <= entry - tenths) ? k - 1 : k;
            break;
        }
    }
    return Max() - index;
}

QString HfLimiterStrip::ReleaseCaption() const
{
    static const char* Names[3] = {"Mid", "Slow", "Fast"};
    return QStringLiteral("Rel: ") + QString::fromLatin1(release_ >= 0 && release_ <= 2 ? Names[release_] : "Slow");
}

int HfLimiterStrip::ReleaseOfItem(int item)
{
    static constexpr int Codes[3] = {1, 0, 2};
    return item >= 0 && item <= 2 ? Codes[item] : 0;
}

int HfLimiterStrip::CheckedItem() const
{
    switch (release_) {
    case 1: return 0;
    case 0: return 1;
    case 2: return 2;
    default: return -1;
    }
}
