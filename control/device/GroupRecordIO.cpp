#include "control/device/GroupRecordIO.h"

#include "control/device/FileRecords.h"
#include "control/device/RecordText.h"

namespace GroupRecordIO {

namespace {

constexpr int StoredSlots = 512;          // every per-slot table of the stored form
constexpr int Devices = 64;               // membership by device: element d + 64 x channel
constexpr int16_t NotListed = 300;        // list row of a slot that is not a member
constexpr int16_t DefaultMeterTap = 2;
constexpr int ParamBlockBytes = 66;

template <size_t N>
void WriteBytes(QDataStream& out, const std::array<uint8_t, N>& bytes)
{
    out.writeRawData(reinterpret_cast<const char*>(bytes.data()), int(N));
}

template <size_t N>
void ReadBytes(QDataStream& in, std::array<uint8_t, N>& bytes)
{
    in.readRawData(reinterpret_cast<char*>(bytes.data()), int(N));
}

// A per-slot table of the record padded to the stored 512 entries.
template <size_t N>
void WriteSlots(QDataStream& out, const std::array<int16_t, N>& values, int16_t pad)
{
    for (int s = 0; s < StoredSlots; ++s)
        out << (s < int(N) ? values[size_t(s)] : pad);
}

template <size_t N>
void ReadSlots(QDataStream& in, std::array<int16_t, N>& values)
{
    for (int s = 0; s < StoredSlots; ++s) {
        int16_t v = 0;
        in >> v;
        if (s < int(N))
            values[size_t(s)] = v;
    }
}

void SkipBytes(QDataStream& in, int n)
{
    in.skipRawData(n);
}

} // namespace

void Write(QDataStream& out, const GroupRecord& r)
{
    FileRecords::Prepare(out);
    RecordText::Write(out, r.Name);
    out << r.Used << r.EditorOpen << r.WindowHandle << r.EditorHandle;

    // Group parameter block: mute, EQ bypass, the five filter tables, gain and delay.
    out << uint8_t(0) << uint8_t(0);
    WriteBytes(out, r.FilterType);
    WriteBytes(out, r.FilterFreqHigh);
    WriteBytes(out, r.FilterFreqLow);
    WriteBytes(out, r.FilterQ);
    WriteBytes(out, r.FilterGain);
    out << r.Gain << r.DelayMsHigh << r.DelayMsLow << r.DelaySamples;

    // Membership by device and channel, derived from the slots (slot = (d - 1) x 8 + channel).
    for (int k = 0; k < 8; ++k)
        for (int d = 0; d < Devices; ++d) {
            const int s = (d - 1) * 8 + k;
            out << (d >= 1 && s < GroupRecord::ChannelSlots ? r.Member[size_t(s)] : int16_t(0));
        }
    WriteSlots(out, r.Member, 0);
    // List rows: members in slot order, then the rest not listed.
    int16_t row = 0;
    for (int s = 0; s < StoredSlots; ++s)
        out << (s < GroupRecord::ChannelSlots && r.Member[size_t(s)] != 0 ? row++ : NotListed);
    out << r.PeqCount;
    for (const auto& filter : r.FilterBandMap)
        for (int16_t band : filter)
            out << band;
    WriteSlots(out, r.SyncFlag, 0);
    out << DefaultMeterTap;
}

bool Read(QDataStream& in, GroupRecord& record)
{
    FileRecords::Prepare(in);
    GroupRecord r;
    if (!RecordText::Read(in, r.Name))
        return false;
    int32_t windowHandle = 0, editorHandle = 0;
    in >> r.Used >> r.EditorOpen >> windowHandle >> editorHandle;
    SkipBytes(in, 2);
    ReadBytes(in, r.FilterType);
    ReadBytes(in, r.FilterFreqHigh);
    ReadBytes(in, r.FilterFreqLow);
    ReadBytes(in, r.FilterQ);
    ReadBytes(in, r.FilterGain);
    in >> r.Gain >> r.DelayMsHigh >> r.DelayMsLow >> r.DelaySamples;
    SkipBytes(in, StoredSlots * 2);          // membership by device: the slots say the same
    ReadSlots(in, r.Member);
    SkipBytes(in, StoredSlots * 2);          // list rows belong to the group window
    in >> r.PeqCount;
    for (auto& filter : r.FilterBandMap)
        for (int16_t& band : filter)
            in >> band;
    ReadSlots(in, r.SyncFlag);
    SkipBytes(in, 2);
    if (in.status() != QDataStream::Ok)
        return false;
    r.EditorOpen = 0;
    r.WindowHandle = 255;
    r.EditorHandle = 255;
    record = std::move(r);
    return true;
}

static_assert(2 + 2 + 4 + 4 + ParamBlockBytes + 4 * StoredSlots * 2 + 2 + GroupRecord::Filters * GroupRecord::MapSlots * 2 + 2
              == BytesAfterName);

} // namespace GroupRecordIO
