/*
 * Turns the workspace records into byte images and back. An encoder opens a Writer, which stores
 * the version, and walks the record's Fields overload with a FieldWriter; the decoder checks the
 * version in a Reader and walks the same overload with a FieldReader. Impulse responses, session
 * name and colours have no Fields overload and are coded by hand further down. The readers build a
 * local value and hand it over only once it has been read in full, so a failed read leaves the
 * caller's object as it was.
 */
#include "equalizer/support/WorkspaceRecords.h"

#include "amp/RecordText.h"
#include "platform/Cp1252.h"

#include <QIODevice>
#include <QSysInfo>

#include <type_traits>
#include <utility>

namespace WorkspaceRecords {

namespace {

// One builder for every encoder: the stream, the version first.
struct Writer {
    // Must stay declared before out: members are built in declaration order, and the stream takes
    // the address of this array.
    QByteArray bytes;
    QDataStream out{&bytes, QIODevice::WriteOnly};
    explicit Writer(int16_t version)
    {
        Prepare(out);
        out << version;
    }
};

// One reader for every decoder: the version must match before anything else is read.
struct Reader {
    QDataStream in;
    bool versionOk = false;
    Reader(const QByteArray& bytes, int16_t version) : in(bytes)
    {
        Prepare(in);
        int16_t stored = 0;
        in >> stored;
        // With fewer than two bytes the stream status fails, so an empty file is refused here just
        // like a wrong version.
        versionOk = Ok(in) && stored == version;
    }
};

// The last check of a decode: the stream keeps its first error, so one status test here covers
// every plain value read before it.
template <class T>
std::optional<std::decay_t<T>> Done(const Reader& r, T&& value)
{
    // moved where the caller hands it over (a long response's arrays are megabytes)
    return Ok(r.in) ? std::optional<std::decay_t<T>>(std::forward<T>(value)) : std::nullopt;
}

// Each record's fields are listed once, in file order, by a Fields() overload below, and walked
// by one of these two: the writer puts them on the stream, the reader takes them off and stops
// at the first part that is short or inconsistent. So a record cannot be written in one order
// and read in another.
struct FieldWriter {
    QDataStream& out;
    template <class... T>
    void operator()(const T&... values) { (out << ... << values); }
    void Grid(const GridRowTable& table, int16_t) { WriteGridTable(out, table); }
    void Name(const QString& name) { WriteCountedName(out, name); }
    void Segments(const SegmentArrays& arrays, int) { WriteSegmentArrays(out, arrays); }
};

struct FieldReader {
    QDataStream& in;
    // Set only by the grid, name and segment parts. Plain values that run short show up in the
    // stream status alone, so callers must test both.
    bool ok = true;
    template <class... T>
    void operator()(T&... values) { (in >> ... >> values); }
    // Once ok is false the && skips the read, so a later part never sizes or fills anything from a
    // stream that is already out of step.
    void Grid(GridRowTable& table, int16_t maxRow) { ok = ok && Ok(in) && ReadGridTable(in, maxRow, table); }
    void Name(QString& name) { ok = ok && Ok(in) && ReadCountedName(in, name); }
    void Segments(SegmentArrays& arrays, int maxCount) { ok = ok && Ok(in) && ReadSegmentArrays(in, maxCount, arrays); }
};

// The walkers take the record by non-const reference; the writer only reads from it.
template <class Walk>
void Fields(Walk& w, DeviceViewRecord& r)
{
    w(r.PlotView, r.Reserved1, r.Reserved2, r.ProjectTag, r.ShowMagnBands, r.ShowPhaseBands, r.Channel);
}

template <class Walk>
void Fields(Walk& w, MainRecord& r)
{
    w(r.Mode, r.CorrectionType, r.MaxBoost);
}

template <class Walk>
void Fields(Walk& w, IrWindowRecord& r)
{
    w(r.AutoWindow, r.WindowStart, r.WindowEnd, r.Extra1, r.Extra2, r.WindowStartAlt, r.WindowEndAlt, r.Extra3,
      r.Extra4, r.TaperPercent, r.ExtraLong);
}

template <class Walk>
void Fields(Walk& w, FirRecord& r)
{
    w(r.Taps, r.LatencyMs, r.MinimumPhase, r.LinearPhase, r.AutoLatency, r.MinLatency, r.MinError);
}

template <class Walk>
void Fields(Walk& w, IirRecord& r)
{
    w(r.SampleRate, r.BandCount, r.MaxGain, r.MinGain, r.ResetUnusedFilters);
}

template <class Walk>
void Fields(Walk& w, TargetRecord& r)
{
    w(r.Enabled, r.Level, r.Kind);
}

template <class Walk>
void Fields(Walk& w, PeqPointRecords& points)
{
    for (PeqPointRecord& p : points)
        w(p.Enabled, p.Kind, p.Frequency, p.Gain, p.Q);
}

template <class Walk>
void Fields(Walk& w, PeqImage& r)
{
    Fields(w, r.target);
    Fields(w, r.points);
    // The limits come from the table constants: exactly 10 rows here, exactly 40 in the segment
    // table, and 1 to 40 segments in the arrays below.
    w.Grid(r.eqTable, ModAEQTabGrid::PeqMaxRow);
    w.Grid(r.segTable, ModAEQTabGrid::SegmentMaxRow);
    w(r.modified, r.fileIndex);
    w.Name(r.fileName);
    w.Segments(r.segments, ModAEQTabGrid::SegmentMaxRow + 1);
}

template <class Walk>
void Fields(Walk& w, PostPeqImage& r)
{
    Fields(w, r.points);
    w.Grid(r.table, ModAEQTabGrid::PeqMaxRow);
    w(r.modified, r.fileIndex);
    w.Name(r.fileName);
}

template <class Walk>
void Fields(Walk& w, CorrectionImage& r)
{
    w(r.Enabled, r.AutoRange, r.AutoBands, r.RangeMin, r.RangeMax);
    for (BandTriple& b : r.bands)
        w(b.Frequency, b.Bandwidth, b.Amount);
    w.Grid(r.table, ModAEQTabGrid::BandMaxRow);
}

template <class Walk>
void Fields(Walk& w, SmoothImage& r)
{
    // The arrays come before the table here, the reverse of PeqImage; swapping them would make
    // existing files unreadable.
    w.Segments(r.segments, ModAEQTabGrid::SmoothMaxRow + 1);
    w.Grid(r.table, ModAEQTabGrid::SmoothMaxRow);
}

template <class Walk>
void Fields(Walk& w, AsioChoice& c)
{
    w(c.driver, c.input, c.output);
}

template <class R>
QByteArray EncodeFields(int16_t version, const R& r)
{
    Writer writer(version);
    FieldWriter walk{writer.out};
    Fields(walk, const_cast<R&>(r));
    return writer.bytes;
}

// Decodes one whole file: version, fields, then the two failure signals.
template <class R>
std::optional<R> DecodeFields(const QByteArray& bytes, int16_t version)
{
    Reader rd(bytes, version);
    if (!rd.versionOk)
        return std::nullopt;
    R r;
    FieldReader walk{rd.in};
    Fields(walk, r);
    // Catches a bad grid, name or segment part; Done catches the rest. A main record cut off
    // inside MaxBoost, for example, still has walk.ok true and is refused only by the stream
    // status.
    if (!walk.ok)
        return std::nullopt;
    return Done(rd, r);
}

} // namespace

// Has to run before the first value. QDataStream is big-endian by default, and a stored version 3
// (bytes 03 00) would then read as 768.
void Prepare(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

bool Ok(const QDataStream& in)
{
    return in.status() == QDataStream::Ok;
}

void WriteCountedName(QDataStream& out, const QString& name)
{
    // Cut to 32767 characters, the largest count the 16-bit field can hold; a longer size would
    // wrap and no longer match the codes that follow.
    const QString kept = name.left(INT16_MAX);
    out << int16_t(kept.size());
    // Each character takes two bytes although its code fits in one, so a four-letter name fills 2
    // + 4 * 2 = 10 bytes.
    for (QChar c : kept)
        out << int16_t(Cp1252::ToByte(c));
}

bool ReadCountedName(QDataStream& in, QString& name)
{
    int16_t count = 0;
    in >> count;
    if (!Ok(in))
        return false;
    QString read;
    for (int k = 0; k < count; ++k) {
        int16_t code = 0;
        in >> code;
        // Tested per character, so a damaged count of 30000 stops at the first missing code.
        if (!Ok(in))
            return false;
        // The range test comes before the narrowing cast: code 321 would otherwise wrap to 65 and
        // read as "A" instead of "?".
        read.append(code >= 0 && code <= 255 ? Cp1252::FromByte(uint8_t(code)) : QChar(u'?'));
    }
    name = read;
    return true;
}

// The table must have been dimensioned first. One without rows is stored with count 0 and MaxRow
// -1, which ReadGridTable refuses.
void WriteGridTable(QDataStream& out, const GridRowTable& table)
{
    out << int16_t(1) << int32_t(table.rows.size()) << int32_t(0);
    for (const ModAEQTabGrid::GridRow& row : table.rows) {
        RecordText::Write(out, row.Text1);
        RecordText::Write(out, row.Text2);
        RecordText::Write(out, row.Text3);
        out << row.Used << row.Enabled << row.Selected;
    }
    out << table.LastUsedRow << table.SelectedRow << table.MaxRow;
}

bool ReadGridTable(QDataStream& in, int16_t maxRow, GridRowTable& table)
{
    int16_t dimensions = 0;
    int32_t count = 0, lowerBound = 0;
    in >> dimensions >> count >> lowerBound;
    // The count is compared with the caller's table, not merely limited: with maxRow 9 only 10
    // passes. The resize below therefore never depends on a number the file made up.
    if (!Ok(in) || dimensions != 1 || count != maxRow + 1 || lowerBound != 0)
        return false;
    GridRowTable read;
    read.rows.resize(size_t(count));
    for (ModAEQTabGrid::GridRow& row : read.rows) {
        if (!RecordText::Read(in, row.Text1) || !RecordText::Read(in, row.Text2) || !RecordText::Read(in, row.Text3))
            return false;
        in >> row.Used >> row.Enabled >> row.Selected;
    }
    in >> read.LastUsedRow >> read.SelectedRow >> read.MaxRow;
    // Both marks may be -1 (no row) up to maxRow, so they can serve as row indexes after a test
    // for -1. The stored MaxRow must agree with the row count already checked.
    if (!Ok(in) || read.MaxRow != maxRow || read.LastUsedRow < -1 || read.LastUsedRow > maxRow
        || read.SelectedRow < -1 || read.SelectedRow > maxRow)
        return false;
    table = std::move(read);
    return true;
}

void WriteSegmentArrays(QDataStream& out, const SegmentArrays& arrays, BoundWidth width)
{
    // The starts array sets the length for all three: a shorter stops or values array is filled up
    // with 0.0 and a longer one is cut, so the reader finds equal lengths.
    const size_t count = arrays.starts.size();
    // The upper bound is stored, not the count: 40 segments give 39. An empty set gives -1, which
    // the reader refuses, so at least one segment is needed for a readable record.
    if (width == BoundWidth::Bits32)
        out << int32_t(int(count) - 1);
    else
        out << int16_t(int(count) - 1);
    for (const std::vector<double>* a : {&arrays.starts, &arrays.stops, &arrays.values})
        for (size_t i = 0; i < count; ++i)
            out << (i < a->size() ? (*a)[i] : 0.0);
}

bool ReadSegmentArrays(QDataStream& in, int maxCount, SegmentArrays& arrays, BoundWidth width)
{
    int32_t upper = 0;
    if (width == BoundWidth::Bits32) {
        in >> upper;
    } else {
        // Widened with its sign, so a stored -1 is still negative in the range test that both
        // widths share.
        int16_t shortUpper = 0;
        in >> shortUpper;
        upper = shortUpper;
    }
    if (!Ok(in) || upper < 0 || upper + 1 > maxCount)
        return false;
    SegmentArrays read;
    for (std::vector<double>* a : {&read.starts, &read.stops, &read.values}) {
        a->resize(size_t(upper) + 1);
        for (double& v : *a)
            in >> v;
    }
    // One test after all three arrays is enough: their size is already limited, and an error in
    // any value stays in the status.
    if (!Ok(in))
        return false;
    arrays = std::move(read);
    return true;
}

// Writes no version and sets up nothing: the caller's stream must already have gone through
// Prepare, or byte order and double size may differ from what the reader expects.
template <class R>
void WriteSection(QDataStream& out, const R& record)
{
    FieldWriter walk{out};
    Fields(walk, const_cast<R&>(record));
}

template <class R>
bool ReadSection(QDataStream& in, R& record)
{
    // Works on a copy, so a section that fails halfway cannot leave the record half old and half
    // new. The stream itself is not wound back: after a false, its position no longer marks the
    // start of a section.
    R read = record;
    FieldReader walk{in};
    Fields(walk, read);
    if (!walk.ok || !Ok(in))
        return false;
    record = std::move(read);
    return true;
}

// The template bodies live in this file, so other files can link only against the types
// instantiated here. A further section type needs a Fields overload above and a line in this list.
#define WR_SECTION(R)                                        \
    template void WriteSection<R>(QDataStream&, const R&); \
    template bool ReadSection<R>(QDataStream&, R&);
WR_SECTION(DeviceViewRecord)
WR_SECTION(MainRecord)
WR_SECTION(IrWindowRecord)
WR_SECTION(FirRecord)
WR_SECTION(TargetRecord)
WR_SECTION(PeqPointRecords)
WR_SECTION(PostPeqImage)
WR_SECTION(CorrectionImage)
#undef WR_SECTION

// ---- the files -------------------------------------------------------------------------

QByteArray Encode(const DeviceViewRecord& r) { return EncodeFields(DeviceVersion, r); }
QByteArray Encode(const MainRecord& r) { return EncodeFields(ParamVersion, r); }
QByteArray Encode(const IrWindowRecord& r) { return EncodeFields(IrCutVersion, r); }
QByteArray Encode(const FirRecord& r) { return EncodeFields(FirVersion, r); }
QByteArray Encode(const IirRecord& r) { return EncodeFields(IirVersion, r); }
QByteArray Encode(const PeqImage& r) { return EncodeFields(PeqVersion, r); }
QByteArray Encode(const PostPeqImage& r) { return EncodeFields(PostPeqVersion, r); }
// Magnitude and phase correction share one layout, so the caller names the version (7 or 8). It is
// the only thing that keeps one file from decoding as the other.
QByteArray Encode(const CorrectionImage& r, int16_t version) { return EncodeFields(version, r); }
// Likewise for smoothing, with version 9 for magnitude and 10 for phase.
QByteArray Encode(const SmoothImage& r, int16_t version) { return EncodeFields(version, r); }
QByteArray Encode(const AsioChoice& choice) { return EncodeFields(AsioVersion, choice); }

std::optional<DeviceViewRecord> DecodeDeviceView(const QByteArray& bytes)
{
    std::optional<DeviceViewRecord> r = DecodeFields<DeviceViewRecord>(bytes, DeviceVersion);
    // A view number outside 0 to 2 refuses the whole file even though every field was read, so a
    // stored 3 counts as no file.
    if (r && (r->PlotView < 0 || r->PlotView > 2))
        return std::nullopt;
    return r;
}

std::optional<MainRecord> DecodeMain(const QByteArray& bytes) { return DecodeFields<MainRecord>(bytes, ParamVersion); }

std::optional<IrWindowRecord> DecodeIrWindow(const QByteArray& bytes)
{
    return DecodeFields<IrWindowRecord>(bytes, IrCutVersion);
}

std::optional<FirRecord> DecodeFir(const QByteArray& bytes) { return DecodeFields<FirRecord>(bytes, FirVersion); }
std::optional<IirRecord> DecodeIir(const QByteArray& bytes) { return DecodeFields<IirRecord>(bytes, IirVersion); }
std::optional<PeqImage> DecodePeq(const QByteArray& bytes) { return DecodeFields<PeqImage>(bytes, PeqVersion); }

std::optional<PostPeqImage> DecodePostPeq(const QByteArray& bytes)
{
    return DecodeFields<PostPeqImage>(bytes, PostPeqVersion);
}

std::optional<CorrectionImage> DecodeCorrection(const QByteArray& bytes, int16_t version)
{
    return DecodeFields<CorrectionImage>(bytes, version);
}

std::optional<SmoothImage> DecodeSmooth(const QByteArray& bytes, int16_t version)
{
    return DecodeFields<SmoothImage>(bytes, version);
}

// Version 14 is also the session name's, so the version word does not tell these two files apart;
// the caller has to pass the right one.
std::optional<AsioChoice> DecodeAsio(const QByteArray& bytes) { return DecodeFields<AsioChoice>(bytes, AsioVersion); }

void WriteIrBody(QDataStream& out, std::span<const double> array1, std::span<const double> array2,
                 std::span<const double> array3, const QString& name)
{
    // The first array sets n for all three. If it is empty, -1 is stored and ReadIrBody refuses
    // the result.
    const size_t count = array1.size();
    out << int32_t(int64_t(count) - 1);
    // written whole where the stream holds doubles as this machine does, as ReadIrBody reads them
    const bool raw = out.byteOrder() == QDataStream::LittleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian
                     && out.floatingPointPrecision() == QDataStream::DoublePrecision;
    for (std::span<const double> a : {array1, array2, array3}) {
        const size_t held = std::min(a.size(), count);
        // Raw bytes bypass the stream's byte order and precision settings, so this path gives the
        // same file as the loop only under the conditions tested for raw.
        if (raw)
            out.writeRawData(reinterpret_cast<const char*>(a.data()), qint64(held * sizeof(double)));
        else
            for (size_t i = 0; i < held; ++i)
                out << a[i];
        // Fills a short array with zeros; without them the next array's values would be read as
        // the end of this one.
        for (size_t i = held; i < count; ++i)
            out << 0.0;
    }
    WriteCountedName(out, name);
}

void WriteIrBody(QDataStream& out, const IrImage& ir)
{
    WriteIrBody(out, ir.array1, ir.array2, ir.array3, ir.name);
}

bool ReadIrBody(QDataStream& in, IrImage& ir)
{
    int32_t upper = 0;
    in >> upper;
    // the arrays must fit in what is left before anything is sized by n
    const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
    // Each index takes 24 bytes, one 8-byte double in each of three arrays: an upper bound of 999
    // needs 24000 bytes left. The sum is done in 64 bits because the largest 32-bit bound would
    // overflow. A stream without a device counts as having nothing left.
    if (!Ok(in) || upper < 0 || (int64_t(upper) + 1) * 24 > left)
        return false;
    IrImage read;
    // a little-endian stream of doubles holds them as this machine does: read whole, not value by
    // value (a long response's arrays are a quarter of a million values each)
    const bool raw = in.byteOrder() == QDataStream::LittleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian
                     && in.floatingPointPrecision() == QDataStream::DoublePrecision;
    for (std::vector<double>* a : {&read.array1, &read.array2, &read.array3}) {
        a->resize(size_t(upper) + 1);
        const qint64 bytes = qint64(a->size() * sizeof(double));
        if (raw) {
            // A short raw read is turned into a stream error, so the single Ok test after the loop
            // covers both ways of reading.
            if (in.readRawData(reinterpret_cast<char*>(a->data()), bytes) != bytes)
                in.setStatus(QDataStream::ReadPastEnd);
        } else {
            for (double& v : *a)
                in >> v;
        }
    }
    // The size test above leaves out the name, so a file cut off inside it is caught only here.
    if (!Ok(in) || !ReadCountedName(in, read.name))
        return false;
    ir = std::move(read);
    return true;
}

QByteArray EncodeIr(std::span<const double> array1, std::span<const double> array2, std::span<const double> array3,
                    const QString& name)
{
    Writer w(IrVersion);
    WriteIrBody(w.out, array1, array2, array3, name);
    return w.bytes;
}

QByteArray Encode(const IrImage& ir)
{
    return EncodeIr(ir.array1, ir.array2, ir.array3, ir.name);
}

std::optional<IrImage> DecodeIr(const QByteArray& bytes)
{
    Reader rd(bytes, IrVersion);
    if (!rd.versionOk)
        return std::nullopt;
    IrImage ir;
    if (!ReadIrBody(rd.in, ir))
        return std::nullopt;
    // Moved, so the three arrays are handed over without a copy.
    return Done(rd, std::move(ir));
}

QByteArray EncodeSessionName(const QString& name)
{
    Writer w(SessionVersion);
    // Appended behind the stream's back, after the two version bytes. Nothing may be written
    // through w.out afterwards: its position is still 2, and it would overwrite the name.
    w.bytes.append(Cp1252::Encode(name));
    return w.bytes;
}

std::optional<QString> DecodeSessionName(const QByteArray& bytes)
{
    Reader rd(bytes, SessionVersion);
    if (!rd.versionOk)
        return std::nullopt;
    // Skips the version word; with no stored length, everything after it is the name. A file of
    // just two bytes gives the empty name.
    return Cp1252::Decode(bytes.mid(2));
}

QByteArray Encode(const TraceColorSet& colors)
{
    Writer w(ColorVersion);
    // Goes through a signed 32-bit value with all bits kept, and DecodeColors casts back. The file
    // is 2 + 11 * 4 = 46 bytes long.
    for (uint32_t c : colors)
        w.out << int32_t(c);
    return w.bytes;
}

std::optional<TraceColorSet> DecodeColors(const QByteArray& bytes)
{
    Reader rd(bytes, ColorVersion);
    if (!rd.versionOk)
        return std::nullopt;
    TraceColorSet colors{};
    for (uint32_t& c : colors) {
        int32_t v = 0;
        rd.in >> v;
        c = uint32_t(v);
    }
    // A file that ends early yields nothing, not a set whose last colours are zero.
    return Done(rd, colors);
}

} // namespace WorkspaceRecords
