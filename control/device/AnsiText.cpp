/*
 * Converts text to and from one byte per character and trims the spaces around a name. Bytes
 * 0x80..0x9F go through a table, while for all others the byte equals the character code.
 */
#include "control/device/AnsiText.h"

#include <array>

namespace AnsiText {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five codes it leaves undefined (kept as C1 controls).
constexpr std::array<char16_t, 32> High{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char16_t Decode(uint8_t b)
{
    if (b >= 0x80 && b <= 0x9F && High[b - 0x80])
        return High[b - 0x80];
    return char16_t(b);
}

uint8_t Encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return uint8_t(c);
    // A table entry of 0 cannot match, since character 0 has already returned above. The euro
    // sign, 0x20AC, is found at index 0 and becomes 0x80.
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c)
            return uint8_t(0x80 + i);
    // Counterpart of the fallback in Decode: 0x81 has no table entry and passes unchanged both
    // ways.
    if (c >= 0x80 && c <= 0x9F && !High[c - 0x80])
        return uint8_t(c);
    return '?';
}

} // namespace

QByteArray FromText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // The loop runs over UTF-16 units, so a character stored as a surrogate pair becomes two
    // question marks.
    for (QChar c : text)
        out.append(char(Encode(c.unicode())));
    return out;
}

QString ToText(const uint8_t* bytes, int count)
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(QChar(Decode(bytes[i])));
    return out;
}

QString TrimBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    qsizetype begin = 0;
    while (begin < end && text[begin] == u' ')
        ++begin;
    return text.mid(begin, end - begin);
}

} // namespace AnsiText
