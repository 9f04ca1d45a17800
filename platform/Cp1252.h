// Texts kept in fixed-length fields and binary records (device names, program names, speaker
// names, names inside records) are one byte per character in Windows-1252, the code page the
// amplifiers and the stored files use. A character outside it becomes '?'.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

namespace Cp1252 {

uint8_t ToByte(QChar c);          // '?' for a character the code page lacks
QChar FromByte(uint8_t b);        // the five unassigned bytes map to their C1 control code

QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);
QString Decode(const uint8_t* bytes, int count);

// A fixed-length field's text without its padding: leading and trailing spaces removed
// (spaces only; other characters belong to the text).
QString TrimBlanks(const QString& text);

// A text from a field as it is shown to the user: control characters (C0, DEL and C1), which a
// field may carry as the amplifier or a file holds them, left out. The field keeps them.
QString Shown(const QString& text);

} // namespace Cp1252
