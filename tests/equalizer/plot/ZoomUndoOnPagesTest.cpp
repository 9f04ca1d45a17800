// The range boxes and the zoom history of the plots on Eqorra's pages, as the user drives them:
// limits typed into a plot's range box, then the plot's undo and redo buttons. On the design page a
// change made after an undo follows the view it was made from: undo returns to it and redo offers
// nothing the user left. The measurement and listen plots append it behind every view and move on
// by one, so undo and redo still reach every view. The keys that type nothing are the box's own:
// select-all then a value replaces the limit.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "platform/widgets/UCButton.h"

#include <QLineEdit>
#include <QTest>

namespace {

class ZoomUndoOnPagesTest : public LaunchedEqorra {
protected:
    void SelectPage(int page)
    {
        emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl(int(SetupControl::UCBtnSelPage0) + page)))->Click();
    }

    struct PagePlot {
        const char* name;
        int page;
        WizItem plot;
        bool appends;   // a change after undo steps is appended behind the views undone
    };
    static constexpr PagePlot Plots[] = {{"measurement", 1, WizItem::UCPlotMis0, true},
                                         {"design", 2, WizItem::UCPlot1_0, false},
                                         {"listen", 3, WizItem::UCPlotListen1_0, true}};
};

TEST_F(ZoomUndoOnPagesTest, AChangeAfterUndoIsDroppedOrAppendedByThePlot)
{
    Start();
    // the maximum typed (a number, one any plot type takes as typed), "u" the undo button, "r"
    // the redo button; then the maximum the box reads where the views undone are dropped, and
    // where the change is appended behind them
    const struct {
        const char* step;
        const char* dropped;
        const char* appended;
    } script[] = {{"90", "90", "90"}, {"80", "80", "80"}, {"70", "70", "70"}, {"u", "80", "80"},
                  {"60", "60", "60"}, {"50", "50", "50"}, {"u", "60", "70"}, {"u", "80", "80"},
                  {"r", "60", "70"},  {"r", "50", "60"},  {"r", "50", "50"}, {"r", "50", "50"}};
    for (const PagePlot& p : Plots) {
        SCOPED_TRACE(p.name);
        SelectPage(p.page);
        auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(p.plot));
        ASSERT_TRUE(plot);
        ASSERT_TRUE(plot->isVisible());
        QLineEdit* box = plot->RangeBox(1);
        ASSERT_TRUE(box->isVisible());
        for (const auto& s : script) {
            const QString step = QString::fromLatin1(s.step);
            if (step == "u" || step == "r") {
                QTest::mouseClick(plot->ToolButton(step == "u" ? PlotTool::Undo : PlotTool::Redo), Qt::LeftButton);
            } else {
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, step);
                QTest::keyClick(box, Qt::Key_Return);
            }
            EXPECT_EQ(box->text(), QString::fromLatin1(p.appends ? s.appended : s.dropped)) << "after " << s.step;
        }
    }
}

TEST_F(ZoomUndoOnPagesTest, SelectAllThenAValueReplacesTheLimit)
{
    Start();
    for (const PagePlot& p : Plots) {
        SCOPED_TRACE(p.name);
        SelectPage(p.page);
        auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(p.plot));
        ASSERT_TRUE(plot);
        QLineEdit* box = plot->RangeBox(1);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("60"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QStringLiteral("60"));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
        boxes.shown.clear();
    }
}

} // namespace
