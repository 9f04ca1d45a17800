// The stored form of a DeviceConnRecord, as session and project files and the equalizer
// snapshot hold it: little-endian, members in order without gaps (the 16-bit words, the
// three texts as a 16-bit length and that many Windows-1252 bytes, the three status bytes,
// the two slots and the two window words). Written and read here only.
#pragma once

#include "amp/DeviceConnRecord.h"

#include <QDataStream>

namespace DeviceConnRecordIO {

void Write(QDataStream& out, const DeviceConnRecord& record);
// False (and record untouched) when the stream ends early or a text length is negative.
bool Read(QDataStream& in, DeviceConnRecord& record);

} // namespace DeviceConnRecordIO
