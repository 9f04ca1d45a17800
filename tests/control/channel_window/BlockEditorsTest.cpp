// The block editors of the channel window: typed values to codes, bytes and frames (rounding
// ties included), knob drags, switches and the preset marks, on an emulated amplifier.
#include "control/app/OptionLists.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "platform/Dialogs.h"
#include "EditorTest.h"
#include "support/WindowDoubles.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace CW = ChannelWindow;
using CW::Ctl;

namespace {

// Each case shows a page, calls an editor function as an event would, and then compares the stored
// bytes and the frames that went out. Pages 0 to 7 are inputs and 8 to 15 outputs, so page 9 works
// on output index 1. Per-channel bytes are written as base plus index, as in P(108 + 2). Received
// hands over the frames since its last call, so a bare call discards what earlier steps sent.
class BlockEditorsTest : public EditorTest {};

} // namespace

// The byte stores a position in a table, not the typed value. A value halfway between two entries
// takes the lower one, and a value beyond an end takes that end, as 5000 takes the 1000 ms entry,
// code 28.
TEST_F(BlockEditorsTest, GateValuesTypedRoundToTheirTables)
{
    struct Case {
        int value;
        const char* text;
        int gainBit;
        int byte;      // parameter byte of input 2 that holds the code
        int code;
    };
    const Case cases[] = {
        {0, "-80", 0, 108, 0},     // between -85 and -75: the lower wins
        {0, "-75", 1, 108, 0},     // shifted table -80 .. -45
        {0, "-20", 0, 108, 6},     // above the top: -50
        {1, "12.5", 0, 124, 9},    // between 10 and 15 ms: 10
        {1, "5000", 0, 124, 28},   // 1000 ms
        {2, "0", 0, 116, 0},       // 1 ms
        {2, "12,5", 0, 116, 9},    // either separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(2);
        // This byte selects the threshold table: code 0 stands for -85 when it is 0 and for -80
        // when it is 1.
        P(1771) = uint8_t(c.gainBit);
        // Bit 7 of this byte is not part of the time code. It is set beforehand, which is why the
        // comparison below masks with 127.
        P(124 + 2) = 0x80;
        BlockEditors::GateTextEntered(c.value, QString::fromLatin1(c.text));
        EXPECT_EQ(P(c.byte + 2) & 127, c.code);
        const auto frames = Received();
        ASSERT_EQ(frames.size(), 1u);
        // One typed value sends the whole gate block: the input, then bytes 116, 124 and 108 in
        // that order. The expected frame is built from the stored bytes, so this check proves that
        // frame and store agree; the check above proves the code.
        EXPECT_EQ(frames[0], Cmd(13, {2, P(116 + 2), P(124 + 2), P(108 + 2)}));
    }
}

TEST_F(BlockEditorsTest, AWrongGateValueIsRefusedAndShownAgain)
{
    Show(0);
    // Code 3 reads as -65, so finding that text after the refusal shows that the box was filled
    // again from the stored byte.
    P(108) = 3;
    Dialogs::Scripted boxes;
    BlockEditors::GateTextEntered(0, QStringLiteral("abc"));
    ASSERT_EQ(boxes.texts(), QStringList{"Wrong value"});
    EXPECT_EQ(boxes.shown[0].title, "Noise Gate");
    EXPECT_EQ(CW::Text(Ctl::NGText, 0), "-65");
    EXPECT_TRUE(Received().empty());
}

// A channel gain code is 120 plus ten per dB, held within 0 to 240, and the slider position is 241
// minus the code: 3.46 dB is 34.6 steps, rounded to 35, which gives code 155 and position 86.
// Index 17 has its own scale, with position 101 minus the code. The frame splits the index into
// group and channel, so 13 is sent as 1, 5, while 16 and 17 are groups 2 and 3.
TEST_F(BlockEditorsTest, GainValuesTypedGiveCodesPositionsAndMarks)
{
    struct Case {
        int index;
        const char* text;
        int position;
        Bytes frame;
        int mark;   // output 0..3 marked, -1 none
    };
    const Case cases[] = {
        {2, "3.46", 86, Cmd(4, {0, 2, 155}), -1},
        {2, "20", 1, Cmd(4, {0, 2, 240}), -1},
        {2, "-12", 241, Cmd(4, {0, 2, 0}), -1},
        {9, "0.05", 121, Cmd(4, {1, 1, 120}), 1},    // the tie goes to the lower step
        {13, "1", 111, Cmd(4, {1, 5, 130}), -1},     // output 6 has no mark
        {16, "-1", 131, Cmd(4, {2, 0, 110}), -1},
        {17, "-61", 91, Cmd(4, {3, 0, 10}), -1},      // -60 dB: the half rounds to the even code
        {17, "-0.2", 1, Cmd(4, {3, 0, 100}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.text);
        Show(0);
        // The marks are cleared for each case, since the one set by index 9 would otherwise still
        // stand when the later cases expect none.
        ModVar::DeviceStates[Dev].OutputPresetChanged = {};
        BlockEditors::GainTextEntered(c.index, QString::fromLatin1(c.text));
        EXPECT_EQ(CW::Value(Ctl::Slider1, c.index), c.position);
        const auto frames = Received();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], c.frame);
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged[size_t(o)], o == c.mark ? 1 : 0) << o;
    }
    Show(0);
    BlockEditors::GainTextEntered(2, QStringLiteral("3.46"));
    EXPECT_EQ(CW::Text(Ctl::GainText, 2), "3.5");
}

TEST_F(BlockEditorsTest, KnobsMoveInWholeStepsWithinTheirTravel)
{
    EXPECT_EQ(BlockEditors::KnobPosition(0, BlockEditors::GainKnob, 241), 1);
    EXPECT_EQ(BlockEditors::KnobPosition(5000, BlockEditors::GainKnob, 241), 241);
    // Seven positions make six steps over a travel of 1970 that begins at 390. Three steps down
    // from position 1 is position 4.
    EXPECT_EQ(BlockEditors::KnobPosition(390 + 1970.0 / 6 * 3, BlockEditors::GateKnob, 7), 4);

    Show(1);
    CW::Set(Ctl::NGSl, 0, CW::Prop::Top, 390.0);
    BlockEditors::GateKnobMove(0, 100);   // no drag: nothing
    EXPECT_TRUE(Received().empty());
    BlockEditors::GateKnobDown(0, 0);
    // The move goes far beyond the travel and has to be held at the last position, 7, which is
    // code 0. The whole drag of press, move and release sends one frame.
    BlockEditors::GateKnobMove(0, 99999);
    BlockEditors::KnobUp();
    EXPECT_EQ(CW::Value(Ctl::SliderNG, 0), 7);
    EXPECT_EQ(P(108 + 1), 0);   // the bottom is the lowest threshold
    EXPECT_EQ(Received().size(), 1u);
}

// Zero dB is a different place on the two scales: position 1 and code 100 for index 17, position
// 121 and code 120 for a channel.
TEST_F(BlockEditorsTest, GainResetGoesToZeroDecibelsUnlessCodeMovesTheControls)
{
    Show(0);
    BlockEditors::GainReset(17);
    EXPECT_EQ(CW::Value(Ctl::Slider1, 17), 1);
    EXPECT_EQ(P(934), 100);
    BlockEditors::GainReset(10);
    EXPECT_EQ(CW::Value(Ctl::Slider1, 10), 121);
    EXPECT_EQ(P(936 + 2), 120);
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged[2], 1);
    Received();
    {
        // While this scope lives, a reset counts as a move made by code and sends nothing. The
        // inner braces end it before the check.
        const CW::EventSuppressScope quiet;
        BlockEditors::GainReset(3);
    }
    EXPECT_TRUE(Received().empty());
}

TEST_F(BlockEditorsTest, MutesFromTheStripAndTheSwitchActOnOneBitAndMarkTheOutput)
{
    Show(16);
    // The strip passes its own channel index, so the page shown does not matter: with page 16
    // open, index 9 flips bit 1 of P(935), the mask of the output mutes.
    BlockEditors::ToggleChannelMute(9);
    EXPECT_EQ(P(935), 0x02);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(3, {1, 1, 1})});
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged[1], 1);
    BlockEditors::ToggleChannelMute(9);
    EXPECT_EQ(P(935), 0);

    I(97) = 0;
    BlockEditors::MasterMuteClicked();
    EXPECT_EQ(I(97), 1);
    // The frame of the second strip toggle is still waiting here, so only the last one is
    // compared.
    EXPECT_EQ(Received().back(), Cmd(3, {2, 0, 1}));
}

// A delay is whole milliseconds plus steps of 1/96 ms, so 2.5 becomes 2 and 48. Inputs end at 300
// ms and outputs at 150, and a group delay is taken off the limit: 400 typed with a group delay of
// 10 gives 290. A value over the limit also gets 95 steps, the highest fraction below a full
// millisecond.
TEST_F(BlockEditorsTest, DelaysTypedStayWithinTheLimits)
{
    struct Case {
        int page;
        int unit;
        const char* text;
        int groupMs;
        int ms, steps;
    };
    const Case cases[] = {
        {1, 0, "400", 0, 300, 95},
        {1, 0, "400", 10, 290, 95},
        {9, 1, "60", 0, 150, 95},
        {9, 0, "2.5", 0, 2, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(int16_t(c.page));
        ModVar::DeviceStates[Dev].DelayUnit = int16_t(c.unit);
        I(107 + 1) = uint8_t(c.groupMs >> 8);
        I(115 + 1) = uint8_t(c.groupMs & 255);
        BlockEditors::DelayTextEntered(QString::fromLatin1(c.text));
        EXPECT_EQ(CW::Value(Ctl::UpDownDlyA, 0), c.ms);
        EXPECT_EQ(CW::Value(Ctl::UpDownDlyF, 0), c.steps);
        const int side = c.page < 8 ? 0 : 1;
        const auto frames = Received();
        ASSERT_FALSE(frames.empty());
        // The milliseconds travel as high and low byte: 290 is sent as 1 and 34, followed by the
        // steps.
        EXPECT_EQ(frames[0], Cmd(6, {side, c.page % 8, c.ms >> 8, c.ms & 255, c.steps}));
    }
}

TEST_F(BlockEditorsTest, AnOutputSpinnerAbove150SnapsBackWithOneSend)
{
    Show(8);
    CW::SetValue(Ctl::UpDownDlyA, 0, 200);
    BlockEditors::DelaySpinnerChanged(true);
    EXPECT_EQ(CW::Value(Ctl::UpDownDlyA, 0), 150);
    // A count of one shows that putting the spinner back to 150 does not send the delay a second
    // time.
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(BlockEditorsTest, DelayUnitAndPolarity)
{
    Show(3);
    const QVariant shown = CW::Get(Ctl::UCBtnUnityDelay, 1, CW::Prop::Status);
    BlockEditors::DelayUnitClicked(0);   // already milliseconds
    EXPECT_EQ(CW::Get(Ctl::UCBtnUnityDelay, 1, CW::Prop::Status), shown);
    BlockEditors::DelayUnitClicked(1);
    // The unit is kept in the program's own device state, and changing it sends nothing to the
    // amplifier.
    EXPECT_EQ(ModVar::DeviceStates[Dev].DelayUnit, 1);
    EXPECT_EQ(CW::Get(Ctl::UCBtnUnityDelay, 1, CW::Prop::Status).toInt(), 1);
    EXPECT_TRUE(Received().empty());

    BlockEditors::PolarityClicked();
    EXPECT_EQ(P(107), 0x08);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(5, {0, 3, 1})});
}

TEST_F(BlockEditorsTest, StripEventsStoreTheirBytes)
{
    Show(10);
    // The level is stored with its offset as high and low byte: 300 + 20 = 320 = 1 * 256 + 64.
    BlockEditors::HfLimiterLevelChanged(300);   // model 35: offset 20
    EXPECT_EQ(P(1780 + 2), 1);
    EXPECT_EQ(P(1788 + 2), 64);
    P(1796 + 2) = 15;
    BlockEditors::HfLimiterReleaseChanged(3);   // unknown: kept
    EXPECT_EQ(P(1796 + 2), 15);
    BlockEditors::HfLimiterReleaseChanged(1);
    EXPECT_EQ(P(1796 + 2), 24);

    Show(2);
    // The third argument, 4, is used twice: it is stored at both 1886 and 1890 and appears twice
    // in the frame.
    BlockEditors::LoudnessChanged(0x85, 10, 4, 12, 3, 5);
    EXPECT_EQ(P(661 + 2), 0x85);
    EXPECT_EQ(P(1886 + 2), 4);
    EXPECT_EQ(P(1890 + 2), 4);
    EXPECT_EQ(P(1902 + 2), 12);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(34, {2, 0x85, 10, 4, 4, 12, 3, 5})});

    // Input E has no loudness fields: the release of input A stays as it was.
    Show(4);
    // With index 4, a write to 1886 + 4 would land on 1890, the byte of input A, so the editor
    // must stop before it stores anything.
    P(1890) = 2;
    BlockEditors::LoudnessChanged(1, 1, 4, 1, 1, 1);
    EXPECT_EQ(P(1890), 2);
    EXPECT_TRUE(Received().empty());
}

TEST_F(BlockEditorsTest, CompressorValuesTypedGiveTheirCodes)
{
    struct Case {
        int index;
        const char* text;
        bool longAttack;
        int byte;     // parameter byte of input 1
        int code;     // the byte's value (bits 0..6 for the release)
    };
    const Case cases[] = {
        {1, "4:1", true, 637, 2},    {1, "1:4", true, 637, 2},    {1, "4", true, 637, 2},
        {1, "40", true, 637, 30},    {0, "30", true, 613, 165},   {0, "-3.35", true, 613, 78},
        {0, "-20", true, 613, 15},   {3, "125", true, 629, 0},    {3, "50", true, 629, 0},
        {5, "0.24", true, 653, 2},   {5, "15", true, 653, 120},   {2, "150", true, 645, 100},
        {4, "2000", false, 621, 50}, {4, "2000", true, 621, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.text);
        // The flag, -1 for on, decides which time table index 4 uses: 2000 is code 55 with it and
        // 50 without. It is set before the window is set up for the device.
        ModDevice::FwCompressorRange[Dev] = c.longAttack ? -1 : 0;
        CW::SetUpForDevice(Dev);
        Show(1);
        BlockEditors::CompressorTextEntered(c.index, QString::fromLatin1(c.text));
        EXPECT_EQ(c.byte == 629 ? P(c.byte + 1) & 127 : P(c.byte + 1), c.code);
        const auto frames = Received();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], Cmd(10, {0, 1, P(621 + 1), P(629 + 1), P(613 + 1), P(637 + 1), P(645 + 1), P(653 + 1),
                                      P(1612 + 1)}));
    }
    EXPECT_EQ(OptionLists::CmpTimesA[55], 2000);
    Show(1);
    BlockEditors::CompressorTextEntered(0, QStringLiteral("30"));
    EXPECT_EQ(CW::Text(Ctl::CmpText, 0), "14");
}

TEST_F(BlockEditorsTest, AnInputThresholdAboveTheLowRangeIsSwitchedOnAtItsTop)
{
    Show(2);
    // Code 185 lies 20 steps of 0.2 dB above 165, the top of the low range, so switching on has to
    // lower it by 4 dB.
    P(613 + 2) = 15 + 170;   // +18 dBu, kept from the high input range
    P(629 + 2) = 0x80;
    Show(2);
    BlockEditors::CompressorEnableClicked(0);
    // Bit 7 set means that the compressor is off, so switching it on clears the bit.
    EXPECT_EQ(P(629 + 2) & 0x80, 0);
    EXPECT_EQ(P(613 + 2), 165);   // +14 dBu
    // The output set does nothing on an input page.
    BlockEditors::CompressorEnableClicked(1);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(BlockEditorsTest, LimiterTimesAndSplitFrequency)
{
    struct Case {
        int index;
        const char* text;
        int byte;   // parameter byte of output 2 (o = 1)
        int code;
    };
    const Case cases[] = {
        {1, "150", 1354, 0},   // between 100 and 200: the lower
        {1, "0", 1354, 0},
        {2, "60", 1346, 17},   // between 50 and 70: 50
        {2, "2000", 1346, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(9);
        BlockEditors::LimiterTextEntered(c.index, QString::fromLatin1(c.text));
        EXPECT_EQ(P(c.byte + 1) & 127, c.code);
        const auto frames = Received();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0][0], 11);
    }
    EXPECT_EQ(OptionLists::LimTimesB[17], 50);

    Show(9);
    P(1988) = 0x02;   // output 2 in dual band
    BlockEditors::SplitFrequencyEntered(QStringLiteral("25000"));
    // The frequency is split over two bytes, high at 1993 and low at 1997 plus the output: 20000 =
    // 78 * 256 + 32.
    EXPECT_EQ(256 * P(1993 + 1) + P(1997 + 1), 20000);
    P(1988) = 0;      // full band: held the same way, never wrapped in 16 bits
    // Cut to 16 bits, 70000 would become 4464, which is inside the allowed range. The limit
    // therefore has to be applied before the value is narrowed.
    BlockEditors::SplitFrequencyEntered(QStringLiteral("70000"));
    EXPECT_EQ(256 * P(1993 + 1) + P(1997 + 1), 20000);
    BlockEditors::SplitFrequencyEntered(QStringLiteral("5"));
    EXPECT_EQ(256 * P(1993 + 1) + P(1997 + 1), 20);

    // Output 5 has no split frequency field: the release of output 1 (1997 + 4) stays.
    Show(12);
    P(1997 + 4) = 77;
    BlockEditors::SplitFrequencyEntered(QStringLiteral("3000"));
    EXPECT_EQ(P(1997 + 4), 77);
}

TEST_F(BlockEditorsTest, DualBandKeepsTheHighBandAtOrAboveTheLowBand)
{
    for (bool independent : {false, true}) {
        SCOPED_TRACE(independent);
        Show(8);
        ModDevice::FwLimiterHighThreshold[Dev] = independent ? -1 : 0;
        P(1988) = 0;
        const int max = CW::Max(Ctl::SliderLim, 0);
        CW::SetValue(Ctl::SliderLim, 0, max - 95);   // low band 30 dBu above the base
        CW::SetValue(Ctl::SliderLim, 3, max - 70);
        BlockEditors::LimiterModeClicked(1);
        EXPECT_EQ(P(1988) & 1, 1);
        // The stored byte is 15 plus the slider's distance from its maximum. With the flag off,
        // the high band at 70 is raised to the low band's 95; with it on, it keeps its own 70.
        EXPECT_EQ(P(1989), independent ? 70 + 15 : 95 + 15);
        const auto frames = Received();
        ASSERT_FALSE(frames.empty());
        BlockEditors::LimiterModeClicked(1);   // already dual band
        EXPECT_TRUE(Received().empty());
    }
}

// Each channel has a two-bit link field, four to a byte: 1 is a member of the mono group, 2 is
// paired. Input 5 is the second field of the second byte, so its mono link reads 0x04.
TEST_F(BlockEditorsTest, LinkButtonsSetTheLinkFieldsAndWriteThem)
{
    Show(17);
    BlockEditors::LinkMonoClicked(0, 0);
    BlockEditors::LinkMonoClicked(0, 5);
    EXPECT_EQ(P(1762), 0x01);
    EXPECT_EQ(P(1763), 0x04);
    const auto frames = Received();
    ASSERT_EQ(frames.size(), 2u);
    // The frame carries both link bytes of the inputs, though this click changed only the second.
    EXPECT_EQ(frames[1], (Bytes{21, 0, 0x07, 0xA2, 0, 2, 0x01, 0x04}));
    EXPECT_EQ(ModVar::DeviceStates[Dev].InputLinkState[5], 1);

    // Input 2 in the group, 3 not: the pair button unlinks both; pressed again it pairs them.
    BlockEditors::LinkMonoClicked(0, 2);
    BlockEditors::LinkStereoClicked(0, 1);
    EXPECT_EQ((P(1762) >> 4) & 15, 0);
    BlockEditors::LinkStereoClicked(0, 1);
    EXPECT_EQ((P(1762) >> 4) & 15, 0x0A);
    Received();
    BlockEditors::LinkMonoClicked(0, 3);   // paired: nothing
    EXPECT_TRUE(Received().empty());

    BlockEditors::LinkStereoClicked(1, 3);
    // Output pair 3 is outputs 6 and 7, the upper two fields of the second output byte; 2 in both
    // gives 0xA0.
    EXPECT_EQ(P(1765), 0xA0);
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputLinkState[7], 2);
}

namespace {

// The main window's part in a mode change: the warning, answered as the test says.
struct Warning : SeenMainWindow {
    int shown = 0;
    int32_t answer = BlockEditors::WarningNo;
    void ShowXoverModeWarning() override
    {
        ++shown;
        // The answer is given from inside the call that shows the warning, so the mode change is
        // decided before the menu call returns and the test can check at once. Button 0 is yes and
        // 1 is no.
        BlockEditors::WarningButtonClicked(answer == BlockEditors::WarningYes ? 0 : 1);
    }
};

} // namespace

TEST_F(BlockEditorsTest, ACrossoverModeChangeAsksWhenSettingsMayBeLost)
{
    Warning main;
    Show(9);   // output 2, o = 1
    P(1636 + 1) = 0;
    P(1362 + 1) = 0;
    P(1386 + 1) = 0;
    BlockEditors::OutXoverModeMenuItemSelected(0);   // the mode it has: nothing
    EXPECT_TRUE(Received().empty());
    BlockEditors::OutXoverModeMenuItemSelected(2);   // nothing in use: no question
    EXPECT_EQ(main.shown, 0);
    EXPECT_EQ(P(1636 + 1), 2);
    const auto frames = Received();
    ASSERT_FALSE(frames.empty());
    // The mode frame is searched for anywhere in the list, so the test does not depend on its
    // place among the other frames.
    EXPECT_NE(std::find(frames.begin(), frames.end(), Cmd(38, {1, 2})), frames.end());

    P(1636 + 1) = 0;
    P(1362 + 1) = 7;   // -24 dB/oct LR high-pass
    BlockEditors::OutXoverModeMenuItemSelected(1);
    EXPECT_EQ(main.shown, 1);
    EXPECT_EQ(P(1636 + 1), 0);   // NO
    main.answer = BlockEditors::WarningYes;
    BlockEditors::OutXoverModeMenuItemSelected(1);
    EXPECT_EQ(P(1636 + 1), 1);

    // A partner in FIR mode makes the output's own change ask too.
    P(1636 + 1) = 0;
    P(1362 + 1) = 0;
    P(1636 + 0) = 1;
    // Both outputs are marked as paired. Output 2 has no filter in use itself, so it counts as
    // active only through its partner's mode.
    ModVar::DeviceStates[Dev].OutputLinkState[0] = 2;
    ModVar::DeviceStates[Dev].OutputLinkState[1] = 2;
    EXPECT_TRUE(BlockEditors::XoverActive(Dev, 1));
    // With this set, the mode changes without a question, even though the test window would have
    // answered no.
    BlockEditors::XoverModeDontAsk = 1;
    main.shown = 0;
    main.answer = BlockEditors::WarningNo;
    BlockEditors::OutXoverModeMenuItemSelected(2);
    EXPECT_EQ(main.shown, 0);
    EXPECT_EQ(P(1636 + 1), 2);
}

TEST_F(BlockEditorsTest, SlopesOfOneFamilyBringThePartnerAlongAndSendIt)
{
    Show(8);
    P(1636) = 0;
    P(1386) = 15;   // low-pass -40dB NXF
    P(1362) = 0;
    Received();
    const PopupMenuItems menu = BlockEditors::XoverSlopeMenu(0);
    EXPECT_TRUE(menu.items[1].visible);
    EXPECT_TRUE(menu.items[0].checked);
    // The call does not name a filter. It follows the menu opened for 0, and the slope lands in
    // the high-pass byte; the low-pass, which was on with an NXF slope, is moved to the same LR
    // slope.
    BlockEditors::HpLpItemSelected(7);   // -24dB/oct LR
    EXPECT_EQ(P(1362), 7);
    EXPECT_EQ(P(1386), 7);
    const auto frames = Received();
    int filters[2] = {0, 0};
    for (const Bytes& f : frames)
        if (f[0] == 12 && f[1] == 0 && f[2] <= 1)
            ++filters[f[2]];
    EXPECT_EQ(filters[0], 1);
    EXPECT_EQ(filters[1], 1);   // the partner is sent as well

    P(1386) = 0;
    BlockEditors::HpLpItemSelected(17);   // -50dB NXF, the low-pass off: it stays off
    EXPECT_EQ(P(1386), 0);

    P(1636) = 2;
    EXPECT_FALSE(BlockEditors::XoverSlopeMenu(1).items[5].visible);
    P(1636) = 1;
    Received();
    BlockEditors::HpLpItemSelected(3);   // FIR mode: nothing
    EXPECT_TRUE(Received().empty());
}

// The upper limit depends on the mode: 30000 Hz is accepted in mode 0 but held at 20000 in modes 1
// and 2. The lower limit tested is 20 Hz.
TEST_F(BlockEditorsTest, CrossoverFrequenciesAndTheMirLatency)
{
    struct Case {
        int mode;
        const char* text;
        int hz;
    };
    for (const Case c : {Case{0, "30000", 30000}, Case{2, "30000", 20000}, Case{1, "30000", 20000}, Case{0, "5", 20}}) {
        SCOPED_TRACE(c.mode);
        Show(8);
        P(1636) = uint8_t(c.mode);
        // This is a reference into the device state, so the comparison with 777 below sees whether
        // the editor rewrote the tap.
        int32_t& firstTap = ModVar::DeviceStates[Dev].Tap(8, 0);
        firstTap = 777;   // an imported tap
        BlockEditors::XoverFrequencyEntered(0, QString::fromLatin1(c.text));
        // High and low byte again: 30000 = 117 * 256 + 48.
        EXPECT_EQ(256 * P(1370) + P(1378), c.hz);
        // Only a MIR output's taps are computed again; a FIR output keeps its imported taps.
        EXPECT_EQ(firstTap != 777, c.mode == 2);
    }
    EXPECT_EQ(BlockEditors::MirLatencyText(480), "Latency = 9.98 ms");
}
