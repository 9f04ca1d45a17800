// Texts in fixed-length fields of the amplifier's blocks and of our records: one byte per
// character, Windows-1252; a character outside it is stored as "?".
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace AnsiText {

QByteArray FromText(const QString& text);
QString ToText(const uint8_t* bytes, int count);
inline QString ToText(const QByteArray& bytes) { return ToText(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size())); }
// Trailing, then leading spaces removed (spaces only: other characters are the name's own).
QString TrimBlanks(const QString& text);

} // namespace AnsiText
