// What the user chose stays across a restart of Eqorra: the user makes sessions with the tool
// bar's new-session button, closes the program and opens it again; the AEQ page's session box
// names the session the program went on with, and "Save AEQ in session" stores into that same
// session. The plot view chosen with the tool bar's view buttons is the one the next start shows.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/sessions/FrmAEQSaveFile.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

using C = SetupControl;

class SessionRestartTest : public LaunchedEqorra {
protected:
    // Closes the window as the user does; what its start-up made goes with it.
    void Close()
    {
        window->close();
        LaunchedEqorra::TearDown();
    }

    void SelectPage(int page)
    {
        emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl(int(C::UCBtnSelPage0) + page)))->Click();
    }

    QString SessionBox() const
    {
        return qobject_cast<ComboFieldBase*>(window->SetupWidget(C::UCComboLabelSession))->CaptionText();
    }

    // Clicks tool-bar button target, types name into the name dialog it opens and presses Enter.
    void NameInDialog(CaptionTarget target, const QString& name)
    {
        bool typed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<FrmAEQSaveFile*>(QApplication::activeModalWidget()); dialog && !typed) {
                typed = true;
                dialog->NameField()->selectAll();
                QTest::keyClicks(dialog->NameField(), name);
                QTest::keyClick(dialog->NameField(), Qt::Key_Return);
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        poll.start(20);
        QTest::mouseClick(window->CaptionWidget(target), Qt::LeftButton);
        EXPECT_TRUE(typed) << name.toStdString();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }
};

TEST_F(SessionRestartTest, TheSessionOfTheLastRunIsShownAndStoredInto)
{
    Start();
    SelectPage(2);
    for (const char* name : {"A", "B", "C"})
        NameInDialog(CaptionTarget::ImageBtn3, QString::fromLatin1(name));
    EXPECT_EQ(SessionBox(), "C");
    Close();

    Start();
    SelectPage(2);
    EXPECT_EQ(SessionBox(), "C");
    NameInDialog(CaptionTarget::ImageBtn1, QStringLiteral("Sofa"));
    EXPECT_TRUE(QFile::exists(ModAEQSession::EntryPath(QStringLiteral("C"), QStringLiteral("Sofa")) + ".aeq"));
    EXPECT_FALSE(QFile::exists(ModAEQSession::EntryPath(QStringLiteral("A"), QStringLiteral("Sofa")) + ".aeq"));
}

TEST_F(SessionRestartTest, ThePlotViewChosenIsTheOneTheNextStartShows)
{
    Start();
    SelectPage(2);
    QTest::mouseClick(window->CaptionWidget(CaptionTarget::ImagePlotView0), Qt::LeftButton);
    ASSERT_FALSE(window->Item(WizItem::UCPlot1_1)->isVisible());
    Close();

    Start();
    SelectPage(2);
    EXPECT_EQ(PlotView::PlotViewMode, 0);
    EXPECT_TRUE(window->Item(WizItem::UCPlot1_0)->isVisible());
    EXPECT_FALSE(window->Item(WizItem::UCPlot1_1)->isVisible());
    EXPECT_FALSE(window->Item(WizItem::UCPlot1_2)->isVisible());
}

} // namespace
