/*
 * Feeds hand-made monitoring pages to the decoder and checks the two results: scaled numbers in
 * the value table and raw bytes in the log record. The helpers write words into the one shared
 * page buffer and decode it as device 1. Value table, record buffer, status replies and standby
 * flag are globals that outlive a decode, so the order of the pages matters: totals and power
 * factor need both parts of current and power to have arrived. The stand-alone decode functions
 * are checked against the same scales, and the plot data for its reset state.
 */
#include "amp/DeviceStatusReply.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using ModMonitoring::CurrentMonitoringPage;
using ModMonitoring::MonitoringValueTable;

// Words lie high byte first, and the casts keep the low 16 bits: 1234 is stored as 04 D2.
void SetWord(int at, int value)
{
    CurrentMonitoringPage[size_t(at)] = uint8_t(value >> 8);
    CurrentMonitoringPage[size_t(at + 1)] = uint8_t(value);
}

void Decode(int page, const std::map<int, int>& words)
{
    // Clearing first makes every word the caller does not list read as zero, so nothing of the
    // previous page leaks in.
    CurrentMonitoringPage.fill(0);
    for (const auto& [at, value] : words)
        SetWord(at, value);
    ModMonitoring::DecodeMonitoringPage(1, page);
}

const std::array<uint8_t, ModMonitoring::RecordBytes>& Record(int r)
{
    return ModMonitoring::MonitoringRecordBuffer[1][size_t(r)];
}

// An entry that a case does not list is not compared, since the table also holds what earlier
// pages left there.
struct PageCase {
    const char* what;
    int page;
    std::map<int, int> words;                  // page offset -> word
    std::map<int, double> entries;             // value table entry -> value
};

TEST(PageDecode, WordsBecomeValueTableEntries)
{
    // Two derived cases: a raw rail word of 676 gives 676 x 0.1 x 1.186 = 80.1736, kept as 80.17.
    // Mains words 226 and 227 become 231 and 232, whose mean 231.5 is floored to 231. The raise is
    // 16-bit arithmetic, so 65535 + 5 = 65540 comes out as 4.
    const std::vector<PageCase> cases = {
        {"levels and crest factors on every page", 1, {{0, 1234}, {6, 5}, {8, 1550}, {14, 3}},
         {{0, 12.34}, {3, 0.05}, {4, 15.5}, {7, 0.03}}},
        {"part A of current and power on page 0", 0, {{16, 425}, {18, 10001}}, {{8, 4.25}, {10, 1000.1}}},
        {"rails at raw x 0.1 x 1.186", 0, {{20, 676}, {22, 1000}}, {{12, 80.17}, {13, 118.6}}},
        {"mains raised by 5, the mean floored", 0, {{28, 226}, {30, 227}, {32, 240}, {34, 200}},
         {{16, 231}, {17, 232}, {18, 231}, {19, 245}, {20, 205}}},
        {"a mains word of 65535 wraps to 4", 0, {{28, 65535}, {30, 65531}}, {{16, 4}, {17, 0}, {18, 2}}},
        {"page 1 entries at 0.01 and 0.1", 1, {{20, 123}, {26, 9}, {28, 77}, {34, 1}},
         {{21, 1.23}, {24, 0.09}, {25, 7.7}, {28, 0.1}}},
        {"page 2 maxima and rail extremes", 2, {{20, 4000}, {26, 1}, {28, 700}, {34, 600}},
         {{29, 40}, {32, 0.01}, {33, 83.02}, {36, 71.16}}},
        {"page 3 maxima taken whole", 3, {{20, 1234}, {22, 5}, {24, 3500}, {26, 7}}, {{37, 12.34}, {38, 0.05}, {39, 3500}, {40, 7}}},
    };
    for (const PageCase& c : cases) {
        // Starts each case at record 0, whatever index the previous case left.
        ModMonitoring::MonitoringRecordIndex[1] = 0;
        Decode(c.page, c.words);
        for (const auto& [entry, value] : c.entries)
            EXPECT_DOUBLE_EQ(MonitoringValueTable[1][size_t(entry)], value) << c.what << ", entry " << entry;
    }
}

TEST(PageDecode, PageThreeCombinesBothPartsIntoTotalsAndPowerFactor)
{
    ModVar::DeviceConn[1].Listed = -1;
    Decode(0, {{16, 150}, {18, 6000}, {28, 225}, {30, 225}});            // 1.5 A, 600 W, mains 230 V
    Decode(1, {{16, 275}, {18, 4000}});                                   // 2.75 A, 400 W
    // Both totals are already complete after page 1: 1.5 + 2.75 A and 600 + 400 W.
    EXPECT_DOUBLE_EQ(MonitoringValueTable[1][41], 4.25);
    EXPECT_DOUBLE_EQ(MonitoringValueTable[1][42], 1000);
    Decode(2, {{16, 150}, {18, 6000}});
    Decode(3, {{16, 275}, {18, 4000}});
    EXPECT_DOUBLE_EQ(MonitoringValueTable[1][43], 1.02);                  // 1000 / (4.25 x 230)
    EXPECT_EQ(ModMonitoring::MonitoringRecordIndex[1], 1);

    // No current: power factor 0.
    Decode(0, {{28, 225}, {30, 225}});
    // Page 0 has zeroed part A and this page brings no part B current, only 10 W. The division by
    // zero amperes is avoided and 0 is given.
    Decode(3, {{18, 100}});
    EXPECT_EQ(MonitoringValueTable[1][43], 0);
}

TEST(PageDecode, CrestFactorIsZeroInStandbyOrProtectionButTheWordIsLogged)
{
    auto& status = ModRxTx::StatusReplies[1];
    // The top bit of the temperature byte flags protection and the low bits hold the degrees.
    status[size_t(DeviceStatusReply::Temperature(0))] = 0x80 | 45;   // CH1 in protection
    status[size_t(DeviceStatusReply::Temperature(1))] = 0x80;        // CH2 protection, no temperature
    status[size_t(DeviceStatusReply::Temperature(2))] = 38;
    Decode(0, {{8, 1200}, {10, 1300}, {12, 1400}});
    EXPECT_EQ(MonitoringValueTable[1][4], 0);
    EXPECT_EQ(MonitoringValueTable[1][5], 0);
    EXPECT_DOUBLE_EQ(MonitoringValueTable[1][6], 14);
    // A page's slot starts with four bytes of elapsed time and the temperatures from byte 4; the
    // page's words follow from byte 8, so the word at page offset 8 is at s + 16. It holds the raw
    // 1200 although the table shows 0.
    const int s = ModMonitoring::SlotOffset(0);
    EXPECT_EQ(Record(0)[size_t(s + 4)], 45);        // temperature alone
    EXPECT_EQ(Record(0)[size_t(s + 5)], 0x80);      // exactly 0x80 kept
    EXPECT_EQ(Record(0)[size_t(s + 6)], 38);
    EXPECT_EQ(Record(0)[size_t(s + 8 + 8)], 1200 >> 8);

    // Standby zeroes the crest factor even for channel 3, which is not in protection and showed 14
    // before.
    ModVar::InfoByte(1, InfoField::Standby) = 1;
    Decode(1, {{12, 1400}});
    EXPECT_EQ(MonitoringValueTable[1][6], 0);
    EXPECT_EQ(Record(0)[size_t(ModMonitoring::SlotOffset(1) + 47)], 1);
}

TEST(PageDecode, RaisedMainsGoToTheLogAndPageThreeKeepsTwentyEightBytes)
{
    ModMonitoring::LogElapsedMs[1] = 0x01020304;
    // A filler other than zero tells copied bytes from untouched ones: on page 3, byte 27 arrives
    // as EE while byte 28 stays 0.
    CurrentMonitoringPage.fill(0xEE);
    SetWord(28, 65534);
    ModMonitoring::DecodeMonitoringPage(1, 0);
    const int s0 = ModMonitoring::SlotOffset(0);
    EXPECT_EQ(Record(0)[size_t(s0)], 1);
    EXPECT_EQ(Record(0)[size_t(s0 + 3)], 4);
    EXPECT_EQ(Record(0)[size_t(s0 + 8 + 28)], 0);   // 65534 + 5 wraps to 3
    EXPECT_EQ(Record(0)[size_t(s0 + 8 + 29)], 3);
    EXPECT_NE(Record(0)[1], 0);                     // dated on page 0

    CurrentMonitoringPage.fill(0xEE);
    ModMonitoring::DecodeMonitoringPage(1, 3);
    const int s3 = ModMonitoring::SlotOffset(3);
    EXPECT_EQ(Record(0)[size_t(s3 + 8 + 27)], 0xEE);
    EXPECT_EQ(Record(0)[size_t(s3 + 8 + 28)], 0);
    EXPECT_EQ(Record(0)[7], 0);
}

TEST(PageDecode, StoredWordsDecodeBackToValues)
{
    EXPECT_DOUBLE_EQ(ModMonitoring::DecodeWord(0x04, 0xD2), 12.34);
    // Each part is a high and a low byte: 150 + (256 + 19) = 425, at 0.01 A per step 4.25 A.
    EXPECT_DOUBLE_EQ(ModMonitoring::DecodeCurrent(0, 150, 1, 19), 4.25);
    EXPECT_DOUBLE_EQ(ModMonitoring::DecodePower(0x27, 0x10, 0, 1), 1000.1);
    // Stored mains words already contain the raise by 5, so decoding takes only the floored mean
    // of 231 and 232.
    EXPECT_EQ(ModMonitoring::DecodeMainsVoltage(0, 231, 0, 232), 231);
    EXPECT_DOUBLE_EQ(ModMonitoring::ComputePowerFactor(4.25, 1000, 230), 1.02);
    EXPECT_EQ(ModMonitoring::ComputePowerFactor(4.25, 1000, 0), 0);
}

TEST(PlotData, ResetGivesTwoZeroSamplesAndDefaultRanges)
{
    // Two samples, at 0 and 1000 ms, leave a plot without a log a valid time span.
    ModMonitoring::ResetMonitoringPlotScales();
    EXPECT_EQ(ModMonitoring::LogTimeMax, 1000);
    EXPECT_EQ(ModMonitoring::LogTimes, (std::vector<float>{0, 1000}));
    EXPECT_EQ(ModMonitoring::LogValues[11], (std::vector<float>{0, 0}));
    EXPECT_EQ(ModMonitoring::LogStandby.size(), 2u);
    EXPECT_EQ(ModMonitoring::LogValueMax[0], 10000);
    EXPECT_EQ(ModMonitoring::LogValueMin[6], 10);
    EXPECT_EQ(ModMonitoring::LogValueMax[6], 300);
    EXPECT_EQ(ModMonitoring::LogValueMax[3], 100);
}

} // namespace
