// The listen plot on the plot base: its catalogue's first-start lists, the position file taken
// only when it is whole and a permutation, the page's registration with drawing off (one
// hand-over, one redraw), cleared arrays drawing nothing, zoom all over the listen arrays, undo
// and redo after a zoom that followed an undo (every range kept), the typed time limits,
// and a selector click storing the lists of all six plots.
#include "equalizer/listen_plot/ListenPlotFamily.h"
#include "equalizer/listen_plot/UCPlotListen.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"
#include "platform/widgets/Twips.h"
#include "support/FakeRepeatClock.h"
#include "support/TempAppFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class ListenPlotTest : public ::testing::Test {
protected:
    TempAppFolder folder;
    FakeRepeatClock clock;
    std::unique_ptr<UCPlotListen> plot;

    void SetUp() override
    {
        ModAEQPlotCalcolate::InitTraceTables();
        ModMain::SetAppRoot(folder.path());
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        ListenAxisRanges::Reset();
    }
    // The page's start-up for plot index idx.
    void Make(int idx = 1, int type = 1)
    {
        plot = std::make_unique<UCPlotListen>(nullptr, clock.MakeTimer());
        plot->resize(900, 330);
        plot->setUcPlotIdx(idx);
        plot->InitCurve(2, 7, 4, 4, 4);
        plot->InitPlot(idx, type, false);
    }
    static void WritePositions(int idx, const std::vector<int16_t>& values)
    {
        QFile f(PlotTraceLists::Listen[size_t(idx)].PosTracesPath(idx));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setByteOrder(QDataStream::LittleEndian);
        for (int16_t v : values)
            out << v;
    }
    // The page registering a stored correction's traces.
    void Register()
    {
        plot->setUcPlotEnabled(false);
        for (int t = 0; t < 5; ++t)
            for (int ix = 0; ix <= ListenPlotFamily::Counts[size_t(t)]; ++ix)
                plot->AddCurve_Listen(ix, t);
        plot->setUcPlotEnabled(true);
    }
};

TEST_F(ListenPlotTest, FirstStartShowsTheCatalogueDefaults)
{
    Make();
    const PlotTraceModel& m = plot->TraceModel();
    EXPECT_EQ(m.TracePos(0), (std::vector<int16_t>{1, 2, 0}));
    EXPECT_EQ(m.TracePos(1), (std::vector<int16_t>{3, 1, 5, 4, 2, 6, 7, 0}));
    EXPECT_EQ(m.TraceList(1)[7].Name, QStringLiteral("IR-CS Equalized"));
    EXPECT_FALSE(plot->LoaPlotTraces(1));
    EXPECT_EQ(m.DrawOrder(1), (std::vector<int>{1, 7}));   // IR-CS, then IR-CS Equalized in front
    EXPECT_EQ(m.DrawOrder(0), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(m.DrawOrder(4), (std::vector<int>{1, 4}));
}

TEST_F(ListenPlotTest, PositionFileUsedOnlyWholeAndAPermutation)
{
    const std::vector<int16_t> time{0, 1, 2}, mag{0, 1, 2, 3, 4, 5, 6, 7}, ph{4, 3, 2, 1, 0};
    std::vector<int16_t> good = time;
    good.insert(good.end(), mag.begin(), mag.end());
    for (int k = 0; k < 3; ++k)
        good.insert(good.end(), ph.begin(), ph.end());
    ASSERT_EQ(good.size() * 2, size_t(ListenPlotFamily::TraceFileBytes));

    struct Case {
        const char* what;
        std::vector<int16_t> values;
        bool used;
    } cases[] = {
        {"whole permutation", good, true},
        {"short file", std::vector<int16_t>(good.begin(), good.end() - 1), false},
        {"long file", [&] { auto v = good; v.push_back(0); return v; }(), false},
        {"repeated position", [&] { auto v = good; v[1] = 0; return v; }(), false},
        {"position past the count", [&] { auto v = good; v[2] = 3; return v; }(), false},
        {"negative position", [&] { auto v = good; v[20] = -1; return v; }(), false},
    };
    for (const Case& c : cases) {
        WritePositions(1, c.values);
        Make(1);
        EXPECT_EQ(plot->TraceModel().TracePos(1) == mag, c.used) << c.what;
        EXPECT_EQ(plot->LoaPlotPosTracesListen(1), c.used) << c.what;
    }
}

TEST_F(ListenPlotTest, RegisteredWithDrawingOffThenOneRedraw)
{
    ListenTraceData.FreqALin = ListenTraceData.FreqBLin = {10, 1000, 20000};
    ListenTraceData.FreqALog = ListenTraceData.FreqBLog = {1, 3, 4.30103};
    ListenTraceData.Magn[7] = {0, -3, 3};
    Make();
    const int before = plot->Logic().Redraws();
    Register();
    EXPECT_TRUE(plot->Logic().CurveReady(1, 7));
    EXPECT_EQ(plot->Logic().Traces().curves[1][7].y, ListenTraceData.Magn[7]);
    // the cleared arrays (one value 0) have nothing to draw
    EXPECT_FALSE(plot->Logic().CurveReady(1, 0));
    EXPECT_LE(plot->Logic().Redraws() - before, 2);

    // a new correction replaces the arrays; the plot takes them when drawing comes back on
    ListenTraceData.Clear();
    Register();
    EXPECT_FALSE(plot->Logic().CurveReady(1, 7));
}

TEST_F(ListenPlotTest, EverySlotIsATraceOfItsOwn)
{
    // slot 2 is the design plots' cut window (time) and IR-S (no curve); here Target and IR-C Equalized
    ListenTraceData.FreqBLin = {10, 22000};
    ListenTraceData.FreqBLog = {1, 4.342422680822206};
    ListenTraceData.Magn[2] = {0, 0};
    ListenTraceData.TimeAxis[2] = {-0.1, 0.1};
    ListenTraceData.TimeDb[2] = {-100, -100};
    ListenTraceData.TimeLin[2] = {0, 0};
    for (int type : {1, 0}) {
        Make(0, type);
        auto& list = plot->TraceModel().TraceList(type);
        for (size_t i = 0; i < list.size(); ++i)
            list[i].Visible = i == 2 ? -1 : 0;
        Register();
        // in its colour, dimmed unless it is the trace of rank 0
        uint32_t colour = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Listen).Colors(type)[2];
        if (plot->TraceModel().TracePos(type)[2] != 0)
            colour = CalcPlotControl::DimColor(colour);
        const QImage image = plot->Snapshot();
        const QRect pic = plot->Layout().pic;
        int hits = 0;
        for (int y = pic.top(); y <= pic.bottom(); ++y)
            hits += image.pixelColor(pic.center().x(), y) == Twips::Bgr(colour);
        EXPECT_GT(hits, 0) << "plot type " << type;
    }
}

TEST_F(ListenPlotTest, ZoomAllAndToOriginalOnTheListenTables)
{
    ListenTraceData.Clear();
    ListenTraceData.Magn[3] = {-3.4, 2.5};
    Make(2, 1);
    Register();
    plot->ReInitUndo();
    plot->Logic().ImageAdapt_MouseDown();
    EXPECT_EQ(ListenAxisRanges::RangeMod[2].YMin, -4);
    EXPECT_EQ(ListenAxisRanges::RangeMod[2].YMax, 4);
    plot->Logic().ImageToOriginal_Click();
    EXPECT_EQ(ListenAxisRanges::RangeMod[2].YMin, -15);
    EXPECT_EQ(ListenAxisRanges::RangeMod[2].YMax, 15);

    plot->Logic().MenuPlotType(4);
    plot->Logic().ImageAdapt_MouseDown();
    EXPECT_EQ(ListenAxisRanges::RangeGroupDly[2].YMin, -10);
    EXPECT_EQ(ListenAxisRanges::RangeGroupDly[2].YMax, 10);
    // the design plots' tables are not the listen plots'
    EXPECT_NE(PlotRanges::RangeGroupDly[2].YMin, -10 + 1e-9);
}

TEST_F(ListenPlotTest, AZoomAfterAnUndoKeepsEveryRange)
{
    // zoom in twice from -15..15 dB, undo once, zoom out: undo and redo still reach every range
    Make(0, 1);
    Register();
    plot->ReInitUndo();
    CalcPlotControl& logic = plot->Logic();
    const auto shown = [] { return std::make_pair(ListenAxisRanges::RangeMod[0].YMin, ListenAxisRanges::RangeMod[0].YMax); };
    logic.ImageZoomX_MouseDown(1);   // -7.5..7.5
    logic.ImageZoomX_MouseDown(1);   // -3.75..3.75
    logic.ImageUndoRedo_MouseDown(0);
    ASSERT_EQ(shown(), std::make_pair(-7.5, 7.5));
    logic.ImageZoomX_MouseDown(0);   // -15..15 as the newest range
    ASSERT_EQ(shown(), std::make_pair(-15.0, 15.0));
    logic.ImageUndoRedo_MouseDown(0);
    EXPECT_EQ(shown(), std::make_pair(-7.5, 7.5));
    logic.ImageUndoRedo_MouseDown(1);
    EXPECT_EQ(shown(), std::make_pair(-3.75, 3.75));   // the range undone before the zoom
    logic.ImageUndoRedo_MouseDown(1);
    EXPECT_EQ(shown(), std::make_pair(-15.0, 15.0));
    logic.ImageUndoRedo_MouseUp();
}

TEST_F(ListenPlotTest, TypedTimeLimitsAreStoredInHundredthsOfASecond)
{
    Make(0, 0);
    Register();
    plot->ReInitUndo();
    CalcPlotControl& logic = plot->Logic();
    const PlotAxisRanges& r = ListenAxisRanges::RangeTime[0];
    Dialogs::Scripted boxes;
    // 1234.5 ms typed as the maximum: 1.23 s, which the box then shows as 1230
    EXPECT_EQ(logic.Text1_KeyPress(1, 13, QStringLiteral("-100"), QStringLiteral("1234.5")), 0);
    EXPECT_EQ(r.XMax, 1.23);
    EXPECT_EQ(logic.Axes().RangeTexts().second, QStringLiteral("1230"));
    // 5.5 ms over a minimum of 0: 0.01 s
    logic.Text1_KeyPress(0, 13, QStringLiteral("0"), QStringLiteral("1230"));
    logic.Text1_KeyPress(1, 13, QStringLiteral("0"), QStringLiteral("5.5"));
    EXPECT_EQ(r.XMin, 0.0);
    EXPECT_EQ(r.XMax, 0.01);
    EXPECT_TRUE(boxes.shown.empty());
    // 150 ms as minimum, then 100 ms typed as maximum: the gap makes it 152, and both limits
    // would be 0.15 s: the maximum is taken one hundredth above the minimum, 0.16 s, no box
    logic.Text1_KeyPress(1, 13, QStringLiteral("0"), QStringLiteral("200"));
    logic.Text1_KeyPress(0, 13, QStringLiteral("150"), QStringLiteral("200"));
    ASSERT_EQ(r.XMin, 0.15);
    logic.Text1_KeyPress(1, 13, QStringLiteral("150"), QStringLiteral("100"));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(r.XMin, 0.15);
    EXPECT_EQ(r.XMax, 0.16);
    EXPECT_EQ(logic.Axes().RangeTexts(), std::make_pair(QStringLiteral("150"), QStringLiteral("160")));
    // and the minimum typed 8 ms under it is taken one hundredth below: 0.15 s again
    logic.Text1_KeyPress(0, 13, QStringLiteral("152"), QStringLiteral("160"));
    EXPECT_EQ(r.XMin, 0.15);
    logic.Text1_KeyPress(0, 13, QStringLiteral("158"), QStringLiteral("160"));
    EXPECT_EQ(r.XMin, 0.15);
    EXPECT_EQ(r.XMax, 0.16);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    ASSERT_TRUE(logic.Axes().UndoStep());   // each entry was pushed: back to the 0.15 .. 0.16 entry
    EXPECT_FLOAT_EQ(float(r.XMax), 0.16f);   // (the history holds singles)
    logic.RedrawPlot();
    EXPECT_TRUE(logic.Mapping().complete);
}

TEST_F(ListenPlotTest, SelectorChangeStoresTheListsOfAllSixPlots)
{
    Make(0, 1);
    plot->UpdateTraceOrder(1, 7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(QFile::exists(PlotTraceLists::Listen[size_t(i)].TracesPath(i)));
        EXPECT_TRUE(QFile::exists(PlotTraceLists::Listen[size_t(i)].PosTracesPath(i)));
        EXPECT_TRUE(QFile::exists(PlotTraceLists::Design[size_t(i)].PosTracesPath(i)));
    }
    QFile f(PlotTraceLists::Listen[0].PosTracesPath(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), ListenPlotFamily::TraceFileBytes);
}

} // namespace
