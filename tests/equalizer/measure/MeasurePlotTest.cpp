// The measurement plots on the plot base: one trace per type from the trace data, nothing drawn
// until drawing is on, the family's adapt and back to original, its menu owner; and the page's
// deferred update after the engine's results: one redraw per plot for any number of deliveries,
// histories restarted, the IIR list clamped, and the busy picture.
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasurePlot.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/NumberText.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/controls/GridTabModel.h"
#include "support/FakeRepeatClock.h"

#include <gtest/gtest.h>

namespace {

namespace T = AeqTraceData;

// A measured response as the intake leaves it in the trace data.
void Measured()
{
    T::IrTime = {-0.01, 0, 0.5};
    T::IrTimeLin = {0, 1, 0};
    T::IrTimeDb = {-90, 0, -90};
    T::IrFreqLin = {10, 1000, 22000};
    T::IrFreqLog = {1, 3, 4.342};
    T::IrMagn = {-32.4, 0, 7.5};
    T::IrPhase = {0, 90, 180};
    T::IrPhaseUnWr = {0, -400, -900};
    T::IrGroupDly = {1, 2, 3};
    T::MisTimeFirst = -0.01;
    T::MisTimeLast = 0.5;
}

std::unique_ptr<CalcPlotControl> MakePlot(FakeRepeatClock& clock, int index, int type)
{
    auto plot = std::make_unique<CalcPlotControl>(MeasurePlot::Rules(), clock.MakeTimer());
    plot->SetPictureSize(800, 300);
    plot->InitCurve({0, 0, 0, 0, 0});
    plot->InitPlot(index, type, false);
    return plot;
}

class MeasurePlotTest : public ::testing::Test {
protected:
    void SetUp() override { ModAEQPlotCalcolate::InitTraceTables(); }
    FakeRepeatClock clock;
};

} // namespace

TEST_F(MeasurePlotTest, DrawsOnlyTheMeasuredResponseAndNothingWhileDrawingIsOff)
{
    Measured();
    auto plot = MakePlot(clock, 1, 1);
    plot->SetTraces(MeasurePlot::Traces());
    const int before = plot->Redraws();
    plot->AddCurve(0, 0, 0xFF);       // another type: stored, no redraw
    plot->AddCurve(0, 1, 0xFF00);     // drawing off: stored, no redraw
    plot->setUcPlotType(0);
    plot->setUcPlotType(1);
    EXPECT_EQ(plot->Redraws(), before);
    plot->setUcPlotEnabled(true);
    EXPECT_EQ(plot->Redraws(), before + 1);
    EXPECT_TRUE(plot->CurveReady(0, 0));
    EXPECT_TRUE(plot->CurveReady(1, 0));
    EXPECT_FALSE(plot->CurveReady(2, 0));   // handed over, not announced
    EXPECT_EQ(plot->DrawnSlots(1), std::vector<int>{0});
    EXPECT_EQ(plot->TraceCurves[1][0].Color, 0xFF00u);
    const CalcPlotTraces t = MeasurePlot::Traces();
    EXPECT_EQ(t.curves[0][0].y, T::IrTimeDb);
    EXPECT_EQ(t.curves[0][0].yAlt, T::IrTimeLin);
    EXPECT_EQ(t.curves[3][0].y, T::IrPhaseUnWr);
    EXPECT_EQ(*t.curves[4][0].xLinear, T::IrFreqLin);
    // the registry holds one entry per type, kept by a second sizing
    plot->InitCurve({0, 0, 0, 0, 0});
    EXPECT_TRUE(plot->TraceCurves[1][0].Present);
    EXPECT_EQ(plot->TraceCurves[1].size(), 1u);
}

TEST_F(MeasurePlotTest, AdaptAndBackToOriginalFollowTheMeasurementsRulesInTheirOwnRow)
{
    Measured();
    ModAEQImportTarget::TraceLevelMax[0] = 7.5;
    ModAEQImportTarget::TraceLevelMin[0] = -32.4;
    T::UnWrRangeMin[0] = -900;
    T::UnWrRangeMax[0] = 10;
    auto plot = MakePlot(clock, 2, 0);
    plot->setUcPlotEnabled(true);
    struct Case {
        int type;
        bool toOriginal;
        double min, max;
    } const cases[] = {
        {0, false, -0.01, 0.5},   // the whole measured response, both ways
        {0, true, -0.01, 0.5},
        {1, false, -33, 8},       // Round(-33.4), Round(8.5): halves to even
        {1, true, -15, 15},
        {3, false, -1080, 180},   // the range checks: outward to 180 degrees
        {4, false, -10, 10},      // no group delay measured: never inverted
    };
    for (const Case& c : cases) {
        plot->MenuPlotType(c.type);
        plot->Axes().Shift(c.type) = 3;
        c.toOriginal ? plot->ImageToOriginal_Click() : plot->ImageAdapt_MouseDown();
        const auto [min, max] = plot->Axes().ShownRange(c.type);
        EXPECT_DOUBLE_EQ(min, c.min) << c.type << c.toOriginal;
        EXPECT_DOUBLE_EQ(max, c.max) << c.type << c.toOriginal;
        EXPECT_EQ(plot->Axes().Shift(c.type), 0);
        EXPECT_FALSE(plot->Axes().UndoStep());   // the history starts again at the new range
    }
    EXPECT_EQ(MeasurePlotRanges::RangeMod[2].YMin, -15);
    EXPECT_EQ(PlotRanges::RangeMod[2].YMax, 15);   // the design row is not the measurement's
    // back to original of the unwrapped phase: the automatic range of the range checks
    MeasurePlotRanges::RangePhaseUnWr[2].YAutoMin = -360;
    MeasurePlotRanges::RangePhaseUnWr[2].YAutoMax = 360;
    plot->MenuPlotType(3);
    plot->ImageToOriginal_Click();
    EXPECT_EQ(plot->Axes().ShownRange(3), std::make_pair(-360.0, 360.0));
}

TEST_F(MeasurePlotTest, TheMenuBelongsToTheMeasurementPlotsAndNoDesignItemShows)
{
    auto plot = MakePlot(clock, 2, 1);
    plot->setUcPlotEnabled(true);
    DesignPage::CorrectionBands::ShowMagnBands = DesignPage::CorrectionBands::ShowPhaseBands = true;
    plot->setUcShowCursor(true);
    plot->MenuPlotType(3);
    plot->MenuPlotType(1);
    EXPECT_FALSE(plot->FrameScaleAEQVisible);
    EXPECT_FALSE(plot->UCLabelCorrMagn[0].Visible);
    EXPECT_FALSE(plot->UCLabelCorrCur[0].Visible);
    EXPECT_FALSE(plot->LabelTarget[0].Visible);
    EXPECT_EQ(plot->LabelPlotType_Click(), 1);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupOwner, 1);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupPlotIndex, 2);
    EXPECT_EQ(plot->Rules().toolbarOffset, 4);
}

// ---- the page's deferred update ----------------------------------------------------------------

namespace {

class PlotsPage : public MeasurePageView {
public:
    std::array<std::unique_ptr<CalcPlotControl>, 3> plots;
    std::vector<int> frames;
    CalcPlotControl* MeasurePlotLogic(int k) override { return plots[size_t(k)].get(); }
    void ShowProcessingFrame(int frame) override { frames.push_back(frame); }
    ViewRegistration<MeasurePageView> registration{MeasurePageSlot, this};
};

Aeq::Results Delivery(bool withIir)
{
    Aeq::Results r;
    r.irValid = true;
    r.ir = {{-0.01, 0, 0.5}, {0, 1, 0}, {-90, 0, -90}};
    r.irFreqLin = {5, 100, 30000};
    r.irFreqLog = {0.7, 2, 4.5};
    r.irFreq = {{-2, -1, 0}, {0, 0.1, 0.2}, {0, -1, -2}, {1, 2, 3}};
    r.irPeakIndex = 480;
    if (withIir) {
        r.aeqValid = true;
        r.aeq = r.ir;
        r.aeqFreq = r.irFreq;
        r.designFreqLin = r.irFreqLin;
        r.designFreqLog = r.irFreqLog;
        r.iirFreq = {25000, 1000};
        r.iirGain = {70, 20};
        r.iirQ = {120, -3};
    }
    return r;
}

class DeferredUpdateTest : public MeasurePlotTest {
protected:
    void SetUp() override
    {
        MeasurePlotTest::SetUp();
        MeasureResults::UseTimers(clock.MakeTimer(), clock.MakeTimer());
        for (int k = 0; k < 3; ++k)
            page.plots[size_t(k)] = MakePlot(clock, k, k);
    }
    void TearDown() override { MeasureResults::UseTimers(nullptr, nullptr); }
    void Deliver(bool withIir = false, int correctionType = 2)
    {
        T::IntakeSettings s;
        s.correctionType = correctionType;
        const T::IntakeOutcome out = T::TakeIn(Delivery(withIir), {}, {}, {}, s, QStringLiteral("5"));
        MeasureResults::Accept(out, CalcPlotTraces{});
    }
    std::vector<int> Redraws() const
    {
        std::vector<int> n;
        for (const auto& p : page.plots)
            n.push_back(p->Redraws());
        return n;
    }

    PlotsPage page;
};

} // namespace

TEST_F(DeferredUpdateTest, DeliveriesBeforeTheTickGiveOneRedrawPerPlotWithTheMeasuredTraces)
{
    // a zoom before the results: the new views restart the history
    page.plots[1]->setUcPlotEnabled(true);
    page.plots[1]->ImageZoomX_MouseDown(1);
    const std::vector<int> before = Redraws();
    Deliver();
    Deliver();
    EXPECT_TRUE(MeasureResults::UpdatePending());
    EXPECT_FALSE(page.plots[1]->Axes().UndoStep());
    EXPECT_EQ(Redraws(), before);
    clock.Advance(2);
    EXPECT_FALSE(MeasureResults::UpdatePending());
    for (int k = 0; k < 3; ++k) {
        const CalcPlotControl& p = *page.plots[size_t(k)];
        EXPECT_EQ(p.Redraws(), before[size_t(k)] + 1) << k;
        EXPECT_TRUE(p.ucPlotEnabled());
        for (int type = 0; type < 5; ++type)
            EXPECT_TRUE(p.CurveReady(type, 0)) << k << type;
    }
    const auto& colours = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Design);
    EXPECT_EQ(page.plots[0]->TraceCurves[3][0].Color, colours.Colors(3)[0]);
    EXPECT_TRUE(MeasureResults::PlotsUpdated);
    // a tick without news still ends with every plot drawn once more
    MeasureResults::TimerPlot_Timer();
    EXPECT_EQ(page.plots[2]->Redraws(), before[2] + 2);
}

TEST_F(DeferredUpdateTest, TheIirListIsClampedAndFollowsOnlyANewCorrection)
{
    GridTabModel& grid = DesignPage::PageGrid(DesignPage::Grid::IIRAeq);
    grid.InitGrid(49, "F", "G", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "", "", "", false);   // as the page
    Deliver(true, 0);   // FIR only: no new IIR result
    clock.Advance(2);
    EXPECT_TRUE(DesignPage::CorrectionOptions::AeqIirFrequencies.empty() || DesignPage::CorrectionOptions::AeqIirFrequencies == std::vector<int32_t>{0});
    Deliver(true, 2);
    clock.Advance(2);
    ASSERT_EQ(DesignPage::CorrectionOptions::AeqIirFrequencies, (std::vector<int32_t>{20000, 1000}));
    EXPECT_EQ(DesignPage::CorrectionOptions::AeqIirGains, (std::vector<int32_t>{60, 20}));
    EXPECT_EQ(DesignPage::CorrectionOptions::AeqIirQs, (std::vector<int32_t>{100, 0}));
    ASSERT_GE(grid.Rows().size(), 2u);
    EXPECT_EQ(grid.Rows()[0].strCol, (std::array<QString, 3>{"20000", "15", "128"}));
    EXPECT_EQ(grid.Rows()[1].strCol[2], NumberText::Format(ModAEQPlotCalcolate::QValueTable[0]));
}

TEST_F(DeferredUpdateTest, TheBusyPictureRunsFromStartToEndOfTheEnginesWork)
{
    MeasureResults::gAeq_EndProcessing();   // without a start: idle, nothing runs
    clock.Advance(300);
    EXPECT_EQ(page.frames, std::vector<int>{0});
    MeasureResults::gAeq_StartProcessing();
    MeasureResults::gAeq_StartProcessing();   // a second start changes nothing
    clock.Advance(150 * 9);
    ASSERT_EQ(page.frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 1}));
    MeasureResults::gAeq_EndProcessing();
    clock.Advance(600);
    EXPECT_EQ(page.frames.back(), 0);
    EXPECT_EQ(page.frames.size(), 11u);
}
