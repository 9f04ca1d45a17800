// The channel copy on an eight-channel amplifier: for a table of blocks and channel kinds, the
// fields the destination takes, the frames sent and what must stay untouched (the other
// channels of a flag byte, the 4-entry fields beyond the fourth channel, other channels).
#include "ProgramsFixture.h"

#include "control/programs/ChannelCopy.h"

#include <functional>
#include <map>

namespace {

using ModFunc::CopyBlockSelection;

CopyBlockSelection Blocks(const std::vector<int>& chosen)
{
    CopyBlockSelection b{};
    for (int i : chosen)
        b[size_t(i)] = -1;
    return b;
}

struct CopyCase {
    const char* name;
    int source, destination;
    std::vector<int> blocks;
    std::function<void(ProgramsTest&)> prepare;
    std::vector<std::pair<int, int>> bytes;   // parameter offset, value after the copy
    std::vector<Bytes> frames;                // exact frames; empty with codes below
    std::vector<int> codes;                   // the command codes in order, when frames is empty
    std::vector<int> untouched;               // parameter offsets that keep their value
};

class ChannelCopy : public ProgramsTest {};

TEST_F(ChannelCopy, BlocksCopiedToOneDestination)
{
    const std::vector<CopyCase> cases = {
        {"input gain A to C", 0, 2, {0}, [](ProgramsTest& t) { t.P(75) = 90; }, {{77, 90}}, {Cmd(4, {0, 2, 90})}, {}, {76, 78}},
        {"input mute keeps the other bits", 0, 2, {1}, [](ProgramsTest& t) { t.P(74) = 0x21; }, {{74, 0x25}},
         {Cmd(3, {0, 2, 1})}, {}, {}},
        {"input delay limited", 0, 2, {8},
         [](ProgramsTest& t) { t.P(83) = 1; t.P(91) = 45; t.P(99) = 0; for (int b : {107, 115, 123}) t.I(b + 2) = 0; },
         {{85, 1}, {93, 44}, {101, 95}}, {Cmd(6, {0, 2, 1, 44, 95})}, {}, {}},
        {"loudness E to F skips the A-D fields", 4, 5, {4},
         [](ProgramsTest& t) { t.P(661 + 4) = 0x81; for (int f = 1886; f < 1906; ++f) t.P(f) = uint8_t(f); },
         {{661 + 5, 0x81}}, {}, {}, {1886, 1887, 1888, 1889, 1890, 1893, 1902, 1905}},
        {"output limiter mends the copied split frequency", 8, 9, {3},
         [](ProgramsTest& t) { t.P(1338) = 160; t.P(1989) = 100; t.P(1993) = 0; t.P(1997) = 10; },
         {{1339, 160}, {1990, 160}, {1994, 0}, {1998, 20}}, {}, {11}, {}},
        {"output limiter 5 to 6 leaves the 4-entry fields", 12, 13, {3},
         [](ProgramsTest& t) { t.P(1342) = 150; for (int f = 1988; f < 2001; ++f) t.P(f) = uint8_t(f); },
         {{1343, 150}}, {}, {11}, {1988, 1989, 1990, 1991, 1992, 1993, 1996, 1997, 2000}},
        {"low-latency crossover onto an IIR output", 8, 10, {4, 7, 9},
         [](ProgramsTest& t) { t.P(1636) = 2; t.P(1638) = 0; t.P(1370) = 3; t.P(1644) = 5; },
         {{1638, 2}, {1372, 3}, {1646, 5}},
         // The destination's MIR crossover first (latency, crossover fields, taps), then the copy.
         {Write(192 + 1676, {}), Write(192 + 1370, {}), Write(8192 + 10 * 1536, {}), Write(8192 + 10 * 1536 + 384, {}),
          Write(192 + 1370, {}), Write(192 + 1644, {}), Cmd(38, {2, 2})},
         {}, {}},
        {"input to output copies nothing", 0, 8, {0, 1, 2}, [](ProgramsTest& t) { t.P(75) = 90; }, {}, {}, {}, {936}},
    };
    for (const CopyCase& c : cases) {
        c.prepare(*this);
        std::map<int, uint8_t> before;
        for (int offset : c.untouched)
            before[offset] = P(offset);
        Received();
        ModFunc::CopyChannelParameters(Dev, int16_t(c.source), int16_t(c.destination), Blocks(c.blocks));
        for (const auto& [offset, value] : c.bytes)
            EXPECT_EQ(P(offset), value) << c.name << ": byte " << offset;
        for (const auto& [offset, value] : before)
            EXPECT_EQ(P(offset), value) << c.name << ": byte " << offset << " must stay";
        const auto frames = Received();
        if (!c.frames.empty() && c.frames.front().size() >= 6 && c.frames.front()[0] == 21) {
            // Writes compared by address and length only.
            ASSERT_EQ(frames.size(), c.frames.size()) << c.name;
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_EQ(Bytes(frames[i].begin(), frames[i].begin() + (frames[i][0] == 21 ? 4 : 9)),
                          Bytes(c.frames[i].begin(), c.frames[i].begin() + (c.frames[i][0] == 21 ? 4 : 9)))
                    << c.name << " frame " << i;
            continue;
        }
        if (!c.frames.empty() || c.codes.empty()) {
            EXPECT_EQ(frames, c.frames) << c.name;
            continue;
        }
        std::vector<int> codes;
        for (const Bytes& f : frames)
            codes.push_back(f[0]);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

TEST_F(ChannelCopy, DialogChecksLocksAndCopiesToEveryChosenDestination)
{
    CopyDialog dialog(Dev);
    Dialogs::Scripted boxes;
    EXPECT_FALSE(dialog.Copy());
    dialog.ToggleBlock(0);
    EXPECT_FALSE(dialog.Copy());
    dialog.ToggleDestination(0);
    EXPECT_FALSE(dialog.destination(0)) << "the source is no destination";
    dialog.ToggleDestination(1);
    dialog.ToggleDestination(3);
    boxes.answers = {Dialogs::Yes};
    P(75) = 77;
    EXPECT_TRUE(dialog.Copy());
    EXPECT_EQ(boxes.texts(), (QStringList{"Please select a parameter(s)", "Please select a destination channel(s)", "Are you sure?"}));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(4, {0, 1, 77}), Cmd(4, {0, 3, 77})}));

    // Outputs: FIR and the two crossover filters move together; a locked block is refused.
    dialog.SelectSide(1);
    EXPECT_FALSE(dialog.block(0)) << "each side keeps its own choice";
    dialog.ToggleBlock(7);
    EXPECT_TRUE(dialog.block(4) && dialog.block(9));
    I(47) = 0x04;   // OUTPUT HP/LP FILTER locked on the device
    boxes.shown.clear();
    EXPECT_FALSE(dialog.Copy());
    EXPECT_EQ(boxes.texts(), QStringList{"One or several parameters are locked"});
    dialog.SelectSide(0);
    EXPECT_TRUE(dialog.block(0));

    // A bridged pair offers only its first output; another device starts afresh.
    P(1766) = 0x01;
    dialog.SelectSide(1);
    EXPECT_FALSE(dialog.channelShown(1));
    EXPECT_TRUE(dialog.channelShown(2));
    auto other = harness.AddLan(2, 32).amp;
    CopyDialog second(2);
    EXPECT_EQ(second.source(), 0);
    EXPECT_FALSE(second.destination(3));
    EXPECT_FALSE(second.channelShown(2)) << "a two-channel model offers 1 and 2 only";
}

} // namespace
