// What the user chose stays across a restart of Eqorra: the user makes sessions with the tool
// bar's new-session button, closes the program and opens it again; the AEQ page's session box
// names the session the program went on with, and "Save AEQ in session" stores into that same
// session. The plot view chosen with the tool bar's view buttons is the one the next start shows.
// What cannot be kept for the next start (a full disk under the workspace) is told, and the
// names the user gives show in the menus as they were typed.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/sessions/FrmAEQSaveFile.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UCSelTrace.h"
#include "support/FullDisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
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
        NameInDialog([&] { QTest::mouseClick(window->CaptionWidget(target), Qt::LeftButton); }, name);
    }
    void NameInDialog(const std::function<void()>& open, const QString& name)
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
        open();
        EXPECT_TRUE(typed) << name.toStdString();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }

    // The items of the pop-up menu that clicking w brings up, as the menu shows them (shortcut
    // marks taken out); the menu closed again.
    static QStringList MenuShown(QWidget* w)
    {
        QStringList shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->isVisible())
                        shown << action->iconText();
                menu->close();
            }
        });
        poll.start(20);
        QTest::mouseClick(w, Qt::LeftButton);
        return shown;
    }

    // The workspace folder moved onto a full disk for the object's life, and put back after.
    class FullWorkspace {
    public:
        explicit FullWorkspace(const QString& appFolder) : tmp_(appFolder + QStringLiteral("/AEQ/Tmp"))
        {
            moved_ = QDir().rename(tmp_, tmp_ + QStringLiteral(".kept")) && QFile::link(disk_.filePath("."), tmp_);
            disk_.Fill();
        }
        ~FullWorkspace()
        {
            QFile::remove(tmp_);
            QDir().rename(tmp_ + QStringLiteral(".kept"), tmp_);
        }
        bool Ready() const { return moved_; }

    private:
        QString tmp_;
        FullDisk disk_;
        bool moved_ = false;
    };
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

// Closing with a workspace the disk cannot take loses the settings just changed: the user is
// told so, naming the folder and why.
TEST_F(SessionRestartTest, AWorkspaceTheDiskCannotTakeAtCloseIsTold)
{
    Start();
    SelectPage(2);
    auto* boost = window->findChild<QLineEdit*>(QStringLiteral("TextBoost"));
    ASSERT_TRUE(boost);
    boost->selectAll();
    QTest::keyClicks(boost, QStringLiteral("9"));
    QTest::keyClick(boost, Qt::Key_Return);
    ASSERT_EQ(DesignPage::MainSettings.MaxBoost(), 9);
    {
        FullWorkspace full(control.AppFolder());
        ASSERT_TRUE(full.Ready());
        window->close();
        ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("The workspace in ")
                                                   + QDir::toNativeSeparators(control.AppFolder() + QStringLiteral("/AEQ/Tmp"))))
            << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("The file on disk was not changed.")));
        EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
    }
    LaunchedEqorra::TearDown();
}

// A trace hidden while its list cannot be written is told, and stays hidden when the page is
// left and entered again (the list is not read back from its older file).
TEST_F(SessionRestartTest, ATraceChoiceTheDiskCannotTakeIsToldAndKept)
{
    Start();
    SelectPage(2);
    auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(WizItem::UCPlot1_0));
    ASSERT_TRUE(plot);
    const int type = plot->Logic().ucPlotType();
    const std::vector<TraceListItem>& traces = plot->Logic().TraceModel().TraceList(type);
    const auto shown = std::find_if(traces.begin(), traces.end(), [](const TraceListItem& t) { return t.Visible != 0; });
    ASSERT_NE(shown, traces.end());
    const size_t slot = size_t(shown - traces.begin());
    const auto& rows = plot->TraceSelector()->Selection().face().rows;
    const auto named = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.visible && r.name == shown->Name; });
    ASSERT_NE(named, rows.end());
    const int row = int(named - rows.begin());
    FullWorkspace full(control.AppFolder());
    ASSERT_TRUE(full.Ready());
    QTest::mouseClick(plot->TraceSelector()->CheckArea(row), Qt::LeftButton);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.texts().back().startsWith(QStringLiteral("The workspace in "))) << boxes.texts().back().toStdString();
    ASSERT_EQ(traces[slot].Visible, 0);
    SelectPage(3);
    SelectPage(2);
    EXPECT_EQ(plot->Logic().TraceModel().TraceList(type)[slot].Visible, 0);
    boxes.shown.clear();
    window->close();
}

// Sessions, projects and target curves named with an ampersand read as named in the menus that
// list them: the tool bar's and the LISTEN page's session menus, the project menu and the
// target panel's file menu.
TEST_F(SessionRestartTest, NamesWithAnAmpersandShowAsTypedInEveryMenu)
{
    Start();
    SelectPage(2);
    for (const char* name : {"R & D", "A&B"})
        NameInDialog(CaptionTarget::ImageBtn3, QString::fromLatin1(name));
    NameInDialog(CaptionTarget::ImageBtn6, QStringLiteral("R & D"));
    auto* saveTarget = qobject_cast<UCButton*>(window->SetupWidget(C::UCLabelSaveTarget));
    ASSERT_TRUE(saveTarget);
    NameInDialog([&] { QTest::mouseClick(saveTarget->Overlay(), Qt::LeftButton); }, QStringLiteral("R & D"));

    const auto combo = [&](C c) { return qobject_cast<ComboFieldBase*>(window->SetupWidget(c))->Overlay(); };
    const QStringList sessions{"A&B", "R & D"};
    EXPECT_EQ(MenuShown(combo(C::UCComboLabelSession)), sessions);
    EXPECT_TRUE(MenuShown(combo(C::UCLabelFileList)).contains(QStringLiteral("R & D")));
    EXPECT_EQ(MenuShown(window->CaptionWidget(CaptionTarget::ImageBtn7)), QStringList{"R & D"});
    SelectPage(3);
    EXPECT_EQ(MenuShown(combo(C::UCComboSession)), sessions);
    Close();
}

} // namespace
