// The pieces of our stored records (session and project files, the equalizer snapshot): a
// text is a 16-bit little-endian length followed by that many Windows-1252 bytes, no
// terminator; a fixed array of 16-bit numbers is its elements in order.
#pragma once

#include <QDataStream>
#include <QString>
#include <array>
#include <cstdint>

namespace RecordText {

void Write(QDataStream& out, const QString& text);
// False when the stream ends early or the length is negative or above maxBytes.
bool Read(QDataStream& in, QString& text, int maxBytes = INT16_MAX);

template <size_t N>
void WriteInts(QDataStream& out, const std::array<int16_t, N>& values)
{
    for (int16_t v : values)
        out << v;
}

template <size_t N>
void ReadInts(QDataStream& in, std::array<int16_t, N>& values)
{
    for (int16_t& v : values)
        in >> v;
}

} // namespace RecordText
