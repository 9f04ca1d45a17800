/*
 * Writes one channel's snapshot to a byte string and reads it back. Both directions run through
 * the same fields in the same order on one QDataStream, with the two records handled by their own
 * IO classes on that stream, so a change to one side needs its twin on the other. The reader fills
 * a local copy and checks it stage by stage; the caller's snapshot is replaced only after the
 * whole input has passed.
 */
#include "amp/AeqSnapshot.h"

#include "amp/DeviceConnRecordIO.h"
#include "amp/DeviceLink.h"
#include "platform/BlockCodec.h"

#include <QDataStream>
#include <QIODevice>

namespace {
constexpr int16_t UnpackedUpperIndex = AeqSnapshot::BufferSize - 1;
}

QByteArray AeqSnapshot::Encode(const AeqSnapshot& s)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << s.Device << s.Channel << s.IdByte << s.BridgePort << s.MainWindowHandle;
    DeviceConnRecordIO::Write(out, s.Conn);
    // Padding with truncation makes the block exactly 4096 bytes: a shorter buffer gains zeros, a
    // longer one loses its tail. Decode refuses any other unpacked size.
    const QByteArray packed = BlockCodec::Encode(s.DeviceBuffer.leftJustified(BufferSize, '\0', true));
    // Lengths travel as upper indexes, so a packed block of 300 bytes is announced as 299.
    out << int16_t(packed.size() - 1) << UnpackedUpperIndex;
    out.writeRawData(packed.constData(), int(packed.size()));
    DeviceStateRecordIO::Write(out, s.State);
    // The record writer worked on this same stream, so the byte order is set again rather than
    // relied on.
    out.setByteOrder(QDataStream::LittleEndian);
    out << s.Language;
    return bytes;
}

bool AeqSnapshot::Decode(const QByteArray& bytes, AeqSnapshot& s, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    AeqSnapshot read;
    in >> read.Device >> read.Channel >> read.IdByte >> read.BridgePort >> read.MainWindowHandle;
    // A device slot and a channel the tables have: both index them and name frames and windows.
    if (in.status() == QDataStream::Ok && (read.Device < 0 || read.Device >= DeviceLink::Slots))
        return fail(QStringLiteral("device %1 outside 0..%2").arg(read.Device).arg(DeviceLink::Slots - 1));
    // Once the stream has run short its status stays bad, so the range checks are skipped and the
    // cut is reported further down.
    if (in.status() == QDataStream::Ok && (read.Channel < 0 || read.Channel > LastChannel))
        return fail(QStringLiteral("channel %1 outside 0..%2").arg(read.Channel).arg(LastChannel));
    if (!DeviceConnRecordIO::Read(in, read.Conn))
        return fail(QStringLiteral("connection record cut short"));
    int16_t packedUpper = 0, unpackedUpper = 0;
    in >> packedUpper >> unpackedUpper;
    if (in.status() != QDataStream::Ok || packedUpper < 0 || unpackedUpper != UnpackedUpperIndex)
        return fail(QStringLiteral("bad block header"));
    // packedUpper is 0 or more here, so the buffer holds 1 to 32768 bytes.
    QByteArray packed(packedUpper + 1, '\0');
    if (in.readRawData(packed.data(), int(packed.size())) != packed.size())
        return fail(QStringLiteral("packed block cut short"));
    if (BlockCodec::Decode(packed, read.DeviceBuffer, error) != 0 || read.DeviceBuffer.size() != BufferSize)
        return fail(QStringLiteral("packed block damaged"));
    if (!DeviceStateRecordIO::Read(in, read.State))
        return fail(QStringLiteral("state record cut short"));
    in.setByteOrder(QDataStream::LittleEndian);
    in >> read.Language;
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("language word missing"));
    if (!in.atEnd())
        return fail(QStringLiteral("bytes after the snapshot's end"));
    s = std::move(read);
    return true;
}
