/*
 * Converts numbers to text and back; DetectCommaDecimal sets the shared separator flag, while
 * ParseNumber works without it.
 */
#include "amp/ModCountry.h"

#include "platform/ModuleState.h"

#include <QLocale>
#include <cmath>

namespace ModCountry {

QString GetLocaleString(int32_t locale, int32_t item)
{
    // Only the user's default locale is ever asked for.
    const QLocale loc = QLocale::system();
    Q_UNUSED(locale);
    switch (item) {
    case LocaleDecimalSeparator:
        return loc.decimalPoint();
    case LocaleThousandSeparator:
        return loc.groupSeparator();
    default:
        return QString();
    }
}

void DetectCommaDecimal()
{
    // A separator that is neither point nor comma also sets the flag, so it is shown as a comma.
    CommaDecimal = GetLocaleString(0, LocaleDecimalSeparator) != QLatin1String(".") ? 1 : 0;
}

QChar DecimalSeparator()
{
    return CommaDecimal == 1 ? QChar(',') : QChar('.');
}

QString FormatNumber(double value)
{
    return NumberText::Format(value);
}

QString FormatNumber(double value, int decimals)
{
    return NumberText::Format(value, decimals);
}

double ParseNumber(const QString& text, bool* ok)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool parsed = false;
    double value = plain.toDouble(&parsed);
    if (!parsed || !std::isfinite(value)) {
        parsed = false;
        value = 0.0;
    }
    if (ok)
        *ok = parsed;
    return value;
}

void Reset()
{
    CommaDecimal = 0;
}

} // namespace ModCountry

QTA_MODULE_RESET(ModCountry);
