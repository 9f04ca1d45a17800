/*
 * Converts between QString and single-byte text through one table for bytes 0x80 to 0x9F; every
 * other byte equals its code point. Encode and both Decode overloads go one UTF-16 unit at a time
 * through ToByte and FromByte, so lengths match and any byte sequence survives Decode followed by
 * Encode. Shown and TrimBlanks return changed copies of text already decoded.
 */
#include "platform/Cp1252.h"

#include <array>

namespace Cp1252 {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr std::array<char16_t, 32> HighRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

uint8_t ToByte(QChar c)
{
    const char16_t u = c.unicode();
    // Past this test u is at least 0x80, which keeps the index u - 0x80 below from going negative.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<uint8_t>(u);
    // The unassigned bytes read as their C1 codes; take those back so every byte survives.
    if (u < 0xA0 && HighRange[u - 0x80] == 0)
        return static_cast<uint8_t>(u);
    // U+20AC matches entry 0 and gives 0x80. U+0080 also gets here, as its byte is assigned, and
    // ends as '?'.
    for (int i = 0; i < int(HighRange.size()); ++i) {
        if (HighRange[i] != 0 && HighRange[i] == u)
            return static_cast<uint8_t>(0x80 + i);
    }
    return '?';
}

QChar FromByte(uint8_t b)
{
    if (b >= 0x80 && b < 0xA0 && HighRange[b - 0x80] != 0)
        return QChar(HighRange[b - 0x80]);
    return QChar(char16_t(b));
}

QByteArray Encode(const QString& text)
{
    QByteArray out(text.size(), '\0');
    // A character stored as a surrogate pair is two QChars and becomes two question marks.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(ToByte(text.at(i)));
    return out;
}

QString Decode(const uint8_t* bytes, int count)
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(FromByte(bytes[i]));
    return out;
}

QString Decode(const QByteArray& bytes)
{
    return Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
}

QString Shown(const QString& text)
{
    QString shown = text;
    shown.removeIf([](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); });
    return shown;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    // For a text of two spaces first has already reached last, so this loop does not run and the
    // result is empty.
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace Cp1252
