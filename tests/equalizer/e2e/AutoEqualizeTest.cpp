// The whole auto-equalization as a user runs it: the control program with an emulated
// amplifier, the channel window's AEQ button, Eqorra measuring a loudspeaker in a room through a
// JACK room (reflections, low modes, a reverberant tail), an IIR and FIR correction designed with
// the page's defaults, stored in a new session and sent from the LISTEN page. The amplifier must
// then hold what was stored, byte for byte, the control program and Eqorra must agree with it,
// and a measurement through the room with that correction in the path must be at least as much
// flatter, in the band the loudspeaker plays, as the AutoEq-method reference
// (bench/aeq_benchmark.py) makes the same measured response with as many bands.
//
// Eqorra's logic runs on a thread of its own (its bridge client blocks) while the control
// program and its bridge server run on the test thread. The emulator keeps settings, not
// sound: the corrected room is rebuilt from what the amplifier holds.
#include "SoundPath.h"
#include "equalizer/measure/JackRoom.h"
#include "equalizer/measure/QuietMeasureView.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModInterproc.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/ChannelToolbar.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "amp/ParamBlockLayout.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizStartup.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/MeasureRun.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/sessions/AeqFile.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQAsio.h"
#include "platform/BlockCodec.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/MeasureEngine.h"
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"
#include "support/TestPaths.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

namespace DP = DesignPage;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;
namespace LP = ListenPage;
namespace CW = ChannelWindow;

constexpr int16_t Dev = 2;
constexpr int16_t Channel = 9;    // output 2, running a FIR
constexpr int Output = Channel - 8;

// The measurement window as the IR page opens it (modally): its logic with a face that shows
// nothing, its 150 ms poll and its 50 s time-out in a loop of its own until the run ends.
class MeasureWindow : public MeasurePageView {
public:
    ViewRegistration<MeasurePageView> registration{MeasurePageSlot, this};
    bool ran = false, closed = false;

    void RunMeasureWindow() override
    {
        QuietMeasureView face;
        MeasureRun run(face);
        run.Form_Load();
        run.UCBtnStart_Click();
        QEventLoop loop;
        QTimer poll, timeOut;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            run.MeasureTimer_Timer();
            if (!run.Running())
                loop.quit();
        });
        QObject::connect(&timeOut, &QTimer::timeout, [&] {
            run.TimerTimeOut_Timer();
            loop.quit();
        });
        if (run.Running()) {
            poll.start(150);
            timeOut.start(50000);
            loop.exec();
        }
        ran = true;
        closed = face.closed;
    }
};

int ParamAddress(ParamField field, int entry, int j = 0)
{
    return DeviceMemoryMap::ParamAddress + ParamBlock::Field(field).blockPos(entry, j);
}

class AutoEqualizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the room first: Eqorra's sound cards find its server when they start
        QString why;
        ASSERT_TRUE(room.Start(SoundPath::Room(), &why)) << why.toStdString();
        ASSERT_NE(program.Start(), nullptr);
        // the launch is recorded, not run: Eqorra's logic runs in this process
        ModInterproc::SetLauncher([this](const QString&, const QStringList& words, const QString&) {
            launchWords = words;
            return true;
        });
        const QDir app(h.AppFolder());
        app.mkpath("Bin");
        app.mkpath("TS");
        app.mkpath("AEQ/Tmp");
        QFile exe(app.filePath("Bin/Eqorra"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.close();
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"), app.filePath("TavoLanguagesAeq.ini")));
        for (const char* sweep : {"TS/SW.wav", "TS/ISW.wav"})
            ASSERT_TRUE(QFile::copy(TestPaths::Binary(sweep), app.filePath(sweep)));

        // an amplifier whose output 2 runs a FIR
        amp = h.AddLan(Dev, 37).amp;
        amp->WriteMemory(ParamAddress(ParamField::OutputXoverMode, Output), QByteArray(1, char(1)));
        ModVar::ReadInfoBlock(Dev, 0);
        ModVar::ReadParamBlock(Dev, 0);
    }
    void TearDown() override
    {
        // what Eqorra's start-up made on its thread ends there
        eq.Run([this] {
            BridgeLink::ReleaseClient();
            WindowLifecycle::Reset();
            DesignEngine::Release();
            ModAEQAsio::UseDeviceList(nullptr);
            soundCards.reset();
        });
        room.Stop();
    }

    // Eqorra's start-up as its window's load runs it, on its thread, then the bridge.
    void StartEqorra()
    {
        ASSERT_EQ(launchWords.size(), 2);
        const QString folder = h.AppFolder();
        const int16_t device = int16_t(launchWords[0].toInt());
        const int32_t port = launchWords[1].toInt();
        QString why;
        bool ready = false;
        eq.Run([&] {
            ModMain::AeqDeviceIndex = device;
            ModMain::BridgePort = port;
            ModMain::SetAppRoot(folder);
            if (!ModMain::ReadAeqSnapshot(&why))
                return;
            WizStartup::PrepareObjects();
            soundCards = ModAEQAsio::MakeAsioSoundCards();
            ModAEQAsio::UseDeviceList(soundCards.get());
            BridgeLink::CreateClient();
            if (!WizStartup::LoadTexts(&why))
                return;
            WizStartup::PrepareTablesAndMenus();
            WizStartup::StartAEQ();
            AeqEngine& engine = DesignEngine::Engine();
            QObject::connect(&engine, &AeqEngine::DataAvailable, &engine, [this] { ++results; });
            ready = BridgeLink::ConnectToServer(ModMain::BridgePort);
        }, 60000);
        ASSERT_TRUE(ready) << why.toStdString();
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 20000));
    }

    // The sound card page: the JACK host's device, the room's input and output.
    // (PortAudio looks for the room's JACK server once, when the sound cards are made; on a
    // machine busy with several such tests its client may not get an answer in time, and the JACK
    // host is missing: the sound cards are then made again, as a restarted program would make
    // them, up to three times.)
    void ChooseTheRoom()
    {
        QString drivers, inputs;
        const QString jack = QStringLiteral("JACK Audio Connection Kit");
        for (int attempt = 1; attempt < 3; ++attempt) {
            bool found = false;
            eq.Run([&] { found = ModAEQAsio::AsioDriverNames.contains(jack); });
            if (found)
                break;
            std::printf("no JACK host yet (attempt %d): the sound cards are made again\n", attempt);
            eq.Run([&] {
                ModAEQAsio::UseDeviceList(nullptr);
                soundCards.reset();
                QThread::msleep(500);
                soundCards = ModAEQAsio::MakeAsioSoundCards();
                ModAEQAsio::UseDeviceList(soundCards.get());
                ModAEQAsio::LoadAsioDrivers();
            });
        }
        eq.Run([&] {
            ModAEQAsio::AsioDriverIndex = int16_t(ModAEQAsio::AsioDriverNames.indexOf(QStringLiteral("JACK Audio Connection Kit")));
            ModAEQAsio::LoadAsioInputs();
            ModAEQAsio::LoadAsioOutputs();
            ModAEQAsio::AsioInputIndex = int16_t(ModAEQAsio::AsioInputNames.indexOf(room.Channel()));
            ModAEQAsio::AsioOutputIndex = int16_t(ModAEQAsio::AsioOutputNames.indexOf(room.Channel()));
            drivers = ModAEQAsio::AsioDriverNames.join(", ");
            inputs = ModAEQAsio::AsioInputNames.join(", ");
        });
        ASSERT_GE(ModAEQAsio::AsioDriverIndex, 0) << drivers.toStdString();
        ASSERT_GE(ModAEQAsio::AsioInputIndex, 0) << inputs.toStdString();
        ASSERT_GE(ModAEQAsio::AsioOutputIndex, 0);
    }

    // The IR page's measure button: the measurement window, then the engine's results for the
    // new response.
    void Measure()
    {
        MeasureWindow window;
        const int before = results;
        eq.Run([] { MeasurePage::UCBtnAsio_Click(0); }, 180000);
        ASSERT_TRUE(window.ran) << boxes.texts().join(" | ").toStdString();
        ASSERT_TRUE(ModMeasure::MeasureOk) << boxes.texts().join(" | ").toStdString();
        ASSERT_TRUE(window.closed);   // a run that ended well closes its window
        WaitForResults(before);
    }

    void WaitForResults(int before)
    {
        // delivered, and taken into the page (its IIR list, which is what is stored and sent)
        const auto done = [&] { return results > before && !DesignEngine::Engine().Busy() && !MeasureResults::UpdatePending(); };
        ASSERT_TRUE(eq.SpinUntil(done, 180000)) << "the engine gave no results";
    }

    // The impulse response the IR page measured last (the engine's stored response).
    std::vector<double> MeasuredIr()
    {
        std::vector<double> ir;
        eq.Run([&] { ir = DesignEngine::Engine().IrTimeLin(); });
        return ir;
    }

    // The AutoEq-method reference's bands for a measured response: the benchmark's script with the
    // system's python (numpy and scipy come with the build's dependencies; QTA_PYTHON names
    // another).
    std::vector<SoundPath::CodedBand> ReferenceBands(const std::vector<double>& ir, int bands, QString* why)
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("measured.f32"));
        if (!file.open(QIODevice::WriteOnly)) {
            *why = file.errorString();
            return {};
        }
        for (double v : ir) {
            const float f = float(v);
            file.write(reinterpret_cast<const char*>(&f), sizeof f);
        }
        file.close();
        QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        if (qEnvironmentVariableIsSet("QTA_PYTHON"))
            python = qEnvironmentVariable("QTA_PYTHON");
        QProcess script;
        script.start(python, {TestPaths::Source("bench/aeq_benchmark.py"), "--reference-bands", file.fileName(), "--bands",
                              QString::number(bands), "--max-boost", "6"});
        if (!script.waitForFinished(120000) || script.exitCode() != 0) {
            *why = "the reference did not run: " + QString::fromLocal8Bit(script.readAllStandardError());
            return {};
        }
        std::vector<SoundPath::CodedBand> out;
        for (const QByteArray& line : script.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() == 3)
                out.push_back({words[0].toInt(), words[2].toInt(), words[1].toInt()});
        }
        if (out.empty())
            *why = "the reference gave no bands";
        return out;
    }

    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program{h};
    JackRoom room;
    std::shared_ptr<Emulator::Amplifier> amp;
    QStringList launchWords;
    std::unique_ptr<ModAEQAsio::SoundCardList> soundCards;
    std::atomic<int> results{0};
    EqorraThread eq;
};

TEST_F(AutoEqualizeTest, MeasuredDesignedStoredSentAndHeardFlatter)
{
    // the channel window's AEQ button launches Eqorra for output 2
    ModDevice::EditorDeviceToOpen = Dev;
    ChannelEditor::OpenEditor(Dev);
    ChannelEditor::PageButtonClicked(Channel);
    ASSERT_EQ(ModDevice::EditorChannel[Dev], Channel);
    ChannelToolbar::AeqClicked();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(StartEqorra());
    ASSERT_NO_FATAL_FAILURE(ChooseTheRoom());

    // the room measured on the IR page, and what the reference makes of that measurement with
    // an output's eight bands, judged from the loudspeaker's own low roll-off to 16 kHz
    eq.Run([] { PageSelection::SelectPage(1); });
    ASSERT_NO_FATAL_FAILURE(Measure());
    const double low = SoundPath::LoudspeakerLowRollOff(), high = 16000;
    const std::vector<double> measured = MeasuredIr();
    QString why;
    const auto reference = ReferenceBands(measured, 8, &why);
    ASSERT_FALSE(reference.empty()) << why.toStdString();
    const double roomBefore = SoundPath::PlayedBandRms(measured, {}, low, high);
    const double referenceAfter = SoundPath::PlayedBandRms(measured, reference, low, high);

    // an IIR and FIR correction designed for it with the page's defaults
    int before = results;
    eq.Run([] {
        PageSelection::SelectPage(2);   // the AEQ page: the channel's limits on the design
        CO::LabelSelCorr_Click(2);
    });
    ASSERT_NO_FATAL_FAILURE(WaitForResults(before));
    size_t bands = 0;
    double rangeLow = 0, rangeHigh = 0;
    eq.Run([&] {
        bands = CO::AeqIirFrequencies.size();
        rangeLow = CB::TextFreqMinMax[0].toDouble();
        rangeHigh = CB::TextFreqMinMax[1].toDouble();
    });
    ASSERT_EQ(DP::MainSettings.CorrectionType(), 2);
    ASSERT_FALSE(CO::AeqFirTaps.empty());
    ASSERT_GT(bands, 0u);
    ASSERT_LE(bands, 8u);
    ASSERT_GT(rangeHigh, rangeLow * 2) << rangeLow << " .. " << rangeHigh;

    // a new session, the correction stored in it through the save dialog, sent from LISTEN
    const QString session = QStringLiteral("Living room"), entry = QStringLiteral("First try");
    bool stored = false;
    eq.Run([&] {
        QString name = session;
        QString entryName = entry;
        stored = AeqSaveDialog::Perform(AeqSaveDialog::NewSession, name)
                 && AeqSaveDialog::Perform(AeqSaveDialog::StoreCorrection, entryName);
    });
    ASSERT_TRUE(stored) << boxes.texts().join(" | ").toStdString();
    bool shown = false;
    eq.Run([&] {
        PageSelection::SelectPage(3);
        int row = -1;
        for (size_t r = 0; r < LP::Rows.size(); ++r) {
            if (LP::Rows[r].name == entry)
                row = int(r);
        }
        if (row < 0)
            return;
        LP::RowChosen(int16_t(row));
        shown = LP::ListenSelection.shown && LP::ListenSelection.entry == entry && LP::PageFace.sessionButtonEnabled[4];
        WarningDialog::WarningDontAsk = 1;
        LP::SessionButton(4);
    }, 60000);
    ASSERT_TRUE(shown) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(LP::ListenSelection.inAmplifier) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();

    // what was stored
    QFile file(ModAEQSession::EntryPath(session, entry) + ".aeq");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto image = AeqFile::Decode(file.readAll());
    ASSERT_TRUE(image);
    QByteArray block;
    ASSERT_EQ(BlockCodec::Decode(image->encodedBlock, block), 0);
    const auto stored_ = AeqFile::ReadBlock(block);
    ASSERT_TRUE(stored_);
    ASSERT_EQ(stored_->bandCount, int(bands));

    // the amplifier's FIR memory holds the stored taps byte for byte (the rest of its 512 zero)
    const QByteArray fir = amp->ReadMemory(DeviceMemoryMap::FirAddress(Channel), DeviceMemoryMap::FirChannelBytes);
    const int taps = std::min(stored_->tapCount, 512);
    EXPECT_EQ(fir.left(3 * taps).toHex(), block.mid(AeqFile::TapsAt, 3 * taps).toHex());
    EXPECT_EQ(fir.mid(3 * taps), QByteArray(fir.size() - 3 * taps, '\0'));
    for (int t = 0; t < 512; ++t)
        ASSERT_EQ(FirTapWord::Pattern(ModVar::DeviceStates[Dev].Tap(Channel, t)),
                  FirTapWord::FromBytes(reinterpret_cast<const uint8_t*>(fir.constData()) + 3 * t))
            << "tap " << t;

    // the bands: in the amplifier, in the control program's image, on the channel window
    std::vector<SoundPath::CodedBand> held;
    for (int b = 0; b < 8; ++b) {
        SCOPED_TRACE(b);
        const auto at = [&](ParamField f) { return uint8_t(amp->ReadMemory(ParamAddress(f, Output, b), 1)[0]); };
        const uint8_t type = at(ParamField::OutputPeqType), high8 = at(ParamField::OutputPeqFreqHigh),
                      low8 = at(ParamField::OutputPeqFreqLow), q = at(ParamField::OutputPeqQ),
                      gain = at(ParamField::OutputPeqGain);
        const uint8_t expected[5] = {type, high8, low8, q, gain};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(ModVar::ParamImages[Dev][size_t(ParamDeps::PeqOffset(PF::PeqField(k), 1, Output, b))], expected[k]) << k;
        if (b >= int(bands))
            continue;
        EXPECT_EQ(high8, uint8_t(block[AeqFile::BandFreqHighAt + b]));
        EXPECT_EQ(low8, uint8_t(block[AeqFile::BandFreqLowAt + b]));
        EXPECT_EQ(q, uint8_t(block[AeqFile::BandQAt + b]));
        EXPECT_EQ(gain, uint8_t(block[AeqFile::BandGainAt + b]));
        EXPECT_EQ(type, 0);   // a bell
        const int hz = high8 * 256 + low8;
        EXPECT_EQ(CW::Text(CW::Ctl::TxtEqFreq, 12 + b), QString::number(hz));
        EXPECT_EQ(CW::Value(CW::Ctl::UDEqQ, 12 + b), q);
        EXPECT_EQ(CW::Text(CW::Ctl::TxtEqGain, 12 + b).replace(',', '.').toDouble(), PeqMath::GainOfCode(gain & 127));
        if (!(gain & 0x80))
            held.push_back({hz, q, gain & 127});
    }

    // the change notice: Eqorra reads the control program's new snapshot
    ASSERT_TRUE(ModInterproc::NotifyDeviceChanged(Dev, 3));
    ASSERT_TRUE(PumpUntil([] { return !QFile::exists(ModInterproc::SnapshotPath()); }, 20000));
    ParamBlock::Image eqorra{};
    eq.Run([&] { eqorra = ModMain::AeqParamImage; });
    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < 5; ++k) {
            const size_t at = size_t(ParamDeps::PeqOffset(PF::PeqField(k), 1, Output, b));
            EXPECT_EQ(eqorra[at], ModVar::ParamImages[Dev][at]) << "band " << b << " byte " << k;
        }

    // the verify measurement: the room with the amplifier's correction in the path
    std::vector<double> firTaps;
    for (int t = 0; t < 512; ++t)
        firTaps.push_back(FirTapWord::ToValue(FirTapWord::FromBytes(reinterpret_cast<const uint8_t*>(fir.constData()) + 3 * t)));
    ASSERT_TRUE(room.ReplaceRoom(SoundPath::Corrected(SoundPath::Room(), firTaps, held, 48000), &why)) << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(Measure());
    const double roomAfter = SoundPath::PlayedBandRms(MeasuredIr(), {}, low, high);
    std::printf("RMS deviation %.0f Hz - %.0f kHz: %.2f dB measured, %.2f dB verified after the correction "
                "(%.2f dB better); the AutoEq-method reference's 8 bands on the measurement: %.2f dB (%.2f dB better)\n",
                low, high / 1000, roomBefore, roomAfter, roomBefore - roomAfter, referenceAfter, roomBefore - referenceAfter);
    EXPECT_GE(roomBefore - roomAfter, roomBefore - referenceAfter);
    EXPECT_GT(roomBefore - referenceAfter, 0.5);   // the room gives the reference something to do
}

} // namespace
