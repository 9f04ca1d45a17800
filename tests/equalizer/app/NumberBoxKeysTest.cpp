// Eqorra's number boxes as the user types into them: every key goes through the box's key filter
// before it reaches the box. Letters and other signs never get in, a "." or "," becomes the
// locale's separator and is taken once, and a "-" only where the box takes signed values, typed
// first and once; Enter then takes the text as it stands.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/sessions/ListenPage.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class NumberBoxKeysTest : public LaunchedEqorra {};

TEST_F(NumberBoxKeysTest, EveryKeyGoesThroughTheBoxFilter)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheAeqPage());   // the boxes all stand on the AEQ page
    // the panel the box stands in, the keys typed over its whole text, what the box then reads,
    // and (when given) what it reads once Enter has taken it
    const struct {
        int panel;
        const char* box;
        const char* typed;
        const char* shown;
        const char* entered;
    } cases[] = {
        {3, "TextTargetLevel", "-6,5-.2x", "-6.52", "-6.5"},
        {3, "TextTargetLevel", "6-", "6", nullptr},
        {4, "TextBoost", "-6", "6", "6"},
        {4, "TextBoost", "1a.5 ", "15", nullptr},
        {4, "TextFreqMinMax(0)", "1,5-0k", "150", nullptr},
        {4, "TextTaps", "3.0x0", "300", nullptr},
        {4, "TextLatency", "-2,5.1", "2.51", nullptr},
        {4, "TextnFilterIIR", "-4a", "4", nullptr},
        {1, "TextIrCutWin(0)", "-7,5-a", "-7.5", nullptr},
        {1, "TextIrCutWin(1)", "2-0.5", "20.5", nullptr},
        {1, "TextTaper", "-3.5a", "35", "35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        if (!box->isVisible())
            QTest::mouseClick(window->PanelImage(2, c.panel), Qt::LeftButton);
        // the IIR options show once the correction has IIR bands: the user picks FIR+IIR
        for (ClickLabel* type : window->findChildren<ClickLabel*>())
            if (!box->isVisible() && type->text() == "FIR+IIR" && type->isVisible())
                QTest::mouseClick(type, Qt::LeftButton);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().toStdString(), c.shown);
        if (c.entered) {
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(box->text().toStdString(), c.entered);
        }
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(DesignPage::CorrectionOptions::PanelFace.textBoost.toStdString(), "6");
}

// The window closed while a box of a page holds the focus (the IR window's taper box on the AEQ
// page, typed into, not entered): taking the controls down moves the focus, and its focus-out
// must reach no page, since a page calls into the window, by then no longer whole. So when the
// box goes, no page is there.
TEST_F(NumberBoxKeysTest, ClosingWithAPageBoxFocusedReachesNoPage)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheAeqPage());
    auto* taper = window->findChild<QLineEdit*>(QStringLiteral("TextTaper"));
    ASSERT_TRUE(taper);
    if (!taper->isVisible())
        QTest::mouseClick(window->PanelImage(2, 1), Qt::LeftButton);
    ASSERT_TRUE(taper->isVisible());
    QTest::mouseClick(taper, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), taper);
    QTest::keyClicks(taper, QStringLiteral("7"));
    ASSERT_TRUE(MeasurePageSlot && ListenPage::Window && DesignPage::Window);
    bool pagesGone = false, boxGone = false;
    QObject::connect(taper, &QObject::destroyed, [&] {
        boxGone = true;
        pagesGone = !MeasurePageSlot && !ListenPage::Window && !DesignPage::Window;
    });
    window.reset();
    ASSERT_TRUE(boxGone);
    EXPECT_TRUE(pagesGone);
}

} // namespace
