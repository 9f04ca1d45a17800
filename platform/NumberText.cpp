/*
 * Parse takes either separator whatever the locale: IsNumber vets the text, then a comma becomes a
 * point for Qt's conversion. Both Format overloads work with a point throughout and swap in the
 * comma last. DecimalCommaFlag is the only state they share, so numbers show a point until
 * DetectDecimalComma has run.
 */
#include "platform/NumberText.h"

#include "platform/ModuleState.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace NumberText {

void Reset()
{
    DecimalCommaFlag = 0;
}

int32_t DetectDecimalComma()
{
    DecimalCommaFlag = QLocale::system().decimalPoint() != QLatin1String(".") ? 1 : 0;
    return DecimalCommaFlag;
}

QChar Separator()
{
    return DecimalCommaFlag == 1 ? QChar(',') : QChar('.');
}

bool IsNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    bool digit = false;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator)
            separator = true;
        else
            return false;
    }
    return digit;
}

double Parse(const QString& text, bool* ok)
{
    const bool number = IsNumber(text);
    double value = 0.0;
    if (number) {
        QString plain = text.trimmed();
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        value = plain.toDouble();
    }
    if (ok)
        *ok = number;
    return value;
}

QString Format(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // Plain notation for very small or large values: round to 15 significant digits
        // first, then write without exponent and drop trailing zeros.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        // For 0.00001234 the exponent is -5, giving 19 decimals, and trimming leaves "0.00001234".
        // From 1e15 up this is 0.
        const int decimals = std::max(0, 14 - exponent);
        text = QString::number(value, 'f', decimals);
        // Without a point the trailing zeros belong to the whole number: 1e20 must keep them.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    if (DecimalCommaFlag == 1)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString Format(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', std::clamp(decimals, 0, 15));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // -0.04 at one decimal becomes "-0.0", which the trimming above turns into "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    if (DecimalCommaFlag == 1)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace NumberText

QTA_MODULE_RESET(NumberText);
