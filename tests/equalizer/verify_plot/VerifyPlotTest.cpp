// The verify plot on the plot base: histories seeded at creation, every shift zero, all traces
// shown in slot order and nothing stored, typed time limits in hundredths of a second, ranges of
// no width refused or drawn without a grid, and the time grid from the first step at or above
// the axis start; tiny phase and group-delay spans draw their traces at the held scale.
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/verify_plot/UCPlotVerify.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"
#include "support/FakeRepeatClock.h"
#include "support/ModalWindow.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class VerifyPlotTest : public ::testing::Test {
protected:
    TempAppFolder folder;
    FakeRepeatClock clock;
    std::unique_ptr<UCPlotVerify> plot;

    void SetUp() override
    {
        ModAEQPlotCalcolate::InitTraceTables();
        ModMain::SetAppRoot(folder.path());
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        plot = std::make_unique<UCPlotVerify>(nullptr, clock.MakeTimer());
        plot->resize(900, 330);
        plot->setUcPlotIdx(0);
        plot->InitCurve(2, 5, 5, 5, 5);
        plot->InitPlot(0, 0, true);
    }
};

TEST_F(VerifyPlotTest, CreatedSeededAndUnshifted)
{
    CalcPlotControl& logic = plot->Logic();
    for (int type : {0, 1, 3, 4}) {
        EXPECT_EQ(logic.Axes().Shift(type), 0) << type;
        ASSERT_NE(logic.Axes().History(type), nullptr);
        EXPECT_EQ(logic.Axes().History(type)->Top(), 0) << type;
    }
    // an undo right away keeps the range shown
    const auto before = logic.Axes().ShownRange(0);
    logic.ImageUndoRedo_MouseDown(0);
    logic.ImageUndoRedo_MouseUp();
    EXPECT_EQ(logic.Axes().ShownRange(0), before);
}

// The type menu, clicked on the plot's caption, offers the five plot types and checks the one
// shown.
TEST_F(VerifyPlotTest, TheTypeMenuChecksTheShownType)
{
    plot->show();
    for (int type : {0, 3}) {
        plot->MenuPlotType(type);
        ASSERT_EQ(plot->Logic().ucPlotType(), type);
        const auto items = TestSupport::PoppedUpItems(*plot, plot->Layout().typePicker.center());
        ASSERT_EQ(items.size(), 5u) << type;
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(items[size_t(t)].checked, t == type) << "shown " << type << ", item " << t;
    }
}

TEST_F(VerifyPlotTest, AllTracesShownInSlotOrderAndNothingStored)
{
    EXPECT_EQ(plot->TraceModel().DrawOrder(1), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(plot->TraceModel().TraceList(1)[1].Name, QStringLiteral("IR-C After"));
    plot->UpdateTraceOrder(1, 0);
    EXPECT_FALSE(QFile::exists(PlotTraceLists::Listen[0].TracesPath(0)));
    EXPECT_FALSE(QFile::exists(PlotTraceLists::Design[0].TracesPath(0)));
}

TEST_F(VerifyPlotTest, TimeGridStartsAtTheFirstStepInsideTheAxis)
{
    for (auto& row : VerifyPlotRanges::RangeTime) {
        row.XMin = 0.1;
        row.XMax = 0.12;
    }
    plot->Logic().RedrawPlot();
    const CalcPlotAxes& a = plot->Logic().Mapping();
    ASSERT_FALSE(a.xLabels.empty());
    EXPECT_EQ(a.xLabels.front().text, QStringLiteral("100"));
    EXPECT_EQ(a.xLabels.back().text, QStringLiteral("120"));
    EXPECT_EQ(a.xLabels.size(), 21u);
    for (double x : a.columns)
        EXPECT_GE(x, 0);
}

TEST_F(VerifyPlotTest, RangesWithoutWidthAreRefusedOrLeftUndrawn)
{
    CalcPlotControl& logic = plot->Logic();
    // typed: in hundredths of a second (5.5 ms over 0 is 0.01 s, shown as 10), and a limit that
    // would then meet the other is taken one hundredth off it
    Dialogs::Scripted boxes;
    logic.Text1_KeyPress(0, 13, QStringLiteral("0"), QStringLiteral("100"));
    logic.Text1_KeyPress(1, 13, QStringLiteral("0"), QStringLiteral("5.5"));
    EXPECT_EQ(VerifyPlotRanges::RangeTime[0].XMax, 0.01);
    EXPECT_EQ(logic.Axes().RangeTexts().second, QStringLiteral("10"));
    logic.Text1_KeyPress(0, 13, QStringLiteral("8"), QStringLiteral("10"));   // 0.01 s as well
    EXPECT_EQ(VerifyPlotRanges::RangeTime[0].XMin, 0.0);
    EXPECT_EQ(VerifyPlotRanges::RangeTime[0].XMax, 0.01);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    // zoom all without data: the start span, never an empty one
    logic.ImageAdapt_MouseDown();
    EXPECT_EQ(VerifyPlotRanges::RangeTime[0].XMin, -0.1);
    EXPECT_EQ(VerifyPlotRanges::RangeTime[0].XMax, 0.1);
    // a table written empty or inverted from outside draws no grid and nothing divides by zero
    for (double hi : {0.05, 0.04}) {
        VerifyPlotRanges::RangeTime[0].XMin = 0.05;
        VerifyPlotRanges::RangeTime[0].XMax = hi;
        logic.RedrawPlot();
        EXPECT_FALSE(logic.Mapping().complete);
        EXPECT_TRUE(logic.Mapping().columns.empty());
        plot->Snapshot();
    }
}

// Area zooms of one pixel row each, dragged with the zoom tool, bring a Y range down to a tiny
// span: the grid keeps the range's own scale, while the traces of the unwrapped-phase and
// group-delay plots are mapped with at most 500,000 pixels per unit (their zero row unchanged);
// the magnitude plot's are not held.
TEST_F(VerifyPlotTest, TinyPhaseAndGroupDelaySpansDrawTheirTracesAtTheHeldScale)
{
    const struct {
        int type;
        bool held;
    } cases[] = {{3, true}, {4, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        plot->InitPlot(0, c.type, true);
        plot->show();
        CalcPlotControl& logic = plot->Logic();
        if (!logic.Axes().ZoomMode)
            QTest::mouseClick(plot->ToolButton(PlotTool::Zoom), Qt::LeftButton);
        ASSERT_TRUE(logic.Axes().ZoomMode);
        const QPoint top = plot->Layout().pic.topLeft() + QPoint(plot->Layout().pic.width() / 2, plot->Layout().pic.height() / 2);
        for (int i = 0; i < 4; ++i) {
            QTest::mousePress(plot.get(), Qt::LeftButton, {}, top);
            QTest::mouseMove(plot.get(), top + QPoint(0, 1));
            clock.Advance(CalcPlotControl::DragDelayMs);
            QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, top + QPoint(0, 1));
        }
        const CalcPlotAxes& axes = logic.Mapping();
        ASSERT_GT(axes.YScale, CalcPlotControl::TraceYScaleLimit) << "the span is tiny";
        const TraceFrame frame = logic.TraceFrameOf(c.type);
        EXPECT_EQ(frame.yScale, c.held ? CalcPlotControl::TraceYScaleLimit : axes.YScale);
        EXPECT_EQ(frame.yZero, axes.YZero);
        QTest::mouseClick(plot->ToolButton(PlotTool::ToOriginal), Qt::LeftButton);
        EXPECT_LT(logic.TraceFrameOf(c.type).yScale, CalcPlotControl::TraceYScaleLimit) << "back to a range of its own";
    }
}

} // namespace
