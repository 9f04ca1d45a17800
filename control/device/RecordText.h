// A text inside our stored records (session and project files, the equalizer snapshot): a
// 16-bit little-endian length followed by that many Windows-1252 bytes, no terminator.
#pragma once

#include <QDataStream>
#include <QString>
#include <cstdint>

namespace RecordText {

void Write(QDataStream& out, const QString& text);
// False when the stream ends early or the length is negative or above maxBytes.
bool Read(QDataStream& in, QString& text, int maxBytes = INT16_MAX);

} // namespace RecordText
