// The calculation plot's logic without a widget: the drag timer and the events each drag kind
// raises on a fake clock, the read-out, area zoom and shift, the tool bar, the range entry, and
// the markers, lines and cursors the design page places and the user drags.
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "support/FakeRepeatClock.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ModAEQTabGrid::GridRow;

// Collects the raised events in order, so a test can compare the whole sequence and notice a
// missing, extra or misplaced one.
struct Events : PlotEventSink {
    std::vector<PlotEventArgs> seen;
    void OnPlotEvent(int, const PlotEventArgs& args) override { seen.push_back(args); }
    std::vector<int> Numbers() const
    {
        std::vector<int> n;
        for (const auto& a : seen)
            n.push_back(int(a.event));
        return n;
    }
    // The latest event; without one the test fails here instead of reading past the end.
    const PlotEventArgs& Last() const
    {
        // The fallback is static because Last hands out a reference that must outlive the call.
        // ADD_FAILURE records the failure without leaving the function, so something still has to
        // be returned.
        static const PlotEventArgs none{};
        if (seen.empty()) {
            ADD_FAILURE() << "no plot event was raised";
            return none;
        }
        // The reference points into the vector, so the next event may leave it dangling. Copy the
        // record if it is needed after another step or a release.
        return seen.back();
    }
};

// The members' order matters: they are destroyed in reverse, so the plot goes before the sink it
// points to, the clock behind its timer and the folder.
class CalcPlotFixture : public ::testing::Test {
protected:
    TempAppFolder folder;   // whose workspace holds the plot's trace files
    FakeRepeatClock clock;
    Events events;
    std::unique_ptr<CalcPlotControl> plot;

    void SetUp() override
    {
        ModMain::SetAppRoot(folder.path());
        ModAEQPlotCalcolate::InitTraceTables();
        ModAEQTabGrid::DimensionTables();
        plot = std::make_unique<CalcPlotControl>(DesignPlot::Rules(), clock.MakeTimer());
        plot->SetSink(&events);
        // With 1000 columns by 600 rows the expected values can be worked out by hand: the 30 dB
        // magnitude range gives 20 rows a dB, and a 0.1 s time range gives 0.1 ms a column.
        plot->SetPictureSize(1000, 600);
        plot->InitCurve(PlotTraceModel::DesignCounts);
        // The first argument picks the row of the range tables, here row 0, and the second the
        // plot type, here 1, the magnitude. Tests of another type switch with MenuPlotType first.
        plot->InitPlot(0, 1, true);
    }

    // The mouse at picture column / row ax, ay, relative to an item as it reports it.
    static double Lx(const PlotMark& m, double ax) { return ax - m.Left; }
    static double Ly(const PlotMark& m, double ay) { return ay - m.Top; }
    // A mouse move is only noted; the drag step runs when the delay has passed. Without this call
    // after a move there is no event and no new caption.
    void Tick() { clock.Advance(CalcPlotControl::DragDelayMs); }
    // Fills one table row and raises LastUsedRow if the row is used; it does not lower it. The
    // index is not checked, so the tables must already be dimensioned and hold that row.
    static void Row(ModAEQTabGrid::GridRowTable& t, int i, const char* a, const char* b, const char* c, int16_t used,
                    int16_t enabled, int16_t selected)
    {
        t.rows[size_t(i)] = GridRow{a, b, c, used, enabled, selected};
        t.LastUsedRow = std::max<int16_t>(t.LastUsedRow, used ? int16_t(i) : int16_t(-1));
    }
};

// ---- drag timer and impulse-response window lines ------------------------------------------------

class WindowLines : public CalcPlotFixture {
protected:
    void SetUp() override
    {
        CalcPlotFixture::SetUp();
        // An axis of 1.2 s over 1000 columns makes 1.2 ms a column, which the column arithmetic of
        // the tests below relies on.
        PlotRanges::RangeTime[0].XMin = -0.2;
        PlotRanges::RangeTime[0].XMax = 1.0;
        CalcPlotShared::IrPeakTime = 0.005;
        CalcPlotShared::IrTimeStart = -0.2;
        CalcPlotShared::IrTimeEnd = 1.0;
        CalcPlotShared::IrCutWindowStart = -0.02;
        CalcPlotShared::IrCutWindowEnd = 0.1;
        CalcPlotTraces traces;
        auto t = std::make_shared<std::vector<double>>(std::vector<double>{-0.2, 0, 1.0});
        traces.curves[0][0] = CalcPlotCurve{t, nullptr, {-60, 0, -60}, {0, 1, 0}};
        plot->SetTraces(traces);
        plot->AddHandedCurves();
        // The switch to the time plot comes last, when the range, the peak, the cut window and the
        // curve are all set, so the lines are placed from these values.
        plot->MenuPlotType(0);
    }
    const PlotMark& Line(int i) const { return plot->UCLabelDragWindow[size_t(i)]; }
    // Presses line i on its centre and drags it to picture column ax; the window values reported.
    std::pair<double, double> DragTo(int i, double ax)
    {
        // Pressing at the half width grabs the line on its centre, so the column the mouse is
        // dragged to is also the one the line's centre is meant to reach.
        plot->UCLabelDragWindow_mMouseDown(i, 1, 0, CalcPlotControl::LineHalfWidth, 10);
        plot->UCLabelDragWindow_mMouseMove(i, 1, 0, Lx(Line(i), ax), 10);
        Tick();
        // A copy, taken before the release: the release raises an event of its own, which would
        // become the latest and could move the vector's contents.
        const PlotEventArgs last = events.Last();
        plot->UCLabelDragWindow_mMouseUp(i, 1, 0, 0, 0);
        return {last.a, last.b};
    }
};

TEST_F(WindowLines, StandAtTheCutWindowAndFollowTheWindowTraceVisibility)
{
    // 1000 columns over 1.2 s are 833.3 columns a second. The start at -0.02 s lies 0.18 s into
    // the axis, column 150, and the end at 0.1 s lies 0.3 s in, column 250.
    const double perSecond = 1000 / 1.2;
    EXPECT_TRUE(Line(0).Visible && Line(1).Visible);
    EXPECT_NEAR(Line(0).Left + CalcPlotControl::LineHalfWidth, (-0.02 + 0.2) * perSecond, 1e-3);
    EXPECT_NEAR(Line(1).Left + CalcPlotControl::LineHalfWidth, (0.1 + 0.2) * perSecond, 1e-3);
    // Entry 2 of the time plot's list is the window trace. Changing its flag does nothing to the
    // lines by itself; the redraw that follows applies it.
    plot->TraceModel().TraceList(0)[2].Visible = 0;
    plot->RedrawPlot();
    EXPECT_FALSE(Line(0).Visible);
}

TEST_F(WindowLines, DragLimitsKeepThePeakInsideAndTheWindowWithinItsBounds)
{
    struct Case {
        int line;
        double toColumn;
        double timeStart;   // IrTimeStart
        double expected;    // the dragged end of the window, s
    };
    // The target columns lie well past each limit. Column -500 reads -0.2 - 500 x 0.0012 = -0.8 s
    // and is held at -0.1 s; column 900 reads 0.88 s and is held at 0.005 - 0.002 = 0.003 s. The
    // cases run on one plot, so each starts with the window the one before left.
    const Case cases[] = {
        {0, -500, -0.2, -0.1},    // no earlier than 100 ms before 0
        {0, 900, -0.2, 0.003},    // at most 2 ms before the 5 ms peak
        {1, 0, -0.2, 0.007},      // at least 2 ms after it
        {1, 990, -0.2, 0.5},      // no later than 500 ms
        {0, -500, -0.05, -0.05},  // not before the response starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toColumn);
        // Only the start of the response varies. With -0.05 s it lies later than the -0.1 s limit,
        // and the later of the two bounds wins.
        CalcPlotShared::IrTimeStart = c.timeStart;
        const auto [start, end] = DragTo(c.line, c.toColumn);
        EXPECT_NEAR(c.line == 0 ? start : end, c.expected, 2e-6);
        // The shared window must agree with the reported one, since both describe the same drag;
        // it is read here after the release.
        EXPECT_NEAR(c.line == 0 ? CalcPlotShared::IrCutWindowStart : CalcPlotShared::IrCutWindowEnd, c.expected, 2e-6);
    }
}

TEST_F(WindowLines, MovesAreCoalescedAndAStepAfterTheReleaseDoesNothing)
{
    plot->UCLabelDragWindow_mMouseDown(1, 1, 0, 8, 10);
    // A press alone already shows the read-out: both ends in ms and their distance, 100 - (-20) =
    // 120. The text is compared letter by letter.
    EXPECT_EQ(plot->LabelShowAxisCaption, QStringLiteral("x0=-20ms; x1=100ms; Lenght=120ms"));
    for (double ax : {300.0, 310.0, 320.0})
        plot->UCLabelDragWindow_mMouseMove(1, 1, 0, Lx(Line(1), ax), 10);
    Tick();
    ASSERT_EQ(events.Numbers(), std::vector<int>{1});
    // Column 320 is -0.2 + 320 x 0.0012 = 0.184 s. The moves to 300 and 310 were replaced before
    // the delay ran out.
    EXPECT_NEAR(events.Last().b, -0.2 + 320 * 1.2 / 1000, 2e-6);   // only the last move, once
    // This move is still waiting when the button is released. The release drops it, so the later
    // tick adds no event to the one of the release.
    plot->UCLabelDragWindow_mMouseMove(1, 1, 0, Lx(Line(1), 400), 10);
    plot->UCLabelDragWindow_mMouseUp(1, 1, 0, 0, 0);
    Tick();
    EXPECT_EQ(events.Numbers(), (std::vector<int>{1, 1}));       // the release only
    EXPECT_FALSE(plot->LabelShowAxisVisible);

    // a click without a move reports the window once, as it was
    events.seen.clear();
    plot->UCLabelDragWindow_mMouseDown(0, 1, 0, 8, 10);
    plot->UCLabelDragWindow_mMouseUp(0, 1, 0, 8, 10);
    ASSERT_EQ(events.Numbers(), std::vector<int>{1});
    // The exact comparison goes through float because the window value is held in single precision
    // on its way; the double -0.02 itself would differ slightly.
    EXPECT_EQ(events.Last().a, double(float(-0.02)));
}

// ---- read-out, area selection, shift -------------------------------------------------------------

TEST_F(CalcPlotFixture, ReadOutOfEveryPlotType)
{
    struct Case {
        int type, linLog;
        double x, y;
        const char* caption;
    };
    PlotRanges::RangeTime[0] = PlotAxisRanges{0, 0.1, 0, 0, 0, 0, 0};
    // The frequency axis is logarithmic from 10 to 22000 Hz, so its middle column reads 10 x
    // sqrt(2200) = 469 Hz. The wrapped phase spans 360 degrees over 600 rows, so row 150 is a
    // quarter of the way down, 180 - 90 = 90.
    const Case cases[] = {
        {1, 0, 0, 300, "y:0dB; x:10Hz"},
        {1, 0, 1000, 0, "y:15dB; x:22000Hz"},
        {1, 0, 500, 600, "y:-15dB; x:469Hz"},
        {0, 0, 1000, 0, "y:0dB; x:100ms"},
        {0, 0, 0, 600, "y:-120.48dB; x:0ms"},
        {0, 1, 0, 0, "y:1; x:0ms"},
        {0, 1, 0, 300, "y:0; x:0ms"},
        {0, 1, 0, 600, "y:-1; x:0ms"},
        {2, 0, 0, 0, "y:180'; x:10Hz"},
        {2, 0, 0, 150, "y:90'; x:10Hz"},
        {4, 0, 0, 0, "y:10ms; x:10Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The type has to be chosen before lin/log, because the click changes the axis of the type
        // shown and each type keeps its own setting.
        plot->MenuPlotType(c.type);
        plot->ImageLinLog_Click(c.linLog);
        plot->Pic_MouseMove(0, 0, c.x, c.y);
        EXPECT_TRUE(plot->LabelShowAxisVisible);
        EXPECT_EQ(plot->LabelShowAxisCaption, QString::fromUtf8(c.caption));
    }
    // an empty magnitude span reads nothing
    plot->MenuPlotType(1);
    // The loop leaves the read-out visible. Hiding it first makes the check below prove that the
    // move did not bring it up.
    plot->hideLabelShowAxis();
    PlotRanges::RangeMod[0].YMax = PlotRanges::RangeMod[0].YMin;
    plot->Pic_MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(plot->LabelShowAxisVisible);
}

TEST_F(CalcPlotFixture, AreaSelectionZoomsTheTimeAxisEitherWayRound)
{
    plot->MenuPlotType(0);
    plot->ImageZoom_Click();
    // The range is set again in each round because the zoom before narrowed it. On 0 to 0.1 s,
    // columns 100 and 400 are 0.01 and 0.04 s; on the zoomed axis the same columns would read
    // other times.
    for (auto [from, to] : {std::pair{100.0, 400.0}, std::pair{400.0, 100.0}}) {
        PlotRanges::RangeTime[0] = PlotAxisRanges{0, 0.1, 0, 0, 0, 0, 0};
        plot->Pic_MouseDown(1, 0, from, 50);
        plot->Pic_MouseMove(1, 0, to, 80);
        // The caption follows the selection on the timer, not on the move itself, so the clock
        // must run before it is read.
        Tick();
        EXPECT_EQ(plot->LabelShowAxisCaption, QStringLiteral("x0=0.01s; x1=0.04s"));
        plot->Pic_MouseUp(1, 0, to, 80);
        EXPECT_NEAR(PlotRanges::RangeTime[0].XMin, 0.01, 1e-12);
        EXPECT_NEAR(PlotRanges::RangeTime[0].XMax, 0.04, 1e-12);
        // The release applies the zoom and also clears what the selection had put on the picture.
        EXPECT_FALSE(plot->LineAreaSelectVisible || plot->LabelShowAxisVisible);
    }
    // the wrapped phase takes no selection
    plot->MenuPlotType(2);
    // The zoom tool is still on after the type switch, so it is the plot type that refuses the
    // drag here.
    plot->Pic_MouseDown(1, 0, 10, 10);
    EXPECT_FALSE(plot->DragActive);
}

TEST_F(CalcPlotFixture, ShiftDragShowsTheTotalOnTheTimeAxisAndTheStepOnAYAxis)
{
    plot->MenuPlotType(0);
    PlotRanges::RangeTime[0] = PlotAxisRanges{0, 0.1, 0, 0, 0, 0, 0};
    plot->ImageShift_Click();
    plot->Pic_MouseDown(1, 0, 0, 0);
    // Two steps of 100 columns are 10 ms each. The caption and ShiftTime both show the sum, 20 ms,
    // where the magnitude axis below shows the single step.
    for (double x : {100.0, 200.0}) {
        plot->Pic_MouseMove(1, 0, x, 0);
        Tick();
    }
    EXPECT_EQ(plot->Axes().ShiftTime, 20);
    EXPECT_EQ(plot->LabelShowAxisCaption, QStringLiteral("20ms"));
    plot->Pic_MouseUp(1, 0, 0, 0);

    plot->MenuPlotType(1);
    // At 3000 rows the 30 dB range has 100 rows a dB, so each move of 300 rows is exactly 3 dB.
    plot->SetPictureSize(1000, 3000);
    plot->Pic_MouseDown(1, 0, 0, 1500);
    for (double y : {1200.0, 900.0}) {
        plot->Pic_MouseMove(1, 0, 0, y);
        Tick();
        EXPECT_EQ(plot->LabelShowAxisCaption, QStringLiteral("3dB"));
    }
    // The two steps add up in ShiftMod while the caption stays at 3 dB. Dragging the picture up
    // lowers the range by the same amount, so the lower box goes from -15 to -21.
    EXPECT_EQ(plot->Axes().ShiftMod, 6);
    EXPECT_EQ(plot->Toolbar().boxText[0], QStringLiteral("-21"));
}

// ---- tool bar and range entry ----------------------------------------------------------------------

TEST_F(CalcPlotFixture, ZoomAndShiftToolsExcludeEachOther)
{
    plot->ImageZoom_Click();
    plot->ImageShift_Click();
    EXPECT_FALSE(plot->Axes().ZoomMode);
    EXPECT_TRUE(plot->Axes().ShiftMode);
    // Picture 1 is the switched-on look on a Y axis. The same state shows picture 3 on the time
    // plot, whose tools work on X, and picture 4 when the tool is disabled.
    EXPECT_EQ(plot->Toolbar()[PlotTool::Shift].picture, 1);
    // A second click on the active tool switches it off and does not bring the other one back.
    plot->ImageShift_Click();
    EXPECT_FALSE(plot->Axes().ZoomMode || plot->Axes().ShiftMode);
    plot->ImageShift_Click();
    plot->MenuPlotType(0);   // the modes survive a type switch, with the X look
    EXPECT_EQ(plot->Toolbar()[PlotTool::Shift].picture, 3);
}

TEST_F(CalcPlotFixture, ToolTipsByLanguageAndTheFixedPhaseAxisDisablesTheTools)
{
    struct Case {
        int16_t language;
        int type;
        PlotTool tool;
        const char* tip;
    };
    const Case cases[] = {
        {0, 1, PlotTool::ZoomIn, "Y Zoom In"},     {1, 1, PlotTool::ZoomIn, "缩放 Y +"},
        {1, 1, PlotTool::ToOriginal, "T 到原始"},  {0, 0, PlotTool::Adapt, "X Zoom All"},
        {1, 0, PlotTool::Shift, "移动 X"},          {0, 4, PlotTool::Log, "Y Log"},
    };
    for (const Case& c : cases) {
        // The language is set before SetToolbarTips, which builds the texts from the language and
        // the plot type: type 0 names the X axis, types 1 and 4 the Y axis.
        ModLanguage::LanguageFlag = c.language;
        plot->MenuPlotType(c.type);
        plot->SetToolbarTips();
        EXPECT_EQ(plot->Toolbar()[c.tool].tip, QString::fromUtf8(c.tip));
    }
    // The language is a global that outlives the test, so it is put back for the checks and tests
    // that follow.
    ModLanguage::LanguageFlag = 0;
    plot->MenuPlotType(2);
    // This relies on the order of PlotTool: the tools up to and including Lin stay usable, those
    // after it act on the axis and are disabled. A tool inserted in the enum changes what is
    // checked here.
    for (int t = 0; t < int(PlotTool::Count); ++t)
        EXPECT_EQ(plot->Toolbar().tools[size_t(t)].enabled, t <= int(PlotTool::Lin)) << t;
    EXPECT_FALSE(plot->Toolbar().boxesVisible);
    EXPECT_EQ(plot->Toolbar().boxText, (std::array<QString, 2>{"-180", "180"}));
    EXPECT_EQ(plot->Toolbar()[PlotTool::Shift].picture, 4);
}

TEST_F(CalcPlotFixture, RangeBoxKeysAndEntry)
{
    // Records the message texts while it is in scope, so the counts below tell which keys raised a
    // message.
    Dialogs::Scripted boxes;
    // The result is the character to insert: a digit comes back as it is, a comma becomes a
    // decimal point, and 0 means the key is swallowed.
    EXPECT_EQ(plot->Text1_KeyPress(0, '7', "", ""), '7');
    EXPECT_EQ(plot->Text1_KeyPress(0, ',', "", ""), '.');
    // a letter is dropped with the message, and the boxes show the range again
    EXPECT_EQ(plot->Text1_KeyPress(1, 'a', "-15", "1"), 0);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(plot->Toolbar().boxText[1], QStringLiteral("15"));
    // time: the box keeps hundredths of a millisecond, the limit whole hundredths of a second
    plot->MenuPlotType(0);
    // Key 13 is Enter, and box 1 holds the upper limit. 1234.5 ms is 1.2345 s, which is kept as
    // 1.23.
    EXPECT_EQ(plot->Text1_KeyPress(1, 13, "-20", "1234.5"), 0);
    EXPECT_EQ(PlotRanges::RangeTime[0].XMax, 1.23);
    // group delay: one decimal, stored as shown
    plot->MenuPlotType(4);
    // Here rounding comes before storing: 2.46 becomes 2.5 both in the range table and in the box,
    // so the two cannot disagree.
    EXPECT_EQ(plot->Text1_KeyPress(1, 13, "-10", "2.46"), 0);
    EXPECT_EQ(PlotRanges::RangeGroupDly[0].YMax, 2.5);
    EXPECT_EQ(plot->Toolbar().boxText[1], QStringLiteral("2.5"));
    // the wrapped phase: Enter only shows its fixed range again
    plot->MenuPlotType(2);
    EXPECT_EQ(plot->Text1_KeyPress(0, 13, "5", "6"), 0);
    EXPECT_EQ(plot->Toolbar().boxText[0], QStringLiteral("-180"));
    // while the page fills its controls every key passes untouched
    DesignPage::FillingControls = true;
    // A letter would be dropped with a message in normal use. It comes back unchanged here, and
    // the message count stays at 1.
    EXPECT_EQ(plot->Text1_KeyPress(0, 'x', "", ""), 'x');
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(CalcPlotFixture, AdaptAndBackToTheInitialRangeLeaveOneHistoryEntry)
{
    // The measured extremes the adapt works from. The upper limit is the maximum plus 1, rounded
    // to a whole number: 6.7 + 1 = 7.7 gives 8. The minimum of -3.2 gives -4.
    ModAEQImportTarget::TraceLevelMax[0] = 6.7;
    ModAEQImportTarget::TraceLevelMin[0] = -3.2;
    // A shift left over from an earlier drag must not survive the adapt, which sets a new range
    // and takes the shift back to 0.
    plot->Axes().ShiftMod = 4;
    plot->ImageAdapt_MouseDown();
    EXPECT_EQ(PlotRanges::RangeMod[0].YMin, -4);
    EXPECT_EQ(PlotRanges::RangeMod[0].YMax, 8);
    EXPECT_EQ(plot->Axes().ShiftMod, 0);
    EXPECT_EQ(plot->Axes().History(1)->Top(), 0);
    ModAEQImportTarget::TraceLevelMax[0] = 1.5;    // 2.5 rounds to even
    plot->ImageAdapt_MouseDown();
    EXPECT_EQ(PlotRanges::RangeMod[0].YMax, 2);
    // A zoom step in between changes the range, so the return to the initial one has something to
    // undo and the history something to drop.
    plot->ImageZoomX_MouseDown(1);
    plot->ImageToOriginal_Click();
    EXPECT_EQ(PlotRanges::RangeMod[0].YMin, -15);
    EXPECT_EQ(plot->Axes().History(1)->Top(), 0);
}

// ---- plot type menu, lin/log, layout, colours ----------------------------------------------------------

TEST_F(CalcPlotFixture, PlotTypeSwitchAndLinLogFollowTheType)
{
    const int before = plot->Redraws();
    plot->MenuPlotType(1);
    EXPECT_EQ(plot->Redraws(), before);   // the type shown: nothing happens
    EXPECT_EQ(plot->LabelPlotType_Click(), 1);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupOwner, 0);
    // Argument 1 selects the linear axis and 0 the logarithmic one. The tool that matches the axis
    // in use shows picture 1.
    plot->ImageLinLog_Click(1);
    EXPECT_EQ(plot->Toolbar()[PlotTool::Lin].picture, 1);
    plot->MenuPlotType(2);
    EXPECT_EQ(plot->Axes().LinLog[2], 0);   // each type keeps its own axis
    EXPECT_EQ(plot->Toolbar()[PlotTool::Log].picture, 1);
    plot->MenuPlotType(1);
    EXPECT_EQ(plot->Axes().LinLog[1], 1);
}

TEST_F(CalcPlotFixture, CurvesAreDrawnOnceHandedOverAndAnnounced)
{
    CalcPlotTraces traces;
    const auto x = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3});
    // Curves are indexed by type, then slot. This one belongs to slot 4 of type 1, the type on
    // show; the next to slot 1 of the time plot.
    traces.curves[1][4] = CalcPlotCurve{x, x, {0, 1, 0}, {}};
    traces.curves[0][1] = CalcPlotCurve{x, nullptr, {0, 1, 0}, {}};
    plot->SetTraces(traces);
    // CurveReady needs both halves, the data from SetTraces and the announcement by AddCurve. This
    // check and the next each leave one of them out.
    EXPECT_FALSE(plot->CurveReady(1, 4));   // handed over, not announced yet
    // AddCurve takes the slot first and then the type, while CurveReady and TraceCurves take the
    // type first. Swapping them would address another trace.
    plot->AddCurve(7, 1, 0x123456);
    EXPECT_FALSE(plot->CurveReady(1, 7));   // announced, no curve

    int before = plot->Redraws();
    plot->AddCurve(4, 1, 0x00FF00);
    EXPECT_TRUE(plot->CurveReady(1, 4));
    EXPECT_EQ(plot->TraceCurves[1][4].Color, 0x00FF00u);
    EXPECT_EQ(plot->Redraws(), before + 1);   // the type shown
    before = plot->Redraws();
    plot->AddCurve(1, 0, 0xFF0000);
    EXPECT_TRUE(plot->CurveReady(0, 1));
    EXPECT_EQ(plot->Redraws(), before);   // another type: stored, drawn when chosen

    // Types run from 0 to 4, so 5 and -1 name none; slot 10 of type 1 and slot 5 of type 0 lie one
    // past the last slot. Such calls are ignored without a redraw.
    for (auto [slot, type] : {std::pair{0, 5}, std::pair{0, -1}, std::pair{10, 1}, std::pair{5, 0}})
        plot->AddCurve(slot, type, 0xFFFFFF);   // outside the types or the type's slots
    EXPECT_EQ(plot->Redraws(), before);

    // a larger set-up keeps what was announced; the new slots start absent
    plot->InitCurve({5, 9, 6, 6, 6});
    EXPECT_TRUE(plot->CurveReady(1, 4));
    // A count is the highest slot index, not the number of slots: 5 gives the six slots 0 to 5.
    EXPECT_EQ(plot->TraceCurves[0].size(), 6u);
    EXPECT_FALSE(plot->TraceCurves[0][5].Present);

    // new colours reach every slot, present or not
    ModAEQPlotCalcolate::TraceColors[4] = 0x010203;
    // New colours arrive in two steps: ApplyTraceColors carries them to the trace families' lists,
    // and RefreshColorCurve copies the list into the plot's slots. With the first step alone the
    // curves would keep their old colours.
    ModAEQPlotCalcolate::ApplyTraceColors();
    plot->RefreshColorCurve();
    const auto& colours = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Design).Colors(1);
    for (size_t slot = 0; slot < plot->TraceCurves[1].size(); ++slot)
        EXPECT_EQ(plot->TraceCurves[1][slot].Color, colours[slot]) << slot;
}

TEST_F(CalcPlotFixture, HandedCurvesAreAnnouncedWithTheirColoursInOneRedrawAndIrSNever)
{
    CalcPlotTraces traces;
    const auto x = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3});
    // Slot 2 is included on purpose: a curve is handed over for it, and it must still be left out
    // on this plot type.
    for (int slot : {0, 2, 9})
        traces.curves[1][size_t(slot)] = CalcPlotCurve{x, x, {0, 1, 0}, {}};
    traces.curves[0][2] = CalcPlotCurve{x, nullptr, {0, 1, 0}, {}};   // the time plot's window curve
    plot->SetTraces(traces);
    const int before = plot->Redraws();
    plot->AddHandedCurves();
    // All curves are announced with a single redraw, where a call of AddCurve for each would
    // redraw for every curve of the type shown.
    EXPECT_EQ(plot->Redraws(), before + 1);
    EXPECT_TRUE(plot->ucPlotEnabled());
    EXPECT_TRUE(plot->CurveReady(1, 0));
    EXPECT_TRUE(plot->CurveReady(1, 9));
    // The exception belongs to the plot type as well as the slot: slot 2 is skipped here but
    // announced on the time plot.
    EXPECT_FALSE(plot->TraceCurves[1][2].Present);   // IR-S has no curve of its own
    EXPECT_TRUE(plot->CurveReady(0, 2));
    const auto& colours = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Design).Colors(1);
    EXPECT_EQ(plot->TraceCurves[1][9].Color, colours[9]);
}

TEST(CalcPlotLayout, PictureSizesAreEvenAndClampedToTheSmallestControl)
{
    struct Case {
        int w, h, picW, picH;
    };
    // The picture is 46 smaller than the control each way, rounded up to even: 1069 - 46 = 1023
    // gives 1024, and 333 - 46 = 287 gives 288. A control of 400 x 100 is laid out like the
    // smallest one, 822 x 154.
    for (const Case& c : {Case{822, 154, 776, 108}, Case{400, 100, 776, 108}, Case{1069, 331, 1024, 286},
                          Case{1070, 332, 1024, 286}, Case{1071, 333, 1026, 288}}) {
        const CalcPlotLayout l = LayoutCalcPlot(c.w, c.h);
        EXPECT_EQ(l.pic, QRect(34, 26, c.picW, c.picH)) << c.w << "x" << c.h;
        EXPECT_EQ(l.selector.topRight(), QPoint(c.picW - 3, 2));
        // Multiplying before the integer division matters: 286 x 8 / 12 is 190, while 286 / 12 x 8
        // would be 184.
        EXPECT_EQ(l.frameHeight, c.picH * 8 / 12);
    }
}

TEST(CalcPlotColours, TracesBehindTheFrontAreDimmedTo80Percent)
{
    EXPECT_EQ(CalcPlotControl::DimColor(0x0000FF), 0x0000CCu);
    EXPECT_EQ(CalcPlotControl::DimColor(0xFFFFFF), 0xCCCCCCu);
    EXPECT_EQ(CalcPlotControl::DimColor(0x808080), 0x666666u);
    // Each channel is scaled by itself and rounded to nearest: 0x34 is 52, 52 x 0.8 = 41.6 gives
    // 42 or 0x2A, where cutting off would give 0x29.
    EXPECT_EQ(CalcPlotControl::DimColor(0xFF123456), 0x0E2A45u);   // the top byte is dropped
}

// ---- smoothing band lines --------------------------------------------------------------------------------

class SmoothLines : public CalcPlotFixture {
protected:
    void SetUp() override
    {
        CalcPlotFixture::SetUp();
        Row(ModAEQTabGrid::SmoothMagnTable, 2, "100", "1000", "0.333", -1, -1, -1);
        // The row is filled and selected before the focus call, which places the lines from the
        // row's texts and flags.
        ModAEQTabGrid::SmoothMagnTable.SelectedRow = 2;
        plot->SetFocusSmoothMagn(2);
    }
    const PlotMark& Line(int i) const { return plot->UCLabelSmooth[size_t(i)]; }
    void DragStopTo(double ax)
    {
        plot->SmoothLine_mMouseDown(false, 1, 1, 0, 8, 5);
        plot->SmoothLine_mMouseMove(false, 1, 1, 0, Lx(Line(1), ax), 5);
        Tick();
        plot->SmoothLine_mMouseUp(false, 1, 1, 0, 0, 0);
    }
};

TEST_F(SmoothLines, ShownAtTheRowsBandOnTheirOwnPlotTypes)
{
    EXPECT_TRUE(Line(0).Visible && Line(1).Visible);
    EXPECT_EQ(Line(0).Left + 8, plot->FreqToX(100));
    EXPECT_EQ(Line(1).Left + 8, plot->FreqToX(1000));
    plot->MenuPlotType(3);
    // A copy, not a reference, so the comparison below shows whether the call moved or changed the
    // phase line.
    const PlotMark phaseBefore = plot->UCLabelSmoothPhase[0];
    plot->SetCursorSmooth(0, 200, 300);   // the magnitude kind on a phase plot: nothing
    EXPECT_EQ(plot->UCLabelSmoothPhase[0], phaseBefore);
    EXPECT_FALSE(Line(0).Visible);
    // a row that is used and enabled but not picked shows nothing
    plot->MenuPlotType(1);
    // The lines are still up from the fixture, so the focus is taken away first; the new focus
    // then has to decide from the row's flags alone.
    plot->LostFocusSmoothMagn();
    ModAEQTabGrid::SmoothMagnTable.rows[2].Selected = 0;
    plot->SetFocusSmoothMagn(2);
    EXPECT_FALSE(Line(0).Visible);
}

TEST_F(SmoothLines, PressShowsTheBandDragReportsItReleaseHandsTheRowBack)
{
    plot->SmoothLine_mMouseDown(false, 0, 1, 0, 8, 5);
    // The flag is -1 as long as the line is held and goes back to 0 on release, also when nothing
    // was moved.
    EXPECT_EQ(CalcPlotShared::SmoothMagnLineDrag, -1);
    EXPECT_TRUE(plot->LabelShowAxisCaption.startsWith(QStringLiteral("100Hz; ")));
    plot->SmoothLine_mMouseUp(false, 0, 1, 0, 8, 5);
    EXPECT_EQ(events.Numbers(), std::vector<int>{16});
    EXPECT_EQ(events.Last().index, 2);
    EXPECT_EQ(CalcPlotShared::SmoothMagnLineDrag, 0);

    events.seen.clear();
    DragStopTo(5000);   // far right of the picture: the band ends at 24 kHz
    ASSERT_EQ(events.Numbers(), (std::vector<int>{10, 16}));
    // In a drag event a is the start of the band and b its stop. The 24 kHz limit lies beyond the
    // 22 kHz end of the axis, so it can only be reached by dragging out of the picture.
    EXPECT_EQ(events.seen[0].b, 24000);
    events.seen.clear();
    DragStopTo(-100);   // across the start line: it stops there
    ASSERT_FALSE(events.seen.empty());
    // Column -100 lies left of the 100 Hz start line. The stop is held at the start, so the band
    // can shrink to nothing but not turn round.
    EXPECT_EQ(events.seen[0].a, events.seen[0].b);
    EXPECT_EQ(Line(1).Left, Line(0).Left);
}

// ---- target segment cursor --------------------------------------------------------------------------------

class SegCursor : public CalcPlotFixture {
protected:
    void SetUp() override
    {
        CalcPlotFixture::SetUp();
        // +-100 dB over 2000 rows: ten rows a dB, so steep handles fit the picture
        PlotRanges::RangeMod[0].YMin = -100;
        PlotRanges::RangeMod[0].YMax = 100;
        plot->SetPictureSize(1600, 2000);
    }
    const PlotMark& Handle(int i) const { return plot->LabelSeg[size_t(i)]; }
    // Drags the stop handle to picture (ax, ay) of its centre.
    void DragStop(double ax, double ay)
    {
        plot->LabelSeg_MouseDown(1, 1, 0, 4, 4);
        // The two fours cancel, so the mouse lands at (ax, ay). As the handle was pressed on its
        // centre, the centre follows it there. The button stays down, so the latest event is that
        // of the step, not of a release.
        plot->LabelSeg_MouseMove(1, 1, 0, Lx(Handle(1), ax - 4) + 4, Ly(Handle(1), ay - 4) + 4);
        Tick();
    }
};

TEST_F(SegCursor, PlacedFromTheRowAndAClickReportsOnlyTheRelease)
{
    Row(ModAEQTabGrid::TargetSegTable, 3, "100", "1000", "-3", -1, -1, -1);
    plot->SetCursorSeg(3);
    EXPECT_TRUE(Handle(0).Visible);
    EXPECT_EQ(Handle(0).Left + 4, plot->FreqToX(100));
    // The slope is in dB per octave: 100 to 1000 Hz are 3.32 octaves, and at -3 dB each the stop
    // handle stands at about -9.97 dB.
    EXPECT_NEAR(Handle(1).Top + 4, plot->LevelToY(-3 * Log2Safe(10) * 1.0), 0.5);
    plot->LabelSeg_MouseDown(0, 1, 0, 4, 4);
    EXPECT_EQ(CalcPlotShared::SegCursorDragging, -1);
    plot->LabelSeg_MouseUp(0, 1, 0, 4, 4);
    EXPECT_EQ(events.Numbers(), std::vector<int>{25});
    EXPECT_EQ(events.Last().index, 3);
    EXPECT_EQ(CalcPlotShared::SegCursorDragging, 0);
}

TEST_F(SegCursor, SlopeBeyond100MovesTheStopFrequency)
{
    // Start and stop coincide, so the segment has no width and its slope comes entirely from the
    // drag.
    Row(ModAEQTabGrid::TargetSegTable, 0, "1000", "1000", "0", -1, -1, -1);
    plot->SetCursorSeg(0);
    // half an octave away and 60 dB up: 120 dB/Oct, so the stop moves to 1000 x 2^0.6
    DragStop(plot->FreqToX(1000 * std::sqrt(2.0)), plot->LevelToY(60));
    ASSERT_EQ(events.Numbers(), std::vector<int>{24});
    const PlotEventArgs& e = events.Last();
    EXPECT_NEAR(e.stop.toDouble(), 1515, 8);
    // The slope comes out slightly under 100, hence the tolerance; the limit itself is checked
    // strictly below.
    EXPECT_NEAR(e.slope.toDouble(), 98.4, 1.0);
    EXPECT_LE(std::fabs(e.slope.toDouble()), 100);
}

TEST_F(SegCursor, ACorrectedStopStaysBelow22kHz)
{
    Row(ModAEQTabGrid::TargetSegTable, 0, "15000", "15000", "0", -1, -1, -1);
    plot->SetCursorSeg(0);
    // 80 dB at 100 dB per octave need 0.8 octaves, and 15000 x 2^0.8 is about 26100 Hz. The
    // correction for the slope would leave the range, so the frequency limit has to hold after it
    // too.
    DragStop(plot->FreqToX(15500), plot->LevelToY(80));
    ASSERT_FALSE(events.seen.empty());
    const double stop = events.Last().stop.toDouble();
    EXPECT_LE(stop, 22000 * 1.01);          // the column of 22 kHz, read back
    EXPECT_GT(stop, 20000);
    EXPECT_LE(Handle(1).Left + 4, plot->FreqToX(22000) + 0.5);
}

TEST_F(SegCursor, StartPushedPastTheStopGivesSlopeZero)
{
    Row(ModAEQTabGrid::TargetSegTable, 0, "100", "1000", "-6", -1, -1, -1);
    plot->SetCursorSeg(0);
    plot->LabelSeg_MouseDown(0, 1, 0, 4, 4);
    // 5000 Hz is beyond the stop at 1000 Hz. Start and stop then share one frequency, and with no
    // octaves between them the slope is set to 0 rather than divided by nothing.
    plot->LabelSeg_MouseMove(0, 1, 0, Lx(Handle(0), plot->FreqToX(5000)), 4);
    Tick();
    ASSERT_EQ(events.Numbers(), std::vector<int>{24});
    EXPECT_EQ(events.Last().start, events.Last().stop);
    EXPECT_EQ(events.Last().slope, QStringLiteral("0"));
    // the same step again changes nothing: no report
    plot->LabelSeg_MouseMove(0, 1, 0, Lx(Handle(0), plot->FreqToX(5000)), 4);
    // No page is attached to store the reported slope, so the test writes it into the row itself.
    // It must happen before the tick, as the step compares with the row when it runs.
    ModAEQTabGrid::TargetSegTable.rows[0].Text3 = "0";
    Tick();
    EXPECT_EQ(events.seen.size(), 1u);
}

// ---- EQ-target and post-EQ markers -------------------------------------------------------------------------

class Markers : public CalcPlotFixture {
protected:
    void SetUp() override
    {
        CalcPlotFixture::SetUp();
        // The rows supply the flags, while the marker's place comes from the PEQ point: the gain
        // of -3.5 set there is what the position check expects.
        Row(ModAEQTabGrid::EqTargetTable, 0, "1000", "1", "0", -1, -1, -1);
        Row(ModAEQTabGrid::EqTargetTable, 1, "2000", "1", "0", -1, 0, 0);    // switched off
        Row(ModAEQTabGrid::EqTargetTable, 2, "3000", "1", "0", 1, -1, 0);    // 1 is not "used"
        DesignPage::TargetPanel::TargetPeqPoints[0].SetFrequency(1000);
        DesignPage::TargetPanel::TargetPeqPoints[0].SetGain(-3.5);
        plot->setUcShowCursor(true);
    }
    const PlotMark& Marker(int i) const { return plot->LabelTarget[size_t(i)]; }
};

TEST_F(Markers, ShownOnlyForUsedEnabledRowsWhileARowIsPicked)
{
    EXPECT_TRUE(Marker(0).Visible);
    EXPECT_FALSE(Marker(1).Visible || Marker(2).Visible);
    EXPECT_EQ(Marker(0).Left + 4, plot->FreqToX(1000));
    // The markers have a scale of their own, 60 dB over the picture height with 0 dB in the
    // middle. At 10 rows a dB, -3.5 dB is row 300 + 35 = 335, not the row the ±15 dB axis would
    // give.
    EXPECT_DOUBLE_EQ(Marker(0).Top + 4, 600 * (0.5 + 3.5 / 60));
    EXPECT_EQ(plot->TargetFill[0], ModAEQPlotCalcolate::TraceColors[8]);
    EXPECT_TRUE(plot->FrameScaleInternalVisible);

    plot->setUcShowCursor(false);   // hidden, but the scale stays
    EXPECT_FALSE(Marker(0).Visible);
    EXPECT_TRUE(plot->FrameScaleInternalVisible);
    plot->setUcShowCursor(true);
    ModAEQTabGrid::EqTargetTable.rows[0].Selected = 0;   // nothing picked
    plot->ShowCursor(true);
    EXPECT_FALSE(Marker(0).Visible);
    // Row 2 does not count as used and gets no marker, yet its being picked is enough to bring up
    // the marker of row 0.
    ModAEQTabGrid::EqTargetTable.rows[2].Selected = 1;   // any non-zero picks
    plot->ShowCursor(true);
    EXPECT_TRUE(Marker(0).Visible);
    plot->MenuPlotType(3);
    EXPECT_FALSE(Marker(0).Visible);
}

TEST_F(Markers, PressDragAndReleaseEvents)
{
    plot->Marker_MouseDown(false, 0, 1, 0, 4, 4);
    plot->Marker_MouseUp(false, 0, 1, 0, 4, 4);
    EXPECT_EQ(events.Numbers(), (std::vector<int>{3, 14}));

    // pushed past 20 kHz and above +15 dB: stopped on the limits, reported at every step
    events.seen.clear();
    plot->Marker_MouseDown(false, 0, 1, 0, 4, 4);
    for (int step = 0; step < 2; ++step) {
        // Column 990 reads about 20.4 kHz, and row -50 is 350 rows above the 0 dB line, or 35 dB.
        // Both are past the limits, so the second step changes nothing and is still reported.
        plot->Marker_MouseMove(false, 0, 1, 0, Lx(Marker(0), 990) + 4, Ly(Marker(0), -50) + 4);
        Tick();
    }
    plot->Marker_MouseUp(false, 0, 1, 0, 0, 0);
    ASSERT_EQ(events.Numbers(), (std::vector<int>{3, 2, 2, 14}));
    EXPECT_NEAR(events.seen[2].a, 20000, 20000 * 0.01);
    // Entry 2 is the second step, after the marker had already stopped on its limits; it must hold
    // there and not drift.
    EXPECT_EQ(events.seen[2].b, 15);
    EXPECT_EQ(Marker(0).Left + 4, plot->FreqToX(20000));
}

// ---- correction range lines and band cursors -----------------------------------------------------------------

TEST_F(CalcPlotFixture, RangeLinesReportDragsAndOnlyThePhaseReleaseTellsThePage)
{
    DesignPage::CorrectionBands::ShowMagnBands = true;
    DesignPage::CorrectionBands::TextFreqMinMax = {"100", "16000", "200", "2000"};
    // The focus call and the redraw come after the flag and the texts, since the lines take their
    // visibility and place from them.
    plot->SetFocusCorrMagn();
    plot->RedrawPlot();
    const auto& lines = plot->UCLabelCorrMagn;
    EXPECT_TRUE(lines[0].Visible);
    plot->CorrLine_mMouseDown(false, 0, 1, 0, 8, 5);
    EXPECT_TRUE(plot->LabelShowAxisCaption.startsWith(QStringLiteral("100Hz; 16")));
    // The press and this move share the same column, so the step finds no change and raises
    // nothing; the single event 12 below comes from the next move.
    plot->CorrLine_mMouseMove(false, 0, 1, 0, 8, 5);   // no movement across the picture
    Tick();
    // Column 990 reads about 20.4 kHz, above the 16 kHz end line. The start line is held there, so
    // both reported frequencies are equal.
    plot->CorrLine_mMouseMove(false, 0, 1, 0, Lx(lines[0], 990), 5);   // onto the end line
    Tick();
    plot->CorrLine_mMouseUp(false, 0, 1, 0, 0, 0);
    ASSERT_EQ(events.Numbers(), std::vector<int>{12});
    EXPECT_EQ(events.Last().a, events.Last().b);

    events.seen.clear();
    DesignPage::CorrectionBands::ShowPhaseBands = true;
    plot->MenuPlotType(2);
    plot->CorrLine_mMouseDown(true, 1, 1, 0, 8, 5);
    plot->CorrLine_mMouseUp(true, 1, 1, 0, 8, 5);
    // Without a move the phase line still reports its release, while the magnitude line above
    // ended its drag with no event of its own.
    EXPECT_EQ(events.Numbers(), std::vector<int>{21});
}

TEST_F(CalcPlotFixture, BandCursorsFollowTheTableInUseAndStayWithinTheirLimits)
{
    Row(ModAEQTabGrid::AeqMagnTable, 0, "1000", "0.333", "75", -1, -1, 0);
    Row(ModAEQTabGrid::AeqMagnAutoTable, 0, "500", "0.333", "50", -1, -1, -1);
    plot->ShowCursorAeqCorrCur();   // the correction is not shown: hidden
    EXPECT_FALSE(plot->UCLabelCorrCur[0].Visible);
    DesignPage::CorrectionBands::ShowMagnBands = true;
    plot->ShowCursorAeqCorrCur();   // placed, shown by the next redraw
    EXPECT_FALSE(plot->UCLabelCorrCur[0].Visible);
    EXPECT_EQ(plot->UCLabelCorrCur[0].Left + 4, plot->FreqToX(1000));
    plot->RedrawPlot();
    EXPECT_TRUE(plot->UCLabelCorrCur[0].Visible);
    // Switching to automatic bands makes the cursors read the other table, so the same cursor 0
    // goes from 1000 to 500 Hz.
    DesignPage::CorrectionBands::MagnCorrection.SetAutoBands(true);
    plot->ShowCursorAeqCorrCur();
    EXPECT_EQ(plot->UCLabelCorrCur[0].Left + 4, plot->FreqToX(500));
    EXPECT_EQ(plot->CorrCurFill[0], 1);

    // pressed away from its amount it jumps back; dragged up and out it stops at 100 % and 20 kHz
    PlotMark& cursor = plot->UCLabelCorrCur[0];
    // Puts the cursor off its row by hand. The amount of 50 % belongs at half the height, row 300,
    // and the press restores it before the drag starts.
    cursor.Top = 10;
    plot->CorrCur_CursorDown(false, 0, 1, 0, 4, 4);
    EXPECT_EQ(cursor.Top + 4, 300);
    EXPECT_EQ(CalcPlotShared::DragHoldAeqMagn, -1);
    for (int step = 0; step < 2; ++step) {
        // The target is far outside the picture at the top right. Both steps are reported,
        // although the second finds the cursor already on its limits.
        plot->CorrCur_CursorMove(false, 0, 1, 0, Lx(cursor, 2000), Ly(cursor, -200));
        Tick();
    }
    plot->CorrCur_CursorUp(false, 0, 1, 0, 0, 0);
    ASSERT_EQ(events.Numbers(), (std::vector<int>{4, 6, 6, 22}));
    EXPECT_NEAR(events.seen[2].a, 20000, 200);
    // The tolerance above would let a frequency slightly over 20 kHz pass; this check rules it
    // out.
    EXPECT_LE(events.seen[2].a, 20000);
    EXPECT_EQ(events.seen[2].b, 100);
    EXPECT_EQ(CalcPlotShared::DragHoldAeqMagn, 0);
}

} // namespace

// ---- a family of its own on the same base -----------------------------------------------------------

namespace {

// The family keeps pointers to these tables, so they stand at namespace scope and outlive the
// plot.
PlotRangeTable OwnTime, OwnMod, OwnUnwrapped, OwnGroupDelay;
int adaptCalls = 0;

// For a type it does not handle it returns false and leaves min and max untouched, so the caller
// must not use them then. The counter shows that it was asked all the same.
bool FixedAdapt(CalcPlotControl&, int type, bool toOriginal, double& min, double& max)
{
    ++adaptCalls;
    if (type != 1)
        return false;
    min = toOriginal ? -15 : -40;
    max = toOriginal ? 15 : 10;
    return true;
}

PlotFamilyRules OwnFamily()
{
    PlotFamilyRules r;
    // Four tables serve five plot types, in the order time, magnitude, unwrapped phase, group
    // delay. The wrapped phase has a fixed axis of -180 to 180 and needs none.
    r.tables = {&OwnTime, &OwnMod, &OwnUnwrapped, &OwnGroupDelay};
    // As counts are the highest slot index, 0 leaves one slot for each type, the single trace of
    // this family.
    r.counts = {0, 0, 0, 0, 0};
    r.singleTrace = true;
    r.popupOwner = 2;
    r.adapt = FixedAdapt;
    return r;
}

} // namespace

TEST(PlotFamilyBase, AFamilyKeepsItsTablesItsMenuOwnerItsAdaptAndNoDesignItems)
{
    ModAEQPlotCalcolate::InitTraceTables();
    // All rows are filled, as the plot below uses row 1 and not row 0.
    for (PlotAxisRanges& r : OwnMod)
        r = PlotAxisRanges{10, 22000, -15, 15, -15, 15, 0};
    FakeRepeatClock clock;
    CalcPlotControl plot(OwnFamily(), clock.MakeTimer());
    plot.SetPictureSize(800, 400);
    plot.InitCurve({0, 0, 0, 0, 0});
    plot.InitPlot(1, 1, true);
    // the design page's flags and marks reach no other family
    DesignPage::CorrectionBands::ShowMagnBands = true;
    plot.setUcShowCursor(true);
    plot.RedrawPlot();
    EXPECT_FALSE(plot.FrameScaleAEQVisible);
    EXPECT_FALSE(plot.UCLabelCorrMagn[0].Visible);
    EXPECT_EQ(plot.DrawnSlots(1), std::vector<int>{0});

    // Set beforehand to a known value, so the check below shows that this family's click leaves
    // the design plot's index alone and uses the listen index instead.
    ModAEQPlotCalcolate::PopupPlotIndex = 0;
    EXPECT_EQ(plot.LabelPlotType_Click(), 1);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupOwner, 2);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupListenIndex, 1);
    EXPECT_EQ(ModAEQPlotCalcolate::PopupPlotIndex, 0);

    // adapt and back to original through the family's rule, in the family's own table row
    plot.Axes().ReInitUndo();
    plot.ImageAdapt_MouseDown();
    EXPECT_EQ(OwnMod[1].YMin, -40);
    EXPECT_EQ(OwnMod[1].YMax, 10);
    // Row 1 of the design table would read -40 if the adapt had written to the shared ranges
    // instead of the family's own.
    EXPECT_EQ(PlotRanges::RangeMod[1].YMin, -15);   // the design table untouched
    EXPECT_FALSE(plot.Axes().UndoStep());           // the history restarted with the new range
    // Calls the same rule with toOriginal set, which answers -15 to 15 for type 1.
    plot.ImageToOriginal_Click();
    EXPECT_EQ(OwnMod[1].YMax, 15);
    const int before = adaptCalls;
    plot.MenuPlotType(2);
    plot.ImageAdapt_MouseDown();   // a type the rule declines: nothing changes
    EXPECT_EQ(adaptCalls, before + 1);
    EXPECT_EQ(plot.Toolbar().boxText[0], QStringLiteral("-180"));
    // The flag is a global of the design page and would otherwise stay on for the tests that run
    // later.
    DesignPage::CorrectionBands::ShowMagnBands = false;
}
