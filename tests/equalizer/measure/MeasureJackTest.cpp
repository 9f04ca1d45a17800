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
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/MeasureEngine.h"
#include "platform/aeq/PeqMath.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "support/TestPaths.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <complex>
#include <numbers>
#include <span>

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
        ModAEQAsio::AsioInputIndex = int16_t(ModAEQAsio::AsioInputNames.indexOf(room.Channel()));
        ModAEQAsio::AsioOutputIndex = int16_t(ModAEQAsio::AsioOutputNames.indexOf(room.Channel()));
        ASSERT_GE(ModAEQAsio::AsioInputIndex, 0) << ModAEQAsio::AsioInputNames.join(", ").toStdString();
        ASSERT_GE(ModAEQAsio::AsioOutputIndex, 0);
    }

    UCButton* AsioButton(SetupControl control) const { return qobject_cast<UCButton*>(window->SetupWidget(control)); }

    // Runs a test's body in the process of a test that expects an exit, whose failures go
    // nowhere else: they are written to the error stream, which the test shows, and the exit
    // code says whether there were any. What the body made goes before the exit.
    template <class Body>
    [[noreturn]] void ExitWithFailuresOf(Body body)
    {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
            body();
        }
        for (int i = 0; i < failures.size(); ++i) {
            const ::testing::TestPartResult& r = failures.GetTestPartResult(i);
            std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "", r.line_number(), r.message());
        }
        window.reset();
        room.Stop();
        root.remove();
        std::exit(failures.size() == 0 ? 0 : 1);
    }

    // Runs scenario in a process of its own, which passes when the scenario met no failure.
    void InAProcessOfItsOwn(const std::function<void()>& scenario)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(ExitWithFailuresOf(scenario), ::testing::ExitedWithCode(0), "");
    }

    // The frames of one preparation or putting back: the dynamics of a 4 x 4 amplifier, the EQ
    // bypass and the FIR switch.
    static constexpr size_t OneWay = 4 * 3 + 4 * 2 + 2;
    // What the engine says when the server is gone, and what the user is to do.
    static constexpr const char* Stopped = "The sound card stopped during the measurement";
    static constexpr const char* Restart = "restart the program";

    // The window on a room that gives the sweep back at half its level, with the sweep in place;
    // false (and the failure told) when either is missing.
    bool OpenWindowOnPlainRoom()
    {
        QString why;
        EXPECT_TRUE(room.Start({0.5}, &why)) << why.toStdString();
        EXPECT_TRUE(QFile::copy(TestPaths::Binary("TS/SW.wav"), root.path() + "/TS/SW.wav"));
        OpenWindowOnRoom();
        return window && ModAEQAsio::AsioInputIndex >= 0 && ModAEQAsio::AsioOutputIndex >= 0 && why.isEmpty();
    }

    // A run that ended without a result: the channel prepared and put back `runs` times in all,
    // and one box that starts with `start` and says what to do.
    void ExpectFailedAndTold(const QString& start, size_t runs = 1)
    {
        EXPECT_FALSE(ModMeasure::MeasureOk);
        EXPECT_EQ(sent.size(), 2 * runs * OneWay);
        ASSERT_EQ(boxes.texts().size(), 1);
        const QString told = boxes.texts().front();
        EXPECT_TRUE(told.startsWith(start)) << told.toStdString();
        EXPECT_TRUE(told.contains(Restart)) << told.toStdString();
    }

    // A measurement whose server is killed once the sweep comes back through the room, then a
    // second press of MEASURE and START.
    void KillTheServerMidSweep()
    {
        ASSERT_TRUE(OpenWindowOnPlainRoom());
        const QString kept = ModMeasure::CurrentIrName;
        bool killed = false, refreshedAfter = false;
        PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [&](FrmMeasure& w) {
            emit w.StartButton()->Click();
            auto* watch = new QTimer(&w);
            QObject::connect(watch, &QTimer::timeout, [&] {
                if (!killed && w.PeakLabel()->text().endsWith(" dB")) {
                    killed = true;
                    room.KillServer();
                }
            });
            watch->start(50);
        });
        ASSERT_TRUE(killed);
        EXPECT_EQ(ModMeasure::CurrentIrName, kept);
        // told by the engine at its next poll, not by the time-out's bare "timeout"
        ExpectFailedAndTold(QStringLiteral("timeout, error:0\n") + Stopped);

        // the page answers: MEASURE opens the window again, and START says the same at once
        boxes.shown.clear();
        PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [&](FrmMeasure& w) {
            emit w.StartButton()->Click();
            refreshedAfter = true;
        });
        EXPECT_TRUE(refreshedAfter);
        ExpectFailedAndTold(QStringLiteral("The sound card could not be released"), 2);
    }

    // A measurement whose server hangs once the sweep comes back; the time-out comes while it
    // hangs.
    void FreezeTheServerMidSweep()
    {
        ASSERT_TRUE(OpenWindowOnPlainRoom());
        bool frozen = false, timedOut = false;
        PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [&](FrmMeasure& w) {
            emit w.StartButton()->Click();
            auto* watch = new QTimer(&w);
            QElapsedTimer since;
            QObject::connect(watch, &QTimer::timeout, [&, since]() mutable {
                if (!frozen && w.PeakLabel()->text().endsWith(" dB")) {
                    frozen = true;
                    room.FreezeServer(true);
                    since.start();
                } else if (frozen && !timedOut && since.elapsed() > 1000) {
                    // still running: nothing came from the frozen stream
                    EXPECT_TRUE(w.Logic().Running());
                    timedOut = true;
                    w.Logic().TimerTimeOut_Timer();
                }
            });
            watch->start(50);
        });
        room.FreezeServer(false);
        ASSERT_TRUE(timedOut);
        ExpectFailedAndTold(QStringLiteral("timeout\nThe sound card could not be released"));
    }

    // A measurement started after the server was killed and started again while the page stood
    // idle.
    void KillTheServerWhileIdle()
    {
        ASSERT_TRUE(OpenWindowOnPlainRoom());
        room.KillServer();
        ASSERT_TRUE(room.RestartServer());
        PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [](FrmMeasure& w) { emit w.StartButton()->Click(); });
        ExpectFailedAndTold(QStringLiteral("The JACK server has ended since the program started"));
    }

    // A microphone test whose server is killed once its level shows; the window is closed once
    // the test has ended.
    void KillTheServerDuringTheMicrophoneTest()
    {
        ASSERT_TRUE(OpenWindowOnPlainRoom());
        bool killed = false, stayed = false;
        PressAndAct<FrmTestMic>(SetupControl::UCBtnAsio1, [&](FrmTestMic& w) {
            emit w.Button(1)->Click();
            auto* watch = new QTimer(&w);
            QObject::connect(watch, &QTimer::timeout, [&] {
                if (!killed && w.LevelLabel()->isVisible() && w.LevelLabel()->text().endsWith(" dBfs")
                    && !w.LevelLabel()->text().startsWith("<")) {
                    killed = true;
                    room.KillServer();
                } else if (killed && !w.Logic().Running() && !boxes.shown.empty()) {
                    stayed = w.isVisible();
                    emit w.Button(0)->Click();
                }
            });
            watch->start(50);
        });
        ASSERT_TRUE(killed);
        EXPECT_TRUE(stayed);
        ExpectFailedAndTold(QStringLiteral("timeout\n") + Stopped);
    }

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

// A room with a known response: a direct sound, a smaller echo right after it and a dip 2 ms
// later, all through a resonance (a +6 dB bell at 80 Hz, whose ringing lasts some 100 ms).
struct KnownRoom {
    static constexpr int Delay = 10;
    static constexpr int Length = 24000;   // the resonance has died away (below -250 dB) by then
    const std::array<std::pair<int, double>, 3> taps{{{0, 0.4}, {1, 0.15}, {96, -0.15}}};
    const PeqMath::Biquad bell = PeqMath::DesignPeaking(80, 4, 6, 48000);

    std::vector<double> Impulse() const
    {
        // the bell's impulse response, then the taps
        std::vector<double> ring(Length, 0.0), ir(Length, 0.0);
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int n = 0; n < Length; ++n) {
            const double x = n == 0 ? 1.0 : 0.0;
            const double y = bell.b0 * x + bell.b1 * x1 + bell.b2 * x2 + bell.a1 * y1 + bell.a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            ring[size_t(n)] = y;
        }
        for (const auto& [at, gain] : taps)
            for (int n = 0; n + Delay + at < Length; ++n)
                ir[size_t(n + Delay + at)] += gain * ring[size_t(n)];
        return ir;
    }
    // The response, its time zero at the direct sound.
    std::complex<double> Response(double hz) const
    {
        std::complex<double> h;
        for (const auto& [at, gain] : taps)
            h += gain * std::polar(1.0, -2 * std::numbers::pi * hz * at / 48000);
        double re = 0, im = 0;
        PeqMath::Response(bell, hz, 48000, re, im);
        return h * std::complex<double>(re, im);
    }
};

// The response of samples whose time zero is at index zero, at hz.
std::complex<double> ResponseOf(std::span<const double> samples, int zero, double hz)
{
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / 48000);
    std::complex<double> phasor = std::polar(1.0, 2 * std::numbers::pi * hz * zero / 48000), sum;
    for (size_t n = 0; n < samples.size(); ++n) {
        sum += samples[n] * phasor;
        phasor *= step;
    }
    return sum;
}

// A measurement through a digital loopback must read the room as it is: within 0.1 dB from 20 Hz
// to 20 kHz, and nothing before the arrival above -80 dB of the peak beyond the 3 ms the band
// limit at the top rings for; so the response the measurement gives, and what the IR page plots.
TEST_F(MeasureJackTest, MeasuringFromTheIrPageReturnsTheRoomsResponse)
{
    const KnownRoom known;
    QString why;
    ASSERT_TRUE(room.Start(known.Impulse(), &why)) << why.toStdString();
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
    for (double f = 10; f <= 22000; f *= 1.001)
        loudest = std::max(loudest, 0.5 * std::abs(known.Response(f)));
    ASSERT_TRUE(peakWhileRecording.startsWith("Peak = ")) << peakWhileRecording.toStdString();
    EXPECT_NEAR(peakWhileRecording.mid(7).chopped(3).toInt(), Db(loudest), 1.0) << peakWhileRecording.toStdString();
    // the way through the server: one period, then the room's own delay
    EXPECT_EQ(ModMeasure::Engine().LatencySamples(), JackRoom::Period + KnownRoom::Delay);

    // prepared (dynamics of a 4 x 4 amplifier, EQ bypass, FIR off) and put back, in that order
    ASSERT_EQ(sent.size(), 2u * (4 * 3 + 4 * 2 + 2));
    const size_t half = sent.size() / 2;
    EXPECT_EQ(sent[half - 2].command, 8);
    EXPECT_EQ(sent[half - 2].p[2], 1);
    EXPECT_EQ(sent[half - 1].command, 33);
    EXPECT_EQ(sent[half - 1].p[2], 1);
    for (size_t i = 0; i < half; ++i)
        EXPECT_EQ(sent[i].command, sent[half + i].command);

    // the measured response: 100 ms before the direct sound, 1 s after it
    const std::vector<double> measured = ModMeasure::Engine().ResultIr();
    const int arrival = 4800;
    ASSERT_EQ(measured.size(), size_t(arrival + 48000));
    ASSERT_EQ(AeqSignal::FindPeak(measured), arrival);
    const int bandLimitRing = 144;   // 3 ms
    double before = 0;
    for (int i = 0; i < arrival - bandLimitRing; ++i)
        before = std::max(before, std::fabs(measured[size_t(i)]));
    EXPECT_LT(Db(before / std::fabs(measured[size_t(arrival)])), -80.0);
    double worst = 0, worstHz = 0;
    for (double hz = 20; hz <= 20000; hz *= std::exp2(1.0 / 24)) {
        const double error = Db(std::abs(ResponseOf(measured, arrival, hz) / known.Response(hz)));
        if (std::fabs(error) > std::fabs(worst))
            worst = error, worstHz = hz;
    }
    EXPECT_LT(std::fabs(worst), 0.1) << worst << " dB at " << worstHz << " Hz";

    // what the page plots once the engine has it: the time response before the arrival, and the
    // magnitude; the cut response (whose windowing rounds off the lowest band by about half a dB
    // below 45 Hz) within the window's own blur
    ASSERT_TRUE(QTest::qWaitFor([engine] { return !engine->Busy(); }, 60000));
    ASSERT_GT(delivered.count(), 0);
    ASSERT_TRUE(engine->IrValid());
    ASSERT_TRUE(engine->IrCValid());
    const auto& t = engine->IrTime();
    const auto& db = engine->IrTimeDb();
    ASSERT_EQ(t.size(), db.size());
    double plottedBefore = -150, checkedTimes = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] >= -0.1 && t[i] < -bandLimitRing / 48000.0) {
            plottedBefore = std::max(plottedBefore, db[i]);
            ++checkedTimes;
        }
    EXPECT_GT(checkedTimes, 4000);
    EXPECT_LT(plottedBefore, -80.0);
    const struct {
        const std::vector<double>& f;
        const std::vector<double>& m;
        double from, to, within;
    } responses[] = {{engine->IrFreqLin(), engine->IrMagn(), 20, 20000, 0.1},
                     {engine->IrCFreqLin(), engine->IrCMagn(), 45, 20000, 0.5}};
    for (const auto& r : responses) {
        ASSERT_EQ(r.f.size(), r.m.size());
        int checked = 0;
        double next = r.from;
        for (size_t i = 0; i < r.f.size(); ++i)
            if (r.f[i] >= next && r.f[i] <= r.to) {
                EXPECT_NEAR(r.m[i], Db(std::abs(known.Response(r.f[i]))), r.within) << "at " << r.f[i] << " Hz";
                next = r.f[i] * std::exp2(1.0 / 48);
                ++checked;
            }
        EXPECT_GT(checked, 300);
    }
}

// A measurement that brings nothing back (a microphone input that stays silent) is refused with
// why, not with a bare "Error", and the response in use stays.
TEST_F(MeasureJackTest, AMeasurementThatBringsNothingBackSaysWhy)
{
    QString why;
    ASSERT_TRUE(room.Start(std::vector<double>(4800, 0.0), &why)) << why.toStdString();
    ASSERT_TRUE(QFile::copy(TestPaths::Binary("TS/SW.wav"), root.path() + "/TS/SW.wav"));
    OpenWindowOnRoom();
    const QString before = ModMeasure::CurrentIrName;
    PressAndAct<FrmMeasure>(SetupControl::UCBtnAsio0, [](FrmMeasure& w) { emit w.StartButton()->Click(); });
    EXPECT_FALSE(ModMeasure::MeasureOk);
    EXPECT_EQ(ModMeasure::CurrentIrName, before);
    ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join(" | ").toStdString();
    const QString text = boxes.texts().front();
    EXPECT_TRUE(text.startsWith("Error\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("silent")) << text.toStdString();
}

// A sound server killed during the sweep ends the measurement at once, not at the window's
// time-out: the user is told why and what to do, the channel is put back, and the IR page takes
// the next click, whose start says the same. PortAudio cannot stop the stream its server took
// with it, so no stream of the process reaches a sound server again: the run is made in a
// process of its own.
TEST_F(MeasureJackTest, AServerKilledMidSweepEndsTheMeasurementAndPutsTheChannelBack)
{
    InAProcessOfItsOwn([this] { KillTheServerMidSweep(); });
}

// A server that went away while nothing played, even one started again since, cannot be reached
// by the process (PortAudio keeps its client on the server it started with): the start says so
// and what to do, and the window's going ends nothing (PortAudio's end fails on a dead client).
TEST_F(MeasureJackTest, AServerKilledAndStartedAgainWhileIdleIsToldAtTheStart)
{
    InAProcessOfItsOwn([this] { KillTheServerWhileIdle(); });
}

// A server that hangs during the sweep: the stream neither ends nor plays, and the window's
// time-out (its handler called as its 50 s timer would) ends the run all the same, puts the
// channel back and tells what to do.
TEST_F(MeasureJackTest, TheTimeOutEndsAMeasurementWhoseServerHangs)
{
    InAProcessOfItsOwn([this] { FreezeTheServerMidSweep(); });
}

// The microphone test's window alike: a server killed while it plays ends the test, tells it and
// puts the channel back, and the window stays for another try.
TEST_F(MeasureJackTest, AServerKilledDuringTheMicrophoneTestEndsItAndPutsTheChannelBack)
{
    InAProcessOfItsOwn([this] { KillTheServerDuringTheMicrophoneTest(); });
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

    QString instructions;
    QStringList startCaptions;
    bool readBefore = true, readWhileTesting = false, readAfter = true, barAfter = false;
    int barWidth = -1;
    PressAndAct<FrmTestMic>(SetupControl::UCBtnAsio1, [&](FrmTestMic& w) {
        readBefore = w.LevelLabel()->isVisible();
        for (int k = 0; k < 3; ++k) {
            QLabel* line = w.Instruction(k);
            instructions += line->text() + '\n';
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
        }
        startCaptions << w.Button(1)->CaptionText();
        emit w.Button(1)->Click();
        // the level is read while the test runs; when it has ended the bar keeps the level and
        // the window stays open until closed
        auto* watch = new QTimer(&w);
        QObject::connect(watch, &QTimer::timeout, [&] {
            if (w.Logic().Running()) {
                readWhileTesting = readWhileTesting || w.LevelLabel()->isVisible();
            } else if (ModMeasure::MeasureOk) {
                barWidth = w.Meter()->width();
                startCaptions << w.Button(1)->CaptionText();
                readAfter = w.LevelLabel()->isVisible();
                barAfter = w.Meter()->isVisible();
                emit w.Button(0)->Click();
            }
        });
        watch->start(50);
    });

    // the bar the user is left with reaches -12 on the -40 .. 0 dB scale (150 twips a dB)
    EXPECT_EQ(barWidth, Twips::ToPixels((40 - 12) * 150)) << ModMeasure::Engine().LastError().toStdString();
    EXPECT_FALSE(readBefore);
    EXPECT_TRUE(readWhileTesting);
    EXPECT_FALSE(readAfter);
    EXPECT_TRUE(barAfter);
    // the instructions name the start button by each caption it shows and the level to aim at
    ASSERT_EQ(startCaptions.size(), 2);
    for (const QString& caption : startCaptions)
        EXPECT_TRUE(instructions.contains(caption)) << caption.toStdString() << " in " << instructions.toStdString();
    EXPECT_TRUE(instructions.contains("-6 dBfs")) << instructions.toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    // prepared and put back once
    EXPECT_EQ(sent.size(), 2u * (4 * 3 + 4 * 2 + 2));
}

} // namespace
