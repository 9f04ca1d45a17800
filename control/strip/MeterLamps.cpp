/*
 * Works out lamp colours and captions for 13-lamp level meters and keeps no changing state.
 * LitColours gives the colours a column has when fully lit, and Reading darkens its upper lamps
 * according to UnlitCount. ScaleCaptions uses fixed texts for inputs; for outputs it turns the
 * device's dBu marks into text through OutputCaption and WattCaption. Lamp arrays run from the top
 * lamp down throughout.
 */
#include "control/strip/MeterLamps.h"

#include "control/device/ModCommon.h"
#include "control/programs/ModFuncPrograms.h"
#include "platform/NumberText.h"

#include <cmath>

namespace MeterLamps {

int UnlitCount(int level)
{
    int unlit = 0;
    // The bound is tested first, so a level below -36 stops at 13 without reading past the table.
    // The search relies on Thresholds falling steadily: level 1 fails 12, 9, 6 and 3, then reaches
    // 0, giving 4.
    while (unlit < Lamps && level < Thresholds[size_t(unlit)])
        ++unlit;
    return unlit;
}

Colours LitColours(int16_t device, int channel)
{
    Colours lit;
    lit.fill(Green);
    if (channel < 8) {
        lit[0] = Orange;
        return lit;
    }
    const ModCommon::MeterMarks scale = ModCommon::MeterScale(device);
    const int16_t orangeFrom = ModFunc::MeterTopLevelLow(device);
    // A mark equal to the orange threshold is already orange.
    for (int k = 0; k < Lamps; ++k)
        lit[size_t(k)] = scale[size_t(k)] < orangeFrom ? Green : Orange;
    return lit;
}

Colours Reading(const Colours& lit, int level)
{
    // Working on a copy leaves lit reusable for the next reading.
    Colours shown = lit;
    const int unlit = UnlitCount(level);
    for (int k = 0; k < unlit; ++k)
        shown[size_t(k)] = Off;
    return shown;
}

QString WattCaption(double w)
{
    if (w > 9999) {
        // "12.3K": the thousands and their first decimal, cut rather than rounded.
        const double k = w / 1000;
        const int whole = int(std::floor(k));
        // The small addition makes up for binary fractions: 12700 W leaves 0.6999... after the
        // whole part, which would otherwise be cut to "12.6K".
        const int tenth = int(std::floor((k - whole) * 10 + 1e-9));
        return QString::number(whole) + QLatin1Char('.') + QString::number(tenth) + QLatin1Char('K');
    }
    return NumberText::Format(w);
}

QString OutputCaption(int code, int x)
{
    switch (code) {
    case 2: return NumberText::Format(ModCommon::DbuToVolt(x), 1);
    case 3: return WattCaption(ModCommon::DbuToWatt4Ohm(x));
    case 4: return WattCaption(ModCommon::DbuToWatt8Ohm(x));
    case 6: return WattCaption(ModCommon::DbuToWatt2Ohm(x));
    // Code 5 lands here. Negative numbers bring their own minus sign, so only positive ones need a
    // sign added.
    default: return x > 0 ? QStringLiteral("+%1").arg(x) : x < 0 ? QString::number(x) : QStringLiteral("  0");
    }
}

std::optional<Scale> ScaleCaptions(int code, int16_t device)
{
    // Input0 spells out Thresholds itself, and Input1 the same thresholds plus 6: the top lamp
    // lights at 12 and reads "+18", the bottom one at -36 and reads "-30". Changing Thresholds
    // means changing both lists.
    static const std::array<QString, Lamps> Input0{
        QStringLiteral("+12"), QStringLiteral("+ 9"), QStringLiteral("+ 6"), QStringLiteral("+ 3"), QStringLiteral("   0"),
        QStringLiteral("- 3"), QStringLiteral("- 6"), QStringLiteral("- 9"), QStringLiteral("-12"), QStringLiteral("-18"),
        QStringLiteral("-24"), QStringLiteral("-30"), QStringLiteral("-36")};
    // The raised input scale has no "- 9" mark: it steps from -6 to -12.
    static const std::array<QString, Lamps> Input1{
        QStringLiteral("+18"), QStringLiteral("+15"), QStringLiteral("+12"), QStringLiteral("+ 9"), QStringLiteral("+ 6"),
        QStringLiteral("+ 3"), QStringLiteral("   0"), QStringLiteral("- 3"), QStringLiteral("- 6"), QStringLiteral("-12"),
        QStringLiteral("-18"), QStringLiteral("-24"), QStringLiteral("-30")};
    if (code < 0 || code > 6)
        return std::nullopt;
    Scale s;
    s.over = QStringLiteral("Over");
    if (code <= 1) {
        s.limit = QStringLiteral("Comp");
        s.values = code == 0 ? Input0 : Input1;
        s.unit = s.unitChannel = QStringLiteral("dBu");
        return s;
    }
    s.limit = QStringLiteral("Limit");
    const ModCommon::MeterMarks scale = ModCommon::MeterScale(device);
    const int16_t top = ModFunc::MeterTopLevel(device);
    for (int k = 0; k < Lamps; ++k) {
        const int x = scale[size_t(k)];
        // Marks above the device's top level are dashed out; one equal to it still gets its
        // caption.
        s.values[size_t(k)] = x > top ? QStringLiteral("---") : OutputCaption(code, x);
    }
    switch (code) {
    case 2:
        s.captionWidth = 330;
        s.unit = s.unitChannel = QStringLiteral("Vrms");
        break;
    case 5:
        s.unit = s.unitChannel = QStringLiteral("dBu");
        break;
    // Only codes 3, 4 and 6 get here, so the last choice, "2", belongs to code 6.
    default: {
        const QString ohm = code == 3 ? QStringLiteral("4") : code == 4 ? QStringLiteral("8") : QStringLiteral("2");
        s.captionWidth = 360;
        s.unit = QStringLiteral("W @%1Ohm").arg(ohm);
        s.unitChannel = QStringLiteral("Watt @%1Ohm").arg(ohm);
        break;
    }
    }
    return s;
}

std::optional<Taps> TapCaptions(int channel)
{
    // Checked before the split at 8, which would otherwise take a negative channel for an input.
    if (channel < 0 || channel > 15)
        return std::nullopt;
    if (channel < 8)
        return Taps{{QStringLiteral("BG"), QStringLiteral("BC"), QStringLiteral("AC")}, QStringLiteral("Comp"),
                    QStringLiteral("Over")};
    return Taps{{QStringLiteral("BG"), QStringLiteral("BC"), QStringLiteral("AP")}, QStringLiteral("Limit"),
                QStringLiteral("Over")};
}

} // namespace MeterLamps
