// The PEQ page on an emulated amplifier: typed gains, frequencies and Q to bytes and frames
// (rounding ties included), the type menu, the knob, the band switch, the EQ bypass, FLAT and a
// marker dragged on the plot, which goes the same way as the fields.
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/PeqEditor.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/PeqCursors.h"
#include "platform/Dialogs.h"
#include "EditorTest.h"

#include <gtest/gtest.h>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

class PeqEditorTest : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        for (int k : {1762, 1763, 1764, 1765})
            P(k) = 0;   // no linked channels: one frame per band
    }
    // Shows a channel with band b (within the side) set as given, then forgets what was sent.
    void Show(int16_t channel, int b = 0, int type = 0, int freq = 1000, int q = 16, int gain = 30)
    {
        const bool in = channel < 8;
        const int c = in ? channel : channel - 8;
        Band(in, c, b, 0) = uint8_t(type);
        Band(in, c, b, 1) = uint8_t(freq >> 8);
        Band(in, c, b, 2) = uint8_t(freq);
        Band(in, c, b, 3) = uint8_t(q);
        Band(in, c, b, 4) = uint8_t(gain);
        EditorTest::Show(channel);
    }
    // Field 0 type, 1 frequency high, 2 low, 3 Q code, 4 gain byte.
    uint8_t& Band(bool input, int c, int b, int field)
    {
        static constexpr int In[] = {133, 229, 325, 421, 517}, Out[] = {970, 1034, 1098, 1162, 1226};
        return P((input ? In : Out)[field] + 8 * b + c);
    }
};

} // namespace

// A typed gain: held to +-15 dB, then to the nearest 0.5 dB (a tie to the lower step); the slider
// position, the field and the frame follow.
TEST_F(PeqEditorTest, TypedGainsRoundToHalfDecibels)
{
    struct Case {
        const char* text;
        const char* shown;
        int position;
    };
    const Case cases[] = {{"7.25", "7", 17}, {"7.3", "7.5", 16}, {"7,75", "7.5", 16}, {"20", "15", 1},
                          {"-20", "-15", 61}, {"0", "0", 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(2, 3);
        PeqEditor::GainEntered(3, QString::fromLatin1(c.text));
        EXPECT_EQ(CW::Value(Ctl::Slider2, 3), c.position);
        EXPECT_EQ(CW::Text(Ctl::TxtEqGain, 3), c.shown);
        EXPECT_EQ(Band(true, 2, 3, 4), 61 - c.position);
        EXPECT_EQ(Received(), (std::vector<Bytes>{{9, 0, 2, 3, 0, 0x03, 0xE8, 16, 61 - c.position}}));
    }
}

// Frequencies: an input keeps up to 24000 Hz, an output is held to 20000 by the send; below 20
// gives 20.
TEST_F(PeqEditorTest, TypedFrequenciesAreHeldToTheSidesRange)
{
    struct Case {
        int16_t channel;
        int band;   // window index
        const char* text;
        int stored;
    };
    const Case cases[] = {{0, 1, "22000", 22000}, {0, 1, "30000", 24000}, {9, 13, "22000", 20000}, {9, 13, "10", 20},
                          {9, 13, "-5", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool in = c.channel < 8;
        const int b = in ? c.band : c.band - 12;
        Show(c.channel, b);
        PeqEditor::FreqEntered(c.band, QString::fromLatin1(c.text));
        const int ch = in ? c.channel : c.channel - 8;
        EXPECT_EQ(Band(in, ch, b, 1) * 256 + Band(in, ch, b, 2), c.stored);
        EXPECT_EQ(CW::Text(Ctl::TxtEqFreq, c.band), QString::number(c.stored));
        const auto frames = Received();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0][5] * 256 + frames[0][6], c.stored);
    }
}

// Q on the type's scale: the Bell table (ties to the lower code), q + 4 for band pass; a Q that
// gives the band's own code sends nothing and shows the band's Q.
TEST_F(PeqEditorTest, TypedQPicksTheNearestCodeOfTheTypesScale)
{
    struct Case {
        int type;
        const char* text;
        int code;
        const char* shown;
    };
    const Case cases[] = {{0, "1.08", 17, "1.06"}, {0, "0.3", 0, "0.4"}, {0, "200", 100, "128"},
                          {13, "50", 46, "50"},    {9, "1", 18, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Show(4, 5, c.type, 1000, 50);
        PeqEditor::QEntered(5, QString::fromLatin1(c.text));
        EXPECT_EQ(Band(true, 4, 5, 3), c.code);
        EXPECT_EQ(CW::Text(Ctl::TxtEqQ, 5), c.shown);
        EXPECT_EQ(Received().size(), 1u);
    }
    Show(4, 5, 0, 1000, 17);
    PeqEditor::QEntered(5, QStringLiteral("1.07"));
    EXPECT_EQ(CW::Text(Ctl::TxtEqQ, 5), "1.06");
    EXPECT_TRUE(Received().empty());
}

TEST_F(PeqEditorTest, AFieldWithoutANumberIsRefusedAndShownFromTheImage)
{
    struct Case {
        void (*enter)(int, const QString&);
        Ctl field;
        const char* title;
        const char* shown;
    };
    const Case cases[] = {{PeqEditor::GainEntered, Ctl::TxtEqGain, "PEQ Gain", "-3"},
                          {PeqEditor::FreqEntered, Ctl::TxtEqFreq, "PEQ Freq", "250"},
                          {PeqEditor::QEntered, Ctl::TxtEqQ, "PEQ Q", "1.12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Show(1, 2, 0, 250, 18, 24);
        CW::SetText(c.field, 2, QStringLiteral("-"));
        Dialogs::Scripted boxes;
        c.enter(2, QStringLiteral("-"));
        EXPECT_EQ(boxes.texts(), QStringList{"Wrong value"});
        EXPECT_EQ(boxes.shown.at(0).title, c.title);
        EXPECT_EQ(CW::Text(c.field, 2), c.shown);
        EXPECT_TRUE(Received().empty());
    }
}

// A new type from the menu goes to the band whose label was clicked, starts at 0 dB and pulls
// an input's 22000 Hz down to 20000. "Custom" has no entry to check.
TEST_F(PeqEditorTest, TypeMenuSetsTheClickedBand)
{
    Show(0, 6, 0, 22000, 16, 50);
    const PopupMenuItems menu = PeqEditor::TypeMenu(6);
    ASSERT_EQ(menu.items.size(), 17u);
    EXPECT_TRUE(menu.items[0].checked);
    PeqEditor::TypeMenu(6);
    PeqEditor::PEQItemSelected(11);   // HP-2
    EXPECT_EQ(Band(true, 0, 6, 0), 11);
    EXPECT_EQ(Band(true, 0, 6, 1) * 256 + Band(true, 0, 6, 2), 20000);
    EXPECT_EQ(Band(true, 0, 6, 4), 30);
    EXPECT_EQ(CW::Get(Ctl::LblEQType, 6, Prop::Caption).toString(), "HP-2");
    EXPECT_FALSE(CW::Enabled(Ctl::TxtEqGain, 6));
    EXPECT_EQ(Received(), (std::vector<Bytes>{{9, 0, 0, 6, 11, 0x4E, 0x20, 16, 30}}));

    Show(0, 7, 17);
    EXPECT_EQ(CW::Get(Ctl::LblEQType, 7, Prop::Caption).toString(), "Custom");
    const PopupMenuItems custom = PeqEditor::TypeMenu(7);
    EXPECT_TRUE(std::none_of(custom.items.begin(), custom.items.end(), [](const PopupMenuItem& i) { return i.checked; }));
}

// The knob: held to its travel (+15 dB at the top, -15 at the bottom); a double click is 0 dB
// whatever the type; each step is sent and marks output 1's preset.
TEST_F(PeqEditorTest, KnobDragStopsAtItsTravelAndADoubleClickIsZero)
{
    Show(8, 2);
    ModVar::DeviceStates[Dev].OutputPresetChanged = {};
    const int i = 12 + 2;
    PeqEditor::KnobDown(i, 100);
    EXPECT_EQ(CW::Get(Ctl::ImgEQGain, i, Prop::Picture).toInt(), 1);
    PeqEditor::KnobMove(i, -5000);
    EXPECT_EQ(CW::Value(Ctl::Slider2, i), 1);
    EXPECT_EQ(CW::Get(Ctl::ImgEQGain, i, Prop::Top).toDouble(), PeqEditor::KnobTop);
    PeqEditor::KnobMove(i, 9000);
    EXPECT_EQ(CW::Value(Ctl::Slider2, i), 61);
    EXPECT_EQ(CW::Text(Ctl::TxtEqGain, i), "-15");
    BlockEditors::KnobUp();
    PeqEditor::KnobMove(i, -5000);   // the button is up: nothing moves
    EXPECT_EQ(CW::Value(Ctl::Slider2, i), 61);
    const auto frames = Received();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][8], 60);
    EXPECT_EQ(frames[1][8], 0);
    EXPECT_NE(ModVar::DeviceStates[Dev].OutputPresetChanged[0], 0);

    Show(8, 2, 8);   // LP-2: no gain of its own, reset all the same
    PeqEditor::ImgEQGainDblClick(i);
    EXPECT_EQ(Received(), (std::vector<Bytes>{{9, 1, 0, 2, 8, 0x03, 0xE8, 16, 30}}));
}

// The band switch keeps the band's bytes and flips only its off bit; two clicks send twice and
// end "ON". The EQ bypass flips the channel's bit and sends command 8.
TEST_F(PeqEditorTest, BandSwitchAndEqBypass)
{
    Show(10, 4, 0, 1000, 16, 40);
    const int i = 12 + 4;
    PeqEditor::BandSwitchClicked(i);
    EXPECT_EQ(Band(false, 2, 4, 4), 0x80 | 40);
    EXPECT_EQ(CW::Get(Ctl::LblEQsByp, i, Prop::Caption).toString(), "OFF");
    PeqEditor::BandSwitchClicked(i);
    EXPECT_EQ(Band(false, 2, 4, 4), 40);
    EXPECT_EQ(CW::Get(Ctl::LblEQsByp, i, Prop::Caption).toString(), "ON");
    EXPECT_EQ(Received().size(), 2u);

    const uint8_t before = P(969);
    PeqEditor::EqBypassClicked(1);
    EXPECT_EQ(P(969) ^ before, 0x04);
    const auto frames = Received();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()[0], 8);
    PeqEditor::EqBypassClicked(0);   // the input page's button on an output page
    EXPECT_EQ(P(969) ^ before, 0x04);
    EXPECT_TRUE(Received().empty());
}

// FLAT on an output: Bell stays on at 0 dB, LP-2 and Notch are off at 0 dB; every band sent
// once; "No" changes nothing.
TEST_F(PeqEditorTest, FlatSetsEveryBandToZeroAndSwitchesOffTheFilterTypes)
{
    Show(11, 0, 0, 1000, 16, 50);
    Show(11, 1, 8, 2000, 16, 10);
    Show(11, 2, 14, 3000, 16, 0x80 | 20);
    {
        Dialogs::Scripted no;
        no.answers = {Dialogs::No};
        PeqEditor::FlatClicked(1);
        EXPECT_EQ(no.texts(), QStringList{"Are you sure?"});
        EXPECT_EQ(no.shown.at(0).title, "Flat PEQ");
    }
    EXPECT_EQ(Band(false, 3, 0, 4), 50);
    EXPECT_TRUE(Received().empty());
    {
        Dialogs::Scripted yes;
        yes.answers = {Dialogs::Yes};
        PeqEditor::FlatClicked(1);
    }
    EXPECT_EQ(Band(false, 3, 0, 4), 30);
    EXPECT_EQ(Band(false, 3, 1, 4), 0x80 | 30);
    EXPECT_EQ(Band(false, 3, 2, 4), 0x80 | 30);
    EXPECT_EQ(Band(false, 3, 1, 1) * 256 + Band(false, 3, 1, 2), 2000);
    const auto frames = Received();
    ASSERT_EQ(frames.size(), 8u);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(frames[size_t(b)][3], b);
    EXPECT_EQ(CW::Get(Ctl::UCBtnFlat, 1, Prop::Status).toInt(), 0);
}

// A marker dragged on the plot takes the band's own way: stored with its off bit, sent, the
// fields shown, output 1's preset marked; a band of the other side is refused.
TEST_F(PeqEditorTest, AMarkerDraggedOnThePlotGoesTheFieldsWay)
{
    Show(8, 5, 0, 1000, 16, 0x80 | 30);
    ModVar::DeviceStates[Dev].OutputPresetChanged = {};
    ASSERT_TRUE(PeqCursorEdit::ReceivePeqFromPlot(17, 1500, 40));
    EXPECT_EQ(Band(false, 0, 5, 4), 0x80 | 40);
    EXPECT_EQ(CW::Text(Ctl::TxtEqFreq, 17), "1500");
    EXPECT_EQ(CW::Text(Ctl::TxtEqGain, 17), "5");
    EXPECT_EQ(CW::Value(Ctl::Slider2, 17), 21);
    EXPECT_EQ(Received(), (std::vector<Bytes>{{9, 1, 0, 5, 0, 0x05, 0xDC, 16, 0x80 | 40}}));
    EXPECT_NE(ModVar::DeviceStates[Dev].OutputPresetChanged[0], 0);
    EXPECT_FALSE(PeqCursorEdit::ReceivePeqFromPlot(3, 1500, 40));
    EXPECT_TRUE(Received().empty());
}
