/*
 * Packs a correction into the amplifier's fixed-size block and into the file that carries it, and
 * reads both back. BuildBlock and ReadBlock work by fixed offsets in the block. Encode and Decode
 * walk one QDataStream in the order version, block, impulse response, responses, settings. The
 * stream holds no field tags, so each writer here and its reader must name the same fields in the
 * same order. The file treats its block as opaque bytes: Encode and Decode call neither BuildBlock
 * nor ReadBlock.
 */
#include "equalizer/sessions/AeqFile.h"

#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQTabGrid.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace AeqFile {

namespace WR = WorkspaceRecords;

namespace {

// High byte first, the order ReadBlock undoes with its factor 256: 1200 is stored as 04 B0.
void Put16(QByteArray& b, int at, int value)
{
    b[at] = char((value >> 8) & 0xFF);
    b[at + 1] = char(value & 0xFF);
}

// The cast matters where char is signed: a stored FF has to come back as 255, not -1.
int Byte(const QByteArray& b, int at)
{
    return uint8_t(b[at]);
}

// An array: its 32-bit last index, then its values.
void WriteArray(QDataStream& out, const Trace& values)
{
    // Three values write the index 2. An empty trace would write -1, which ReadArray refuses, so a
    // trace needs at least one value, as the defaults in Responses have.
    out << int32_t(int64_t(values.size()) - 1);
    for (double v : values)
        out << v;
}

bool ReadArray(QDataStream& in, Trace& values)
{
    int32_t last = -1;
    in >> last;
    const qint64 left = in.device()->bytesAvailable();
    // Each value takes 8 bytes, so a last index of 99 needs 800 bytes left. The sum is done in 64
    // bits because the largest 32-bit index plus one would overflow.
    if (!WR::Ok(in) || last < 0 || (int64_t(last) + 1) * 8 > left)
        return false;
    Trace read(size_t(last) + 1);
    for (double& v : read)
        in >> v;
    if (!WR::Ok(in))
        return false;
    // Reached only after a complete read, so a failed one leaves the caller's trace as it was.
    values = std::move(read);
    return true;
}

void WriteResponses(QDataStream& out, const Responses& r)
{
    WriteArray(out, r.irCTime);
    out << r.irCTimeFirst;
    for (const Trace* t : {&r.irCMagn, &r.irCPhase, &r.irCsMagn, &r.irCsPhase, &r.targetMagn, &r.postEqMagn})
        WriteArray(out, *t);
    WriteArray(out, r.aeqTime);
    out << r.aeqTimeFirst;
    WriteArray(out, r.irCEqTime);
    out << r.irCEqTimeFirst;
    for (const Trace* t : {&r.aeqMagn, &r.irCEqMagn, &r.irCsEqMagn, &r.aeqPhase, &r.irCEqPhase, &r.irCsEqPhase,
                           &r.irCEqGroupDly, &r.irCsEqGroupDly})
        WriteArray(out, *t);
    out << r.irTimeFirst << r.irTimeLast << r.unwrapAutoMax << r.unwrapAutoMin << r.groupDlyAutoMax
        << r.groupDlyAutoMin;
}

// After a failed array the && chains skip the other arrays, while the single numbers are still
// read. What those then hold doesn't matter, since ok stays false and Decode drops the image.
bool ReadResponses(QDataStream& in, Responses& r)
{
    bool ok = ReadArray(in, r.irCTime);
    in >> r.irCTimeFirst;
    for (Trace* t : {&r.irCMagn, &r.irCPhase, &r.irCsMagn, &r.irCsPhase, &r.targetMagn, &r.postEqMagn})
        ok = ok && ReadArray(in, *t);
    ok = ok && ReadArray(in, r.aeqTime);
    in >> r.aeqTimeFirst;
    ok = ok && ReadArray(in, r.irCEqTime);
    in >> r.irCEqTimeFirst;
    for (Trace* t : {&r.aeqMagn, &r.irCEqMagn, &r.irCsEqMagn, &r.aeqPhase, &r.irCEqPhase, &r.irCsEqPhase,
                     &r.irCEqGroupDly, &r.irCsEqGroupDly})
        ok = ok && ReadArray(in, *t);
    in >> r.irTimeFirst >> r.irTimeLast >> r.unwrapAutoMax >> r.unwrapAutoMin >> r.groupDlyAutoMax >> r.groupDlyAutoMin;
    return ok && WR::Ok(in);
}

// Sections 6 to 26 of the file; the same walk as the workspace files where the fields agree.
void WriteSettings(QDataStream& out, const Settings& s)
{
    WR::WriteSection(out, s.view);
    WR::WriteSection(out, s.main);
    WR::WriteSection(out, s.irWindow);
    WR::WriteSection(out, s.fir);
    // Four of the IIR fields go out here by hand; the fifth, ResetUnusedFilters, follows at the
    // very end, and ReadSettings splits them the same way.
    out << s.iir.SampleRate << s.iir.BandCount << s.iir.MaxGain << s.iir.MinGain;
    WR::WriteSection(out, s.target.target);
    WR::WriteSection(out, s.target.points);
    WR::WriteGridTable(out, s.target.eqTable);
    WR::WriteGridTable(out, s.target.segTable);
    out << s.target.modified << s.target.fileIndex;
    WR::WriteCountedName(out, s.target.fileName);
    WR::WriteSegmentArrays(out, s.target.segments, WR::BoundWidth::Bits32);
    WR::WriteSection(out, s.postTarget);
    WR::WriteSection(out, s.magn);
    WR::WriteSection(out, s.phase);
    for (const WR::SmoothImage* smooth : {&s.smoothMagn, &s.smoothPhase}) {
        WR::WriteSegmentArrays(out, smooth->segments, WR::BoundWidth::Bits32);
        WR::WriteGridTable(out, smooth->table);
    }
    out << s.iir.ResetUnusedFilters;
}

bool ReadSettings(QDataStream& in, Settings& s)
{
    using namespace ModAEQTabGrid;
    // && runs from left to right and stops at the first failure, which keeps the reads in file
    // order.
    bool ok = WR::ReadSection(in, s.view) && WR::ReadSection(in, s.main) && WR::ReadSection(in, s.irWindow)
              && WR::ReadSection(in, s.fir);
    in >> s.iir.SampleRate >> s.iir.BandCount >> s.iir.MaxGain >> s.iir.MinGain;
    ok = ok && WR::Ok(in) && WR::ReadSection(in, s.target.target) && WR::ReadSection(in, s.target.points)
         && WR::ReadGridTable(in, PeqMaxRow, s.target.eqTable) && WR::ReadGridTable(in, SegmentMaxRow, s.target.segTable);
    in >> s.target.modified >> s.target.fileIndex;
    ok = ok && WR::Ok(in) && WR::ReadCountedName(in, s.target.fileName)
         && WR::ReadSegmentArrays(in, SegmentMaxRow + 1, s.target.segments, WR::BoundWidth::Bits32)
         && WR::ReadSection(in, s.postTarget) && WR::ReadSection(in, s.magn) && WR::ReadSection(in, s.phase);
    for (WR::SmoothImage* smooth : {&s.smoothMagn, &s.smoothPhase})
        ok = ok && WR::ReadSegmentArrays(in, SmoothMaxRow + 1, smooth->segments, WR::BoundWidth::Bits32)
             && WR::ReadGridTable(in, SmoothMaxRow, smooth->table);
    in >> s.iir.ResetUnusedFilters;
    return ok && WR::Ok(in);
}

} // namespace

QByteArray BuildBlock(const BlockContent& c)
{
    // Starting from zeros gives the parts a correction type leaves out a count of 0: a block with
    // FIR only reads back with no bands.
    QByteArray b(BlockSize, '\0');
    b[0] = char(BlockMarker);
    b[1] = char(c.channel);
    const QDate date = c.stamp.date();
    const QTime time = c.stamp.time();
    b[2] = char(date.day());
    b[3] = char(date.month());
    Put16(b, 4, date.year());
    b[6] = char(time.hour());
    b[7] = char(time.minute());
    if (c.correctionType == 0 || c.correctionType == 2) {
        // The limit protects the next field: 4096 taps of 3 bytes from offset 10 end at 12298,
        // exactly where the band count starts.
        const size_t count = std::min<size_t>(c.taps.size(), MaxTaps);
        const std::vector<double> kept(c.taps.begin(), c.taps.begin() + qsizetype(count));
        // The scale comes from the kept taps alone, so a tap cut off by the limit has no influence
        // on it.
        const double scale = ModAEQDevice::TapScale(kept);
        Put16(b, TapCountAt, int(count));
        for (size_t k = 0; k < count; ++k) {
            // TapWord clamps to the 24-bit range: +4.0 stays the largest positive word
            const int32_t w = ModAEQDevice::TapWord(kept[k], scale);
            const int at = TapsAt + 3 * int(k);
            b[at] = char((w >> 16) & 0xFF);
            b[at + 1] = char((w >> 8) & 0xFF);
            b[at + 2] = char(w & 0xFF);
        }
    }
    if (c.correctionType == 1 || c.correctionType == 2) {
        // The shortest of the three lists sets the count, so no index runs past its list or past a
        // 50-byte column.
        const size_t count = std::min({c.frequencies.size(), c.gains.size(), c.qs.size(), size_t(MaxBands)});
        Put16(b, BandCountAt, int(count));
        for (size_t k = 0; k < count; ++k) {
            const int at = int(k);
            // Bands are stored in columns, not one after another: band 2 with frequency 1000 puts
            // 3 at 12302 and 232 at 12352.
            b[BandFreqHighAt + at] = char((c.frequencies[k] >> 8) & 0xFF);
            b[BandFreqLowAt + at] = char(c.frequencies[k] & 0xFF);
            b[BandQAt + at] = char(c.qs[k] & 0xFF);
            // Only the low byte is kept: a gain of -3 is stored as 253, and ReadBlock returns it
            // as 253.
            b[BandGainAt + at] = char(c.gains[k] & 0xFF);
        }
    }
    return b;
}

std::optional<StoredBlock> ReadBlock(const QByteArray& b)
{
    // The size is tested first, since every offset read below relies on it.
    if (b.size() != BlockSize || Byte(b, 0) != BlockMarker)
        return std::nullopt;
    StoredBlock s;
    s.channel = Byte(b, 1);
    s.tapCount = Byte(b, TapCountAt) * 256 + Byte(b, TapCountAt + 1);
    s.bandCount = Byte(b, BandCountAt) * 256 + Byte(b, BandCountAt + 1);
    // A 16-bit count can say up to 65535; within these limits both loops stay inside their own
    // tables.
    if (s.tapCount > MaxTaps || s.bandCount > MaxBands)
        return std::nullopt;
    for (int i = 0; i < s.tapCount; ++i) {
        const int at = TapsAt + 3 * i;
        s.tapWords.push_back(Byte(b, at) * 65536 + Byte(b, at + 1) * 256 + Byte(b, at + 2));
    }
    // tapCount stays 0 here although tapWords then holds one word, so the two can differ.
    if (s.tapWords.empty())
        s.tapWords.push_back(0x200000);
    for (int k = 0; k < s.bandCount; ++k) {
        s.frequencies.push_back(Byte(b, BandFreqHighAt + k) * 256 + Byte(b, BandFreqLowAt + k));
        s.gains.push_back(Byte(b, BandGainAt + k));
        s.qs.push_back(Byte(b, BandQAt + k));
    }
    if (s.bandCount == 0)
        s.frequencies = s.gains = s.qs = {0};
    s.day = Byte(b, 2);
    s.month = Byte(b, 3);
    s.year = Byte(b, 4) * 256 + Byte(b, 5);
    s.hour = Byte(b, 6);
    s.minute = Byte(b, 7);
    return s;
}

QByteArray Encode(const Image& image)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    WR::Prepare(out);
    out << FileVersion << int32_t(image.encodedBlock.size() - 1);
    // Raw data carries no length of its own; the last index written before it is all Decode has to
    // find its end.
    out.writeRawData(image.encodedBlock.constData(), int(image.encodedBlock.size()));
    WR::WriteIrBody(out, image.ir);
    WriteResponses(out, image.responses);
    WriteSettings(out, image.settings);
    return bytes;
}

std::optional<Image> Decode(const QByteArray& bytes, ReadError* error)
{
    auto fail = [&](ReadError e) -> std::optional<Image> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    QDataStream in(bytes);
    WR::Prepare(in);
    int16_t version = 0;
    in >> version;
    // A stream too short to hold a version is reported as WrongVersion too, not as Damaged.
    if (!WR::Ok(in) || version != FileVersion)
        return fail(ReadError::WrongVersion);
    Image image;
    int32_t last = -1;
    in >> last;
    if (!WR::Ok(in) || last < 0 || int64_t(last) + 1 > in.device()->bytesAvailable())
        return fail(ReadError::Damaged);
    // The length was checked only against the bytes left. Whether it suits a block is not decided
    // here.
    image.encodedBlock.resize(qsizetype(last) + 1);
    if (in.readRawData(image.encodedBlock.data(), last + 1) != last + 1)
        return fail(ReadError::Damaged);
    if (!WR::ReadIrBody(in, image.ir) || !ReadResponses(in, image.responses) || !ReadSettings(in, image.settings))
        return fail(ReadError::Damaged);
    if (error)
        *error = ReadError::None;
    return image;
}

} // namespace AeqFile
