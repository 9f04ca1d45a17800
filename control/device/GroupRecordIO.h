// The stored form of a GroupRecord in the session and project files, and the group windows'
// places kept beside each record. After the name (a text) a record takes 16,466 bytes: the
// used and editor flags, the two window handles, the 66-byte group parameter block, membership
// by device and channel, membership by channel slot, the list rows, the filter count, the
// filter-to-band map, the out-of-step marks and the meter tap. Membership by device and channel
// says what membership by slot says; it is written from the slots and skipped on reading.
#pragma once

#include "control/groups/ModGroup.h"

#include <QDataStream>
#include <array>

namespace GroupRecordIO {

constexpr int BytesAfterName = 16466;
// Longer names than a group name box takes are no group record.
constexpr int MaxNameBytes = 255;

void Write(QDataStream& out, const GroupRecord& record);
// The window state is not carried over: EditorOpen 0, both handles 255. A record read from a
// file is checked before anything indexes with it (Validate). False (record untouched) when the
// stream ends early or the name length is negative or longer than MaxNameBytes.
bool Read(QDataStream& in, GroupRecord& record);

// Brings every field of a record to what this program writes: flags -1 / 0, the filter count
// 0..12, bands 0..11 or none, list rows 0..n-1 for the members and none for the rest, meter tap
// 0..2, mute 0..2, EQ bypass 0 / 1, filter types, Q and gain codes and frequencies within their
// codes, the group delay within 300 ms and 95 steps. Returns the number of fields it changed.
int Validate(GroupRecord& record);

} // namespace GroupRecordIO
