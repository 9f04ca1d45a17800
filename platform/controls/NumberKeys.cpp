#include "platform/controls/NumberKeys.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace NumberKeys {

namespace {

bool IsDecimalSign(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(','); }

} // namespace

int16_t Filter(QString& text, int selectionStart, int selectionLength, int16_t& keyAscii, Options options)
{
    const int16_t key = keyAscii;
    const auto is = [key](char c) { return key == int16_t(c); };
    // A key typed over a selection replaces it: "-5" selected whole takes a new "-".
    QString kept = text;
    kept.remove(selectionStart, selectionLength);

    if (key == KeyBackspace || key == 3 || key == 22 || key == 24 || key == 26 || (key >= '0' && key <= '9'))
        return 0;
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        if (options.numbersOnly)
            keyAscii = 0;
        return 0;
    }
    if (is('-')) {
        if (options.numbersOnly && (!options.minus || kept.contains(QLatin1Char('-')) || selectionStart >= 1))
            keyAscii = 0;
        return 0;
    }
    if (is('.') || is(',')) {
        // Either character is a separator already, whatever the locale's one is.
        if (!options.decimals || std::any_of(kept.cbegin(), kept.cend(), IsDecimalSign))
            keyAscii = 0;
        else
            keyAscii = int16_t(NumberText::Separator().unicode());
        return 0;
    }
    if (key == KeyEnter) {
        // A ratio shown as 1:4 or 4:1 is typed back as its number.
        if (text.startsWith(QLatin1String("1:")))
            text = text.mid(2);
        const qsizetype ratio = text.indexOf(QLatin1String(":1"));
        if (ratio >= 0)
            text.truncate(ratio);
        return 1;
    }
    keyAscii = 0;
    return 0;
}

} // namespace NumberKeys
