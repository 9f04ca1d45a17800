// The main window itself: its load from a snapshot, the page buttons, the layout shown at two
// window sizes, the channel captions, the warning dialog and the close.
#include "support/TestPaths.h"
#include "EqorraFixture.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/FrmWarning.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WindowLifecycle.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCVerticalPic.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Each test works on the window that EqorraWindowFixture provides, but much of what it checks lies
// outside the window, in PageSelection, PlotView, WarningDialog, WindowLifecycle and BridgeLink.
// The two helpers turn a page number into its button and a layout item into the pixel rectangle it
// should fill.
class WindowTest : public EqorraWindowFixture {
protected:
    // Adds k to the value of UCBtnSelPage0, so the page buttons must stay consecutive in
    // SetupControl. The cast gives null for a widget of another class, and the callers use the
    // result unchecked.
    UCButton* PageButton(int k) const
    {
        return qobject_cast<UCButton*>(window->SetupWidget(SetupControl(int(SetupControl::UCBtnSelPage0) + k)));
    }
    // Geometry() is read anew on each call, so a call after a resize compares with the layout of
    // that moment. The box is in twips and is converted to pixels.
    QRect Expected(WizItem item) const
    {
        const WizBox& b = Geometry()[item];
        return Twips::Rect(b.left, b.top, b.width, b.height);
    }
};

TEST_F(WindowTest, LoadOpensTheInfoPageWithTitleTextsAndButtons)
{
    EXPECT_EQ(window->windowTitle(), "AEQ: AMP1 - IP:192.168.0.100 - CH-2");
    EXPECT_EQ(PageSelection::CurrentPage, 0);
    EXPECT_TRUE(window->Item(WizItem::FramePages0)->isVisible());
    EXPECT_FALSE(window->Item(WizItem::FramePages2)->isVisible());
    EXPECT_EQ(PageButton(0)->myStatus, 1);
    EXPECT_EQ(PageButton(0)->CaptionText(), "INFO");
    EXPECT_EQ(PageButton(3)->CaptionText(), "LISTEN");     // replaced by the page selection
    EXPECT_EQ(qobject_cast<QLabel*>(window->CaptionWidget(CaptionTarget::LabelTitle))->text(), "Welcome to Tunora Wizard");
    EXPECT_EQ(window->CaptionWidget(CaptionTarget::ImageBtn2)->toolTip(), "Upload AEQ");
    auto* channel = qobject_cast<UCComboLabel*>(window->SetupWidget(SetupControl::UCComboLabelChannel));
    EXPECT_EQ(channel->CaptionText(), "Out CH-2");
    EXPECT_EQ(WindowLifecycle::MouseTimerInterval(), 1500);
}

TEST_F(WindowTest, PagesAndPlotsAreLaidOutAtTwoSizes)
{
    emit PageButton(2)->Click();
    EXPECT_EQ(PageSelection::CurrentPage, 2);
    EXPECT_EQ(PageButton(2)->myStatus, 1);
    EXPECT_TRUE(window->Item(WizItem::FramePages2)->isVisible());
    for (QSize size : {QSize(1400, 860), QSize(1920, 1080)}) {
        window->resize(size);
        // Pending events are run first, so that the geometry read below is that of the new size.
        QCoreApplication::processEvents();
        const QWidget* plot = window->Item(WizItem::UCPlot1_0);
        const QWidget* page = window->Item(WizItem::FramePages2);
        EXPECT_EQ(plot->geometry(), Expected(WizItem::UCPlot1_0)) << size.width();
        EXPECT_EQ(page->geometry(), Expected(WizItem::FramePages2)) << size.width();
        // three plots stacked to the right of the page panel, down to near the window's foot
        EXPECT_GT(plot->x(), page->x() + page->width() - 1);
        const QWidget* last = window->Item(WizItem::UCPlot1_2);
        EXPECT_TRUE(last->isVisible());
        // Together with the next check this keeps the last plot's bottom within 80 pixels of the
        // window's foot: 781 to 860 at a height of 860, 1001 to 1080 at 1080.
        EXPECT_LE(last->geometry().bottom(), size.height()) << size.width();
        EXPECT_GT(last->geometry().bottom(), size.height() - 80) << size.width();
        // The right edge may stop at most 30 pixels short of the window's width, so 1370 to 1400
        // in the narrower window.
        EXPECT_GE(plot->geometry().right(), size.width() - 30) << size.width();
        EXPECT_LE(plot->geometry().right(), size.width()) << size.width();
    }
    emit window->PlotViewButton(0)->clicked();
    EXPECT_EQ(PlotView::PlotViewMode, 0);
    EXPECT_FALSE(window->Item(WizItem::UCPlot1_1)->isVisible());
    // Page 3 shows a plot of its own in place of page 2's, checked here at 1920 by 1080, the size
    // the loop left.
    emit PageButton(3)->Click();
    EXPECT_TRUE(window->Item(WizItem::UCPlotListen1_0)->isVisible());
    EXPECT_FALSE(window->Item(WizItem::UCPlot1_0)->isVisible());
    EXPECT_EQ(window->Item(WizItem::UCPlotListen1_0)->geometry(), Expected(WizItem::UCPlotListen1_0));
}

// The pages' title strips carry texts of their own (some shorter than their panels' captions),
// not selected, stacked edge to edge; the panels keep their captions.
TEST_F(WindowTest, TitleStripsCarryTheirOwnTextsAndStandEdgeToEdge)
{
    const struct {
        int page;
        QStringList texts;
    } pages[] = {
        {2, {"DEVICE", "IR WINDOW", "SMOOTH", "TARGET", "AEQ", "POST EQ"}},
        {1, {"ASIO CARD", "MEASURE", "IMPORT IR"}},
        {3, {"ASIO CARD", "LISTEN"}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        for (int i = 0; i < p.texts.size(); ++i) {
            // A text's index in the table is also its strip's index, counted from the top.
            const UCVerticalPic* strip = window->Strip(p.page, i);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->StripText(), p.texts[i]);
            EXPECT_FALSE(strip->StripSelected());
            // QRect::bottom() is the last row inside the strip, hence the + 1: a strip at 0 with
            // height 30 has its bottom at 29, and the next must start at 30.
            const int top = i == 0 ? 0 : window->Strip(p.page, i - 1)->geometry().bottom() + 1;
            EXPECT_EQ(strip->y(), top) << i;
        }
    }
    // The panel is reached as the parent of its image; its caption reads SMOOTHING where the strip
    // for the same index reads SMOOTH.
    const auto captions = window->PanelImage(2, 2)->parentWidget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const QLabel* l) { return l->text() == "SMOOTHING"; }));
    // a strip clicked is drawn selected with its own text still
    emit PageButton(2)->Click();
    QTest::mouseClick(window->Strip(2, 2), Qt::LeftButton);
    EXPECT_TRUE(window->Strip(2, 2)->StripSelected());
    EXPECT_EQ(window->Strip(2, 2)->StripText(), "SMOOTH");
}

TEST_F(WindowTest, WarningDialogAnswersAndRemembersItsChoice)
{
    // Starts from No, so that the Yes checked at the end can only come from the button.
    WarningDialog::WarningAnswer = WarningDialog::No;
    FrmWarning dialog;
    EXPECT_EQ(dialog.Button(0)->text(), "YES");
    EXPECT_EQ(dialog.Line(0)->text(), "The output channel is set as XOVER-FIR.");
    // Clicking the text line ticks the box as well, and the choice is stored at once, before any
    // answer is given.
    emit static_cast<ClickLabel*>(dialog.Line(2))->clicked();
    EXPECT_TRUE(dialog.CheckBox()->isChecked());
    EXPECT_EQ(WarningDialog::WarningDontAsk, 1);
    emit dialog.Button(0)->clicked();
    EXPECT_EQ(WarningDialog::WarningAnswer, WarningDialog::Yes);
}

TEST_F(WindowTest, CloseSavesNothingAskedAndReleasesTheBridge)
{
    // The spy counts only signals sent after it is made, so it must come before the close.
    QSignalSpy ended(window.get(), &FrmWizTunora::Ended);
    window->close();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(BridgeLink::Client(), nullptr);
    // The interval is 1500 after loading, so 0 shows that the close stopped the timer.
    EXPECT_EQ(WindowLifecycle::MouseTimerInterval(), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
