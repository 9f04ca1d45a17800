/*
 * Follows filter settings from their parameter bytes to the drawn curves. SetBand and SetXover
 * write the bytes, the Decode functions turn them into FilterSettings, and the Compute functions
 * fill one slot of magnitude in dB and phase in radians over 8193 points from 0 Hz to 24 kHz. Most
 * checks read a slot at the filter's own frequency, where the level follows directly from Q or
 * gain. ModFilter keeps its sections and the Use48k switch as shared state, so tests that turn the
 * half-rate switch on put it back to 0 afterwards. The loudness test also counts the plot
 * refreshes recorded by ChannelWindow.
 */
#include "ResponseFixture.h"
#include "control/params/ChannelWindow.h"

#include "control/response/CurveKernels.h"

using namespace ResponseTest;
using ResponseCurves::BandMagnitude;
using ResponseCurves::BandPhase;
using ResponseCurves::XoverMagnitude;
using ResponseCurves::XoverPhase;

namespace {

class CurvesTest : public ResponseFixture {
protected:
    // Asks for exact zeros, with no tolerance, so it tells a curve that was cleared from one that
    // was evaluated and came out close to 0 dB.
    static bool Flat(const Curve& c)
    {
        for (int k = 0; k <= 8192; ++k)
            if (c[k] != 0.0f)
                return false;
        return true;
    }

    // Phase is in radians here. A wrapped curve would jump by nearly 2 pi between neighbouring
    // points, so a step above pi marks a missing unwrap.
    static bool Continuous(const Curve& c)
    {
        for (int k = 1; k <= 8192; ++k)
            if (std::fabs(c[k] - c[k - 1]) > M_PI)
                return false;
        return true;
    }
};

} // namespace

TEST_F(CurvesTest, PeqBandDecoding)
{
    SetBand(1, 3, 5, 0, 1000, 16, 30);
    EXPECT_EQ(ModVar::ParamImages[1][176], 0);  // type byte of input 3 band 5: 133 + 3 + 8 x 5
    // Mind the argument order: SetBand takes device, channel, band, but DecodePeqBand and
    // ComputePeqBandCurve take device, band, channel.
    FilterSettings s = ModGraph::DecodePeqBand(1, 5, 3);
    EXPECT_EQ(s.Frequency, 1000.0);
    // The frequency is split into a high and a low byte at offset 3 + 8 x 5 = 43: 3 x 256 + 232 =
    // 1000 Hz.
    EXPECT_EQ(ModVar::ParamImages[1][229 + 43], 3);
    EXPECT_EQ(ModVar::ParamImages[1][325 + 43], 232);
    EXPECT_EQ(s.Gain, 0.0);
    EXPECT_EQ(s.Bypass, 0);
    EXPECT_EQ(s.Q, 1.0);

    // Output bands are numbered from 12, so band 13 is the output's second. Gain byte 158 is 128 +
    // 30, the bypass bit on top of 0 dB.
    SetBand(1, 12, 13, 13, 440, 0, 158);
    EXPECT_EQ(ModVar::ParamImages[1][982], 13);  // output 5 (channel 12) band 13: 970 + 4 + 8 x 1
    s = ModGraph::DecodePeqBand(1, 13, 12);
    EXPECT_EQ(s.FilterType, 13);
    EXPECT_EQ(s.Frequency, 440.0);
    EXPECT_EQ(s.Gain, 0.0);
    EXPECT_EQ(s.Bypass, 1);
    EXPECT_EQ(s.Q, 4.0);

    struct Gain {
        uint8_t byte;
        double db;
        int16_t bypass;
    };
    // Bit 7 is the bypass and the low seven bits hold the gain in half decibels around 30: 127
    // gives (127 - 30) / 2 = 48.5 dB and 0 gives -15 dB.
    for (const Gain& g : {Gain{30, 0, 0}, Gain{158, 0, 1}, Gain{0, -15, 0}, Gain{127, 48.5, 0}, Gain{90, 30, 0}}) {
        SetBand(2, 0, 0, 0, 100, 0, g.byte);
        EXPECT_EQ(ModGraph::DecodePeqBand(2, 0, 0).Gain, g.db);
        EXPECT_EQ(ModGraph::DecodePeqBand(2, 0, 0).Bypass, g.bypass);
    }

    struct Q {
        int type, code;
        double q;
    };
    // The same code means a different Q for each group of types, so the type has to be known
    // first. Code 16 is 1 for type 0 but 20 for type 13, where the samples fit code + 4; for types
    // 1, 9 and 12 they fit 0.1 + 0.05 x code, as in 0.1 + 0.8 = 0.9.
    for (const Q& q : {Q{0, 16, 1}, Q{13, 16, 20}, Q{14, 16, 20}, Q{15, 16, 0.75}, Q{16, 16, 0.75}, Q{1, 16, 0.9},
                       Q{9, 16, 0.9}, Q{0, 0, 0.4}, Q{13, 0, 4}, Q{16, 0, 0.27}, Q{12, 0, 0.1}, Q{0, 200, 128},
                       Q{15, 255, 96}, Q{13, 6, 10}}) {
        SCOPED_TRACE(testing::Message() << q.type << " " << q.code);
        EXPECT_NEAR(ModGraph::DecodeQ(q.type, q.code), q.q, 1e-12);
    }
    EXPECT_EQ(ModGraph::DecodePeqBand(1, 12, 3).Frequency, 0.0);  // band out of the input's range
    EXPECT_EQ(ModGraph::DecodePeqBand(40, 0, 0).Frequency, 0.0);
}

TEST_F(CurvesTest, CrossoverDecodingByMode)
{
    SetXover(1, 10, 0, 120, 7);
    SetXover(1, 10, 1, 8000, 11);
    // These bytes are written before the mode becomes 2, so the first decoding must ignore them
    // and still return slopes 7 and 11.
    SetParam(1, 1644 + 2, 3);  // MIR slopes
    SetParam(1, 1652 + 2, 4);
    FilterSettings hp = ModGraph::DecodeXoverFilter(1, 0, 10);
    FilterSettings lp = ModGraph::DecodeXoverFilter(1, 1, 10);
    EXPECT_EQ(hp.Frequency, 120.0);
    EXPECT_EQ(hp.FilterType, 7);
    EXPECT_EQ(hp.Q, 1.0);
    EXPECT_EQ(lp.Frequency, 8000.0);
    EXPECT_EQ(lp.FilterType, 11);
    SetParam(1, 1636 + 2, 2);
    // In mode 2 the slopes come from bytes 1644 and 1652 plus the output's index, while the
    // frequencies are still read from the shared crossover bytes.
    EXPECT_EQ(ModGraph::DecodeXoverFilter(1, 0, 10).FilterType, 3);
    EXPECT_EQ(ModGraph::DecodeXoverFilter(1, 1, 10).FilterType, 4);
    EXPECT_EQ(ModGraph::DecodeXoverFilter(1, 1, 10).Frequency, 8000.0);
    // Mode 1 and unknown modes return zeroed settings although the bytes still hold 120 Hz and
    // slope 7.
    for (uint8_t mode : {1, 3, 255}) {
        SetParam(1, 1636 + 2, mode);
        const FilterSettings zero = ModGraph::DecodeXoverFilter(1, 0, 10);
        EXPECT_EQ(zero.Frequency, 0.0);
        EXPECT_EQ(zero.FilterType, 0);
        EXPECT_EQ(zero.Q, 0.0);
    }
}

TEST_F(CurvesTest, PeqBandCurvesBySlotTypeAndBypass)
{
    // bell, input 3 band 5 -> slot 41; output 11 band 15 -> slot 123
    SetBand(1, 3, 5, 0, 1500, 20, 30 + 2 * 6);
    // Slot numbers: input 3 gives 3 x 12 + 5 = 41, output 11 gives 96 + 3 x 8 + (15 - 12) = 123.
    // Gain byte 42 is (42 - 30) / 2 = 6 dB.
    SetBand(1, 11, 15, 0, 1500, 20, 30 + 2 * 6);
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    ModGraph::ComputePeqBandCurve(1, 15, 11);
    EXPECT_NEAR(BandMagnitude[1][41][IndexOf(1500)], 6.0, 1e-4);
    EXPECT_NEAR(BandMagnitude[1][123][IndexOf(1500)], 6.0, 1e-4);
    EXPECT_TRUE(Continuous(BandPhase[1][41]));
    // The band computed last leaves its section in CurrentSection. Q code 20 stands for 1.26.
    EXPECT_EQ(ModFilter::CurrentSection, ModFilter::DesignPeakingBiquad(1500, 1.26, 6));

    // bypass bit: zeros whatever the type
    SetBand(1, 3, 5, 9, 1500, 20, 128 + 40);
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    EXPECT_TRUE(Flat(BandMagnitude[1][41]));
    EXPECT_TRUE(Flat(BandPhase[1][41]));

    // all-pass: flat magnitude, continuous non-zero phase
    SetBand(1, 3, 5, 16, 1500, 20, 30);
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    EXPECT_TRUE(Flat(BandMagnitude[1][41]));
    EXPECT_TRUE(Continuous(BandPhase[1][41]));
    EXPECT_NEAR(BandPhase[1][41][IndexOf(1500)], -M_PI, 1e-5);
    EXPECT_LT(BandPhase[1][41][8192], -M_PI);  // past the half turn: unwrapped

    // exactly +30.0 dB draws flat, +29.5 dB does not; 0 dB evaluates the unity section
    for (uint8_t type : {0, 2, 6}) {
        SetBand(1, 3, 5, type, 1500, 20, 90);
        ModGraph::ComputePeqBandCurve(1, 5, 3);
        EXPECT_TRUE(Flat(BandMagnitude[1][41])) << int(type);
        SetBand(1, 3, 5, type, 1500, 20, 89);
        ModGraph::ComputePeqBandCurve(1, 5, 3);
        const float* m = BandMagnitude[1][41].Data();
        EXPECT_GT(*std::max_element(m + 1, m + 8193), 20.0f) << int(type);
    }
    SetBand(1, 3, 5, 0, 1500, 20, 30);
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    EXPECT_EQ(BandMagnitude[1][41][0], static_cast<float>(CurveKernels::LinTodBFloor));
    // At 0 dB the section is still evaluated, which gives exactly 0 dB at 1500 Hz, while point 0
    // takes the kernel's floor value.
    EXPECT_EQ(BandMagnitude[1][41][IndexOf(1500)], 0.0f);

    // LP-2 and HP-2 ignore the Q byte; LP-Q uses it
    SetBand(1, 3, 5, 8, 1500, 100, 30);
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    // A second-order low-pass passes its Q as gain at its own frequency: 0.707 gives about -3 dB
    // whatever the Q byte says. With type 12 below, code 38 gives 0.1 + 0.05 x 38 = 2.0, about +6
    // dB.
    EXPECT_NEAR(BandMagnitude[1][41][IndexOf(1500)], 20 * std::log10(0.707), 1e-4);
    SetBand(1, 3, 5, 12, 1500, 38, 30);  // Q 2.0
    ModGraph::ComputePeqBandCurve(1, 5, 3);
    EXPECT_NEAR(BandMagnitude[1][41][IndexOf(1500)], 20 * std::log10(2.0), 1e-4);
}

TEST_F(CurvesTest, CustomAndUnknownTypesDrawFlatNotAStaleSection)
{
    SetBand(1, 0, 0, 0, 1500, 20, 50);
    ModGraph::ComputePeqBandCurve(1, 0, 0);  // leaves its section in CurrentSection
    // None of these types designs a section. Evaluating CurrentSection anyway would draw the 10 dB
    // bell of band 0 in this slot.
    for (uint8_t type : {17, 18, 200}) {
        SetBand(1, 0, 1, type, 1500, 20, 50);
        ModGraph::ComputePeqBandCurve(1, 1, 0);
        EXPECT_TRUE(Flat(BandMagnitude[1][1])) << int(type);
        EXPECT_TRUE(Flat(BandPhase[1][1])) << int(type);
    }
}

TEST_F(CurvesTest, OutOfRangeIndicesWriteNothing)
{
    SetBand(1, 0, 0, 0, 1500, 20, 50);
    // Bands run from 0 to 11 on inputs and from 12 on outputs, so band 12 on input 0 and band 11
    // on channel 8 are both refused. Crossovers need an output channel and side 0 or 1.
    ModGraph::ComputePeqBandCurve(1, 12, 0);
    ModGraph::ComputePeqBandCurve(33, 0, 0);
    ModGraph::ComputePeqBandCurve(1, 11, 8);
    ModGraph::ComputeXoverCurve(1, 0, 7);
    ModGraph::ComputeXoverCurve(1, 2, 8);
    // Looking at the storage is stricter than looking at values: a refused call that wrote zeros
    // somewhere would be caught too.
    for (auto& row : BandMagnitude)
        for (const Curve& c : row)
            ASSERT_FALSE(c.Allocated());
    for (auto& row : XoverMagnitude)
        for (const Curve& c : row)
            ASSERT_FALSE(c.Allocated());
}

TEST_F(CurvesTest, CrossoverCurvesBySlopeCode)
{
    const int16_t ch = 10;  // slots 4 (high-pass) and 5 (low-pass)
    SetXover(1, ch, 0, 1500, 2);
    SetXover(1, ch, 1, 1500, 2);
    ModGraph::ComputeXoverCurve(1, 0, ch);
    ModGraph::ComputeXoverCurve(1, 1, ch);
    // A copy is needed because the next calls overwrite slot 4.
    const std::vector<float> hp2(XoverMagnitude[1][4].Data(), XoverMagnitude[1][4].Data() + 8193);
    EXPECT_NEAR(hp2[IndexOf(1500)], 20 * std::log10(0.707), 1e-4);
    EXPECT_LT(hp2[IndexOf(100)], -40);                        // high-pass side
    EXPECT_LT(XoverMagnitude[1][5][IndexOf(20000)], -30);     // low-pass side

    // code 7 copies its section: exactly twice code 2's magnitude
    SetXover(1, ch, 0, 1500, 7);
    // Two equal sections in a row double the decibels, about -3 to -6 dB at 1500 Hz. Doubling is
    // exact in floating point, so the comparison needs no tolerance.
    ModGraph::ComputeXoverCurve(1, 0, ch);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ(XoverMagnitude[1][4][k], 2 * hp2[k]) << k;
    EXPECT_EQ(ModFilter::XoverSectionA, ModFilter::XoverSectionB);
    EXPECT_TRUE(Continuous(XoverPhase[1][4]));
    EXPECT_NEAR(std::fabs(XoverPhase[1][4][IndexOf(1500)]), M_PI, 1e-5);  // half a turn at the crossover

    // 48 dB/oct LR at its frequency: each second-order section gives its Q there
    SetXover(1, ch, 1, 1500, 12);
    ModGraph::ComputeXoverCurve(1, 1, ch);
    // Two sections with Q 0.54 and two with Q 1.3 multiply to (0.54 x 1.3) squared = 0.493, about
    // -6.15 dB.
    EXPECT_NEAR(XoverMagnitude[1][5][IndexOf(1500)],
                2 * 20 * std::log10(0.54) + 2 * 20 * std::log10(1.3), 1e-4);
    EXPECT_TRUE(Continuous(XoverPhase[1][5]));

    // bypass, no-filter and unknown codes: flat
    for (uint8_t code : {0, 13, 14, 23, 255}) {
        SetXover(1, ch, 0, 1500, code);
        ModGraph::ComputeXoverCurve(1, 0, ch);
        EXPECT_TRUE(Flat(XoverMagnitude[1][4])) << int(code);
        EXPECT_TRUE(Flat(XoverPhase[1][4])) << int(code);
        ModFilter::Use48k = -1;
        // The half-rate function takes device, channel, side, whereas ComputeXoverCurve takes
        // device, side, channel. Swapping them compiles without complaint.
        ModGraph::ComputeXoverCurve48k(1, ch, 0);
        ModFilter::Use48k = 0;
        EXPECT_TRUE(Flat(XoverMagnitude[1][4])) << int(code);
    }

    // FIR mode: both sides flat
    SetXover(1, ch, 0, 1500, 7);
    SetParam(1, 1636 + 2, 1);
    ModGraph::ComputeXoverCurve(1, 0, ch);
    ModGraph::ComputeXoverCurve(1, 1, ch);
    EXPECT_TRUE(Flat(XoverMagnitude[1][4]));
    EXPECT_TRUE(Flat(XoverMagnitude[1][5]));
}

TEST_F(CurvesTest, NxfCrossoverAtItsFrequencyInBothVariants)
{
    const int16_t ch = 8;
    for (uint8_t code : {15, 22}) {
        SCOPED_TRACE(int(code));
        SetXover(1, ch, 0, 1500, code);
        SetXover(1, ch, 1, 1500, code);
        ModGraph::ComputeXoverCurve(1, 0, ch);
        ModGraph::ComputeXoverCurve(1, 1, ch);
        EXPECT_NEAR(XoverMagnitude[1][0][IndexOf(1500)], -5.9794, 1e-4);
        EXPECT_NEAR(XoverMagnitude[1][1][IndexOf(1500)], -5.9794, 1e-4);
        EXPECT_LE(XoverMagnitude[1][0][0], -12 + 1e-6);  // the high-pass side's null at 0 Hz
        // Both sides share the same phase at each point, so they add up in step through the
        // crossover.
        for (int k = 0; k <= 8192; ++k)
            ASSERT_EQ(XoverPhase[1][0][k], XoverPhase[1][1][k]);

        SetParam(1, 1636, 2);  // MIR slopes live in their own bytes
        SetParam(1, 1644, code);
        SetParam(1, 1652, code);
        for (int16_t side : {0, 1}) {
            ModFilter::Use48k = -1;
            ModGraph::ComputeXoverCurve48k(1, ch, side);
            ModFilter::Use48k = 0;
            // At half rate each side is at half amplitude, 20 log10(0.5) = -6.0206 dB, slightly
            // below the -5.9794 dB of the full-rate design.
            EXPECT_NEAR(XoverMagnitude[1][side][IndexOf(1500)], -6.0206, 1e-4);
        }
        // Back to mode 0, because the next code is again written with SetXover, whose slope bytes
        // mode 2 does not read.
        SetParam(1, 1636, 0);
    }
}

TEST_F(CurvesTest, CrossoverHalfRateVariantDesignsAtFortyEightKilohertz)
{
    SetParam(1, 1636, 2);
    // The ordinary slope byte is left at 0, which draws flat, so a roll-off can only come from the
    // mode 2 byte set next.
    SetXover(1, 8, 1, 3000, 0);
    SetParam(1, 1652, 2);  // -12dB/oct BW low-pass
    ModFilter::Use48k = -1;
    ModGraph::ComputeXoverCurve48k(1, 8, 1);
    ModFilter::Use48k = 0;
    // at 48 kHz the section's Nyquist is 24 kHz, the grid's last point: a zero there
    EXPECT_NEAR(XoverMagnitude[1][1][IndexOf(3000)], 20 * std::log10(0.707), 1e-4);
    EXPECT_LT(XoverMagnitude[1][1][8191], -80);
    EXPECT_EQ(ModFilter::Use48k, 0);
}

TEST_F(CurvesTest, LoudnessLevelsAndCurve)
{
    struct Level {
        int16_t code;
        double db;
    };
    // Code 0 maps to -200 dB, which in practice switches a band off.
    for (const Level& l : {Level{0, -200}, Level{1, -24.5039}, Level{10, -2.1355}, Level{20, 6.74}, Level{40, 19.1266}})
        EXPECT_NEAR(ModGraph::DlfLevelToDb(l.code), l.db, 5e-4) << l.code;

    // UCPlot1.RefreshPlot on the channel window, each for device 2, channel 1.
    auto refreshes = [] {
        int n = 0;
        for (const ChannelWindow::Call& c : ChannelWindow::Calls())
            if (c.control == ChannelWindow::Ctl::UCPlot1 && c.method == ChannelWindow::Method::RefreshPlot) {
                EXPECT_EQ(c.args[0].toInt(), 2);
                EXPECT_EQ(c.args[1].toInt(), 1);
                ++n;
            }
        return n;
    };
    ModGraph::ComputeDlfCurve(2, 1, 0, 0);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_NEAR(ResponseCurves::LoudnessCurve[k], 0, 1e-6) << k;

    SetParam(2, 1894 + 1, 71);  // low band at 750 Hz (a grid point), Q 7.7
    ModGraph::ComputeDlfCurve(2, 1, 20, 0);
    // The band is added to the direct signal: code 20 is 6.74 dB or a factor of 2.173, and 20
    // log10(1 + 2.173) = 10.03 dB. 750 Hz is point 256 exactly, so the peak is read without a grid
    // error.
    EXPECT_NEAR(ResponseCurves::LoudnessCurve[IndexOf(750)], 10.0286, 1e-3);
    EXPECT_NEAR(ResponseCurves::LoudnessCurve[0], 0, 1e-6);
    // The high band is designed last and stays in CurrentSection, here at the -200 dB of code 0.
    EXPECT_EQ(ModFilter::CurrentSection, ModFilter::DesignDlfBandPass(13, 20000, 0.5, -200));

    ModGraph::ComputeDlfCurve(2, 1, 20, 40);
    EXPECT_GT(ResponseCurves::LoudnessCurve[IndexOf(20000)], 15);

    SetParam(2, 661 + 1, 0x80);  // flat switch
    ModGraph::ComputeDlfCurve(2, 1, 20, 40);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ(ResponseCurves::LoudnessCurve[k], 0.0f);
    // The flat switch clears the curve but still refreshes the plot, which makes four refreshes
    // for four calls.
    EXPECT_EQ(refreshes(), 4);

    // A refused input must not refresh either, so the count stays at 4.
    ModGraph::ComputeDlfCurve(2, 4, 20, 40);  // only inputs 0 to 3 have the filter
    EXPECT_EQ(refreshes(), 4);
}
