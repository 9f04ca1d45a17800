// The two procedures the rest of the program calls for outputs: the MIR crossover and the
// XOVER-FIR rebuild, with the frames they send; and the group delay of a phase curve.
#include "support/TestPaths.h"
#include "FirFixture.h"

#include "control/fir/ModFirMir.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"

#include <cmath>

namespace {

class FirMirTest : public FirFixture {
public:
    std::vector<int> Codes(const std::vector<Bytes>& frames)
    {
        std::vector<int> out;
        for (const Bytes& f : frames)
            out.push_back(f[0] == 21 ? (f[1] << 16 | f[2] << 8 | f[3]) : -f[0]);
        return out;
    }
    Bytes Params(int first, int count)
    {
        Bytes b;
        for (int i = 0; i < count; ++i)
            b.push_back(P(first + i));
        return b;
    }
};

TEST_F(FirMirTest, BothSectionsOffGiveTheUnitImpulse)
{
    const int16_t channel = 10, o = 2;
    P(1644 + o) = 0;
    P(1652 + o) = 0;
    State().Tap(channel, 300) = 12345;
    ModFirMir::ComputeChannelMirResponse(Dev, channel);

    EXPECT_EQ(State().Tap(channel, 0), 0x200000);
    for (int t = 1; t < 256; ++t)
        ASSERT_EQ(State().Tap(channel, t), 0) << t;
    EXPECT_EQ(State().Tap(channel, 300), 12345);   // beyond the MIR block: untouched
    EXPECT_EQ((P(1693) >> o) & 1, 1);              // low-pass off: full band

    const std::vector<Bytes> frames = Received();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], Write(192 + 1676, Params(1676, 19)));
    EXPECT_EQ(frames[1], Write(192 + 1370, Params(1370, 40)));
    Bytes taps(768, 0);
    taps[0] = 32;
    EXPECT_EQ(frames[2], Write(DeviceMemoryMap::FirAddress(channel), Bytes(taps.begin(), taps.begin() + 384)));
    EXPECT_EQ(frames[3], Write(DeviceMemoryMap::FirAddress(channel) + 384, Bytes(taps.begin() + 384, taps.end())));
}

TEST_F(FirMirTest, DesignsForTheSectionsAndKeepsLatencyAndModeBit)
{
    const int16_t channel = 8, o = 0;
    P(1636 + o) = 2;                        // XOVER-MIR
    P(1644 + o) = 17;                       // an all-pass slope: passed as 15 with its factor
    P(1652 + o) = 0;
    P(1370 + o) = 0;
    P(1378 + o) = 200;                      // 200 Hz
    P(1394 + o) = 0x9C;
    P(1402 + o) = 0x45;                     // 40005 Hz: taken as 20000 and written back
    P(1694) = 0;

    FilterMath reference;
    ASSERT_EQ(reference.LoadSystemData(TestPaths::Binary("data/sysdata.bin")), 0);
    double hpF = 200, hpQ = 1.39, lpF = 20000, lpQ = 1.0;
    const int latency = reference.DesignMir(256, 15, hpF, hpQ, 0, lpF, lpQ, 0, 48000);
    ASSERT_NE(latency, 0);

    ModFirMir::ComputeChannelMirResponse(Dev, channel);
    EXPECT_EQ(256 * P(1676 + o) + P(1684 + o), latency);
    EXPECT_EQ(P(1394 + o), 78);
    EXPECT_EQ(P(1402 + o), 32);
    EXPECT_EQ(P(1693) & 1, 1);
    const std::vector<double>& expected = reference.GetCoefficients();
    for (size_t t = 0; t < expected.size(); ++t)
        ASSERT_EQ(State().Tap(channel, int(t)), FirTapWord::Pattern(FirTapWord::FromValue(expected[t]))) << t;
    EXPECT_EQ(AmpTaps(channel, 256)[10], State().Tap(channel, 10));
    EXPECT_TRUE(ResponseCurves::FirMagnitude[Dev][channel].Allocated());
    EXPECT_TRUE(ResponseCurves::XoverMagnitude[Dev][0].Allocated());

    // The low-latency switch halves the latency.
    P(1694) = 1;
    ModFirMir::ComputeChannelMirResponse(Dev, channel);
    EXPECT_LT(256 * P(1676 + o) + P(1684 + o), latency);
}

TEST_F(FirMirTest, AFailingFirstWriteSendsNothingMore)
{
    amp->SetFaults({.silent = true});
    ModFirMir::ComputeChannelMirResponse(Dev, 9);
    EXPECT_EQ(Codes(Received()), std::vector<int>{192 + 1676});
}

TEST_F(FirMirTest, RebuildsAnOutputCrossoverFirFromItsSettings)
{
    const int16_t channel = 11, o = 3;
    P(1555 + o) = 0;                        // low-pass
    P(1563 + o) = 0x0B;
    P(1571 + o) = 0xB8;                     // 3000 Hz
    P(1411 + o) = 1;
    P(1419 + o) = 32;                       // 288 taps
    P(1603 + o) = 1;
    P(1595 + o) = 59;
    for (int t = 0; t < 512; ++t)
        State().Tap(channel, t) = 777;
    ModFirMir::DesignOutputXoverFir(Dev, channel);

    FilterMath reference;
    ASSERT_EQ(reference.DesignFir(288, 0, 3000, 20000, 1, 80, false), 0);
    for (int t = 0; t < 288; ++t)
        ASSERT_EQ(State().Tap(channel, t), FirTapWord::Pattern(FirTapWord::FromValue(reference.GetCoefficients()[size_t(t)]))) << t;
    for (int t = 288; t < 512; ++t)
        ASSERT_EQ(State().Tap(channel, t), 0) << t;
    EXPECT_EQ(State().FirNames[channel], "Low Pass");
    EXPECT_EQ(256 * P(1676 + o) + P(1684 + o), 143);   // the first of the two middle taps of a symmetric FIR

    const std::vector<Bytes> frames = Received();
    ASSERT_GE(frames.size(), 8u);
    Bytes name = {'L', 'o', 'w', ' ', 'P', 'a', 's', 's', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(frames[0], Write(192 + 1427 + 16 * o, name));
    EXPECT_EQ(frames[1], Write(192 + 1411, Params(1411, 16)));
    EXPECT_EQ(frames[2], Write(192 + 1555 + o, {0}));
    EXPECT_EQ(frames[3], Write(192 + 1676, Params(1676, 18)));
    EXPECT_EQ(Codes(frames).size(), 8u);    // and the 1536 tap bytes in four pieces
    EXPECT_EQ(AmpTaps(channel)[300], 0);
    EXPECT_EQ(AmpTaps(channel)[100], State().Tap(channel, 100));
}

TEST_F(FirMirTest, RebuildOfImportedBypassAndRefusedDesigns)
{
    const int16_t channel = 8;
    // Imported (type 4): the taps the program holds, quantised again.
    P(1555) = 4;
    P(1411) = 0;
    P(1419) = 1;
    State().Tap(channel, 0) = 0x200000;
    State().Tap(channel, 1) = 0x100000;     // beyond the stored length: cleared
    // The name the output holds is kept, even where the state record's copy of it was never
    // filled (as after a connect): an empty copy blanked it.
    const QByteArray mine = QByteArray("Mine").leftJustified(16, ' ');
    for (int k = 0; k < 16; ++k)
        P(ParamDeps::FirNameOffset(1, 0, k)) = uint8_t(mine[k]);
    State().FirNames[channel].clear();
    ModFirMir::DesignOutputXoverFir(Dev, channel);
    EXPECT_EQ(State().Tap(channel, 0), 0x200000);
    EXPECT_EQ(State().Tap(channel, 1), 0);
    EXPECT_EQ(P(1676) * 256 + P(1684), 0);
    EXPECT_EQ(State().FirNames[channel], "Mine");
    EXPECT_EQ(ModVar::FirNameOfChannel(Dev, channel), "Mine");
    Received();

    // Bypass (type 3): a unit impulse in the middle of the stored length, the name kept.
    P(1555) = 3;
    P(1411) = 1;
    P(1419) = 0;                            // 256 taps
    ModFirMir::DesignOutputXoverFir(Dev, channel);
    int ones = 0;
    for (int t = 0; t < 512; ++t)
        ones += State().Tap(channel, t) == 0x200000 ? 1 : (State().Tap(channel, t) == 0 ? 0 : 100);
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(State().FirNames[channel], "Mine");
    EXPECT_FALSE(Received().empty());

    // A design the filter math refuses: one message, nothing sent, the taps kept.
    P(1555) = 5;                            // no such type
    const int32_t kept = State().Tap(channel, 0);
    ModFirMir::DesignOutputXoverFir(Dev, channel);
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong XOver paramaters"});
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(State().Tap(channel, 0), kept);

    // A stored cut-off of 32768 Hz or more ends the rebuild before anything changes.
    P(1555) = 1;
    P(1579) = 0x80;
    P(1587) = 0x00;
    State().FirNames[channel] = QStringLiteral("Mine");
    ModFirMir::DesignOutputXoverFir(Dev, channel);
    EXPECT_EQ(State().FirNames[channel], "Mine");
    EXPECT_TRUE(Received().empty());
}

TEST(GroupDelay, OfLinearWrappedAndConstantPhase)
{
    const int n = ResponseGrid::PointCount;
    std::vector<double> delayed(n), wrapped(n), flat(n, 0.7);
    for (int k = 0; k < n; ++k) {
        const double f = k * 48000.0 / 16384;
        delayed[size_t(k)] = -2 * M_PI * f * 0.001;                       // 1 ms
        wrapped[size_t(k)] = std::remainder(delayed[size_t(k)], 2 * M_PI);
    }
    for (const auto* phase : {&delayed, &wrapped}) {
        const std::vector<float> gd = ModFirMir::GroupDelayFromPhase(*phase);
        ASSERT_EQ(gd.size(), size_t(n));
        for (int k = 0; k < n - 1; k += 97)
            ASSERT_NEAR(gd[size_t(k)], 1.0, 0.02) << k;
        EXPECT_EQ(gd[size_t(n - 1)], 0.0f);
    }
    for (float v : ModFirMir::GroupDelayFromPhase(flat))
        ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(ModFirMir::GroupDelayFromPhase(std::vector<double>(100)).empty());
}

} // namespace
