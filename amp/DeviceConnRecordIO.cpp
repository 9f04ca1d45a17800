/*
 * Turns a connection record into its stored bytes and back; the stream carries no tags and no
 * version, so Write and Read must name the same members in the same order and with the same
 * widths.
 */
#include "amp/DeviceConnRecordIO.h"

#include "amp/RecordText.h"

namespace DeviceConnRecordIO {


void Write(QDataStream& out, const DeviceConnRecord& r)
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << r.OnLine << r.EditorOpen << r.SlotIndex;
    RecordText::Write(out, r.IpAddress);
    out << r.LinkKind << r.Model << r.Listed;
    RecordText::Write(out, r.DeviceName);
    RecordText::Write(out, r.UniqueId);
    out << r.Standby << r.ModelFlagB << r.ModelFlagA << r.GridSlot << r.MeterSlot << r.DeviceWindowHandle
        << r.EditorWindowHandle;
}

bool Read(QDataStream& in, DeviceConnRecord& record)
{
    in.setByteOrder(QDataStream::LittleEndian);
    DeviceConnRecord r;
    in >> r.OnLine >> r.EditorOpen >> r.SlotIndex;
    if (!RecordText::Read(in, r.IpAddress))
        return false;
    in >> r.LinkKind >> r.Model >> r.Listed;
    if (!RecordText::Read(in, r.DeviceName) || !RecordText::Read(in, r.UniqueId))
        return false;
    in >> r.Standby >> r.ModelFlagB >> r.ModelFlagA >> r.GridSlot >> r.MeterSlot >> r.DeviceWindowHandle
        >> r.EditorWindowHandle;
    // QDataStream keeps its error status once a read runs short, so this one test covers the
    // integer reads above.
    if (in.status() != QDataStream::Ok)
        return false;
    record = r;
    return true;
}

} // namespace DeviceConnRecordIO
