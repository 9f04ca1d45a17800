// The verify computation through the real equalizer engine: the "After" traces in degrees, the
// capture's time grid later by the FIR's latency and on the time reference of the listen
// page's response, the verify plots' ranges, and the failures that leave the earlier traces in
// place.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/measure/VerifyTraces.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqProcess.h"

#include <cmath>

namespace {

namespace V = VerifyTraces;

class VerifyTracesTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        ModMeasure::UseAeq(&engine);
        // a capture: one click 10 ms in, a small echo after it
        ModMeasure::VerifyRawIr.assign(9600, 0.0);
        ModMeasure::VerifyRawIr[480] = 1.0;
        ModMeasure::VerifyRawIr[960] = 0.3;
    }
    AeqEngine engine;
};

TEST_F(VerifyTracesTest, AfterTracesTimeGridAndRanges)
{
    for (const double latency : {0.0, 0.0107}) {
        for (const int type : {0, 1, 2}) {
            SCOPED_TRACE(type);
            V::Listen.correctionType = type;
            V::Listen.firLatency = latency;
            ASSERT_TRUE(V::ComputeVerifyTraces());
            // the listen page's grid has one point: the engine's own axis from its start
            ASSERT_EQ(V::VerIrCTime.size(), V::VerIrCTimeLin.size());
            const double shift = type == 1 ? 0 : latency;
            EXPECT_NEAR(V::VerIrCTime.front(), shift, 1e-12);
            // the same grid from the listen page is taken as it is, shifted by the latency
            V::Listen.irCTime = V::VerIrCTime;
            for (double& t : V::Listen.irCTime)
                t -= shift;
            const auto grid = V::Listen.irCTime;
            ASSERT_TRUE(V::ComputeVerifyTraces());
            for (size_t i = 0; i < grid.size(); i += 97)
                ASSERT_NEAR(V::VerIrCTime[i], grid[i] + shift, 1e-12);
            EXPECT_LE(VerifyPlotRanges::RangeTime[2].XMin, grid.front());
            EXPECT_NEAR(VerifyPlotRanges::RangeTime[2].XMax, grid.back() + shift, 1e-12);
            V::Listen.irCTime = {0.0};
        }
    }
    // phases in degrees, within one turn for the wrapped ones
    EXPECT_TRUE(std::all_of(V::VerIrCPhase.begin(), V::VerIrCPhase.end(),
                            [](double d) { return std::fabs(d) <= 180.0 + 1e-9; }));
    EXPECT_GT(*std::max_element(V::VerIrCPhase.begin(), V::VerIrCPhase.end()), 3.2);  // not radians
    EXPECT_EQ(V::VerFreqLin.size(), V::VerIrCMagn.size());
    for (const auto& row : VerifyPlotRanges::RangeMod) {
        EXPECT_EQ(row.YMin, -15);
        EXPECT_EQ(row.XMax, 22000);
    }
    for (const auto& row : VerifyPlotRanges::RangeGroupDly) {
        EXPECT_EQ(row.YMin, -10);
        EXPECT_EQ(row.YAutoMax, 10);
    }
    const auto& ph = VerifyPlotRanges::RangePhaseUnWr[1];
    EXPECT_EQ(ph.YMin, ph.YAutoMin);
    EXPECT_LT(ph.YMin, ph.YMax);
    EXPECT_EQ(std::fmod(ph.YMax, 180.0), 0.0);
    EXPECT_TRUE(boxes.shown.empty());
}

// Before (the listen page's IR-C, as the engine cut it for the design) and After (the capture)
// share one time reference: the capture, heard 31 ms late through the sound path and with an
// echo the design never had, peaks where the design's response peaks, later by the FIR's
// latency; with a manual window (equal lengths: the listen grid itself) and an automatic one
// (the echo moves the automatic end: the engine's axis from the grid's start).
TEST_F(VerifyTracesTest, AfterSitsOnTheTimeReferenceOfBeforeLaterByTheLatency)
{
    std::vector<double> room(4800, 0.0);
    for (size_t i = 0; i < 2400; ++i)
        room[100 + i] = std::exp(-double(i) / 200) * std::cos(double(i) * 0.3);
    std::vector<double> f, m, p;
    engine.StoreIr(room, f, m, p, 48000);
    const auto peakTime = [](const std::vector<double>& time, const std::vector<double>& samples) {
        size_t at = 0;
        for (size_t i = 0; i < samples.size() && i < time.size(); ++i)
            if (std::fabs(samples[i]) > std::fabs(samples[at]))
                at = i;
        return time[at];
    };
    ModMeasure::VerifyRawIr.assign(9600, 0.0);
    for (size_t i = 0; i < room.size(); ++i)
        ModMeasure::VerifyRawIr[1488 + i] += room[i];
    ModMeasure::VerifyRawIr[1488 + 100 + 4000] += 0.3;
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        Aeq::AeqParams params;
        params.window.autoWindow = automatic;
        params.window.startMode0 = -0.01;
        params.window.endMode0 = 0.06;
        Aeq::Processor design;
        design.SetIr(f, m, p);
        Aeq::Results before;
        design.Run(params, Aeq::StageIr | Aeq::StageWindow, before, Aeq::StageWindow);
        V::Listen.irCTime = before.irC.time;
        V::Listen.window.SetAutoWindow(automatic);
        V::Listen.window.SetStartMode0(-0.01);
        V::Listen.window.SetEndMode0(0.06);
        V::Listen.correctionType = 0;
        V::Listen.firLatency = 0.0107;
        ASSERT_TRUE(V::ComputeVerifyTraces());
        EXPECT_EQ(V::VerIrCTime.size() == before.irC.time.size(), !automatic);
        EXPECT_NEAR(peakTime(V::VerIrCTime, V::VerIrCTimeLin), peakTime(before.irC.time, before.irC.linear) + 0.0107, 1e-9);
    }
}

TEST_F(VerifyTracesTest, FailuresSayTheStepAndKeepTheEarlierTraces)
{
    ASSERT_TRUE(V::ComputeVerifyTraces());
    const auto before = V::VerIrCMagn;
    ModMeasure::VerifyRawIr.clear();  // no capture
    EXPECT_FALSE(V::ComputeVerifyTraces());
    ModMeasure::VerifyRawIr.assign(100, 0.1);
    ModMeasure::UseAeq(nullptr);  // no engine
    EXPECT_FALSE(V::ComputeVerifyTraces());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Error: 0");
    EXPECT_EQ(V::VerIrCMagn, before);
}

} // namespace
