// Latency alignment of latency-linked channels: the delays stored and sent, the display cells,
// the limits and the bridged pairs.
#include "ProgramsFixture.h"

#include "control/programs/ModFuncPrograms.h"
#include "control/programs/ModPrograms.h"
#include "control/device/SendScope.h"

namespace {

namespace CW = ChannelWindow;

// Checks the alignment by writing raw parameter bytes, running AlignLinkedChannels and reading the
// result in three places: the frames the emulated amplifier received, the delay bytes in the image
// and the recorded calls to the channel window. SetUp zeroes the delays and empties both
// recordings, so what a test reads comes from its own calls. Setting LatencySide to 1 turns a test
// to the outputs.
class LatencyAlignment : public ProgramsTest {
public:
    void SetUp() override
    {
        ProgramsTest::SetUp();
        // A clear bit switches a FIR on, so 0xFF means all off and 0xFE the first channel's alone.
        for (int b : {677, 1410, 1760, 1761, 1766})
            P(b) = b == 677 || b == 1410 ? 0xFF : 0;
        for (int c = 0; c < 8; ++c)
            P(1728 + c) = P(1736 + c) = P(1744 + c) = P(1752 + c) = P(1636 + c) = P(1386 + c) = 0;
        CW::ClearCalls();
        Received();
    }
    // The SetLatency calls of the display: channel, text, link bit.
    std::vector<std::tuple<int, QString, int>> Cells()
    {
        std::vector<std::tuple<int, QString, int>> cells;
        for (const auto& call : CW::Calls())
            if (call.method == CW::Method::SetLatency)
                cells.emplace_back(call.args[0].toInt(), call.args[1].toString(), call.args[2].toInt());
        return cells;
    }
};

TEST_F(LatencyAlignment, TheFasterLinkedInputWaitsForTheSlowerOne)
{
    P(1760) = 0x03;
    P(677) = 0xFE;     // input A's FIR on, with latency value 100: 234 samples
    P(1668) = 100;
    // 234 samples are 2 ms of 96 samples plus 42, the delay input B gets to match input A. 234 /
    // 96 = 2.4375 shows as 2.438 in both cells.
    ModFunc::AlignLinkedChannels(Dev);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(6, {3, 1, 2, 42})});
    EXPECT_EQ(P(1729), 2);
    EXPECT_EQ(P(1737), 42);
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], std::make_tuple(0, QStringLiteral("2.438"), 1));
    EXPECT_EQ(cells[1], std::make_tuple(1, QStringLiteral("2.438"), 1));
    EXPECT_EQ(cells[2], std::make_tuple(2, QStringLiteral("0"), 0));
}

TEST_F(LatencyAlignment, ALoneLinkedChannelGetsNoAlignmentAndUnchangedDelaysAreNotSent)
{
    P(1760) = 0x01;
    // This delay has no partner to wait for: the first run resets it and sends the zero, the
    // second finds nothing to change.
    P(1728) = 1;
    ModFunc::AlignLinkedChannels(Dev);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(6, {3, 0, 0, 0})});
    ModFunc::AlignLinkedChannels(Dev);
    EXPECT_TRUE(Received().empty());
}

TEST_F(LatencyAlignment, OutputsBeyondTheLimitAreReportedAndClamped)
{
    ModPrograms::LatencySide[Dev] = 1;
    P(1761) = 0x03;
    P(1636) = 1;          // output 1 in FIR mode with its FIR on: 2 x 973 + 54 = 2000 samples
    P(1410) = 0xFE;
    P(1676) = 973 >> 8;
    P(1684) = 973 & 255;
    Dialogs::Scripted boxes;
    ModFunc::AlignLinkedChannels(Dev);
    ASSERT_EQ(boxes.texts(), QStringList{"It is not possible to align all linked channels, Maximum alignment delay 19 ms"});
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Lantency Link"));
    // 2000 samples are 20 ms and 80 samples, so output 2 is held at the 19 ms limit.
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(6, {4, 1, 19, 0})});
}

TEST_F(LatencyAlignment, TheSecondOutputOfABridgedPairTakesNoPart)
{
    ModPrograms::LatencySide[Dev] = 1;
    P(1766) = 0x01;
    P(1761) = 0x03;
    P(1386 + 1) = 20;     // would give output 2 a latency of 5
    ModFunc::AlignLinkedChannels(Dev);
    EXPECT_TRUE(Received().empty());
    // Starts false so that a call that never comes fails the test too.
    bool hidden = false;
    for (const auto& call : CW::Calls())
        if (call.method == CW::Method::showSingleLatency && call.args[0].toInt() == 1)
            hidden = !call.args[1].toBool();
    EXPECT_TRUE(hidden) << "cell 2 is hidden, cell 1 stands for the pair";
}

TEST_F(LatencyAlignment, WhileSendingIsSuppressedOnlyTheDisplayChanges)
{
    P(1760) = 0x03;
    P(677) = 0xFE;
    P(1668) = 100;
    {
        const ModRxTx::SendScope quiet;
        ModFunc::AlignLinkedChannels(Dev);
    }
    EXPECT_EQ(P(1729), 0);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(Cells().size(), 8u);
}

TEST(LatencyText, MillisecondsToThreeDecimalsInFiveCharacters)
{
    EXPECT_EQ(ModFunc::LatencyText(15), QStringLiteral("0.156"));
    // 1000 / 96 is 10.417; the fifth character ends it at 10.41 without rounding.
    EXPECT_EQ(ModFunc::LatencyText(1000), QStringLiteral("10.41"));
    EXPECT_EQ(ModFunc::LatencyText(34), QStringLiteral("0.354"));
    EXPECT_EQ(ModFunc::LatencyText(0), QStringLiteral("0"));
}

} // namespace
