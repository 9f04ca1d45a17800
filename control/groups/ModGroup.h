// The channel groups (not built yet beyond what their neighbours use): the 16 group records -
// which groups are used, their members, gain, delay and PEQ filters, the filter-to-band map of
// each member - the member lock and out-of-step marks, and the group windows' places. The
// group windows redraw through hooks they install.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

struct GroupRecord {
    static constexpr int Filters = 12;
    static constexpr int ChannelSlots = 256;   // (device - 1) x 8 + input channel
    static constexpr int MapSlots = 512;
    static constexpr int16_t NoBand = 255;

    QString Name;
    int16_t Used = 0;                          // -1 used
    int16_t EditorOpen = 0;
    int32_t WindowHandle = 255;
    int32_t EditorHandle = 255;
    std::array<uint8_t, Filters> FilterType{};
    std::array<uint8_t, Filters> FilterFreqHigh{};
    std::array<uint8_t, Filters> FilterFreqLow{};
    std::array<uint8_t, Filters> FilterQ{};
    std::array<uint8_t, Filters> FilterGain{};
    uint8_t EqBypass = 0;                      // the group's EQ bypass byte (1 bypassed)
    uint8_t Gain = 0;
    uint8_t DelayMsHigh = 0;
    uint8_t DelayMsLow = 0;
    uint8_t DelaySamples = 0;
    std::array<int16_t, ChannelSlots> Member{};  // -1 member
    int16_t PeqCount = 0;
    // Per group filter, per channel slot: the member input's PEQ band carrying it, NoBand none.
    std::array<std::array<int16_t, MapSlots>, Filters> FilterBandMap = [] {
        std::array<std::array<int16_t, MapSlots>, Filters> map{};
        for (auto& row : map)
            row.fill(NoBand);
        return map;
    }();
    std::array<int16_t, ChannelSlots> SyncFlag{};   // -1: the member differs from the group
    int16_t MeterTap = 0;                      // tap 0..2 of the member meters

    // Back to the blank group, out of line: an assignment from GroupRecord{} is expanded
    // field by field at every place it is written and costs seconds of compile time each.
    void Reset();
};

namespace ModGroup {

constexpr int GroupCount = 16;

// Defined in ModGroup.cpp: its initialiser is too large to repeat in every file that reads it.
extern std::array<GroupRecord, GroupCount> Groups;
// -1: the member is held (its device had the channel's group bit when it was connected).
inline std::array<int16_t, GroupRecord::ChannelSlots> GroupMemberLock{};
// -1: the member is out of step; group edits and the connect-time synchronisation skip it.
inline std::array<int16_t, GroupRecord::ChannelSlots> GroupOutOfStep{};
// Last place of each group window (twips); stored after its record in the session files.
inline std::array<float, GroupCount> GroupWindowTop{};
inline std::array<float, GroupCount> GroupWindowLeft{};

struct ViewHooks {
    std::function<void(int16_t group, int16_t channelSlot)> refreshStatusSyncSingleDevice;
    std::function<void(int16_t group)> refreshListFrmGroup;
};
inline ViewHooks Views;

// Every group blank, the marks and places cleared.
void Reset();

} // namespace ModGroup
