/*
 * Writes and reads one connection record as a plain sequence of little-endian values. Nothing in
 * the stream names the fields, so Write and Read must keep the same order and the same types.
 */
#include "control/device/DeviceConnRecordIO.h"

#include "platform/Cp1252.h"

namespace DeviceConnRecordIO {

namespace {

void WriteText(QDataStream& out, const QString& text)
{
    // The cut comes after encoding, so that the byte count fits the 16-bit length in front of the
    // text.
    const QByteArray bytes = Cp1252::Encode(text).left(INT16_MAX);
    out << int16_t(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

bool ReadText(QDataStream& in, QString& text)
{
    int16_t length = 0;
    in >> length;
    // The length is checked before it sizes the buffer, since a negative one would be no valid
    // size.
    if (in.status() != QDataStream::Ok || length < 0)
        return false;
    QByteArray bytes(length, '\0');
    if (in.readRawData(bytes.data(), length) != length)
        return false;
    text = Cp1252::Decode(bytes);
    return true;
}

} // namespace

void Write(QDataStream& out, const DeviceConnRecord& r)
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << r.OnLine << r.EditorOpen << r.SlotIndex;
    WriteText(out, r.IpAddress);
    out << r.LinkKind << r.Model << r.Listed;
    WriteText(out, r.DeviceName);
    WriteText(out, r.UniqueId);
    out << r.Standby << r.ModelFlagB << r.ModelFlagA << r.GridSlot << r.MeterSlot << r.DeviceWindowHandle
        << r.EditorWindowHandle;
}

bool Read(QDataStream& in, DeviceConnRecord& record)
{
    in.setByteOrder(QDataStream::LittleEndian);
    // The values go into a local record first, so a failed read leaves the caller's record as it
    // was.
    DeviceConnRecord r;
    in >> r.OnLine >> r.EditorOpen >> r.SlotIndex;
    if (!ReadText(in, r.IpAddress))
        return false;
    in >> r.LinkKind >> r.Model >> r.Listed;
    if (!ReadText(in, r.DeviceName) || !ReadText(in, r.UniqueId))
        return false;
    in >> r.Standby >> r.ModelFlagB >> r.ModelFlagA >> r.GridSlot >> r.MeterSlot >> r.DeviceWindowHandle
        >> r.EditorWindowHandle;
    // A stream error stays set until it is reset, so one check here covers the plain values read
    // above.
    if (in.status() != QDataStream::Ok)
        return false;
    record = r;
    return true;
}

} // namespace DeviceConnRecordIO
