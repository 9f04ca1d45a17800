/*
 * Turns small records, arrays and encoded blocks into little-endian bytes and back, in matching
 * pairs of writers and readers. Block, curve and imported-record functions work on a caller's
 * stream, which must have gone through Prepare first. The session functions take or return a whole
 * QByteArray and set up their own stream through ByteReader or ByteWriter. Each pair must name its
 * fields in the same order, since nothing in the bytes identifies a field. Readers check sizes
 * first, or fill a local copy and hand it over at the end, so a refused input leaves the caller's
 * data as it was.
 */
#include "control/device/FileRecords.h"

#include "amp/RecordText.h"
#include "platform/BlockCodec.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>

namespace FileRecords {

namespace {

constexpr int16_t ArrayDimensions = 1;
constexpr int32_t ArrayLowerBound = 0;
// Four bytes per single: 8193 points give 32772 bytes, and 32782 with the array header of 2 + 4 +
// 4 bytes.
constexpr int CurveBytes = ModImportFdt::CurvePoints * 4;

bool Ok(const QDataStream& stream) { return stream.status() == QDataStream::Ok; }

// A stream over bytes already in memory, set up as every file of this kind.
struct ByteReader {
    // QBuffer accepts only a non-const pointer, hence the cast; the read-only open keeps the array
    // unmodified. The buffer refers to the caller's array, which must outlive the reader.
    explicit ByteReader(const QByteArray& bytes) : buffer(const_cast<QByteArray*>(&bytes))
    {
        buffer.open(QIODevice::ReadOnly);
        stream.setDevice(&buffer);
        Prepare(stream);
    }
    QBuffer buffer;
    QDataStream stream;
};

struct ByteWriter {
    // Declaration order matters: bytes exists before the buffer that points to it, and the stream
    // is destroyed before its buffer.
    ByteWriter() : buffer(&bytes)
    {
        buffer.open(QIODevice::WriteOnly);
        stream.setDevice(&buffer);
        Prepare(stream);
    }
    QByteArray bytes;
    QBuffer buffer;
    QDataStream stream;
};

} // namespace

void Prepare(QDataStream& stream)
{
    // Qt's defaults are big-endian and 8-byte floating point, so both settings are needed before
    // the first value passes. They do not affect raw byte transfers.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

// ---- Encoded blocks ---------------------------------------------------------------------

bool WriteEncodedBlock(QDataStream& out, const QByteArray& plain, IndexWidth width)
{
    const QByteArray encoded = BlockCodec::Encode(plain);
    if (width == IndexWidth::Bits16) {
        // Checked before the first write, so a refusal leaves the stream unchanged. Sizes are
        // stored as last indexes: 32768 plain bytes are stored as 32767, the largest int16_t.
        if (encoded.size() > INT16_MAX || plain.size() > INT16_MAX + 1)
            return false;
        out << int16_t(encoded.size() - 1) << int16_t(plain.size() - 1);
    } else {
        out << int32_t(encoded.size() - 1) << int32_t(plain.size() - 1);
    }
    out.writeRawData(encoded.constData(), int(encoded.size()));
    return Ok(out);
}

bool ReadEncodedBlock(QDataStream& in, IndexWidth width, int plainSize, QByteArray& plain)
{
    int32_t encodedLast = 0;
    int32_t plainLast = 0;
    if (width == IndexWidth::Bits16) {
        int16_t e = 0, p = 0;
        in >> e >> p;
        encodedLast = e;
        plainLast = p;
    } else {
        in >> encodedLast >> plainLast;
    }
    // The encoded form of a block can never be much larger than the block itself.
    const int32_t encodedLimit = plainSize + plainSize / 8 + 1024;
    // Both indexes are checked before the buffer is allocated, so a damaged length cannot demand a
    // huge one. For a plainSize of 8000 the limit is 8000 + 1000 + 1024 = 10024, and the plain
    // index must be 7999.
    if (!Ok(in) || plainLast != plainSize - 1 || encodedLast < 0 || encodedLast >= encodedLimit)
        return false;
    QByteArray encoded(encodedLast + 1, '\0');
    if (in.readRawData(encoded.data(), int(encoded.size())) != encoded.size())
        return false;
    QByteArray decoded;
    if (BlockCodec::Decode(encoded, decoded) != 0 || decoded.size() != plainSize)
        return false;
    plain = decoded;
    return true;
}

// ---- Curves -----------------------------------------------------------------------------

void WriteCurve(QDataStream& out, const ModImportFdt::ImportedCurve& curve)
{
    out << ArrayDimensions << int32_t(ModImportFdt::CurvePoints) << ArrayLowerBound;
    // 8193 singles in one write: the device list holds over a thousand curves.
    QByteArray points(CurveBytes, '\0');
    // Raw writes bypass the stream's byte order, so the points are converted here. A curve of any
    // other length, not just an empty one, goes out as zeros.
    if (int(curve.size()) == ModImportFdt::CurvePoints)
        qToLittleEndian<float>(curve.data(), ModImportFdt::CurvePoints, points.data());
    out.writeRawData(points.constData(), CurveBytes);
}

bool ReadCurve(QDataStream& in, ModImportFdt::ImportedCurve& curve)
{
    int16_t dimensions = 0;
    int32_t count = 0;
    int32_t lowerBound = 0;
    in >> dimensions >> count >> lowerBound;
    if (!Ok(in) || dimensions != ArrayDimensions || count != ModImportFdt::CurvePoints || lowerBound != ArrayLowerBound)
        return false;
    QByteArray bytes(CurveBytes, '\0');
    if (in.readRawData(bytes.data(), CurveBytes) != CurveBytes)
        return false;
    ModImportFdt::ImportedCurve points;
    // Tests bytes, not values: a single negative zero has a non-zero byte, so such a curve keeps
    // its points.
    if (bytes.count('\0') != CurveBytes) {
        points.resize(size_t(ModImportFdt::CurvePoints));
        qFromLittleEndian<float>(bytes.constData(), ModImportFdt::CurvePoints, points.data());
    }
    curve.swap(points);
    return true;
}

void WriteImportedRecord(QDataStream& out, const ModImportFdt::ImportedResponseRecord& record)
{
    WriteInts(out, record.Loaded);
    WriteInts(out, record.Shown);
    for (const QString& name : record.FileName)
        RecordText::Write(out, name);
}

bool ReadImportedRecord(QDataStream& in, ModImportFdt::ImportedResponseRecord& record)
{
    ModImportFdt::ImportedResponseRecord r;
    ReadInts(in, r.Loaded);
    ReadInts(in, r.Shown);
    for (QString& name : r.FileName)
        if (!RecordText::Read(in, name))
            return false;
    // The integer reads above report nothing themselves; a failure in them shows up in the stream
    // status here.
    if (!Ok(in))
        return false;
    record = std::move(r);
    return true;
}

// ---- Small session files ----------------------------------------------------------------

QByteArray MonitoringStateBytesOf(const std::array<ModMonitoring::MonitoringStateRecord, ModMonitoring::Slots>& state)
{
    ByteWriter w;
    // Entry 0 is skipped: devices count from 1, and the first stored record belongs to device 1.
    for (int d = 1; d <= MonitoredDevices; ++d)
        w.stream << state[size_t(d)].Enabled << state[size_t(d)].LogOpen;
    return w.bytes;
}

bool ReadMonitoringState(const QByteArray& bytes, std::array<ModMonitoring::MonitoringStateRecord, ModMonitoring::Slots>& state)
{
    if (bytes.size() < MonitoringStateBytes)
        return false;
    ByteReader r(bytes);
    // The length was checked above, so reading straight into the caller's table is possible.
    // Entries outside 1..32 keep their values and surplus bytes are ignored.
    for (int d = 1; d <= MonitoredDevices; ++d)
        r.stream >> state[size_t(d)].Enabled >> state[size_t(d)].LogOpen;
    return true;
}

QByteArray TraceSelectionBytesOf(const ModMonitoring::TraceSelection& s)
{
    ByteWriter w;
    for (size_t i = 0; i < s.Visible.size(); ++i)
        w.stream << s.Visible[i] << s.Position[i];
    w.stream << s.Selector;
    WriteInts(w.stream, s.Protection);
    w.stream << s.StandbySelector;
    return w.bytes;
}

bool ReadTraceSelection(const QByteArray& bytes, ModMonitoring::TraceSelection& selection)
{
    if (bytes.size() < TraceSelectionBytes)
        return false;
    ByteReader r(bytes);
    ModMonitoring::TraceSelection s;
    for (size_t i = 0; i < s.Visible.size(); ++i)
        r.stream >> s.Visible[i] >> s.Position[i];
    r.stream >> s.Selector;
    ReadInts(r.stream, s.Protection);
    r.stream >> s.StandbySelector;
    selection = s;
    return true;
}

QByteArray Int16Bytes(int16_t value)
{
    ByteWriter w;
    // Low byte first: 258 is stored as the bytes 2 and 1.
    w.stream << value;
    return w.bytes;
}

bool ReadInt16(const QByteArray& bytes, int16_t& value)
{
    if (bytes.size() < 2)
        return false;
    ByteReader r(bytes);
    r.stream >> value;
    return true;
}

QByteArray ViewSelectionBytesOf(const ViewTable& views)
{
    ByteWriter w;
    // One row of 144 values after another, 288 bytes per device slot, starting with slot 0.
    for (const auto& device : views)
        WriteInts(w.stream, device);
    return w.bytes;
}

bool ReadViewSelections(const QByteArray& bytes, ViewTable& views)
{
    if (bytes.size() < ViewSelectionBytes)
        return false;
    ByteReader r(bytes);
    for (auto& device : views)
        ReadInts(r.stream, device);
    return true;
}

} // namespace FileRecords
