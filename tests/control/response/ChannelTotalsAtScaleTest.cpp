// Channel totals of devices the channel window does not show: formed from the sections without
// component curves, bit for bit what the kept curves add up to; a whole project formed on all
// cores as one by one; unchanged channels left alone; storage handed back.
#include "ResponseFixture.h"
#include "control/device/ModDevice.h"
#include "control/response/ChannelTotals.h"

#include <cstring>

using namespace ResponseTest;
using namespace ResponseCurves;

namespace {

class ChannelTotalsAtScaleTest : public ResponseFixture {
protected:
    // Every kind of component: bells, shelves, passes, band-pass, notch, all-pass, a bypassed and
    // a custom band; crossover cascades with repeated stages and NXF pairs; polarity, gains, EQ
    // bypass, a FIR curve and an output in FIR mode.
    static void BusyDevice(int16_t d)
    {
        static const uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0};
        for (int16_t ch = 0; ch < 16; ++ch) {
            const int bands = ch < 8 ? 12 : 8;
            for (int j = 0; j < bands; ++j) {
                const int n = d * 7 + ch * 5 + j;
                const uint8_t gain = uint8_t(30 + (n * 7) % 37 - 18 + (n % 11 == 0 ? 128 : 0));
                SetBand(d, ch, int16_t(ch < 8 ? j : 12 + j), types[n % 19], 30 + (n * 1777) % 19000,
                        uint8_t(n % 101), gain);
            }
            SetParam(d, ch < 8 ? 75 + ch : 936 + ch - 8, uint8_t(100 + ch));
        }
        static const uint8_t slopes[] = {3, 7, 12, 15, 18, 22, 1, 9};
        for (int16_t o = 0; o < 8; ++o) {
            SetXover(d, int16_t(8 + o), 0, 50 + 20 * o, slopes[o]);
            SetXover(d, int16_t(8 + o), 1, 1500 + 900 * o, slopes[(o + d) % 8]);
        }
        SetParam(d, 107, 0x25);        // inputs 0, 2, 5 inverted
        SetParam(d, 968, 0x81);        // outputs 0 and 7 inverted
        SetParam(d, 132, 0x10);        // input 4's EQ bypassed
        SetParam(d, 1636 + 6, 1);      // output 6 in FIR mode
        for (int16_t ch : {1, 14}) {
            float* m = FirMagnitude[d][ch].Write();
            float* p = FirPhase[d][ch].Write();
            for (int k = 0; k < Curve::Size(); ++k) {
                m[k] = -0.001f * float(k % 977);
                p[k] = -0.0004f * float(k);
            }
        }
    }

    static void ComputeComponents(int16_t d)
    {
        for (int16_t ch = 0; ch < 16; ++ch) {
            for (int j = 0; j < (ch < 8 ? 12 : 8); ++j)
                ModGraph::ComputePeqBandCurve(d, int16_t(ch < 8 ? j : 12 + j), ch);
            if (ch >= 8) {
                ModGraph::ComputeXoverCurve(d, 0, ch);
                ModGraph::ComputeXoverCurve(d, 1, ch);
            }
        }
    }

    using Totals = std::vector<std::vector<float>>;
    static Totals TotalsOf(int16_t d)
    {
        Totals t;
        for (int ch = 0; ch < 16; ++ch) {
            t.emplace_back(ChannelMagnitude[d][ch].Data(), ChannelMagnitude[d][ch].Data() + Curve::Size());
            t.emplace_back(ChannelPhase[d][ch].Data(), ChannelPhase[d][ch].Data() + Curve::Size());
        }
        return t;
    }

    static int ComponentCurvesHeld(int16_t d)
    {
        int held = 0;
        for (const Curve& c : BandMagnitude[d])
            held += c.Allocated();
        for (const Curve& c : XoverPhase[d])
            held += c.Allocated();
        return held;
    }
};

} // namespace

TEST_F(ChannelTotalsAtScaleTest, TotalsFromSectionsEqualTheKeptCurvesAddedUp)
{
    constexpr int16_t d = 2;
    BusyDevice(d);
    ModVar::DeviceConn[d].EditorOpen = -1;  // shown: components kept and added up
    ComputeComponents(d);
    ASSERT_GT(ComponentCurvesHeld(d), 100);
    for (int16_t ch = 0; ch < 16; ++ch)
        ModGraph::UpdateChannelCurve(d, ch);
    const Totals kept = TotalsOf(d);

    ModVar::DeviceConn[d].EditorOpen = 0;   // the window closes
    ModGraph::ReleaseComponentCurves(d);
    EXPECT_EQ(ComponentCurvesHeld(d), 0);
    ComputeComponents(d);                   // a block procedure of a device not shown keeps nothing
    EXPECT_EQ(ComponentCurvesHeld(d), 0);
    ModGraph::ReleaseDeviceCurves(d);
    for (int16_t ch = 0; ch < 16; ++ch)
        ModGraph::UpdateChannelCurve(d, ch);
    const Totals formed = TotalsOf(d);
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(std::memcmp(kept[i].data(), formed[i].data(), kept[i].size() * sizeof(float)), 0)
            << "channel " << i / 2 << (i % 2 ? " phase" : " magnitude");
}

TEST_F(ChannelTotalsAtScaleTest, WholeProjectOnAllCoresEqualsOneByOne)
{
    const std::vector<int16_t> devices = {3, 4, 5, 6, 7, 8};
    for (int16_t d : devices)
        BusyDevice(d);
    std::vector<Totals> oneByOne;
    for (int16_t d : devices) {
        for (int16_t ch = 0; ch < 16; ++ch)
            ModGraph::UpdateChannelCurve(d, ch);
        oneByOne.push_back(TotalsOf(d));
        ModGraph::ReleaseDeviceCurves(d);
    }
    ModGraph::UpdateChannelCurves(devices);
    for (size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(TotalsOf(devices[i]), oneByOne[i]) << devices[i];

    // the pool itself, with more threads than this machine may have
    ChannelTotals::Plan plan;
    plan.count = Curve::Size();
    plan.gain = 1.5f;
    plan.Add(ChannelTotals::Component::Band).sections[0] = {0.5, -0.25, 0.9, 0.1, 0.05};
    std::vector<std::vector<float>> m(64, std::vector<float>(size_t(Curve::Size())));
    std::vector<std::vector<float>> p = m;
    std::vector<ChannelTotals::Job> jobs;
    for (size_t i = 0; i < m.size(); ++i)
        jobs.push_back({&plan, m[i].data(), p[i].data()});
    ChannelTotals::EvaluateAll(jobs, 16);
    std::vector<float> m1(size_t(Curve::Size())), p1(m1);
    ChannelTotals::Evaluate(plan, m1.data(), p1.data());
    for (size_t i = 0; i < m.size(); ++i) {
        ASSERT_EQ(m[i], m1) << i;
        ASSERT_EQ(p[i], p1) << i;
    }
}

TEST_F(ChannelTotalsAtScaleTest, OnlyWhatChangedIsComputedAgain)
{
    constexpr int16_t d = 2;
    BusyDevice(d);
    ModGraph::UpdateChannelCurves({d});
    const auto generation = [&](int16_t ch) { return ChannelMagnitude[d][ch].Generation(); };
    const uint32_t input3 = generation(3);
    const uint32_t input1 = generation(1);
    const uint32_t output9 = generation(9);

    ModGraph::UpdateChannelCurves({d});
    ModGraph::UpdateChannelCurve(d, 3);
    EXPECT_EQ(generation(3), input3);

    SetBand(d, 3, 2, 0, 1000, 20, 40);      // one band of input 3
    FirMagnitude[d][1].Write()[100] = 3;    // input 1's FIR response
    SetXover(d, 9, 1, 4000, 12);            // output 9's low-pass
    ModGraph::UpdateChannelCurves({d});
    EXPECT_NE(generation(3), input3);
    EXPECT_NE(generation(1), input1);
    EXPECT_NE(generation(9), output9);

    // the shown device: a band whose settings did not change keeps its curve
    ModVar::DeviceConn[d].EditorOpen = -1;
    ModGraph::ComputePeqBandCurve(d, 2, 3);
    const uint32_t band = BandMagnitude[d][36 + 2].Generation();
    ModGraph::ComputePeqBandCurve(d, 2, 3);
    EXPECT_EQ(BandMagnitude[d][36 + 2].Generation(), band);
    SetBand(d, 3, 2, 0, 1000, 20, 44);
    ModGraph::ComputePeqBandCurve(d, 2, 3);
    EXPECT_NE(BandMagnitude[d][36 + 2].Generation(), band);
}

// Amplifiers set alike have the same totals: one storage serves them all, and an edit on one of
// them gives that one its own total while the others keep theirs.
TEST_F(ChannelTotalsAtScaleTest, AmplifiersSetAlikeShareTheirTotals)
{
    const std::vector<int16_t> devices = {3, 4, 5, 6};
    for (int16_t d : devices) {
        SetBand(d, 2, 4, 0, 1000, 20, 40);
        SetXover(d, 9, 0, 120, 7);
    }
    ModGraph::UpdateChannelCurves(devices);
    for (int16_t d : devices)
        for (int ch : {2, 9, 12}) {
            EXPECT_EQ(ChannelMagnitude[d][ch].Data(), ChannelMagnitude[3][ch].Data()) << d << " " << ch;
            EXPECT_EQ(ChannelPhase[d][ch].Data(), ChannelPhase[3][ch].Data()) << d << " " << ch;
        }
    EXPECT_NE(ChannelMagnitude[3][2].Data(), ChannelMagnitude[3][9].Data());
    const Totals alike = TotalsOf(3);

    SetBand(5, 2, 4, 0, 1000, 20, 44);
    ModGraph::UpdateChannelCurves(devices);
    EXPECT_NE(ChannelMagnitude[5][2].Data(), ChannelMagnitude[3][2].Data());
    EXPECT_EQ(ChannelMagnitude[5][9].Data(), ChannelMagnitude[3][9].Data());
    for (int16_t d : {3, 4, 6})
        EXPECT_EQ(TotalsOf(d), alike) << d;
    const Totals edited = TotalsOf(5);
    ModGraph::ReleaseDeviceCurves(5);
    for (int16_t ch = 0; ch < 16; ++ch)
        ModGraph::UpdateChannelCurve(5, ch);
    EXPECT_EQ(TotalsOf(5), edited);
    EXPECT_NE(edited, alike);
}

TEST_F(ChannelTotalsAtScaleTest, RemovalAndNewProjectHandTheStorageBack)
{
    for (int16_t d : {2, 3}) {
        BusyDevice(d);
        ModGraph::UpdateChannelCurves({d});
        ASSERT_TRUE(ChannelMagnitude[d][0].Allocated());
    }
    ModDevice::ResetDeviceSlot(2);
    EXPECT_FALSE(ChannelMagnitude[2][0].Allocated());
    EXPECT_FALSE(FirMagnitude[2][1].Allocated());
    EXPECT_TRUE(ChannelMagnitude[3][0].Allocated());

    ModDevice::NewProject();
    EXPECT_FALSE(ChannelMagnitude[3][0].Allocated());
    EXPECT_FALSE(FirMagnitude[3][14].Allocated());
}
