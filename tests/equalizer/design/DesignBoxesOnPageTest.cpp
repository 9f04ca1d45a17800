// The design page's number boxes as the user types into them: a value is taken with Enter; one
// typed and left without Enter is not taken, and the box shows the value in use again, so the box
// never reads a limit the design does not follow. A page changed while a box has the keyboard
// gives it to the window, not to a box of the next page.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/FrmDesignPage.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class DesignBoxesOnPageTest : public LaunchedEqorra {
protected:
    // The AEQ page with its TARGET and AEQ panels open, as the user opens them.
    void OpenPanels()
    {
        Start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl::UCBtnSelPage2))->Click();
        for (int panel : {3, 4})
            QTest::mouseClick(window->PanelImage(2, panel), Qt::LeftButton);
        page = window->findChild<FrmDesignPage*>();
        ASSERT_TRUE(page);
    }
    QLineEdit* Box(const char* name) const { return page->Box(QString::fromLatin1(name)); }

    FrmDesignPage* page = nullptr;
};

TEST_F(DesignBoxesOnPageTest, AValueLeftWithoutEnterIsNotTakenAndTheBoxShowsTheOneInUse)
{
    OpenPanels();
    // the box, what is typed over its selection, whether Enter follows, how the keyboard leaves
    // (a click into another box or Tab), and what the box then reads (empty: what it read before)
    const struct {
        const char* box;
        const char* typed;
        bool enter;
        bool tab;
        const char* shown;
    } cases[] = {
        {"TextTargetLevel", "-6", false, false, ""}, {"TextBoost", "12", false, false, ""},
        {"TextTaps", "300", false, true, ""},         {"TextFreqMinMax(0)", "100", false, false, ""},
        {"TextFreqMinMax(1)", "500", false, true, ""}, {"TextBoost", "12", true, false, "12"},
        {"TextTargetLevel", "-6", true, true, "-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed + (c.enter ? " Enter" : ""));
        QLineEdit* box = Box(c.box);
        ASSERT_TRUE(box && box->isVisible());
        QLineEdit* other = Box(std::string(c.box) == "TextBoost" ? "TextTargetLevel" : "TextBoost");
        const QString before = box->text();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        if (c.enter)
            QTest::keyClick(box, Qt::Key_Return);
        if (c.tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            QTest::mouseClick(other, Qt::LeftButton);
        ASSERT_NE(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text().toStdString(), *c.shown ? std::string(c.shown) : before.toStdString());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }
    // what the boxes read is what the design uses
    EXPECT_EQ(DesignPage::CorrectionOptions::PanelFace.textBoost.toStdString(), "12");
    EXPECT_EQ(Box("TextTaps")->text().toStdString(), DesignPage::CorrectionOptions::PanelFace.textTaps.toStdString());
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
