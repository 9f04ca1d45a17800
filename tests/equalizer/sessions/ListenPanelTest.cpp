// The LISTEN panel in the program's window at its first size: a correction stored to the
// amplifier with the panel's STORE button (through the bridge to the emulated amplifier) opens
// the panel's verification section, and its VERIFY and SHOW buttons stand inside the panel as
// the window shows it. A correction sent after another, IIR or FIR, leaves none of the earlier
// one's bands live in the amplifier, and the send buttons wait, disabled, while the engine works.
#include "equalizer/app/ControlOnThread.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqEngine.h"
#include "amp/ParamBlockLayout.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/GridTabFile.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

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

    // A real click on a button: on its click area, which a disabled button keeps from the click.
    void Press(QWidget* button)
    {
        auto* area = qobject_cast<ClickArea*>(button) ? qobject_cast<ClickArea*>(button) : button->findChild<ClickArea*>();
        ASSERT_TRUE(area);
        QTest::mouseClick(area, Qt::LeftButton);
    }

    // A click on the name of entry in the LISTEN page's file list.
    void ChooseEntry(const QString& entry)
    {
        auto* grid = qobject_cast<GridTabFile*>(window->Item(WizItem::GridTabSession));
        ASSERT_TRUE(grid);
        const auto row = std::find_if(LP::Rows.begin(), LP::Rows.end(), [&](const LP::FileRow& r) { return r.name == entry; });
        ASSERT_NE(row, LP::Rows.end()) << entry.toStdString();
        QTest::mouseClick(grid->NameArea(int(row - LP::Rows.begin())), Qt::LeftButton);
        ASSERT_EQ(LP::ListenSelection.entry, entry);
    }

    // Band b of output 2 as the amplifier holds it: type, frequency high, low, Q code, gain byte.
    QByteArray AmplifierBand(int b)
    {
        QByteArray band;
        for (ParamField f : {ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh, ParamField::OutputPeqFreqLow,
                             ParamField::OutputPeqQ, ParamField::OutputPeqGain})
            band += control.AmplifierMemory(192 + ParamBlock::Field(f).blockPos(1, b), 1);
        return band;
    }

    // An IIR correction of n bands (band b at 200 x (b + 1) Hz, gain code 22, -4 dB; Q code
    // 30) stored in Session1 as entry.
    void StoreIirEntry(const QString& entry, int n)
    {
        namespace CO = DesignPage::CorrectionOptions;
        DesignPage::MainSettings.SetCorrectionType(1);
        CO::AeqIirFrequencies.clear();
        CO::AeqIirGains.assign(size_t(n), 22);
        CO::AeqIirQs.assign(size_t(n), 30);
        for (int b = 0; b < n; ++b)
            CO::AeqIirFrequencies.push_back(200 * (b + 1));
        ASSERT_TRUE(ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Session1"), entry)));
    }

    // A FIR-only correction (a short filter, no IIR band) stored in Session1 as entry.
    void StoreFirEntry(const QString& entry)
    {
        namespace CO = DesignPage::CorrectionOptions;
        DesignPage::MainSettings.SetCorrectionType(0);
        CO::AeqFirTaps.assign(512, 0);
        CO::AeqFirTaps[0] = 0.5;
        CO::AeqFirTaps[1] = 0.25;
        CO::AeqIirFrequencies.clear();
        CO::AeqIirGains.clear();
        CO::AeqIirQs.clear();
        ASSERT_TRUE(ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Session1"), entry)));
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

TEST_F(ListenPanelTest, ACorrectionSentAfterAnotherLeavesNoneOfItsBandsLive)
{
    Start();
    DesignForARoom();
    ASSERT_TRUE(QDir().mkpath(ModAEQSession::SessionsFolder() + QStringLiteral("/Session1")));
    StoreIirEntry(QStringLiteral("Eight"), 8);
    StoreIirEntry(QStringLiteral("Seven"), 7);
    Click(C::UCBtnSelPage3);
    for (const char* entry : {"Eight", "Seven"}) {
        ChooseEntry(QString::fromLatin1(entry));
        Press(window->SetupWidget(C::UCBtnSession4));
        ASSERT_TRUE(LP::ListenSelection.inAmplifier) << entry << ": " << boxes.texts().join(" | ").toStdString();
    }
    for (int b = 0; b < 7; ++b) {
        const int hz = 200 * (b + 1);
        EXPECT_EQ(AmplifierBand(b), QByteArray(1, char(0)) + char(hz >> 8) + char(hz & 0xFF) + char(30) + char(22)) << b;
    }
    // the eighth band of the earlier correction is off
    EXPECT_EQ(uint8_t(AmplifierBand(7)[4]), 22 | 0x80);
}

// A FIR correction holds no IIR band: the bands of the IIR correction before it go off, as the
// page's "IIR Nr. Filters" of 0 says.
TEST_F(ListenPanelTest, AFirCorrectionSentAfterAnIirOneLeavesNoneOfItsBandsLive)
{
    Start();
    DesignForARoom();
    ASSERT_TRUE(QDir().mkpath(ModAEQSession::SessionsFolder() + QStringLiteral("/Session1")));
    StoreIirEntry(QStringLiteral("Eight"), 8);
    StoreFirEntry(QStringLiteral("Fir"));
    WarningDialog::WarningDontAsk = 1;   // the FIR send's warning: "don't ask again" was chosen before
    Click(C::UCBtnSelPage3);
    for (const char* entry : {"Eight", "Fir"}) {
        ChooseEntry(QString::fromLatin1(entry));
        Press(window->SetupWidget(C::UCBtnSession4));
        ASSERT_TRUE(LP::ListenSelection.inAmplifier) << entry << ": " << boxes.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(LP::PageFace.infos[0], "FIR");
    EXPECT_EQ(LP::PageFace.infos[3], "0");
    for (int b = 0; b < 8; ++b) {
        const int hz = 200 * (b + 1);
        EXPECT_EQ(AmplifierBand(b), QByteArray(1, char(0)) + char(hz >> 8) + char(hz & 0xFF) + char(30) + char(22 | 0x80)) << b;
    }
}

TEST_F(ListenPanelTest, TheSendButtonsWaitWhileTheEngineWorks)
{
    Start();
    DesignForARoom();
    Click(C::UCBtnSelPage3);
    ASSERT_TRUE(LP::PageFace.sessionButtonEnabled[4]);
    QWidget* send = window->SetupWidget(C::UCBtnSession4);
    QWidget* toolBarSend = window->CaptionWidget(CaptionTarget::ImageBtn2);
    ASSERT_TRUE(send->findChild<ClickArea*>()->isEnabled());

    // the IR handed to the engine again: while it works, neither send takes a click
    bool seen = false, enabled = true;
    QObject::connect(&DesignEngine::Engine(), &AeqEngine::StartProcessing, window.get(), [&] {
        seen = true;
        enabled = send->findChild<ClickArea*>()->isEnabled() || toolBarSend->isEnabled();
    });
    ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
    QDeadlineTimer deadline(30000);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while ((DesignEngine::Engine().Busy() || MeasureResults::UpdatePending() || !seen) && !deadline.hasExpired());
    ASSERT_TRUE(seen);
    EXPECT_FALSE(enabled);

    // done: the send takes the click and sends
    EXPECT_TRUE(send->findChild<ClickArea*>()->isEnabled());
    EXPECT_TRUE(toolBarSend->isEnabled());
    WarningDialog::WarningDontAsk = 1;
    Press(send);
    EXPECT_TRUE(LP::ListenSelection.inAmplifier) << boxes.texts().join(" | ").toStdString();
}

} // namespace
