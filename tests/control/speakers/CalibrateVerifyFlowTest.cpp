// A new speaker calibrated and then verified as a user does it, in the program started through
// its wiring against an emulated amplifier with a speaker library: output 2's speaker box in the
// channel window, a name, CALIBRATE AMP, CALIBRATE, then VERIFY in the library and VERIFY in the
// verification window, whose result opens the equalizer window's calibration build.
#include "support/ChannelPage.h"
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/speakers/FrmCalibration.h"
#include "control/speakers/FrmSpeakerPreset.h"
#include "control/speakers/FrmVerify.h"
#include "control/strip/PageSelector.h"
#include "control/strip/UCBlockOutput.h"
#include "amp/DeviceCommand.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/design/DesignEngine.h"
#include "platform/Dialogs.h"
#include "platform/aeq/SweepFile.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"
#include "support/ModalWindow.h"
#include "support/SignalToSelf.h"
#include "tools/emulator/SpeakerMemory.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

using ChannelWindow::Ctl;

class CalibrateThenVerify : public ::testing::Test {
protected:
    void SetUp() override { h.SetTimeoutScale(0.1); }

    // The program started with a model 35 listed in slot 1 whose library holds three speakers;
    // it connected from its device window, switched on and its channel window opened on the
    // routing page. nullptr when a step failed.
    FrmQTA8* OpenChannelWindow()
    {
        auto& device = h.AddLan(1, 35, false);
        ModVar::DeviceConn[1].OnLine = 0;
        ModVar::InitDeviceDefaults(1);
        device.amp->With([](Emulator::AmpState& s) { Emulator::SpeakerMemory::PutDemoLibrary(s, 3); });
        main = program.Start();
        if (!main)
            return nullptr;
        main->show();
        ModDevice::ConnectFromWindow = -1;
        ModDevice::ConnectTarget = 1;
        ModConnect::ConnectOk(ModConnect::ReadFromDevice);
        if (!QTest::qWaitForWindowExposed(main) || ModConnect::ConnectResult != ModConnect::NothingRefused)
            return nullptr;
        QWidget* edit = FrmDevice::WindowOf(1) ? FrmDevice::WindowOf(1)->findChild<QWidget*>("ImageEditDev") : nullptr;
        if (!edit)
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::qWait(20);
        QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton);
        FrmQTA8* window = FrmQTA8::Instance();
        return window && TestSupport::ChooseChannelPage(window, PageSelector::RoutingPage) ? window : nullptr;
    }
    // The calibration sweeps as the installation lays them out.
    void InstallSweeps()
    {
        const QString folder = h.AppFolder() + QStringLiteral("/Sweep/");
        QDir().mkpath(folder);
        using namespace CalibrationSweeps;
        const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
            QFile f(folder + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        };
        const struct {
            Sweep::Plan plan;
            const char *sweep, *inverse, *marker;
        } sets[] = {{Plan(), SweepName, InverseName, MarkerName},
                    {FullRangePlan(), FullRangeSweepName, FullRangeInverseName, FullRangeMarkerName}};
        for (const auto& s : sets) {
            const auto sweep = StoredSweep(s.plan);
            write(s.sweep, SweepFile::Encode(s.plan.rate, sweep));
            write(s.inverse, SweepFile::Encode(s.plan.rate, StoredInverse(sweep, s.plan)));
            write(s.marker, SweepFile::HeaderBytesOf(s.plan.rate, 0));
        }
    }

    // The sweeps installed and output 2's strip in the channel window opened so; nullptr when a
    // step failed.
    UCBlockOutput* OutputTwoStrip()
    {
        InstallSweeps();
        FrmQTA8* window = OpenChannelWindow();
        return window ? qobject_cast<UCBlockOutput*>(window->Control(Ctl::UCBlockOut, 1)) : nullptr;
    }

    static void Click(UCButton* b)
    {
        ASSERT_TRUE(b);
        QTest::mouseClick(b->Overlay(), Qt::LeftButton);
    }

    EmulatorHarness h;
    Dialogs::Scripted dialogs;
    ControlProgram program{h};
    MDIFrmMain* main = nullptr;
};

TEST_F(CalibrateThenVerify, AFreshCalibrationVerifiesThroughTheWindowsAndTheProgramGoesOn)
{
    UCBlockOutput* strip = OutputTwoStrip();
    ASSERT_TRUE(strip);
    const QPoint speaker = QRectF(strip->BoxRect(UCBlockOutput::SpeakerBox)).center().toPoint();
    Emulator::Amplifier& amp = *h[1].amp;

    bool calibrated = false, verified = false, shown = false;
    QString resultTitle;
    std::vector<int> playModes;
    QStringList libraryLines;
    const bool libraryShown = TestSupport::WithModal<FrmSpeakerPreset>(
        [&] { QTest::mouseClick(strip, Qt::LeftButton, {}, speaker); },
        [&](FrmSpeakerPreset& library) {
            QTest::keyClicks(library.findChild<QLineEdit*>(), QStringLiteral("NEW TOP"));
            calibrated = TestSupport::WithModal<FrmCalibration>(
                [&] { Click(library.button(QStringLiteral("CALIBRATE AMP"))); },
                [&](FrmCalibration& calibration) { Click(calibration.MainButton()); }, 60000);
            // the new speaker is the one selected: VERIFY verifies it
            amp.Recorder().Clear();
            verified = TestSupport::WithModal<FrmVerify>(
                [&] { Click(library.button(QStringLiteral("VERIFY"))); },
                [&](FrmVerify& verify) {
                    shown = TestSupport::WithModal<FrmWizTunora>(
                        [&] { Click(verify.MainButton()); },
                        [&](FrmWizTunora& result) {
                            QDeadlineTimer designed(30000);
                            do
                                QTest::qWait(20);
                            while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !designed.hasExpired());
                            resultTitle = result.windowTitle();
                            result.close();
                        }, 60000);
                    for (const QByteArray& f : amp.Frames())
                        if (uint8_t(f[3]) == CmdSweepPlayback && f[4] == 0)
                            playModes.push_back(f[10]);
                    // the verification window is back, as it was, once the result is closed
                    EXPECT_TRUE(verify.isVisible());
                    EXPECT_TRUE(verify.isEnabled());
                    verify.close();
                }, 90000);
            for (int i = 0; i < library.list()->count(); ++i)
                libraryLines << library.list()->item(i)->text();
            library.accept();
        }, 150000);
    EXPECT_TRUE(libraryShown);
    EXPECT_TRUE(calibrated);
    EXPECT_TRUE(verified);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.texts(), QStringList{"Calibrated successfully done"});
    // the speaker went into the amplifier's next free entry (4) and output 2 plays it
    ASSERT_GE(libraryLines.size(), 5);
    EXPECT_TRUE(libraryLines[4].startsWith(QStringLiteral("05: NEW TOP - "))) << libraryLines[4].toStdString();
    EXPECT_EQ(amp.ReadMemory(0x1FC000 + 3 * 24 + 1, 16), QByteArray("NEW TOP         "));
    EXPECT_EQ(uint8_t(amp.ReadMemory(192 + 1772 + 1, 1)[0]), 4);
    // the sweep played (and played again at a lower level while it clipped) in verification mode
    ASSERT_FALSE(playModes.empty());
    EXPECT_EQ(playModes, std::vector<int>(playModes.size(), 1));
    EXPECT_EQ(resultTitle, QStringLiteral("VERIFY AMP CALIBRATION FOR SPEAKER NEW TOP - FULL-RANGE : OUT ")
                               + ModVar::DeviceStates[1].ChannelLabels[9]);
    // the program goes on: the channel window still shows the output's new speaker
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ChannelWindow::Get(Ctl::UCBlockOut, 1, ChannelWindow::Prop::SpeakerCaption).toList().value(0).toString(),
              QStringLiteral("NEW TOP"));
}

// The program ended by the system (SIGTERM) in the middle of a calibration run: the calibration
// window ends its run through its own close, the speaker library's window under it goes, and the
// shutdown runs once their loops have returned: the amplifier gets its end of session, the
// session is written and nothing is asked.
TEST_F(CalibrateThenVerify, SigtermMidCalibrationEndsTheRunThenTheProgram)
{
    UCBlockOutput* strip = OutputTwoStrip();
    ASSERT_TRUE(strip);
    const QPoint speaker = QRectF(strip->BoxRect(UCBlockOutput::SpeakerBox)).center().toPoint();
    Emulator::Amplifier& amp = *h[1].amp;
    const int sessionsEnded = amp.SessionsEnded();
    int sweepsAtSignal = -1;
    const auto sweeps = [&amp] {
        int n = 0;
        for (const QByteArray& f : amp.Frames())
            n += uint8_t(f[3]) == CmdSweepPlayback ? 1 : 0;
        return n;
    };
    bool calibrating = false;
    TestSupport::WithModal<FrmSpeakerPreset>(
        [&] { QTest::mouseClick(strip, Qt::LeftButton, {}, speaker); },
        [&](FrmSpeakerPreset& library) {
            QTest::keyClicks(library.findChild<QLineEdit*>(), QStringLiteral("NEW TOP"));
            TestSupport::WithModal<FrmCalibration>(
                [&] { Click(library.button(QStringLiteral("CALIBRATE AMP"))); },
                [&](FrmCalibration& calibration) {
                    calibrating = true;
                    // once the sweep plays
                    auto* watch = new QTimer(&calibration);
                    QObject::connect(watch, &QTimer::timeout, [&, watch] {
                        if (sweeps() == 0)
                            return;
                        watch->stop();
                        sweepsAtSignal = sweeps();
                        EXPECT_TRUE(TestSupport::SendToSelf(SIGTERM));
                    });
                    watch->start(5);
                    Click(calibration.MainButton());
                }, 60000);
        }, 90000);
    EXPECT_TRUE(calibrating);
    EXPECT_GT(sweepsAtSignal, 0) << "the signal was not sent during the run";
    // the main window is deleted on its close
    ASSERT_TRUE(QTest::qWaitFor([this] { return !program.Main() || program.Main()->Closing(); }, 30000))
        << "the program did not end";
    EXPECT_EQ(amp.SessionsEnded(), sessionsEnded + 1) << "no end of session";
    EXPECT_TRUE(QFileInfo::exists(h.AppFolder() + QString(ModDevice::SessionDeviceListFile).replace('\\', '/')));
    EXPECT_EQ(dialogs.texts(), QStringList()) << "a box was shown";
}

} // namespace
