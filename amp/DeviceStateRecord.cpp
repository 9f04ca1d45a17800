/*
 * Clears the state record of one amplifier and moves it to and from its stored bytes. Write and
 * Read go through the fields in one fixed order with no tags between them, so a field added,
 * dropped or resized in one must change in the other, and a new one needs its line in Reset too.
 * The arrays are stored without a count, since their sizes are part of the type; only the texts
 * vary in length.
 */
#include "amp/DeviceStateRecord.h"
#include "amp/RecordText.h"

void DeviceStateRecord::Reset()
{
    InputLinkState.fill(0);
    OutputLinkState.fill(0);
    PeqCursorShown.fill(0);
    Reserved1 = 0;
    AdminLoggedIn = 0;
    Reserved2.fill(0);
    OutputPresetChanged.fill(0);
    DelayUnit = 0;
    for (QString& name : StoredProgramNames)
        name.clear();
    StoredProgramFlags.fill(0);
    for (QString& name : FirNames)
        name.clear();
    for (QString& label : ChannelLabels)
        label.clear();
    FirTaps.fill(0);
}

namespace DeviceStateRecordIO {

namespace {

using RecordText::ReadInts;
using RecordText::WriteInts;

template <size_t N>
void WriteTexts(QDataStream& out, const std::array<QString, N>& texts)
{
    for (const QString& t : texts)
        RecordText::Write(out, t);
}

template <size_t N>
bool ReadTexts(QDataStream& in, std::array<QString, N>& texts)
{
    for (QString& t : texts)
        if (!RecordText::Read(in, t))
            return false;
    return true;
}

} // namespace

void Write(QDataStream& out, const DeviceStateRecord& r)
{
    out.setByteOrder(QDataStream::LittleEndian);
    WriteInts(out, r.InputLinkState);
    WriteInts(out, r.OutputLinkState);
    WriteInts(out, r.PeqCursorShown);
    out << r.Reserved1 << r.AdminLoggedIn;
    WriteInts(out, r.Reserved2);
    WriteInts(out, r.OutputPresetChanged);
    out << r.DelayUnit;
    WriteTexts(out, r.StoredProgramNames);
    WriteInts(out, r.StoredProgramFlags);
    WriteTexts(out, r.FirNames);
    WriteTexts(out, r.ChannelLabels);
    // 8192 taps of four bytes, 32768 bytes in all, stored as held: a tap keeps its form, 24-bit
    // pattern or signed integer, through a round trip.
    for (int32_t tap : r.FirTaps)
        out << tap;
}

bool Read(QDataStream& in, DeviceStateRecord& record)
{
    in.setByteOrder(QDataStream::LittleEndian);
    DeviceStateRecord r;
    ReadInts(in, r.InputLinkState);
    ReadInts(in, r.OutputLinkState);
    ReadInts(in, r.PeqCursorShown);
    in >> r.Reserved1 >> r.AdminLoggedIn;
    ReadInts(in, r.Reserved2);
    ReadInts(in, r.OutputPresetChanged);
    in >> r.DelayUnit;
    // Where the later fields start depends on the text lengths, so a text that cannot be read ends
    // the whole read at once. Integers that run short are caught by the status test at the end.
    if (!ReadTexts(in, r.StoredProgramNames))
        return false;
    ReadInts(in, r.StoredProgramFlags);
    if (!ReadTexts(in, r.FirNames) || !ReadTexts(in, r.ChannelLabels))
        return false;
    for (int32_t& tap : r.FirTaps)
        in >> tap;
    if (in.status() != QDataStream::Ok)
        return false;
    record = std::move(r);
    return true;
}

} // namespace DeviceStateRecordIO
