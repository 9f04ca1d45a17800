#include "equalizer/support/WorkspaceRecords.h"

#include "control/device/RecordText.h"
#include "platform/Cp1252.h"

#include <QIODevice>

namespace WorkspaceRecords {

namespace {

// One builder for every encoder: the stream, the version first.
struct Writer {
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
        versionOk = Ok(in) && stored == version;
    }
};

void WritePoint(QDataStream& out, const PeqPointRecord& p)
{
    out << p.Enabled << p.Kind << p.Frequency << p.Gain << p.Q;
}

bool ReadPoint(QDataStream& in, PeqPointRecord& p)
{
    in >> p.Enabled >> p.Kind >> p.Frequency >> p.Gain >> p.Q;
    return Ok(in);
}

void WritePoints(QDataStream& out, const PeqPointRecords& points)
{
    for (const PeqPointRecord& p : points)
        WritePoint(out, p);
}

bool ReadPoints(QDataStream& in, PeqPointRecords& points)
{
    for (PeqPointRecord& p : points)
        if (!ReadPoint(in, p))
            return false;
    return true;
}

template <class T>
std::optional<T> Done(const Reader& r, const T& value)
{
    return Ok(r.in) ? std::optional<T>(value) : std::nullopt;
}

} // namespace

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
    const QString kept = name.left(INT16_MAX);
    out << int16_t(kept.size());
    for (QChar c : kept)
        out << int16_t(Cp1252::ToByte(c));
}

bool ReadCountedName(QDataStream& in, QString& name)
{
    int16_t count = 0;
    in >> count;
    if (!Ok(in) || count < 0)
        return false;
    QString read;
    for (int k = 0; k < count; ++k) {
        int16_t code = 0;
        in >> code;
        if (!Ok(in) || code < 0 || code > 255)
            return false;
        read.append(Cp1252::FromByte(uint8_t(code)));
    }
    name = read;
    return true;
}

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
    if (!Ok(in) || read.MaxRow != maxRow || read.LastUsedRow < -1 || read.LastUsedRow > maxRow
        || read.SelectedRow < -1 || read.SelectedRow > maxRow)
        return false;
    table = std::move(read);
    return true;
}

void WriteSegmentArrays(QDataStream& out, const SegmentArrays& arrays)
{
    const size_t count = arrays.starts.size();
    out << int16_t(int(count) - 1);
    for (const std::vector<double>* a : {&arrays.starts, &arrays.stops, &arrays.values})
        for (size_t i = 0; i < count; ++i)
            out << (i < a->size() ? (*a)[i] : 0.0);
}

bool ReadSegmentArrays(QDataStream& in, int maxCount, SegmentArrays& arrays)
{
    int16_t upper = 0;
    in >> upper;
    if (!Ok(in) || upper < 0 || upper + 1 > maxCount)
        return false;
    SegmentArrays read;
    for (std::vector<double>* a : {&read.starts, &read.stops, &read.values}) {
        a->resize(size_t(upper) + 1);
        for (double& v : *a)
            in >> v;
    }
    if (!Ok(in))
        return false;
    arrays = std::move(read);
    return true;
}

// ---- the files -------------------------------------------------------------------------

QByteArray Encode(const DeviceViewRecord& r)
{
    Writer w(DeviceVersion);
    w.out << r.PlotView << r.Reserved1 << r.Reserved2 << r.ProjectTag << r.ShowMagnBands << r.ShowPhaseBands << r.Channel;
    return w.bytes;
}

std::optional<DeviceViewRecord> DecodeDeviceView(const QByteArray& bytes)
{
    Reader rd(bytes, DeviceVersion);
    if (!rd.versionOk)
        return std::nullopt;
    DeviceViewRecord r;
    rd.in >> r.PlotView >> r.Reserved1 >> r.Reserved2 >> r.ProjectTag >> r.ShowMagnBands >> r.ShowPhaseBands >> r.Channel;
    if (r.PlotView < 0 || r.PlotView > 2)
        return std::nullopt;
    return Done(rd, r);
}

QByteArray Encode(const MainRecord& r)
{
    Writer w(ParamVersion);
    w.out << r.Mode << r.CorrectionType << r.MaxBoost;
    return w.bytes;
}

std::optional<MainRecord> DecodeMain(const QByteArray& bytes)
{
    Reader rd(bytes, ParamVersion);
    if (!rd.versionOk)
        return std::nullopt;
    MainRecord r;
    rd.in >> r.Mode >> r.CorrectionType >> r.MaxBoost;
    return Done(rd, r);
}

QByteArray Encode(const IrWindowRecord& r)
{
    Writer w(IrCutVersion);
    w.out << r.AutoWindow << r.WindowStart << r.WindowEnd << r.Extra1 << r.Extra2 << r.WindowStartAlt << r.WindowEndAlt
          << r.Extra3 << r.Extra4 << r.TaperPercent << r.ExtraLong;
    return w.bytes;
}

std::optional<IrWindowRecord> DecodeIrWindow(const QByteArray& bytes)
{
    Reader rd(bytes, IrCutVersion);
    if (!rd.versionOk)
        return std::nullopt;
    IrWindowRecord r;
    rd.in >> r.AutoWindow >> r.WindowStart >> r.WindowEnd >> r.Extra1 >> r.Extra2 >> r.WindowStartAlt >> r.WindowEndAlt
        >> r.Extra3 >> r.Extra4 >> r.TaperPercent >> r.ExtraLong;
    return Done(rd, r);
}

QByteArray Encode(const FirRecord& r)
{
    Writer w(FirVersion);
    w.out << r.Taps << r.LatencyMs << r.MinimumPhase << r.LinearPhase << r.AutoLatency << r.MinLatency << r.MinError;
    return w.bytes;
}

std::optional<FirRecord> DecodeFir(const QByteArray& bytes)
{
    Reader rd(bytes, FirVersion);
    if (!rd.versionOk)
        return std::nullopt;
    FirRecord r;
    rd.in >> r.Taps >> r.LatencyMs >> r.MinimumPhase >> r.LinearPhase >> r.AutoLatency >> r.MinLatency >> r.MinError;
    return Done(rd, r);
}

QByteArray Encode(const IirRecord& r)
{
    Writer w(IirVersion);
    w.out << r.SampleRate << r.BandCount << r.MaxGain << r.MinGain << r.ResetUnusedFilters;
    return w.bytes;
}

std::optional<IirRecord> DecodeIir(const QByteArray& bytes)
{
    Reader rd(bytes, IirVersion);
    if (!rd.versionOk)
        return std::nullopt;
    IirRecord r;
    rd.in >> r.SampleRate >> r.BandCount >> r.MaxGain >> r.MinGain >> r.ResetUnusedFilters;
    return Done(rd, r);
}

QByteArray Encode(const PeqImage& r)
{
    Writer w(PeqVersion);
    w.out << r.target.Enabled << r.target.Level << r.target.Kind;
    WritePoints(w.out, r.points);
    WriteGridTable(w.out, r.eqTable);
    WriteGridTable(w.out, r.segTable);
    w.out << r.modified << r.fileIndex;
    WriteCountedName(w.out, r.fileName);
    WriteSegmentArrays(w.out, r.segments);
    return w.bytes;
}

std::optional<PeqImage> DecodePeq(const QByteArray& bytes)
{
    Reader rd(bytes, PeqVersion);
    if (!rd.versionOk)
        return std::nullopt;
    PeqImage r;
    rd.in >> r.target.Enabled >> r.target.Level >> r.target.Kind;
    if (!ReadPoints(rd.in, r.points) || !ReadGridTable(rd.in, ModAEQTabGrid::PeqMaxRow, r.eqTable)
        || !ReadGridTable(rd.in, ModAEQTabGrid::SegmentMaxRow, r.segTable))
        return std::nullopt;
    rd.in >> r.modified >> r.fileIndex;
    if (!Ok(rd.in) || !ReadCountedName(rd.in, r.fileName)
        || !ReadSegmentArrays(rd.in, ModAEQTabGrid::SegmentMaxRow + 1, r.segments))
        return std::nullopt;
    return Done(rd, r);
}

QByteArray Encode(const PostPeqImage& r)
{
    Writer w(PostPeqVersion);
    WritePoints(w.out, r.points);
    WriteGridTable(w.out, r.table);
    w.out << r.modified << r.fileIndex;
    WriteCountedName(w.out, r.fileName);
    return w.bytes;
}

std::optional<PostPeqImage> DecodePostPeq(const QByteArray& bytes)
{
    Reader rd(bytes, PostPeqVersion);
    if (!rd.versionOk)
        return std::nullopt;
    PostPeqImage r;
    if (!ReadPoints(rd.in, r.points) || !ReadGridTable(rd.in, ModAEQTabGrid::PeqMaxRow, r.table))
        return std::nullopt;
    rd.in >> r.modified >> r.fileIndex;
    if (!Ok(rd.in) || !ReadCountedName(rd.in, r.fileName))
        return std::nullopt;
    return Done(rd, r);
}

QByteArray Encode(const CorrectionImage& r, int16_t version)
{
    Writer w(version);
    w.out << r.Enabled << r.AutoRange << r.AutoBands << r.RangeMin << r.RangeMax;
    for (const BandTriple& b : r.bands)
        w.out << b.Frequency << b.Bandwidth << b.Amount;
    WriteGridTable(w.out, r.table);
    return w.bytes;
}

std::optional<CorrectionImage> DecodeCorrection(const QByteArray& bytes, int16_t version)
{
    Reader rd(bytes, version);
    if (!rd.versionOk)
        return std::nullopt;
    CorrectionImage r;
    rd.in >> r.Enabled >> r.AutoRange >> r.AutoBands >> r.RangeMin >> r.RangeMax;
    for (BandTriple& b : r.bands)
        rd.in >> b.Frequency >> b.Bandwidth >> b.Amount;
    if (!Ok(rd.in) || !ReadGridTable(rd.in, ModAEQTabGrid::BandMaxRow, r.table))
        return std::nullopt;
    return Done(rd, r);
}

QByteArray Encode(const SmoothImage& r, int16_t version)
{
    Writer w(version);
    WriteSegmentArrays(w.out, r.segments);
    WriteGridTable(w.out, r.table);
    return w.bytes;
}

std::optional<SmoothImage> DecodeSmooth(const QByteArray& bytes, int16_t version)
{
    Reader rd(bytes, version);
    if (!rd.versionOk)
        return std::nullopt;
    SmoothImage r;
    if (!ReadSegmentArrays(rd.in, ModAEQTabGrid::SmoothMaxRow + 1, r.segments)
        || !ReadGridTable(rd.in, ModAEQTabGrid::SmoothMaxRow, r.table))
        return std::nullopt;
    return Done(rd, r);
}

QByteArray Encode(const IrImage& ir)
{
    Writer w(IrVersion);
    const size_t count = ir.array1.size();
    w.out << int32_t(int64_t(count) - 1);
    for (const std::vector<double>* a : {&ir.array1, &ir.array2, &ir.array3})
        for (size_t i = 0; i < count; ++i)
            w.out << (i < a->size() ? (*a)[i] : 0.0);
    WriteCountedName(w.out, ir.name);
    return w.bytes;
}

std::optional<IrImage> DecodeIr(const QByteArray& bytes)
{
    Reader rd(bytes, IrVersion);
    if (!rd.versionOk)
        return std::nullopt;
    int32_t upper = 0;
    rd.in >> upper;
    // the arrays must fit in what is left of the file before anything is sized by n
    if (!Ok(rd.in) || upper < 0 || (int64_t(upper) + 1) * 24 > bytes.size() - 6)
        return std::nullopt;
    IrImage ir;
    for (std::vector<double>* a : {&ir.array1, &ir.array2, &ir.array3}) {
        a->resize(size_t(upper) + 1);
        for (double& v : *a)
            rd.in >> v;
    }
    if (!Ok(rd.in) || !ReadCountedName(rd.in, ir.name))
        return std::nullopt;
    return Done(rd, ir);
}

QByteArray EncodeSessionName(const QString& name)
{
    Writer w(SessionVersion);
    w.bytes.append(Cp1252::Encode(name));
    return w.bytes;
}

std::optional<QString> DecodeSessionName(const QByteArray& bytes)
{
    Reader rd(bytes, SessionVersion);
    if (!rd.versionOk)
        return std::nullopt;
    return Cp1252::Decode(bytes.mid(2));
}

QByteArray Encode(const AsioChoice& choice)
{
    Writer w(AsioVersion);
    w.out << choice.driver << choice.input << choice.output;
    return w.bytes;
}

std::optional<AsioChoice> DecodeAsio(const QByteArray& bytes)
{
    Reader rd(bytes, AsioVersion);
    if (!rd.versionOk)
        return std::nullopt;
    AsioChoice c;
    rd.in >> c.driver >> c.input >> c.output;
    return Done(rd, c);
}

QByteArray Encode(const TraceColorSet& colors)
{
    Writer w(ColorVersion);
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
    return Done(rd, colors);
}

} // namespace WorkspaceRecords
