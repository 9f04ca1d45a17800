/*
 * Writes a GroupRecord as a fixed sequence of fields after its name, and reads it back in the same
 * order. Per-slot tables are padded to 512 entries on writing and cut to the record's own size on
 * reading. Read works on a local record, resets its window state and passes it through Validate
 * before replacing the caller's. Validate repairs values instead of refusing the record, so only a
 * bad name or a stream error makes Read fail. A field added to one direction must be added to the
 * other and to the size sum at the end.
 */
#include "control/device/GroupRecordIO.h"

#include "control/device/FileRecords.h"
#include "amp/RecordText.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace GroupRecordIO {

namespace {

constexpr int StoredSlots = 512;          // every per-slot table of the stored form
constexpr int Devices = 64;               // membership by device: element d + 64 x channel
// Mute and EQ bypass take 2 bytes, the five filter tables 5 x 12 = 60, and gain with the three
// delay bytes 4.
constexpr int ParamBlockBytes = 66;
constexpr int Filters = GroupRecord::Filters;

// Raw writing puts down exactly N bytes with no length in front, as the fixed layout requires.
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
    // All 512 entries are consumed even when the record holds fewer; stopping at N would leave the
    // next field reading from the wrong place.
    for (int s = 0; s < StoredSlots; ++s) {
        int16_t v = 0;
        in >> v;
        if (s < int(N))
            values[size_t(s)] = v;
    }
}

// Sets a field to `good` when it is not; counts the change.
template <typename T, typename U>
void Fix(T& field, bool valid, U good, int& changes)
{
    if (!valid) {
        field = T(good);
        ++changes;
    }
}

} // namespace

void Write(QDataStream& out, const GroupRecord& r)
{
    FileRecords::Prepare(out);
    RecordText::Write(out, r.Name.left(MaxNameBytes));
    out << r.Used << r.EditorOpen << r.WindowHandle << r.EditorHandle;

    // Group parameter block: mute, EQ bypass, the five filter tables, gain and delay.
    out << r.Mute << r.EqBypass;
    WriteBytes(out, r.FilterType);
    WriteBytes(out, r.FilterFreqHigh);
    WriteBytes(out, r.FilterFreqLow);
    WriteBytes(out, r.FilterQ);
    WriteBytes(out, r.FilterGain);
    out << r.Gain << r.DelayMsHigh << r.DelayMsLow << r.DelaySamples;

    // Membership by device and channel, from the slots.
    for (int k = 0; k < GroupRecord::InputsPerDevice; ++k)
        for (int d = 0; d < Devices; ++d) {
            // The device runs fastest: device 3, channel 2 is element 3 + 64 x 2 = 131. A device
            // without channel slots still writes a 0 to keep its place, and its s is not used as
            // an index.
            const int s = GroupRecord::ChannelSlot(d, k);
            out << (GroupRecord::HasChannelSlots(d) ? r.Member[size_t(s)] : int16_t(0));
        }
    WriteSlots(out, r.Member, 0);
    WriteSlots(out, r.Row, GroupRecord::NotListed);
    out << r.PeqCount;
    for (const auto& filter : r.FilterBandMap)
        for (int16_t band : filter)
            out << band;
    WriteSlots(out, r.SyncFlag, 0);
    out << r.MeterTap;
}

bool Read(QDataStream& in, GroupRecord& record)
{
    FileRecords::Prepare(in);
    GroupRecord r;
    if (!RecordText::Read(in, r.Name, MaxNameBytes))
        return false;
    // The stored handles are read only to move past them.
    int32_t windowHandle = 0, editorHandle = 0;
    in >> r.Used >> r.EditorOpen >> windowHandle >> editorHandle;
    in >> r.Mute >> r.EqBypass;
    ReadBytes(in, r.FilterType);
    ReadBytes(in, r.FilterFreqHigh);
    ReadBytes(in, r.FilterFreqLow);
    ReadBytes(in, r.FilterQ);
    ReadBytes(in, r.FilterGain);
    in >> r.Gain >> r.DelayMsHigh >> r.DelayMsLow >> r.DelaySamples;
    in.skipRawData(StoredSlots * 2);          // membership by device: the slots say the same
    ReadSlots(in, r.Member);
    ReadSlots(in, r.Row);
    in >> r.PeqCount;
    for (auto& filter : r.FilterBandMap)
        for (int16_t& band : filter)
            in >> band;
    ReadSlots(in, r.SyncFlag);
    in >> r.MeterTap;
    // One check covers all the reads above, because QDataStream keeps its first error until the
    // status is reset.
    if (in.status() != QDataStream::Ok)
        return false;
    r.EditorOpen = 0;
    r.WindowHandle = 255;
    r.EditorHandle = 255;
    Validate(r);
    record = std::move(r);
    return true;
}

int Validate(GroupRecord& r)
{
    int changes = 0;
    Fix(r.Used, r.Used == 0 || r.Used == -1, -1, changes);
    Fix(r.Mute, r.Mute <= 2, 0, changes);
    Fix(r.EqBypass, r.EqBypass <= 1, 0, changes);
    for (int k = 0; k < Filters; ++k) {
        const auto i = size_t(k);
        Fix(r.FilterType[i], r.FilterType[i] <= 17, 0, changes);
        Fix(r.FilterQ[i], r.FilterQ[i] <= 100, GroupRecord::DefaultQ, changes);
        // Only the low seven bits are tested and bit 128 survives the repair: 200 is 128 + 72, and
        // since 72 exceeds 60 it becomes the flat code with bit 128 still set.
        Fix(r.FilterGain[i], (r.FilterGain[i] & 127) <= 60, GroupRecord::FlatGain | (r.FilterGain[i] & 128), changes);
        // Both bytes form one value and count as one change. Bytes 255, 255 give 65535, which is
        // clamped to 20000 and stored as 78, 32.
        const int hz = r.FilterFreqHigh[i] * 256 + r.FilterFreqLow[i];
        if (hz < 20 || hz > 20000) {
            const int fixed = std::clamp(hz, 20, 20000);
            r.FilterFreqHigh[i] = uint8_t(fixed >> 8);
            r.FilterFreqLow[i] = uint8_t(fixed & 0xFF);
            ++changes;
        }
    }
    Fix(r.Gain, r.Gain <= 191, 131, changes);
    Fix(r.DelaySamples, r.DelaySamples <= 95, 95, changes);
    // The total is tested after the samples are within 95. The limit is split by 96, the steps in
    // a millisecond, so its 300 ms part is stored as bytes 1 and 44.
    if (r.DelaySteps() > ModGroup::MaxTotalDelay) {
        r.DelayMsHigh = uint8_t((ModGroup::MaxTotalDelay / 96) >> 8);
        r.DelayMsLow = uint8_t((ModGroup::MaxTotalDelay / 96) & 0xFF);
        r.DelaySamples = uint8_t(ModGroup::MaxTotalDelay % 96);
        ++changes;
    }
    Fix(r.PeqCount, r.PeqCount >= 0 && r.PeqCount <= Filters, std::clamp<int>(r.PeqCount, 0, Filters), changes);
    Fix(r.MeterTap, r.MeterTap >= 0 && r.MeterTap <= 2, 2, changes);
    for (auto& map : r.FilterBandMap)
        for (int16_t& band : map)
            Fix(band, (band >= 0 && band < Filters) || band == GroupRecord::NoBand, GroupRecord::NoBand, changes);
    for (int16_t& flag : r.Member)
        Fix(flag, flag == 0 || flag == -1, -1, changes);
    for (int16_t& flag : r.SyncFlag)
        Fix(flag, flag == 0 || flag == -1, -1, changes);

    // List rows: the members take 0..n-1 in their stored order, every other slot none.
    std::vector<int> members;
    for (int s = 0; s < GroupRecord::ChannelSlots; ++s) {
        // Membership is asked only after the flags were brought to 0 or -1. A slot that is no
        // member may also keep BlankRow.
        if (r.IsMember(s))
            members.push_back(s);
        else
            Fix(r.Row[size_t(s)], r.Row[size_t(s)] == GroupRecord::NotListed || r.Row[size_t(s)] == GroupRecord::BlankRow,
                GroupRecord::NotListed, changes);
    }
    // Equal rows stay in slot order. Members 4, 9 and 20 with rows 7, 2 and 7 end up with rows 1,
    // 0 and 2.
    std::stable_sort(members.begin(), members.end(), [&r](int a, int b) { return r.Row[size_t(a)] < r.Row[size_t(b)]; });
    for (size_t n = 0; n < members.size(); ++n)
        Fix(r.Row[size_t(members[n])], r.Row[size_t(members[n])] == int16_t(n), int16_t(n), changes);
    return changes;
}

// The sum is 12 + 66 + 4096 + 2 + 12288 + 2 = 16466; the four slot tables are both memberships,
// the rows and the out-of-step marks.
static_assert(2 + 2 + 4 + 4 + ParamBlockBytes + 4 * StoredSlots * 2 + 2 + GroupRecord::Filters * GroupRecord::MapSlots * 2 + 2
              == BytesAfterName);

} // namespace GroupRecordIO
