/*
 * Drives the plot model without a window, from axis labels, zooms and undo to drawn traces, bands,
 * cursor read-outs, captions and the log file commands. The samples, the time window and the value
 * ranges are globals shared by all models, while plot size, visible traces and armed tool belong
 * to one model. After a change of window, range or plot size, ApplyScales has to run before
 * anything is mapped to pixels. Drawing also fills the cursor columns that the read-outs search.
 * File commands get their choices and answers from a scripted dialog object, which records the
 * boxes shown.
 */
#include "LogBytes.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/monitoring/MonitoringLogCommands.h"
#include "control/monitoring/MonitoringPlotModel.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <QFile>

namespace {

using ModMonitoring::ViewXMax;
using ModMonitoring::ViewXMin;
using ModMonitoring::ViewYRange;
using MonitoringPlot::Model;
using MonitoringPlot::PixelPoint;
using MonitoringPlot::PointList;

// Sets just the shared time window, in milliseconds; a model's pixel mapping follows once its
// ApplyScales is called.
void View(float x0, float x1)
{
    ViewXMin = x0;
    ViewXMax = x1;
}

// Changes the range of trace k alone, with the same need for ApplyScales before drawing.
void Range(int k, float lo, float hi)
{
    ViewYRange[size_t(k)] = {lo, hi};
}

// A log of n samples 120 ms apart from time t0, every trace value v.
void Log(size_t n, float t0 = 0, float v = 0)
{
    // Shrinking to nothing first drops the previous log's samples. The loop below fills only times
    // and values, so old standby or protection states would otherwise survive.
    ModMonitoring::ResizePlotData(0);
    ModMonitoring::ResizePlotData(n);
    for (size_t i = 0; i < n; ++i) {
        ModMonitoring::LogTimes[i] = t0 + 120.0f * float(i);
        for (auto& trace : ModMonitoring::LogValues)
            trace[i] = v;
    }
    // back() on an empty vector is undefined, hence the separate case for n = 0.
    ModMonitoring::LogTimeMax = n ? ModMonitoring::LogTimes.back() : 0;
}

TEST(PlotAxes, TimeAndValueLabelValues)
{
    Model m;
    // Ten minutes give a label per minute, both ends included: 0, 60000 and so on up to 600000,
    // eleven in all.
    View(0, 600000);
    auto x = m.CalcoloxLabelVal();
    ASSERT_EQ(x.size(), 11u);
    EXPECT_EQ(x.back(), 600000);
    View(0, 5);
    EXPECT_EQ(m.CalcoloxLabelVal(), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    View(-3000, 20000);
    EXPECT_EQ(m.CalcoloxLabelVal(), std::vector<double>{0});

    struct Case {
        float lo, hi;
        size_t count;
        double first, last;
    };
    // Value labels run from the top down. A range from 7.5 to 57.5 starts at the whole number 57
    // and goes down by 5 to 12, ten labels, as the next one, 7, would lie below the range. A range
    // up to 0.9 has room for the label 0 alone.
    for (const Case& c : {Case{0, 10000, 11, 10000, 0}, Case{60, 300, 11, 300, 60}, Case{0, 10, 11, 10, 0},
                          Case{7.5f, 57.5f, 10, 57, 12}, Case{0, 0.9f, 1, 0, 0}, Case{-15, 40, 12, 40, -15}}) {
        Range(3, c.lo, c.hi);
        const auto y = m.CalcoloyLabelVal(3);
        ASSERT_EQ(y.size(), c.count) << c.lo << " " << c.hi;
        EXPECT_EQ(y.front(), c.first);
        EXPECT_EQ(y.back(), c.last);
    }
    // A negative value still has its place on the temperature axis, but its text is blank.
    EXPECT_EQ(m.ValueLabelText(3, -5), "");
    EXPECT_EQ(m.ValueLabelText(3, 40), "40");
}

TEST(PlotScales, PresetsFallBackByTheLogLengthAndSource)
{
    Model m;
    // The 100 samples span 99 x 120 = 11880 ms, too short for preset 3. With live data the model
    // falls back to preset 0, which starts at the last session's start, 4800; with a chosen file
    // it falls back to preset 12, which starts at 0.
    Log(100);                                       // under a minute
    ModFileLog::SessionStartTimes = {0, 4800};
    m.TimeZoomIndex = 3;
    ModFileLog::PlotSourceLive = 1;
    m.ResetScales(0);
    EXPECT_EQ(m.TimeZoomIndex, 0);
    EXPECT_EQ(ViewXMin, 4800);
    EXPECT_TRUE(m.ZoomItemEnabled[0] && m.ZoomItemEnabled[12] && !m.ZoomItemEnabled[1]);
    m.TimeZoomIndex = 3;
    ModFileLog::PlotSourceLive = 0;
    m.ResetScales(0);
    EXPECT_EQ(m.TimeZoomIndex, 12);
    EXPECT_EQ(ViewXMin, 0);
    EXPECT_EQ(ViewYRange[6].YMin, 60);
    EXPECT_EQ(ViewYRange[1].YMax, 50);

    // Fitting: temperatures as one group, single traces with a margin of at least 5.
    ModMonitoring::LogValueMin.fill(0);
    // Traces 2 to 5 share one range. Their extremes are 20 and 45, a span of 25, and half of it is
    // added on either side: 7.5 to 57.5. The flat mains trace has no span, so the smallest margin
    // applies: 230 - 5 to 230 + 5.
    ModMonitoring::LogValueMax.fill(0);
    ModMonitoring::LogValueMin[2] = 30, ModMonitoring::LogValueMax[2] = 45;
    ModMonitoring::LogValueMin[3] = 20, ModMonitoring::LogValueMax[3] = 40;
    ModMonitoring::LogValueMin[4] = 25, ModMonitoring::LogValueMax[4] = 30;
    ModMonitoring::LogValueMin[5] = 35, ModMonitoring::LogValueMax[5] = 40;
    ModMonitoring::LogValueMin[6] = 230, ModMonitoring::LogValueMax[6] = 230;
    m.ResetScales(1);
    EXPECT_TRUE(m.TimeZoomCustom);
    for (int k = 2; k <= 5; ++k) {
        EXPECT_EQ(ViewYRange[size_t(k)].YMin, 7.5f);
        EXPECT_EQ(ViewYRange[size_t(k)].YMax, 57.5f);
    }
    EXPECT_EQ(ViewYRange[6].YMin, 225);
    EXPECT_EQ(ViewYRange[6].YMax, 235);
    View(-500, 3000);
    m.ResetScales(2);                               // values only: the window stays
    EXPECT_EQ(ViewXMin, -500);
}

TEST(PlotTools, StepZoomsAndTheirGuards)
{
    Model m;
    struct XCase {
        bool in;
        float x0, x1, e0, e1;
        bool applied;
    };
    // Zooming in keeps the middle half and is refused once the window is as narrow as 1250 ms.
    // Zooming out moves both ends by the same amount, 40000 ms for a 10000 ms window, but by no
    // more than the start's distance from zero: 10000 to 20000 can move by 10000 only, and a
    // window starting at 0 cannot widen.
    for (const XCase& c : {XCase{true, 0, 10000, 2500, 7500, true}, XCase{true, 4375, 5625, 4375, 5625, false},
                           XCase{false, 100000, 110000, 60000, 150000, true}, XCase{false, 10000, 20000, 0, 30000, true},
                           XCase{false, 0, 30000, 0, 30000, false}}) {
        View(c.x0, c.x1);
        EXPECT_EQ(c.in ? m.ZoomXIn() : m.ZoomXOut(), c.applied) << c.x0;
        EXPECT_EQ(ViewXMin, c.e0);
        EXPECT_EQ(ViewXMax, c.e1);
    }
    Range(0, 0, 10000);
    Range(1, 0, 50);
    // The middle half of 0 to 50 is 12.5 to 37.5, which is stored in whole numbers as 12 and 38.
    EXPECT_TRUE(m.ZoomYIn());
    EXPECT_EQ(ViewYRange[0].YMin, 2500);
    EXPECT_EQ(ViewYRange[1].YMin, 12);
    EXPECT_EQ(ViewYRange[1].YMax, 38);
    // The smallest zoomable span of trace 0 lies between these two: 396 is refused, 398 still
    // accepted.
    Range(0, 0, 396);
    EXPECT_FALSE(m.ZoomYIn());
    Range(0, 0, 398);
    EXPECT_TRUE(m.ZoomYIn());
    // A span of 1 is too small to widen, so its maximum stays at 1, while 0 to 3 gains 2 on either
    // side.
    Range(2, 0, 1);
    Range(3, 0, 3);
    m.ZoomYOut();
    EXPECT_EQ(ViewYRange[2].YMax, 1);
    EXPECT_EQ(ViewYRange[3].YMin, -2);
    EXPECT_EQ(ViewYRange[3].YMax, 5);

    // Tools exclude each other: arming one releases the other, and a second click on the armed
    // tool releases it, leaving -1.
    m.ToolClick(MonitoringPlot::ToolZoomArea);
    m.ToolClick(MonitoringPlot::ToolShiftX);
    EXPECT_EQ(m.ArmedTool(), MonitoringPlot::ToolShiftX);
    m.ToolClick(MonitoringPlot::ToolShiftX);
    EXPECT_EQ(m.ArmedTool(), -1);
}

TEST(PlotTools, UndoHistoryIsCutByANewView)
{
    Model m;
    View(0, 10000);
    // After clearing, the first push is the base entry, with nothing before it to go back to.
    m.ClearHistory();
    m.PushUndoState();
    EXPECT_FALSE(m.Undo());
    for (int i = 0; i < 3; ++i) {
        m.ZoomXOut();
        // The shift makes each pushed view different even where zooming out is refused, as in the
        // first round, which starts at 0.
        View(ViewXMin + 1000, ViewXMax + 1000);
        m.PushUndoState();
    }
    // Armed after the last push, so no history entry contains this tool and undo has to release
    // it.
    m.ToolClick(MonitoringPlot::ToolZoomArea);
    EXPECT_TRUE(m.Undo());
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.ArmedTool(), -1);                   // the tools as stored with the view
    // Two undos from the last of four entries lead to the second. Pushing here drops the two
    // entries after it and appends the new one, which makes three and leaves nothing to redo.
    View(5, 6);
    m.PushUndoState();
    EXPECT_FALSE(m.Redo());
    EXPECT_EQ(m.History.Entries().size(), 3u);
    EXPECT_TRUE(m.Undo());
    EXPECT_TRUE(m.Redo());
    EXPECT_EQ(ViewXMin, 5);
}

TEST(PlotTraces, SelectionMovesTheTraceToTheTopAndTwoChannelLogsHideChannelsThreeAndFour)
{
    Model m;
    // The array is indexed by trace and holds its place in the list, 0 being the top. Selecting
    // trace 7 gives it place 0, moves the traces above it down by one and leaves those below it
    // where they are.
    m.TraceOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_TRUE(m.SelectTrace(7));
    EXPECT_EQ(m.TraceOrder, (std::array<int16_t, 12>{1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11}));
    // Selecting the selected trace again reports no change.
    EXPECT_FALSE(m.SelectTrace(7));
    EXPECT_EQ(ModMonitoring::MonitoringTraceSelection.Selector, 7);

    ModMonitoring::MonitoringTraceSelection.Visible.fill(-1);
    ModFileLog::CurrentLogInfo.ModelName = "QTA2-8hRN";
    m.SetInitTraces();
    // The traces of channels three and four also go to the last four places, 8 to 11, so the
    // traces that can be shown stay together at the top.
    for (int k : {4, 5, 9, 10}) {
        EXPECT_FALSE(m.TraceVisible[size_t(k)]);
        EXPECT_FALSE(m.SelectorShown[size_t(k)]);
        EXPECT_GE(m.TraceOrder[size_t(k)], 8);
    }
    EXPECT_EQ(ModMonitoring::MonitoringTraceSelection.Visible[4], -1);   // the user's choice kept
    ModFileLog::CurrentLogInfo.ModelName = "QTA4-4hRN";
    m.SetInitTraces();
    EXPECT_TRUE(m.TraceVisible[4]);
    EXPECT_TRUE(m.SelectorShown[9]);
}

TEST(PlotTraces, ReductionKeepsOnePointPerColumnAtTheMiddleOfItsExtremes)
{
    Model m;
    m.PlotWidth = 300;
    // Points with the same x form one column, drawn at the middle of its lowest and highest y,
    // halves going to the even number: 40 and 43 give 41.5, so 42, and 40 and 41 give 40.5, so 40.
    // The point that goes back to x = -3 and the one beyond the 300 pixel width add no column.
    const PointList p = {{-5, 7}, {10, 40}, {10, 43}, {11, 40}, {11, 41}, {-3, 9}, {500, 1}};
    const PointList r = m.ReduceTrace(p, true);
    EXPECT_EQ(r, (PointList{{-5, 7}, {10, 42}, {11, 40}}));
    EXPECT_EQ(m.ColumnTopY, (std::vector<int32_t>{7, 40, 40}));
    EXPECT_EQ(m.ColumnBottomY, (std::vector<int32_t>{7, 43, 41}));
}

TEST(PlotTraces, TracesDrawBottomOfTheListFirstAndTheTopOneWide)
{
    Model m;
    Log(1000, 120, 50);
    m.PlotWidth = 300, m.PlotHeight = 300;
    View(0, ModMonitoring::LogTimes.back());
    Range(0, 0, 100), Range(6, 0, 100);
    m.ApplyScales();
    m.TraceVisible[0] = m.TraceVisible[6] = true;
    // Trace 6 has place 0 and trace 0 place 3. Trace 6 is therefore drawn last, over the other,
    // and with the wide line.
    m.TraceOrder = {3, 1, 2, 4, 5, 6, 0, 7, 8, 9, 10, 11};
    const auto drawn = m.DrawTraces();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].trace, 0);
    EXPECT_EQ(drawn[0].width, 1);
    EXPECT_EQ(drawn[1].trace, 6);
    EXPECT_EQ(drawn[1].width, 2);
    ASSERT_EQ(drawn[1].lines.size(), 1u);
    // A thousand samples shrink to about one point per pixel column. The value 50 in a range of 0
    // to 100 lies at half the height, y = 150.
    EXPECT_LE(drawn[1].lines[0].size(), 302u);
    EXPECT_EQ(drawn[1].lines[0][5].y, 150);
    EXPECT_EQ(m.TraceCursorCache[6].size(), drawn[1].lines[0].size());

    Log(3, 120, 50);                                // three samples draw nothing
    EXPECT_TRUE(m.DrawTraces().empty());
}

TEST(PlotBands, StandbyStepsAtTheLastSampleBeforeEachChangeAndProtectionLevels)
{
    Model m;
    Log(1000, 120);
    // Samples 100 to 199 are in standby, so the edges are expected at samples 99 and 199, the last
    // ones before each change.
    for (size_t i = 100; i < 200; ++i)
        ModMonitoring::LogStandby[i] = 1;
    m.PlotWidth = 1000, m.PlotHeight = 350;
    View(0, ModMonitoring::LogTimes.back() + 120);
    m.ApplyScales();
    m.StandbyVisible = true;
    m.ProtectionVisible[0] = true;
    const auto bands = m.DrawBands();
    ASSERT_EQ(bands.size(), 2u);
    const PointList& s = bands[0].shapes.at(0);
    const int32_t x99 = int32_t(std::nearbyint(m.TimeToPixel(ModMonitoring::LogTimes[99])));
    const int32_t x199 = int32_t(std::nearbyint(m.TimeToPixel(ModMonitoring::LogTimes[199])));
    // An edge is two points with the same x, one at the bottom (350, off) and one at the top (0,
    // on), so it is drawn vertical and not as a slope to the next sample.
    const auto has = [&](PixelPoint p) { return std::find(s.begin(), s.end(), p) != s.end(); };
    EXPECT_TRUE(has({x99, 350}) && has({x99, 0}));
    EXPECT_TRUE(has({x199, 0}) && has({x199, 350}));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back().y, 350);
    const PointList& prot = bands[1].shapes.at(0);
    ASSERT_FALSE(prot.empty());
    // 0.89 x 350 = 311.5 is rounded to the even 312; by the same rule 38.5 becomes 38 below.
    EXPECT_EQ(prot.front().y, 312);                 // 0.89 x 350 while off
    EXPECT_EQ(int32_t(std::nearbyint(0.11 * 350)), 38);
}

// The drawing maps and reduces in one pass and skips the samples outside the picture; it must
// draw exactly what reducing every kept sample gives, for views that cut the log anywhere, with
// sessions, and over times that go back (where nothing may be skipped).
TEST(PlotTraces, OnePassDrawingEqualsReducingEveryKeptSample)
{
    const size_t n = 6000;
    auto fill = [&](bool timesGoBack) {
        Log(n, 0);
        for (size_t i = 0; i < n; ++i) {
            // The jump puts sample 2500 at 92500 ms and sample 2501 at 132537 ms. The view from
            // 93000 to 130000 then has no sample inside, and the second session's start at 132500
            // falls just before its first sample.
            ModMonitoring::LogTimes[i] = 37.0f * float(i) + (i > 2500 ? 40000.0f : 0.0f);   // a gap
            ModMonitoring::LogValues[0][i] = float((i * 7919) % 1000) * 0.37f;
            ModMonitoring::LogValues[6][i] = float(i % 300) - 150.0f;
            ModMonitoring::LogStandby[i] = (i / 97) % 3 == 0 ? 1.0f : ((i / 41) % 5 == 0 ? 2.0f : 0.0f);
            ModMonitoring::LogProtection[1][i] = float((i * 13 / 7) % 2);
        }
        // One sample in the middle jumps back to 1000 ms, so the times are no longer sorted and
        // the visible part cannot be found by searching for its two ends.
        if (timesGoBack)
            ModMonitoring::LogTimes[4000] = 1000.0f;
        ModMonitoring::LogTimeMax = ModMonitoring::LogTimes.back();
    };
    ModFileLog::SessionStartTimes = {0, ModMonitoring::LogTimes.empty() ? 0.0f : 1.0f};
    struct ViewCase {
        const char* name;
        float from, to;
        bool sessions, timesGoBack;
    };
    const float end = 37.0f * float(n) + 40000.0f;
    for (const ViewCase& c : {ViewCase{"whole", 0, end, false, false}, ViewCase{"middle", 60000, 90000, false, false},
                              ViewCase{"end", end - 3000, end + 500, false, false},
                              ViewCase{"in the gap", 93000, 130000, true, false},
                              ViewCase{"sessions", 20000, 200000, true, false},
                              ViewCase{"beyond the log", end + 10000, end + 20000, true, false},
                              ViewCase{"times go back", 30000, 150000, false, true},
                              ViewCase{"times go back, sessions", 0, end, true, true}}) {
        SCOPED_TRACE(c.name);
        fill(c.timesGoBack);
        ModFileLog::SessionStartTimes = {0, 132500};
        ModFileLog::PlotSourceLive = c.sessions ? 1 : 0;
        ModFileLog::SessionRanges = {{0, 2500, -1, -1}, {2501, int32_t(n) - 1, -1, -1}};
        Model m;
        m.PlotWidth = 700, m.PlotHeight = 300;
        View(c.from, c.to);
        Range(0, 0, 400), Range(6, -200, 200);
        m.ApplyScales();
        m.TraceVisible[0] = m.TraceVisible[6] = true;
        m.StandbyVisible = true;
        m.ProtectionVisible[1] = true;
        const int32_t last = int32_t(n) - 1;
        // Without sessions the whole log is one piece; with them each session is drawn on its own,
        // so no line crosses the gap.
        std::vector<std::pair<int32_t, int32_t>> ranges = {{0, last}};
        if (c.sessions)
            ranges = {{0, 2500}, {2501, last}};

        const auto traces = m.DrawTraces();
        ASSERT_EQ(traces.size(), 2u);
        for (const auto& d : traces) {
            std::vector<PointList> expected;
            for (const auto& [first, lastPoint] : ranges) {
                const PointList points = m.TracePoints(d.trace, first, lastPoint);
                // A session needs two points to make a line, whereas the undivided log is kept
                // from one point on. The bands below follow the same rule.
                if (points.size() >= (c.sessions ? 2u : 1u))
                    expected.push_back(m.ReduceTrace(points, false));
            }
            EXPECT_EQ(d.lines, expected) << "trace " << d.trace;
            // The cursor columns are the whole log's.
            EXPECT_EQ(m.TraceCursorCache[size_t(d.trace)].size(), m.ReduceTrace(m.TracePoints(d.trace, 0, last), false).size());
        }

        const auto bands = m.DrawBands();
        ASSERT_EQ(bands.size(), 2u);
        for (const auto& band : bands) {
            const auto& state = band.standby ? ModMonitoring::LogStandby : ModMonitoring::LogProtection[1];
            // Standby uses the full height, from the bottom edge to 0. Protection stays inside it,
            // at 267 and 33 of 300 pixels.
            const float off = band.standby ? m.PlotHeight : float(0.89 * m.PlotHeight);
            const float on = band.standby ? 0 : float(0.11 * m.PlotHeight);
            std::vector<PointList> expected;
            for (const auto& [first, lastPoint] : ranges) {
                const PointList points = m.StepPoints(state, off, on, first, lastPoint, c.sessions);
                if (points.size() >= (c.sessions ? 2u : 1u))
                    expected.push_back(m.ReduceBand(points, band.standby));
            }
            EXPECT_EQ(band.shapes, expected) << (band.standby ? "standby" : "protection");
        }
    }
}

TEST(PlotReadouts, ColumnsValuesAndTexts)
{
    Model m;
    m.TraceCursorCache[3] = {{10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}};
    struct Case {
        float x;
        int32_t column;
    };
    // The columns are at 10, 20 and 30. Halfway between two, at 15, the left one wins; positions
    // before the first or after the last column take that end column.
    for (const Case& c : {Case{15, 0}, Case{16, 1}, Case{20, 1}, Case{5, 0}, Case{35, 2}})
        EXPECT_EQ(m.NearestColumn(c.x, 3), c.column) << c.x;
    m.TraceCursorCache[4].clear();
    // A trace without cursor columns gives -1, which must not be used as an index.
    EXPECT_EQ(m.NearestColumn(3, 4), -1);

    // Temperature CH2 from 0 to 30 on 300 pixels: 10 pixels per degree.
    m.PlotHeight = 300;
    Range(3, 0, 30);
    m.ApplyScales();
    m.TraceVisible.fill(false);
    m.TraceVisible[3] = true;
    // Each column holds its x, then the pixel rows of the low, high and middle value, counted from
    // the top. Rows 54 and 52 are 24.6 and 24.8 degrees, which both read 25, so the middle is
    // written as 25 too. Rows 57 and 49 read 24 and 25, and there the middle keeps its decimal:
    // (300 - 53) / 10 = 24.7.
    m.TraceCursorCache[3] = {{10, 54, 52, 53}, {20, 57, 49, 53}};
    auto r = m.ShowCursorValues(10);
    EXPECT_EQ(r.values[3].low + " " + r.values[3].mid + " " + r.values[3].high, "25 25 25");
    r = m.ShowCursorValues(20);
    EXPECT_EQ(r.values[3].low + " " + r.values[3].mid + " " + r.values[3].high, "24 24.7 25");
    EXPECT_EQ(r.lineX, 19);

    m.TraceVisible.fill(false);
    r = m.ShowCursorValues(20);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_EQ(r.values[0].mid, "--");
}

TEST(PlotTexts, TimeTextsAndDragCaptions)
{
    Model m;
    auto& o = ModFileLog::CurrentLogInfo;
    o.Year = "2024", o.Month = "01", o.Day = "31", o.Hour = "23", o.Minute = "59", o.Second = "59";
    // The second argument picks the layout: 3 date and time, 1 time, 2 date, 0 both after a
    // legend, any text being absent for 4. Milliseconds are written without leading zeros, so 5 ms
    // reads ".5" and 500 ms ".500".
    EXPECT_EQ(m.FormatPlotTime(1500, 3), "2024.02.01 00:00:00.500");
    EXPECT_EQ(m.FormatPlotTime(0, 1), "23:59:59.0");
    EXPECT_EQ(m.FormatPlotTime(61005, 2), "2024.02.01 ");
    EXPECT_EQ(m.FormatPlotTime(61005, 0), "[ yyyy.mm.dd h:m:s ] - 2024.02.01 00:01:00.5");
    EXPECT_EQ(m.FormatPlotTime(5, 4), "");
    o.Hour = "00", o.Minute = "00", o.Second = "00";
    // Thirty days after 31 January 2024 is 1 March, because February has 29 days that year. The
    // float holds this number of milliseconds exactly.
    EXPECT_EQ(m.FormatPlotTime(2592000000.0f, 3), "2024.03.01 00:00:00.0");

    m.SelectTool(MonitoringPlot::ToolZoomAreaY);
    m.SelectedTrace = 2;
    // The two ends are put in rising order although the drag went the other way, and temperatures
    // get one decimal: 40.26 becomes 40.3.
    EXPECT_EQ(m.DragCaption(0, 0, 40.26f, 31.5f), "Zoom Y [ 31.5  'C, 40.3  'C ]");
    m.SelectTool(MonitoringPlot::ToolZoomArea);
    m.SelectedTrace = 1;
    EXPECT_EQ(m.DragCaption(60000, 120000, 2.347f, 3), "Zoom Area ->  (60000, 2.35), (120000, 3)");
    m.SelectedTrace = 7;
    EXPECT_EQ(m.DragCaption(60000, 120000, 2.347f, 3), "Zoom Area -> ");
    m.SelectTool(-1);
    EXPECT_EQ(m.DragCaption(0, 1, 0, 0), "");
}

TEST(PlotDrags, ShiftsKeepTheStartAtZeroAndZoomsNeedAMinimumSize)
{
    Model m;
    m.PlotWidth = 1000, m.PlotHeight = 300;
    View(5000, 15000);
    m.ApplyScales();                                // 10 ms per pixel
    m.DragStartX = 500;
    // Unlimited, the window would start at 5000 - 7000.4 = -2000.4 ms. It stops at 0 and keeps its
    // width of 10000 ms.
    EXPECT_TRUE(m.ShiftTimeTo(500 + 700.04f));      // a step worth +7000.4 ms: the view moves left
    EXPECT_EQ(ViewXMin, 0);
    EXPECT_EQ(ViewXMax, 10000);
    View(5000, 15000);
    m.ApplyScales();
    m.DragStartX = 500;
    m.ShiftTimeTo(500 - 700);
    EXPECT_EQ(ViewXMin, 12000);
    EXPECT_EQ(ViewXMax, 22000);

    View(0, 10000);
    Range(0, 0, 300);
    m.ApplyScales();
    m.DragStartX = 100, m.DragEndX = 140, m.DragStartY = 100, m.DragEndY = 101;
    EXPECT_FALSE(m.ZoomRelease(true, true));        // 400 ms, one pixel: nothing
    // The axes are judged separately. The 40 pixels across are still only 400 ms, so the time
    // window stays, while 30 pixels of height are enough. Rows 100 and 130 of 300 stand for the
    // values 200 and 170.
    m.DragEndY = 130;
    EXPECT_TRUE(m.ZoomRelease(true, true));
    EXPECT_EQ(ViewXMax, 10000);
    EXPECT_EQ(ViewYRange[0].YMin, 170);
    EXPECT_EQ(ViewYRange[0].YMax, 200);
}

TEST(PlotFiles, DeleteRefusesForeignFilesAndLogsInUse)
{
    TempAppFolder folder;
    QDir().mkpath(folder.path() + "/Log");
    const QString log = folder.path() + "/Log/a.log";
    const QString other = folder.path() + "/b.log";
    for (const QString& path : {log, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(16, '\2'));
    }
    Dialogs::Scripted boxes;
    // This file lies outside the Log folder, so it must still exist after the command.
    boxes.files = {Dialogs::FileChoice{other, "b.log"}};
    MonitoringLogCommands::DeleteLogFile();
    EXPECT_TRUE(QFile::exists(other));
    // The same file is spelled differently on purpose: a plain text comparison with the chosen
    // path would miss that device 3 has it open.
    ModMonitoring::LogFilePath[3] = folder.path() + "/Log/../Log/a.log";
    ModMonitoring::MonitoringState[3].LogOpen = -1;
    boxes.files = {Dialogs::FileChoice{log, "a.log"}};
    MonitoringLogCommands::DeleteLogFile();
    EXPECT_TRUE(QFile::exists(log));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.shown.back().text.endsWith("The selected file is in use"));
    ModMonitoring::MonitoringState[3].LogOpen = 0;
    boxes.files = {Dialogs::FileChoice{log, "a.log"}, Dialogs::FileChoice{log, "a.log"}};
    // One file choice and one answer are used up per call: the first call is declined and keeps
    // the log, the second deletes it.
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    MonitoringLogCommands::DeleteLogFile();
    EXPECT_TRUE(QFile::exists(log));
    MonitoringLogCommands::DeleteLogFile();
    EXPECT_FALSE(QFile::exists(log));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Delete file: a.log\r\nAre you sure?");
}

} // namespace

// Import and reload load through the log reader and hand the model the new log: default scales,
// one view in a new history; a refused file or a device without logs leaves the model as it was.
TEST(PlotFiles, ImportAndReloadHandTheModelANewLog)
{
    TempAppFolder folder;
    QDir().mkpath(folder.path() + "/Log");
    LogBytes log;
    // Records are 480 ms apart and hold four samples each, 120 ms apart, so three records load as
    // 12 samples.
    for (int r = 0; r < 3; ++r)
        log.AddRecord(2025, 3, 1, 0, 0, 0, uint32_t(480 * r));
    const QString logPath = folder.path() + "/Log/a.log";
    ASSERT_TRUE(log.Write(logPath));
    const QString emptyPath = folder.path() + "/empty.log";
    ASSERT_TRUE(LogBytes().Write(emptyPath));

    Model m;
    m.Initialize();
    Dialogs::Scripted boxes;
    // With no file scripted the dialog counts as cancelled, which ends the command without a
    // message.
    EXPECT_FALSE(MonitoringLogCommands::ImportLogFile(m)) << "cancelled";
    EXPECT_TRUE(boxes.shown.empty());
    boxes.files = {Dialogs::FileChoice{emptyPath, "empty.log"}};
    EXPECT_FALSE(MonitoringLogCommands::ImportLogFile(m));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown.back().title, "Can't import log file");

    // Adds a view to the history so that the import has something to discard; afterwards the top
    // index must be 0 again.
    m.PushUndoState();
    boxes.files = {Dialogs::FileChoice{logPath, "a.log"}};
    ASSERT_TRUE(MonitoringLogCommands::ImportLogFile(m));
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 12u);
    EXPECT_EQ(ModFileLog::PlotSourceLive, 0);
    EXPECT_EQ(m.History.Top(), 0) << "a new history with the loaded view";

    // Reload: the logs of the device selected in the monitoring window; a whole-log view of an
    // imported file becomes the last session.
    ModMonitoring::MonitorDevice = 1;
    ModVar::DeviceConn[1].Model = 35;
    ModVar::DeviceConn[1].UniqueId = "001A60E00001";
    m.TimeZoomIndex = MonitoringPlot::ZoomAll;
    ASSERT_TRUE(MonitoringLogCommands::ReloadLogFile(m));
    EXPECT_EQ(ModFileLog::PlotSourceLive, 1);
    EXPECT_EQ(m.TimeZoomIndex, MonitoringPlot::ZoomLastSession);
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 12u);

    // No log belongs to this ID, so the reload fails and shows exactly one more box.
    ModVar::DeviceConn[1].UniqueId = "FFFFFFFFFFFF";
    const size_t before = boxes.shown.size();
    EXPECT_FALSE(MonitoringLogCommands::ReloadLogFile(m));
    ASSERT_EQ(boxes.shown.size(), before + 1);
    EXPECT_EQ(boxes.shown.back().title, "Reload");
}
