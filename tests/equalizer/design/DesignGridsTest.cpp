// The design page's grids and the marks they put on the plots, as the user works them with the
// mouse: ADD shows the new row at once; a marker, handle or line let go on a design plot gives the
// keyboard to the first cell of its grid's row (EQ-target and post-EQ points, target segment
// handles, the smoothing lines), wherever in the grid it was before.
#include "equalizer/design/DesignWindowFixture.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/GridTab.h"
#include "platform/widgets/UCSelTrace.h"
#include "support/ResponseFiles.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

namespace DP = DesignPage;

class DesignGridsTest : public DesignPageWindowTest {
protected:
    void SetUp() override
    {
        DesignPageWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (int panel : {2, 3, 5})
            PageSelection::PanelImageClicked(2, panel);
        Load(AeqSignal::ImpulseToSpectrum(SmallRoomSamples()));
    }
    // Clicks the grid's ADD as the pointer would: on what the grid shows at the button's middle.
    // The new row's index.
    int ClickAdd(DP::Grid which)
    {
        GridTab* grid = page->Grid(which);
        const int row = DP::GridLastRow(Item(which)) + 1;
        const QPoint add = grid->ButtonRect(0).center();
        QWidget* under = grid->childAt(add) ? grid->childAt(add) : grid;
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid, add));
        return row;
    }
    // Types a row's three cells as the user does, each with Enter, after ADD.
    void AddRow(DP::Grid which, const QStringList& cells)
    {
        GridTab* grid = page->Grid(which);
        ASSERT_TRUE(grid && grid->isVisible());
        const int row = ClickAdd(which);
        for (int column = 0; column < 3; ++column) {
            QLineEdit* cell = grid->Cell(row, column);
            ASSERT_TRUE(cell && cell->isVisible()) << column;
            QTest::mouseClick(cell, Qt::LeftButton);
            cell->selectAll();
            QTest::keyClicks(cell, cells[column]);
            QTest::keyClick(cell, Qt::Key_Return);
        }
    }
    static WizItem Item(DP::Grid which)
    {
        switch (which) {
        case DP::Grid::TargetSeg: return WizItem::GridTargetSeg;
        case DP::Grid::EQTarget: return WizItem::GridEQTarget;
        case DP::Grid::EQpostTarget: return WizItem::GridEQpostTarget;
        case DP::Grid::SmoothPhase: return WizItem::GridSmoothPhase;
        case DP::Grid::AEQMagn: return WizItem::GridAEQMagn;
        case DP::Grid::AEQPhase: return WizItem::GridAEQPhase;
        default: return WizItem::GridSmoothMagn;
        }
    }
    // Presses the mark at its middle (a line at half the picture's height), moves it a little and
    // lets it go.
    void Drag(UCPlotCalcolate* plot, const PlotMark& mark, bool line)
    {
        const QRect pic = plot->Layout().pic;
        const double x = mark.Left + (line ? CalcPlotControl::LineHalfWidth : CalcPlotControl::MarkerHalfSize);
        const double y = line ? pic.height() / 2.0 : mark.Top + CalcPlotControl::MarkerHalfSize;
        const QPoint from = pic.topLeft() + QPoint(int(std::lround(x)), int(std::lround(y)));
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(6, 0)), QPointF(), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::qWait(CalcPlotControl::DragDelayMs * 3);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, from + QPoint(6, 0));
    }
};

TEST_F(DesignGridsTest, LettingGoOfAMarkerGivesItsGridRowTheKeyboard)
{
    const int before = results;
    AddRow(DP::Grid::EQTarget, {"1000", "3", "1"});
    AddRow(DP::Grid::EQTarget, {"3000", "-3", "1"});
    AddRow(DP::Grid::EQpostTarget, {"4000", "-2", "1"});
    AddRow(DP::Grid::TargetSeg, {"200", "2000", "-1"});
    ASSERT_TRUE(Await(before));
    UCPlotCalcolate* plot = page->Plot(1);
    ASSERT_EQ(plot->Logic().ucPlotType(), 1);
    // the points are drawn on their traces: the user ticks them in the plot's trace list
    UCSelTrace* traces = plot->TraceSelector();
    for (const char* name : {"Target", "PostEQ"}) {
        const auto& rows = traces->Selection().face().rows;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.visible && r.name == name; });
        ASSERT_NE(row, rows.end()) << name;
        ASSERT_FALSE(row->checked) << name;
        QTest::mouseClick(traces->CheckArea(int(row - rows.begin())), Qt::LeftButton);
        ASSERT_TRUE(row->checked) << name;
    }
    // the grid, the cell clicked (which shows the marks of its grid), the mark let go, its row
    const struct {
        const char* what;
        DP::Grid grid;
        int clickedRow, clickedColumn;
        std::function<const PlotMark&()> mark;
        bool line;
        int row;
    } cases[] = {
        {"EQ-target point", DP::Grid::EQTarget, 0, 2, [plot]() -> const PlotMark& { return plot->Logic().LabelTarget[1]; }, false, 1},
        {"post-EQ point", DP::Grid::EQpostTarget, 0, 2, [plot]() -> const PlotMark& { return plot->Logic().LabelTargetPost[0]; }, false, 0},
        {"segment handle", DP::Grid::TargetSeg, 0, 2, [plot]() -> const PlotMark& { return plot->Logic().LabelSeg[1]; }, false, 0},
        {"smoothing line", DP::Grid::SmoothMagn, 0, 1, [plot]() -> const PlotMark& { return plot->Logic().UCLabelSmooth[1]; }, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* clicked = page->Grid(c.grid)->Cell(c.clickedRow, c.clickedColumn);
        QTest::mouseClick(clicked, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), clicked);
        plot->Logic().RedrawPlot();
        ASSERT_TRUE(c.mark().Visible);
        Drag(plot, c.mark(), c.line);
        EXPECT_EQ(QApplication::focusWidget(), page->Grid(c.grid)->Cell(c.row, 0));
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

// ADD shows the new row at once, inside the grid, on every grid of the page that has the button.
TEST_F(DesignGridsTest, AddShowsTheNewRowAtOnce)
{
    for (DP::Grid which : {DP::Grid::TargetSeg, DP::Grid::EQTarget, DP::Grid::EQpostTarget, DP::Grid::SmoothMagn,
                           DP::Grid::SmoothPhase, DP::Grid::AEQMagn, DP::Grid::AEQPhase}) {
        SCOPED_TRACE(int(which));
        GridTab* grid = page->Grid(which);
        ASSERT_TRUE(grid && grid->isVisible());
        for (int added = 0; added < 2; ++added) {
            const int row = ClickAdd(which);
            QLineEdit* cell = grid->Cell(row, 0);
            ASSERT_TRUE(cell && cell->isVisible()) << row;
            EXPECT_TRUE(grid->rect().contains(QRect(cell->mapTo(grid, QPoint(0, 0)), cell->size()))) << row;
        }
    }
}

} // namespace
