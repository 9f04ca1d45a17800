// The design page's number boxes as the user types into them: a value is taken with Enter; one
// typed and left without Enter is not taken and stays in its box as typed, until the page writes
// the box. A page changed while a box has the keyboard gives it to the window, not to a box of the
// next page.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/design/TargetPanel.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <iterator>
#include <vector>

namespace {

class DesignBoxesOnPageTest : public LaunchedEqorra {
protected:
    // The AEQ page with its TARGET and AEQ panels open, as the user opens them.
    void OpenPanels()
    {
        ASSERT_NO_FATAL_FAILURE(StartOnTheAeqPage());
        for (int panel : {3, 4})
            QTest::mouseClick(window->PanelImage(2, panel), Qt::LeftButton);
        page = window->findChild<FrmDesignPage*>();
        ASSERT_TRUE(page);
    }
    QLineEdit* Box(const char* name) const { return page->Box(QString::fromLatin1(name)); }

    FrmDesignPage* page = nullptr;
};

TEST_F(DesignBoxesOnPageTest, AValueLeftWithoutEnterIsNotTakenAndStaysAsTyped)
{
    OpenPanels();
    namespace CO = DesignPage::CorrectionOptions;
    namespace CB = DesignPage::CorrectionBands;
    // the box, what is typed over its selection, how the keyboard leaves (Tab, or a click into
    // TextBoost), and the value the design keeps
    const struct {
        const char* box;
        const char* typed;
        bool tab;
        std::function<double()> inUse;
    } cases[] = {
        {"TextTargetLevel", "-6", false, [] { return DesignPage::TargetPanel::Target.Level(); }},
        {"TextTaps", "300", true, [] { return double(CO::Fir.Taps()); }},
        {"TextFreqMinMax(0)", "100", false, [] { return CB::MagnCorrection.MinFrequency(); }},
        {"TextFreqMinMax(1)", "500", true, [] { return CB::MagnCorrection.MaxFrequency(); }},
    };
    std::vector<double> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* box = Box(c.box);
        ASSERT_TRUE(box && box->isVisible());
        kept.push_back(c.inUse());
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        if (c.tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            QTest::mouseClick(Box("TextBoost"), Qt::LeftButton);
        ASSERT_NE(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text().toStdString(), c.typed);
    }
    // A value entered in another box is taken and shown as the page holds it (50 held to 30); the
    // boxes left without Enter still read as typed, and their values are not taken.
    QLineEdit* boost = Box("TextBoost");
    QTest::mouseClick(boost, Qt::LeftButton);
    QTest::keyClick(boost, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(boost, QStringLiteral("50"));
    QTest::keyClick(boost, Qt::Key_Return);
    EXPECT_EQ(boost->text().toStdString(), "30");
    EXPECT_EQ(CO::PanelFace.textBoost.toStdString(), "30");
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].box);
        EXPECT_EQ(Box(cases[k].box)->text().toStdString(), cases[k].typed);
        EXPECT_EQ(cases[k].inUse(), kept[k]);
    }
    // Enter in a box left before takes what it holds.
    QLineEdit* level = Box("TextTargetLevel");
    QTest::mouseClick(level, Qt::LeftButton);
    QTest::keyClick(level, Qt::Key_End);
    QTest::keyClick(level, Qt::Key_Return);
    EXPECT_EQ(DesignPage::TargetPanel::Target.Level(), -6);
    EXPECT_EQ(level->text().toStdString(), "-6");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(DesignBoxesOnPageTest, APageChangedWhileABoxHasTheKeyboardGivesItToTheWindow)
{
    OpenPanels();
    QLineEdit* boost = Box("TextBoost");
    QTest::mouseClick(boost, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), boost);
    for (SetupControl pageButton : {SetupControl::UCBtnSelPage1, SetupControl::UCBtnSelPage3, SetupControl::UCBtnSelPage2}) {
        SCOPED_TRACE(int(pageButton));
        // the click lands on what the button shows at its middle, as the pointer's would
        QWidget* button = window->SetupWidget(pageButton);
        QWidget* under = button->childAt(button->rect().center());
        QTest::mouseClick(under ? under : button, Qt::LeftButton);
        ASSERT_FALSE(boost->isVisible() && pageButton != SetupControl::UCBtnSelPage2);
        const QWidget* focused = QApplication::focusWidget();
        const auto* typedInto = qobject_cast<const QLineEdit*>(focused);
        EXPECT_FALSE(typedInto && typedInto->isVisible())
            << "the keyboard went to " << focused->objectName().toStdString() << " reading "
            << typedInto->text().toStdString();
    }
    EXPECT_FALSE(boost->hasFocus());
}

} // namespace
