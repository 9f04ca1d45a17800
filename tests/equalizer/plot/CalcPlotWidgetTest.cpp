// The calculation plot as a widget: shown traces drawn in their colours with the front trace
// last and the others dimmed, hidden ones not at all, new data repainting the traces but not
// the grid, a marker dragged with the mouse repainting nothing cached, and the range boxes.
#include "equalizer/app/ModMain.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/widgets/Twips.h"
#include "support/FakeRepeatClock.h"
#include "support/TempAppFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A flat curve at level dB over the whole frequency range.
CalcPlotCurve Flat(double level)
{
    auto log = std::make_shared<std::vector<double>>();
    for (int i = 0; i <= 100; ++i)
        log->push_back(1 + i * 0.034);
    return CalcPlotCurve{log, nullptr, std::vector<double>(log->size(), level), {}};
}

struct WidgetEvents : PlotEventSink {
    std::vector<int> seen;
    void OnPlotEvent(int, const PlotEventArgs& a) override { seen.push_back(int(a.event)); }
};

class CalcPlotWidget : public ::testing::Test {
protected:
    TempAppFolder folder;   // whose workspace holds the plot's trace files
    FakeRepeatClock clock;
    std::unique_ptr<UCPlotCalcolate> plot;
    void SetUp() override
    {
        ModMain::SetAppRoot(folder.path());
        ModAEQPlotCalcolate::InitTraceTables();
        ModAEQTabGrid::DimensionTables();
        plot = std::make_unique<UCPlotCalcolate>(nullptr, DesignPlot::Rules(), clock.MakeTimer());
        plot->resize(900, 330);
        plot->InitCurve(PlotTraceModel::DesignCounts);
        plot->InitPlot(0, 1, true);
    }
    QPoint PicPoint(double x, double y) const
    {
        return plot->Layout().pic.topLeft() + QPoint(int(std::lround(x)), int(std::lround(y)));
    }
};

TEST_F(CalcPlotWidget, FrontTraceInItsColourOthersDimmedHiddenOnesNotAtAll)
{
    CalcPlotTraces traces;
    traces.curves[1][3] = Flat(0);     // IR-CS, rank 1
    traces.curves[1][9] = Flat(0);     // IR-CS Equalized, rank 0: in front
    traces.curves[1][1] = Flat(6);     // IR-C, rank 3
    traces.curves[1][5] = Flat(-6);    // AEQ, rank 5
    plot->TraceModel().TraceList(1)[1].Visible = 0;
    plot->SetTraces(traces);
    plot->AddHandedCurves();
    const QImage image = plot->Snapshot();
    const CalcPlotAxes& axes = plot->Logic().Mapping();
    const QRect pic = plot->Layout().pic;
    const auto& columns = axes.columns;
    const int x = pic.left() + int((columns[16] + columns[17]) / 2);   // between 900 Hz and 1 kHz
    const auto at = [&](const QImage& im, double value) { return QColor(im.pixel(x, int(std::lround(pic.top() + axes.Row(value))))); };
    const auto colour = [&](int slot) { return plot->TraceModel().TraceList(1)[size_t(slot)].Color; };
    EXPECT_EQ(at(image, 0), Twips::Bgr(colour(9)));
    EXPECT_EQ(at(image, -6), Twips::Bgr(CalcPlotControl::DimColor(colour(5))));
    EXPECT_EQ(at(image, 6).rgb() & 0xFFFFFF, 0u);

    const int backdrops = plot->BackdropPaints();
    plot->TraceModel().TraceList(1)[1].Visible = -1;
    plot->SetTraces(traces);
    EXPECT_EQ(at(plot->Snapshot(), 6), Twips::Bgr(CalcPlotControl::DimColor(colour(1))));
    EXPECT_EQ(plot->BackdropPaints(), backdrops);   // new data: the traces again, the grid kept
}

TEST_F(CalcPlotWidget, MarkerDraggedWithTheMouseRepaintsNothingCached)
{
    ModAEQTabGrid::EqTargetTable.rows[0] = {"1000", "1", "0", -1, -1, -1};
    ModAEQTabGrid::EqTargetTable.LastUsedRow = 0;
    DesignPage::TargetPanel::TargetPeqPoints[0].SetFrequency(1000);
    DesignPage::TargetPanel::TargetPeqPoints[0].SetGain(0);
    WidgetEvents events;
    plot->Logic().SetSink(&events);
    plot->Logic().setUcShowCursor(true);
    plot->Snapshot();
    const int backdrops = plot->BackdropPaints(), traces = plot->TracePaints();
    const PlotMark& m = plot->Logic().LabelTarget[0];
    ASSERT_TRUE(m.Visible);
    const QPoint centre = PicPoint(m.Left + 4, m.Top + 4);
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(40, -30)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot.get(), &move);
    clock.Advance(CalcPlotControl::DragDelayMs);
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, centre + QPoint(40, -30));
    EXPECT_EQ(events.seen, (std::vector<int>{3, 2, 14}));
    EXPECT_NEAR(PicPoint(m.Left + 4, 0).x(), centre.x() + 40, 1);
    plot->Snapshot();
    EXPECT_EQ(plot->BackdropPaints(), backdrops);
    EXPECT_EQ(plot->TracePaints(), traces);
}

TEST_F(CalcPlotWidget, RangeBoxTakesTheEntryOnEnter)
{
    QLineEdit* box = plot->RangeBox(1);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12,5"));
    EXPECT_EQ(box->text(), QStringLiteral("12.5"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(PlotRanges::RangeMod[0].YMax, 12.5);
    EXPECT_EQ(box->text(), QStringLiteral("12.5"));
}

// The phase plot's fixed axis: its range reads in greyed frames in the boxes' place, which go
// again with the boxes back on another plot type.
TEST_F(CalcPlotWidget, FixedPhaseAxisReadsItsRangeInGreyedFrames)
{
    plot->show();
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(plot.get()); };
    plot->MenuPlotType(2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(shown(plot->RangeBox(i))) << i;
        EXPECT_TRUE(shown(plot->RangeFrame(i))) << i;
        EXPECT_FALSE(plot->RangeFrame(i)->isEnabled()) << i;
        EXPECT_EQ(plot->RangeFrame(i)->geometry(), plot->RangeBox(i)->geometry()) << i;
    }
    EXPECT_EQ(plot->RangeFrame(0)->text(), QStringLiteral("-180"));
    EXPECT_EQ(plot->RangeFrame(1)->text(), QStringLiteral("180"));
    plot->MenuPlotType(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(shown(plot->RangeBox(i))) << i;
        EXPECT_FALSE(shown(plot->RangeFrame(i))) << i;
    }
}

} // namespace
