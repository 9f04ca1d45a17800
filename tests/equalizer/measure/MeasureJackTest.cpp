// Measurements through a real sound server: the IR page's measure button opens the measurement
// window, its start button plays the sweep through a JACK room with a known impulse response,
// and the response the engine then holds must be the room's; the microphone test reads a known
// sine level. The amplifier's side is a recording relay here (its frames are checked by
// ChannelPrepTest and the exit-path tests).
#include "JackRoom.h"

#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/measure/ChannelPrep.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/FrmTestMic.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/MeasureEngine.h"
#include "platform/widgets/UCButton.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

struct SentFrame {
    uint8_t command;
    std::array<uint8_t, 8> p;
};

class MeasureJackTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        ASSERT_TRUE(QFile::copy(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"),
                                root.path() + "/TavoLanguagesAeq.ini"));
        QDir(root.path()).mkpath("TS");
        QDir(root.path()).mkpath("AEQ/Tmp");
        ASSERT_TRUE(QFile::copy(TestPaths::Binary("TS/ISW.wav"), root.path() + "/TS/ISW.wav"));
        // output 2, which has a FIR
        WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 9, [](ParamBlock::Image& p) { p[1637] = 1; })));
        ASSERT_TRUE(ModMain::ReadAeqSnapshot());
        ChannelPrep::UseRelay([this](uint8_t command, const std::array<uint8_t, 8>& p) {
            sent.push_back({command, p});
            return true;
        });
    }
    void TearDown() override
    {
        window.reset();
        room.Stop();
        EqorraFixture::TearDown();
    }

    void OpenWindowOnRoom()
    {
        window = std::make_unique<FrmWizTunora>();
        QString why;
        ASSERT_TRUE(window->Form_Load(&why)) << why.toStdString();
        window->show();
        // the room is the JACK host API's device with one input and one output
        const int driver = int(ModAEQAsio::AsioDriverNames.indexOf(QStringLiteral("JACK Audio Connection Kit")));
        ASSERT_GE(driver, 0) << ModAEQAsio::AsioDriverNames.join(", ").toStdString();
        ModAEQAsio::AsioDriverIndex = int16_t(driver);
        ModAEQAsio::LoadAsioInputs();
        ModAEQAsio::LoadAsioOutputs();
        ModAEQAsio::AsioInputIndex = int16_t(ModAEQAsio::AsioInputNames.indexOf(QStringLiteral("room 1")));
        ModAEQAsio::AsioOutputIndex = int16_t(ModAEQAsio::AsioOutputNames.indexOf(QStringLiteral("room 1")));
        ASSERT_GE(ModAEQAsio::AsioInputIndex, 0) << ModAEQAsio::AsioInputNames.join(", ").toStdString();
        ASSERT_GE(ModAEQAsio::AsioOutputIndex, 0);
    }

    UCButton* AsioButton(SetupControl control) const { return qobject_cast<UCButton*>(window->SetupWidget(control)); }

    // Presses a page button whose window opens modally; act runs on that window once it shows.
    template <class Window>
    void PressAndAct(SetupControl control, const std::function<void(Window&)>& act)
    {
        bool acted = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (w && !acted) {
                acted = true;
                act(*w);
            }
        });
        poll.start();
        emit AsioButton(control)->Click();
        EXPECT_TRUE(acted);
    }

    JackRoom room;
    std::unique_ptr<FrmWizTunora> window;
    std::vector<SentFrame> sent;
};

double Db(double x)
{
    return 20 * std::log10(x);
}

TEST_F(MeasureJackTest, MeasuringFromTheIrPageReturnsTheRoomsResponse)
{
    // a short response with a clear shape: a peak, a smaller echo and a dip
    std::vector<double> ir(64, 0.0);
    const int delay = 10;
    ir[delay] = 0.5;
    ir[delay + 1] = 0.25;
    ir[delay + 2] = -0.1;
    QString why;
    ASSERT_TRUE(room.Start(ir, &why)) << why.toStdString();
    ASSERT_TRUE(QFile::copy(TestPaths::Binary("TS/SW.wav"), root.path() + "/TS/SW.wav"));
    OpenWindowOnRoom();
    AeqEngine* engine = ModMeasure::Aeq();
    ASSERT_NE(engine, nullptr);
    // a cut window long enough for 40 Hz: 20 ms before the peak to 300 ms after it
    IrWindowSettings cut;
    cut.SetAutoWindow(false);
    cut.SetEndMode0(0.3);
    cut.SetTaperPercent(5);
    engine->SetIrWindow(cut);
    QSignalSpy delivered(engine, &AeqEngine::DataAvailable);

    QString peakWhileRecording;
    PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [&](FrmMeasure& w) {
        emit w.StartButton()->Click();
        // the peak label while recording, once the sweep has come back
        auto* watch = new QTimer(&w);
        QObject::connect(watch, &QTimer::timeout, [&w, &peakWhileRecording] {
            if (w.PeakLabel()->isVisible() && !w.PeakLabel()->text().endsWith("--"))
                peakWhileRecording = w.PeakLabel()->text();
        });
        watch->start(50);
    });

    EXPECT_TRUE(ModMeasure::MeasureOk) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(ModMeasure::CurrentIrName, "tmpIRMis");
    EXPECT_EQ(window->findChild<QLabel*>("LabelImportExportIR")->text(), "tmpIRMis *");
    // the sweep plays at -6 dB (0.5) through the room: its loudest frequency sets the peak
    double loudest = 0;
    for (double f = 10; f <= 22000; f *= 1.001) {
        std::complex<double> h;
        for (size_t n = 0; n < ir.size(); ++n)
            h += ir[n] * std::polar(1.0, -2 * std::numbers::pi * f * double(n) / 48000);
        loudest = std::max(loudest, 0.5 * std::abs(h));
    }
    ASSERT_TRUE(peakWhileRecording.startsWith("Peak = ")) << peakWhileRecording.toStdString();
    EXPECT_NEAR(peakWhileRecording.mid(7).chopped(3).toInt(), Db(loudest), 1.0) << peakWhileRecording.toStdString();
    // the way through the server: one period, then the room's own delay
    EXPECT_NEAR(ModMeasure::Engine().LatencySamples(), JackRoom::Period + delay, 1);

    // prepared (dynamics of a 4 x 4 amplifier, EQ bypass, FIR off) and put back, in that order
    ASSERT_EQ(sent.size(), 2u * (4 * 3 + 4 * 2 + 2));
    const size_t half = sent.size() / 2;
    EXPECT_EQ(sent[half - 2].command, 8);
    EXPECT_EQ(sent[half - 2].p[2], 1);
    EXPECT_EQ(sent[half - 1].command, 33);
    EXPECT_EQ(sent[half - 1].p[2], 0);
    for (size_t i = 0; i < half; ++i)
        EXPECT_EQ(sent[i].command, sent[half + i].command);

    // the workspace response went to the engine; its cut response is the room's
    ASSERT_TRUE(QTest::qWaitFor([engine] { return !engine->Busy(); }, 60000));
    ASSERT_GT(delivered.count(), 0);
    ASSERT_TRUE(engine->IrValid());
    ASSERT_TRUE(engine->IrCValid());
    auto expected = [&](double f) {
        std::complex<double> h;
        for (size_t n = 0; n < ir.size(); ++n)
            h += ir[n] * std::polar(1.0, -2 * std::numbers::pi * f * double(n) / 48000);
        return Db(std::abs(h));
    };
    // the response the engine holds, and its cut response (whose windowing rounds off the
    // lowest band by about half a dB below 45 Hz)
    const struct {
        const std::vector<double>& f;
        const std::vector<double>& m;
        double from;
    } responses[] = {{engine->IrFreqLin(), engine->IrMagn(), 40}, {engine->IrCFreqLin(), engine->IrCMagn(), 45}};
    int checked = 0;
    for (const auto& r : responses) {
        ASSERT_EQ(r.f.size(), r.m.size());
        for (size_t i = 0; i < r.f.size(); ++i)
            if (r.f[i] >= r.from && r.f[i] <= 16000) {
                EXPECT_NEAR(r.m[i], expected(r.f[i]), 0.5) << "at " << r.f[i] << " Hz";
                ++checked;
            }
    }
    EXPECT_GT(checked, 20);
}

TEST_F(MeasureJackTest, MicrophoneTestReadsTheLevelOfAKnownSine)
{
    QString why;
    ASSERT_TRUE(room.Start({1.0}, &why)) << why.toStdString();
    // the test signal: 1 kHz at a quarter of full scale, -12 dBFS
    WavFile::Audio sine;
    for (int i = 0; i < 48000; ++i)
        sine.samples.push_back(0.25 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0));
    ASSERT_TRUE(WavFile::WriteFloat((root.path() + "/TS/SW.wav").toStdString(), sine));
    OpenWindowOnRoom();

    QString level;
    PressAndAct<FrmTestMic>(SetupControl::UCBtnAsio1, [&](FrmTestMic& w) {
        emit w.Button(1)->Click();
        // when the test has ended, the level stays on show; the window stays open until closed
        auto* watch = new QTimer(&w);
        QObject::connect(watch, &QTimer::timeout, [&w, &level] {
            if (!w.Logic().Running() && ModMeasure::MeasureOk) {
                level = w.LevelLabel()->text();
                emit w.Button(0)->Click();
            }
        });
        watch->start(50);
    });

    EXPECT_EQ(level, "-12 dBfs") << ModMeasure::Engine().LastError().toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    // prepared and put back once
    EXPECT_EQ(sent.size(), 2u * (4 * 3 + 4 * 2 + 2));
}

} // namespace
