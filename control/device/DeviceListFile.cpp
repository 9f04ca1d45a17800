/*
 * Turns the device slots, groups and meter window size into the bytes of a file and reads such
 * bytes back. Write collects everything from the program's global state. Parse fills a separate
 * Content object and leaves the global state alone, so applying the result is up to the caller.
 * The layout has no tags: both directions must go through the same sections in the same order, and
 * a change on one side needs the same change on the other.
 */
#include "control/device/DeviceListFile.h"

#include "amp/ModelTable.h"
#include "control/device/ModDevice.h"
#include "amp/DeviceConnRecordIO.h"
#include "control/device/FileRecords.h"
#include "control/device/GroupRecordIO.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModVar.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

namespace DeviceListFile {

namespace {

using FileRecords::IndexWidth;

// Slot d's two images in block order, then zeros; the secret codes blanked.
QByteArray PlainBlocks(int16_t d)
{
    QByteArray plain(PlainBlocksSize, '\0');
    // Both encoders deliver their result in the one shared BlockBuffer, so the info image has to
    // be copied out before the parameter image is encoded.
    ModVar::EncodeInfoBlock(d, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::InfoBlockSize, plain.begin());
    // The codes are blanked in the copy only; the device's own image keeps them.
    for (InfoField f : InfoBlock::SecretFields) {
        const BlockField& field = InfoBlock::Field(f);
        std::fill_n(plain.begin() + field.offset, field.size(), '\0');
    }
    ModVar::EncodeParamBlock(d, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::ParamBlockSize, plain.begin() + ModVar::InfoBlockSize);
    return plain;
}

bool WriteDeviceSection(QDataStream& out, int16_t d)
{
    const auto s = size_t(d);
    DeviceConnRecordIO::Write(out, ModVar::DeviceConn[s]);
    if (!FileRecords::WriteEncodedBlock(out, PlainBlocks(d), IndexWidth::Bits16))
        return false;
    DeviceStateRecordIO::Write(out, ModVar::DeviceStates[s]);
    // A record writer may leave the stream with other settings, as DeviceConnRecordIO does when it
    // sets the byte order, so the stream is prepared again before plain values follow.
    FileRecords::Prepare(out);
    out << ModMonitor::MeterTapIn[s] << ModMonitor::MeterTapOut[s];
    FileRecords::WriteImportedRecord(out, ModImportFdt::ImportedResponses[s]);
    for (int ch = 0; ch < ModImportFdt::Channels; ++ch) {
        FileRecords::WriteCurve(out, ModImportFdt::ImportedMagnitude[s][size_t(ch)]);
        FileRecords::WriteCurve(out, ModImportFdt::ImportedPhase[s][size_t(ch)]);
    }
    return out.status() == QDataStream::Ok;
}

// Follows WriteDeviceSection step by step and stops at the first failure. The section may then be
// half filled, and Parse drops it.
bool ReadDeviceSection(QDataStream& in, DeviceSection& section)
{
    if (!DeviceConnRecordIO::Read(in, section.conn))
        return false;
    FileRecords::Prepare(in);
    if (!FileRecords::ReadEncodedBlock(in, IndexWidth::Bits16, PlainBlocksSize, section.blocks))
        return false;
    if (!DeviceStateRecordIO::Read(in, section.state))
        return false;
    FileRecords::Prepare(in);
    in >> section.meterTapIn >> section.meterTapOut;
    if (!FileRecords::ReadImportedRecord(in, section.imported))
        return false;
    for (int ch = 0; ch < ModImportFdt::Channels; ++ch) {
        if (!FileRecords::ReadCurve(in, section.magnitude[size_t(ch)])
            || !FileRecords::ReadCurve(in, section.phase[size_t(ch)]))
            return false;
    }
    return in.status() == QDataStream::Ok;
}

// A listed device must be of a model this program knows: every table sized by the model (channel
// counts, meter scales, parameter maps) is read with it.
bool KnownModelOf(const DeviceConnRecord& conn)
{
    // A slot that is not listed passes with any model number, so empty slots do not make a file
    // invalid.
    return conn.Listed == 0 || ModelTable::IsAmplifierModel(conn.Model) || conn.Model == ModDevice::FirmwareLoaderModel;
}

} // namespace

QByteArray Write(Kind kind, const QByteArray& speakerBlock)
{
    // An empty result is the sign of failure here and below; a finished file is never empty, as it
    // starts with the version.
    if (kind == Kind::Project && speakerBlock.size() != SpeakerBlockSize)
        return {};
    QByteArray bytes;
    // About 35 MB, almost all of it curves: taken at once rather than grown piece by piece.
    bytes.reserve(SlotsWritten * (2 * ModImportFdt::Channels * (ModImportFdt::CurvePoints * 4 + 10) + 64 * 1024)
                  + (kind == Kind::Project ? SpeakerBlockSize : 0) + 16 * 17000);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    FileRecords::Prepare(out);

    // The slot count goes in front of the sections so that the reader knows how many follow. Slot
    // 0 is not written.
    out << Version << SlotsWritten;
    for (int16_t d = 1; d <= SlotsWritten; ++d)
        if (!WriteDeviceSection(out, d))
            return {};
    if (kind == Kind::Project && !FileRecords::WriteEncodedBlock(out, speakerBlock, IndexWidth::Bits32))
        return {};
    // This is the last index and not a count, so the loop includes it: a value of 3 would mean
    // four groups.
    out << LastGroupWritten;
    for (int g = 0; g <= LastGroupWritten; ++g) {
        GroupRecordIO::Write(out, ModGroup::Groups[size_t(g)]);
        out << ModGroup::GroupWindowTop[size_t(g)] << ModGroup::GroupWindowLeft[size_t(g)];
    }
    out << ModMonitor::MeterWindowWidth << ModMonitor::MeterWindowHeight;
    if (out.status() != QDataStream::Ok)
        return {};
    buffer.close();
    return bytes;
}

// Reads just the leading version number, without loading the whole file. Ok therefore says nothing
// about the rest of the content, which Parse has to check.
ParseResult CheckVersion(const QString& path)
{
    QFile file(path);
    // Missing stands for every failure to open the file, whatever the reason.
    if (!file.open(QIODevice::ReadOnly))
        return ParseResult::Missing;
    QDataStream in(&file);
    FileRecords::Prepare(in);
    int16_t version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return ParseResult::Corrupt;
    return version == Version ? ParseResult::Ok : ParseResult::WrongVersion;
}

ParseResult Parse(const QByteArray& bytes, Kind kind, Content& content)
{
    // QBuffer takes a non-const pointer, hence the cast; opened for reading only, it leaves the
    // bytes unchanged.
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    FileRecords::Prepare(in);

    int16_t version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        return ParseResult::Corrupt;
    if (version != Version)
        return ParseResult::WrongVersion;

    // All sections are gathered here and moved to the caller at the very end, so any earlier
    // return leaves the caller's content as it was.
    Content c;
    int16_t count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return ParseResult::Corrupt;
    // A smaller count is accepted and gives fewer devices; 0 gives none.
    count = std::min(count, SlotsWritten);
    for (int d = 1; d <= count; ++d) {
        auto section = std::make_unique<DeviceSection>();
        if (!ReadDeviceSection(in, *section) || !KnownModelOf(section->conn))
            return ParseResult::Corrupt;
        // Slot 0 has no entry in the list, so devices[0] belongs to slot 1.
        c.devices.push_back(std::move(section));
    }
    FileRecords::Prepare(in);
    // The file does not record its kind, so the caller has to pass the one it was written with.
    // With the wrong kind, the groups would be looked for at the wrong place.
    if (kind == Kind::Project && !FileRecords::ReadEncodedBlock(in, IndexWidth::Bits32, SpeakerBlockSize, c.speakerBlock))
        return ParseResult::Corrupt;

    int16_t lastGroup = 0;
    in >> lastGroup;
    // The value is an index, so -1 is valid and means that no groups follow.
    if (in.status() != QDataStream::Ok || lastGroup < -1)
        return ParseResult::Corrupt;
    lastGroup = std::min(lastGroup, LastGroupWritten);
    for (int g = 0; g <= lastGroup; ++g) {
        auto group = std::make_unique<GroupSection>();
        if (!GroupRecordIO::Read(in, group->record))
            return ParseResult::Corrupt;
        in >> group->top >> group->left;
        c.groups.push_back(std::move(group));
    }
    in >> c.meterWidth >> c.meterHeight;
    // The layout ends here: bytes behind it mean the file is not what it claims to be.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return ParseResult::Corrupt;
    content = std::move(c);
    return ParseResult::Ok;
}

ParseResult ParseFile(const QString& path, Kind kind, Content& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ParseResult::Missing;
    const QByteArray bytes = file.readAll();
    return Parse(bytes, kind, content);
}

} // namespace DeviceListFile
