// The stored form of a GroupRecord in the session and project files, and the group windows'
// places kept beside each record. After the name (a text) a record takes 16,466 bytes: the
// used and editor flags, the two window handles, the 66-byte group parameter block, membership
// by device and channel, membership by channel slot, the list rows, the filter count, the
// filter-to-band map, the out-of-step marks and the meter tap. The fields the group table does
// not hold yet are written as the group module derives or starts them and skipped on reading.
#pragma once

#include "control/groups/ModGroup.h"

#include <QDataStream>
#include <array>

namespace GroupRecordIO {

constexpr int BytesAfterName = 16466;

void Write(QDataStream& out, const GroupRecord& record);
// The window state is not carried over: EditorOpen 0, both handles 255. False (record
// untouched) when the stream ends early or the name length is negative.
bool Read(QDataStream& in, GroupRecord& record);

} // namespace GroupRecordIO
