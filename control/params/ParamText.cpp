/*
 * Converts between numbers and the texts a user sees or types, and rounds independently of the
 * thread's current rounding mode.
 */
#include "control/params/ParamText.h"

#include <QLocale>
#include <cfenv>
#include <cmath>

namespace ParamText {

double RoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The caller's rounding mode is put back afterwards. With 0.125 and 2 decimals, 12.5 becomes
    // 12 and the result is 0.12.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * scale) / scale;
    std::fesetround(previous);
    return r;
}

QString Number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    if (value == 0)
        value = 0;   // no "-0"
    QString text = QString::number(value, 'g', 15);
    // Very small or large values come out with an exponent; 0.00001 is rewritten from "1e-05" as
    // plain digits.
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 15);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    const QChar separator = QLocale().decimalPoint().at(0);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

bool Parse(const QString& text, double& value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    // Written only on success, so a failed parse leaves the caller's value alone.
    value = v;
    return true;
}

} // namespace ParamText
