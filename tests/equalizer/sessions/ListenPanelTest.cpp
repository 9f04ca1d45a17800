// The LISTEN panel in the program's window at its first size: a correction stored to the
// amplifier with the panel's STORE button (through the bridge to the emulated amplifier) opens
// the panel's verification section, and its VERIFY and SHOW buttons stand inside the panel as
// the window shows it.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <cmath>

namespace {

using C = SetupControl;
namespace LP = ListenPage;

class ListenPanelTest : public LaunchedEqorra {
protected:
    void Click(C control) { emit qobject_cast<UCButton*>(window->SetupWidget(control))->Click(); }

    // Where the user sees widget: its rectangle in the window, cut to every container's.
    QRect SeenRect(QWidget* widget) const
    {
        QRect seen(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        for (QWidget* p = widget->parentWidget(); p && p != window.get(); p = p->parentWidget())
            seen &= QRect(p->mapTo(window.get(), QPoint(0, 0)), p->size());
        return seen;
    }

    // A room's response, taken into the design page as an import would; the engine's design.
    void DesignForARoom()
    {
        std::vector<double> f, db, deg;
        for (int i = 0; i <= 2048; ++i) {
            const double hz = 24000.0 * i / 2048;
            f.push_back(hz);
            db.push_back(6 * std::exp(-std::pow(std::log2(std::max(hz, 1.0) / 80), 2)));
            deg.push_back(0);
        }
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", f, db, deg));
        ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
        QDeadlineTimer deadline(30000);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while ((DesignEngine::Engine().Busy() || MeasureResults::UpdatePending()) && !deadline.hasExpired());
        ASSERT_FALSE(DesignEngine::Engine().Busy());
    }
};

TEST_F(ListenPanelTest, StoringOpensTheVerificationWithItsButtonsInView)
{
    Start();
    ASSERT_EQ(window->size(), QSize(1400, 860));
    DesignForARoom();
    // a second entry beside the automatic one the page stores on entry
    ASSERT_TRUE(QDir().mkpath(ModAEQSession::SessionsFolder() + QStringLiteral("/Session1")));
    ASSERT_TRUE(ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Session1"), QStringLiteral("Sofa"))));
    Click(C::UCBtnSelPage3);
    ASSERT_EQ(LP::Rows.size(), 2u);
    QWidget* verify = window->SetupWidget(C::UCBtnAsio2);
    QWidget* show = window->SetupWidget(C::UCBtnAsio3);
    EXPECT_FALSE(verify->isVisible());

    WarningDialog::WarningDontAsk = 1;   // the send's warning: "don't ask again" was chosen before
    ASSERT_TRUE(LP::PageFace.sessionButtonEnabled[4]);
    Click(C::UCBtnSession4);
    ASSERT_TRUE(LP::ListenSelection.inAmplifier) << boxes.texts().join(" | ").toStdString();
    for (QWidget* button : {verify, show}) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_EQ(SeenRect(button).size(), button->size()) << button->objectName().toStdString();
    }
    // the panel the window shows is the panel the page laid out
    EXPECT_EQ(window->Item(WizItem::FrameParamListen1)->height(),
              Twips::ToPixels(Geometry()[WizItem::FrameParamListen1].height));
}

} // namespace
