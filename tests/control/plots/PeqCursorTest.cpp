// The PEQ band cursors of the channel plot on an emulated 8-channel amplifier: where they stand,
// which are shown and which can be dragged, the drag's limits and read-out, and the band the
// channel window stores and sends (command 9) for a drag, refused under the band's lock.
#include "control/params/ParamsFixture.h"

#include "control/plots/PeqCursors.h"

namespace {

using PF::PeqField;

class PeqCursorTest : public ParamsTest {
protected:
    void SetUp() override
    {
        ParamsTest::SetUp();
        plot.Layout(1096, 302);   // 1023 x 254, 20 Hz .. 20 kHz, -30 .. +30 dB
        plot.GridEnabled = true;
        plot.BuildAxes();
        cursors.PlotDevice = Dev;
        OpenEditor(0);
        for (int ch : {0, 2, 8, 9})
            ModVar::DeviceStates[Dev].PeqCursorShown[size_t(ch)] = 1;
    }
    uint8_t& Band(PeqField field, int channel, int index)
    {
        const int side = channel < 8 ? 0 : 1;
        return P(ParamDeps::PeqOffset(field, side, channel % 8, side == 0 ? index : index - 12));
    }
    void SetBand(int channel, int index, int type, int hz, int gainCode, int q = 20)
    {
        Band(PeqField::Type, channel, index) = uint8_t(type);
        Band(PeqField::FreqHigh, channel, index) = uint8_t(hz >> 8);
        Band(PeqField::FreqLow, channel, index) = uint8_t(hz & 255);
        Band(PeqField::Gain, channel, index) = uint8_t(gainCode);
        Band(PeqField::Q, channel, index) = uint8_t(q);
        // The band's fields as the channel window shows them.
        ChannelWindow::SetValue(ChannelWindow::Ctl::UDEqQ, index, q);
    }
    QPointF Centre(int index) const
    {
        const auto& c = cursors.At(index);
        return {c.Left + cursors.CursorHalfSize, c.Top + cursors.CursorHalfSize};
    }

    ResponsePlot plot{ResponsePlot::Variant::Channel};
    PeqCursors cursors;
};

TEST_F(PeqCursorTest, DragReportsFrequencyAndGainCodeWithinTheLimits)
{
    SetBand(0, 0, 0, 1000, 30);   // bell, 1 kHz, 0 dB
    SetBand(0, 1, 8, 500, 40);    // a type without gain, +5 dB stored
    cursors.SetAllPosCursor(plot, Dev, 0);
    ASSERT_TRUE(cursors.At(0).Visible);
    const QPointF at = Centre(0);
    EXPECT_NEAR(at.x(), plot.FreqToX(1000), 1e-3);
    EXPECT_NEAR(at.y(), plot.ZeroRow(), 1e-3);
    ASSERT_EQ(cursors.CursorAt(at), 0);

    struct Step {
        const char* name;
        QPointF to;
        PeqCursors::PeqEvent expected;
    };
    const Step steps[] = {
        {"-3.3 dB falls to the half-dB step below", {at.x(), plot.ValueToY(-3.3)}, {0, 1000, 23}},
        {"far up stops at +15 dB", {at.x(), -500}, {0, 1000, 60}},
        {"far down stops at -15 dB", {at.x(), 900}, {0, 1000, 0}},
        {"off the left edge: the lowest frequency", {-500, plot.ZeroRow()}, {0, 20, 0}},
        {"off the right edge: the highest frequency", {3000, plot.ZeroRow()}, {0, 20000, 0}},
    };
    cursors.Press(plot, 0, at);
    EXPECT_EQ(cursors.ReadoutText(), "Freq=1000Hz; Gain=0dB");
    for (const auto& s : steps) {
        // The pointer keeps its place inside the marker: move from the marker's centre.
        const QPointF from = Centre(0);
        const auto event = cursors.Move(plot, Centre(0) + (s.to - from));
        ASSERT_TRUE(event) << s.name;
        if (std::string(s.name).find("edge") != std::string::npos)
            EXPECT_EQ(event->freq, s.expected.freq) << s.name;
        else
            EXPECT_EQ(*event, s.expected) << s.name;
        EXPECT_GE(event->gainCode, 0);
        EXPECT_LE(event->gainCode, 60);
    }
    EXPECT_TRUE(cursors.CursorDragMoved());
    const auto last = cursors.Release();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->freq, 20000);
    EXPECT_FALSE(cursors.CursorDragMoved());

    // A type without gain moves sideways only and keeps its stored gain.
    cursors.Press(plot, 1, Centre(1));
    const auto sideways = cursors.Move(plot, Centre(1) + QPointF(40, -80));
    ASSERT_TRUE(sideways);
    EXPECT_EQ(sideways->gainCode, 40);
    EXPECT_GT(sideways->freq, 500);
    cursors.Release();

    // Press and release without a move: nothing reported.
    cursors.Press(plot, 0, Centre(0));
    EXPECT_FALSE(cursors.Release());
}

TEST_F(PeqCursorTest, ShownAndEnabledFollowSwitchBypassGroupAndLock)
{
    for (int b = 0; b < 12; ++b)
        SetBand(2, b, 0, 100 + 100 * b, 30);
    Band(PeqField::Gain, 2, 5) |= 0x80;                    // band 6 bypassed
    I(PF::GroupBandMaskLow + 2) = 1 << 3;                  // band 4 driven by the input's group
    I(PF::GroupInputMask) = 1 << 2;
    cursors.SetAllPosCursor(plot, Dev, 2);
    EXPECT_TRUE(cursors.At(0).Visible);
    EXPECT_FALSE(cursors.At(5).Visible);
    EXPECT_TRUE(cursors.At(3).Visible);
    EXPECT_FALSE(cursors.At(3).Enabled);
    EXPECT_EQ(cursors.CursorAt(Centre(3)), -1);   // shown, but the press belongs to the plot
    for (int i = 12; i < 20; ++i)
        EXPECT_FALSE(cursors.At(i).Visible);
    EXPECT_EQ(cursors.Order().back(), 0);          // band 1 ends in front

    // EQ bypassed: all hidden; one band placed afterwards shows at 0 dB.
    P(PF::InputEqBypass) = 1 << 2;
    OpenEditor(2);
    cursors.SetAllPosCursor(plot, Dev, 2);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(cursors.At(i).Visible) << i;
    cursors.SetPosCursor(plot, Dev, 7);
    EXPECT_TRUE(cursors.At(7).Visible);
    EXPECT_NEAR(Centre(7).y(), plot.ZeroRow(), 1e-3);
    cursors.SetPosCursor(plot, Dev, 12);               // an output cursor on an input page: ignored
    EXPECT_FALSE(cursors.At(12).Visible);
    cursors.SetPosCursor(plot, 2, 7);                  // another device than the plot's: ignored
    P(PF::InputEqBypass) = 0;

    // Outputs under the output PEQ lock are shown but inert, unless the administrator is in.
    for (int b = 12; b < 20; ++b)
        SetBand(8, b, 0, 1000, 30);
    I(47) |= 1 << 3;
    cursors.SetAllPosCursor(plot, Dev, 8);
    EXPECT_TRUE(cursors.At(12).Visible);
    EXPECT_FALSE(cursors.At(12).Enabled);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(cursors.At(i).Visible);
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    cursors.SetAllPosCursor(plot, Dev, 8);
    EXPECT_TRUE(cursors.At(12).Enabled);

    // The switch is per channel: turning it off for output 2 leaves output 1's on.
    OpenEditor(9);
    cursors.CursorsShown = 1;
    cursors.ToggleSwitch(plot);
    EXPECT_EQ(ModVar::DeviceStates[Dev].PeqCursorShown[9], 0);
    EXPECT_EQ(ModVar::DeviceStates[Dev].PeqCursorShown[8], 1);
    for (int i = 12; i < 20; ++i)
        EXPECT_FALSE(cursors.At(i).Visible);
}

TEST_F(PeqCursorTest, ADraggedBandIsStoredAndSentUnlessLocked)
{
    // Input C, band 4: frequency bytes, gain code under the kept bypass bit, command 9.
    OpenEditor(2);
    SetBand(2, 3, 0, 500, 30 | 0x80);
    ASSERT_TRUE(PeqCursorEdit::ReceivePeqFromPlot(3, 1000, 23));
    EXPECT_EQ(Band(PeqField::FreqHigh, 2, 3), 3);
    EXPECT_EQ(Band(PeqField::FreqLow, 2, 3), 232);
    EXPECT_EQ(Band(PeqField::Gain, 2, 3), 0x80 | 23);
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(9, {0, 2, 3, 0, 3, 232, 20, 0x80 | 23})}));

    // Linked inputs C and D: the band goes to both.
    Link(0, {2, 3}, 2);
    Band(PeqField::Gain, 2, 3) = 30;
    ASSERT_TRUE(PeqCursorEdit::ReceivePeqFromPlot(3, 2000, 40));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(9, {0, 2, 3, 0, 7, 208, 20, 40}), Cmd(9, {0, 3, 3, 0, 7, 208, 20, 40})}));

    // Refused, nothing stored or sent: a band of the input's group, the other side's cursor, an
    // output band under the output PEQ lock without administrator access.
    I(PF::GroupBandMaskLow + 2) = 1 << 3;
    I(PF::GroupInputMask) = 1 << 2;
    EXPECT_FALSE(PeqCursorEdit::ReceivePeqFromPlot(3, 3000, 50));
    EXPECT_FALSE(PeqCursorEdit::ReceivePeqFromPlot(12, 3000, 50));
    EXPECT_EQ(Band(PeqField::FreqLow, 2, 3), 208);

    OpenEditor(9);
    SetBand(9, 14, 0, 1000, 30);
    I(47) |= 1 << 3;
    EXPECT_FALSE(PeqCursorEdit::ReceivePeqFromPlot(14, 4000, 10));
    P(1725 + 1) |= 1 << 3;   // the program lock alone locks too
    I(47) &= uint8_t(~(1 << 3));
    EXPECT_FALSE(PeqCursorEdit::ReceivePeqFromPlot(14, 4000, 10));
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(Band(PeqField::FreqLow, 9, 14), 1000 & 255);

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    ASSERT_TRUE(PeqCursorEdit::ReceivePeqFromPlot(14, 4000, 10));
    EXPECT_EQ(Received(), (std::vector<Bytes>{Cmd(9, {1, 1, 2, 0, 15, 160, 20, 10})}));
}

} // namespace
