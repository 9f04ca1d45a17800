/*
 * Checks how ModGraph::UpdateChannelCurve forms a channel's total from its parts. The tests write
 * parameter and lock bytes and fill band, crossover, FIR and imported curves by hand with constant
 * levels, so that an expected total is a short sum of decibels. Component phases go in as radians,
 * while the total in ChannelPhase comes out in degrees, wrapped to one turn. The last test enters
 * through RefreshChannelPlot instead and reads back the calls that ChannelWindow recorded.
 */
#include "ResponseFixture.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/ModImportFdt.h"

using namespace ResponseTest;
using namespace ResponseCurves;

namespace {

class ChannelTotalTest : public ResponseFixture {
protected:
    static void SetConstant(Curve& c, float value)
    {
        std::fill(c.Write(), c.Write() + 8193, value);
    }

    // The default tolerance of 0 asks for exact equality. ASSERT_NEAR leaves this helper at the
    // first wrong point, which keeps a bad curve to one failure message, but the calling test
    // carries on.
    static void ExpectEverywhere(const Curve& c, float value, float tolerance = 0)
    {
        for (int k = 0; k <= 8192; ++k)
            ASSERT_NEAR(c[k], value, tolerance) << k;
    }

    // Function lock bit n in the device lock bits (information bytes 46 and 47).
    static void LockFunction(int16_t device, int n)
    {
        // Function 10 becomes bit 2 of byte 46, function 3 bit 3 of byte 47. The OR keeps the
        // locks set before.
        ModVar::InfoImages[device][n >= 8 ? 46 : 47] |= static_cast<uint8_t>(1 << (n % 8));
    }
};

} // namespace

TEST_F(ChannelTotalTest, FlatChannelIsItsGain)
{
    struct Case {
        uint8_t gainByte;
        float db;
    };
    for (int16_t channel : {2, 9}) {
        for (const Case& c : {Case{0, -12.0f}, Case{120, 0.0f}, Case{255, 13.5f}}) {
            SCOPED_TRACE(testing::Message() << channel << " " << int(c.gainByte));
            // Gain moves in steps of 0.1 dB around byte 120: 0 gives (0 - 120) / 10 = -12 dB and
            // 255 gives 13.5 dB. Inputs 0 to 7 have their bytes from 75 and outputs 8 to 15 from
            // 936, so channel 9 uses byte 937.
            SetParam(1, channel < 8 ? 75 + channel : 936 + channel - 8, c.gainByte);
            ModGraph::UpdateChannelCurve(1, channel);
            ExpectEverywhere(ChannelMagnitude[1][channel], c.db);
            ExpectEverywhere(ChannelPhase[1][channel], 0.0f);
        }
    }
}

TEST_F(ChannelTotalTest, PolarityTurnsThePhaseHalfATurn)
{
    SetParam(1, 75 + 5, 120);
    SetParam(1, 107, 1 << 5);
    ModGraph::UpdateChannelCurve(1, 5);
    ExpectEverywhere(ChannelMagnitude[1][5], 0.0f);
    // +180 and -180 degrees are the same half turn, so the sign is dropped before comparing.
    for (int k = 0; k <= 8192; ++k)
        ASSERT_NEAR(std::fabs(ChannelPhase[1][5][k]), 180.0f, 1e-4) << k;

    SetParam(1, 968, 1 << 1);  // output 9
    ModGraph::UpdateChannelCurve(1, 9);
    EXPECT_NEAR(std::fabs(ChannelPhase[1][9][100]), 180.0f, 1e-4);
}

TEST_F(ChannelTotalTest, BandsAreAddedUnlessBypassed)
{
    SetParam(1, 75 + 3, 120);
    SetConstant(BandMagnitude[1][36], 1.0f);  // input 3: slots 36 to 47
    // Filling the first and the last slot of the input shows that both ends of the range are
    // added: 1 + 2 = 3 dB.
    SetConstant(BandMagnitude[1][47], 2.0f);
    SetConstant(BandPhase[1][47], 0.5f);
    SetConstant(BandMagnitude[1][35], 50.0f);  // neighbours belong to other channels
    SetConstant(BandMagnitude[1][48], 50.0f);
    ModGraph::UpdateChannelCurve(1, 3);
    ExpectEverywhere(ChannelMagnitude[1][3], 3.0f);
    ExpectEverywhere(ChannelPhase[1][3], static_cast<float>(0.5 * 57.2957795130823), 1e-4f);

    SetParam(1, 132, 1 << 3);
    ModGraph::UpdateChannelCurve(1, 3);
    ExpectEverywhere(ChannelMagnitude[1][3], 0.0f);
    // Clearing the bit brings the 3 dB back without refilling the slots, so a bypass has to leave
    // the band curves as they are.
    SetParam(1, 132, 0);
    ModGraph::UpdateChannelCurve(1, 3);
    ExpectEverywhere(ChannelMagnitude[1][3], 3.0f);

    // output 11: band slots 120 to 127, EQ bypass bit 3 of byte 969
    SetParam(1, 936 + 3, 120);
    // Outputs have 8 slots each, after the 96 of the inputs: 96 + 8 x (11 - 8) = 120. Slot 128
    // already belongs to output 12.
    SetConstant(BandMagnitude[1][120], 1.0f);
    SetConstant(BandMagnitude[1][127], 1.0f);
    SetConstant(BandMagnitude[1][128], 50.0f);
    ModGraph::UpdateChannelCurve(1, 11);
    ExpectEverywhere(ChannelMagnitude[1][11], 2.0f);
    SetParam(1, 969, 1 << 3);
    ModGraph::UpdateChannelCurve(1, 11);
    ExpectEverywhere(ChannelMagnitude[1][11], 0.0f);
}

TEST_F(ChannelTotalTest, InputFirBySwitchAndLocks)
{
    struct Case {
        const char* name;
        bool firOff, lockFir, lockNotShow, admin;
        float expected;
    };
    // Hiding the FIR response takes functions 10 and 11 together; either lock alone leaves its 4
    // dB in the total, and so does an admin login with both set.
    for (const Case& c : {Case{"on", false, false, false, false, 4}, Case{"switched off", true, false, false, false, 0},
                          Case{"hidden", false, true, true, false, 0}, Case{"admin sees it", false, true, true, true, 4},
                          Case{"locked, shown", false, true, false, false, 4},
                          Case{"not-show alone", false, false, true, false, 4}}) {
        SCOPED_TRACE(c.name);
        // Locks are ORed into the information bytes, so each case needs the fixture set up afresh,
        // or the bits of the case before would still count.
        SetUp();
        SetParam(1, 75 + 2, 120);
        SetConstant(FirMagnitude[1][2], 4.0f);
        SetParam(1, 677, c.firOff ? 1 << 2 : 0);
        if (c.lockFir)
            LockFunction(1, 10);
        if (c.lockNotShow)
            LockFunction(1, 11);
        ModVar::DeviceStates[1].AdminLoggedIn = c.admin ? 1 : 0;   // no program password: the login gives access
        ModGraph::UpdateChannelCurve(1, 2);
        ExpectEverywhere(ChannelMagnitude[1][2], c.expected);
    }
}

TEST_F(ChannelTotalTest, OutputByCrossoverModeSwitchAndLocks)
{
    struct Case {
        const char* name;
        uint8_t mode;
        bool firOff;
        int hiddenFunction;  // -1 none
        float expected;      // crossover 1 + 2, FIR 4
    };
    // The mode picks one source: 0 adds the two crossover curves (1 + 2 = 3 dB), 1 and 2 add the
    // FIR curve (4 dB), and any other value adds neither. Function 7 hides the FIR response in
    // mode 1, while function 2 hides both the crossover and the mode 2 response.
    for (const Case& c : {Case{"IIR", 0, false, -1, 3}, Case{"IIR hidden", 0, false, 2, 0},
                          Case{"FIR", 1, false, -1, 4}, Case{"FIR off", 1, true, -1, 0},
                          Case{"FIR hidden", 1, false, 7, 0}, Case{"MIR ignores FIR off", 2, true, -1, 4},
                          Case{"MIR hidden", 2, false, 2, 0}, Case{"unknown mode", 3, false, -1, 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetParam(1, 936 + 3, 120);
        SetParam(1, 1636 + 3, c.mode);
        SetParam(1, 1410, c.firOff ? 1 << 3 : 0);
        SetConstant(XoverMagnitude[1][6], 1.0f);  // output 11: crossover slots 6 and 7
        SetConstant(XoverMagnitude[1][7], 2.0f);
        SetConstant(XoverMagnitude[1][8], 50.0f);
        SetConstant(FirMagnitude[1][11], 4.0f);
        if (c.hiddenFunction >= 0) {
            // program lock bits: parameter bytes 1725 (bits 8-15) and 1726 (bits 0-7)
            SetParam(1, 1725, 1 << 3);  // function 11
            SetParam(1, 1726, static_cast<uint8_t>(1 << c.hiddenFunction));
        }
        ModGraph::UpdateChannelCurve(1, 11);
        ExpectEverywhere(ChannelMagnitude[1][11], c.expected);
    }
}

TEST_F(ChannelTotalTest, HiddenOutputPeqIsLeftOutButInputPeqNever)
{
    SetParam(1, 1725, 1 << 3);
    SetParam(1, 1726, 1 << 3);  // functions 11 and 3
    // Slot 96 is band 12 of output 8, the first slot after 8 inputs x 12 bands; slot 0 is the
    // first band of input 0. Both get 5 dB, so the same locks can be compared on both kinds of
    // channel.
    SetConstant(BandMagnitude[1][96], 5.0f);
    SetConstant(BandMagnitude[1][0], 5.0f);
    SetParam(1, 936, 120);
    SetParam(1, 75, 120);
    ModGraph::UpdateChannelCurve(1, 8);
    ModGraph::UpdateChannelCurve(1, 0);
    ExpectEverywhere(ChannelMagnitude[1][8], 0.0f);
    ExpectEverywhere(ChannelMagnitude[1][0], 5.0f);
}

TEST_F(ChannelTotalTest, ExternalResponseOverlay)
{
    // The response imported for device 1, channel 0, and its overlay switch.
    auto& irMagnitude = ModImportFdt::ImportedMagnitude[1][0];
    auto& irPhase = ModImportFdt::ImportedPhase[1][0];
    irMagnitude.assign(8193, -2.0f);
    // 4 rad lies beyond half a turn, so it must come out as 4 - 6.283 = -2.283 rad, about -130.8
    // degrees.
    irPhase.assign(8193, 4.0f);
    int16_t& shown = ModImportFdt::ImportedResponses[1].Shown[0];
    shown = 1;
    SetParam(1, 75, 120);
    ModGraph::UpdateChannelCurve(1, 0);
    ExpectEverywhere(ChannelMagnitude[1][0], -2.0f);
    const float wrapped = static_cast<float>((4.0 - 6.28318530717958) * 57.2957795130823);
    ExpectEverywhere(ChannelPhase[1][0], wrapped, 1e-3f);
    ExpectEverywhere(ExternalIrPhaseWrapped, wrapped, 1e-3f);

    shown = 0;
    // The stored phase changes while the overlay is off. If the update still refreshed
    // ExternalIrPhaseWrapped, it would now show 1 rad instead of the old wrapped value.
    irPhase.assign(8193, 1.0f);
    ModGraph::UpdateChannelCurve(1, 0);
    ExpectEverywhere(ChannelMagnitude[1][0], 0.0f);
    ExpectEverywhere(ExternalIrPhaseWrapped, wrapped, 1e-3f);  // kept

    shown = 1;  // switched on with no response put on the channel: reads flat
    // With the switch on, empty vectors must count as 0 dB and 0 rad and not be indexed.
    // ExternalIrPhaseWrapped is rewritten this time, so the old -130.8 degrees must go.
    irMagnitude.clear();
    irPhase.clear();
    ModGraph::UpdateChannelCurve(1, 0);
    ExpectEverywhere(ChannelMagnitude[1][0], 0.0f);
    ExpectEverywhere(ExternalIrPhaseWrapped, 0.0f);
}

TEST_F(ChannelTotalTest, TotalPhaseWrapsIntoOneTurn)
{
    SetParam(1, 75, 120);
    float* p = BandPhase[1][0].Write();
    for (int k = 0; k <= 8192; ++k)
        p[k] = static_cast<float>(-0.003 * k);  // about -24.6 rad at the top
    ModGraph::UpdateChannelCurve(1, 0);
    int jumps = 0;
    for (int k = 0; k <= 8192; ++k) {
        ASSERT_LE(std::fabs(ChannelPhase[1][0][k]), 180.0f) << k;
        // An ordinary step is about -0.17 degrees, so a rise of more than 300 can only be a wrap
        // from -180 to +180.
        if (k > 0 && ChannelPhase[1][0][k] - ChannelPhase[1][0][k - 1] > 300)
            ++jumps;
    }
    // The falling phase passes -pi, -3 pi, -5 pi and -7 pi (-21.99 rad) before it ends at -24.58
    // rad; -9 pi is out of reach.
    EXPECT_EQ(jumps, 4);
}

TEST_F(ChannelTotalTest, RefreshRedrawsThePlotForTheSamePair)
{
    ModGraph::RefreshChannelPlot(4, 13);
    // UCPlot1.RefreshPlot on the channel window.
    std::vector<std::pair<int16_t, int16_t>> calls;
    for (const ChannelWindow::Call& c : ChannelWindow::Calls())
        if (c.control == ChannelWindow::Ctl::UCPlot1 && c.method == ChannelWindow::Method::RefreshPlot)
            calls.emplace_back(int16_t(c.args[0].toInt()), int16_t(c.args[1].toInt()));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(int16_t(4), int16_t(13)));
    // The refresh forms the total itself: no update was called for this channel beforehand.
    EXPECT_TRUE(ChannelMagnitude[4][13].Allocated());
}
