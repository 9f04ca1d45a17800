// Eqorra ended in the middle of a sweep, by the system (SIGTERM: a logout, a shutdown, `kill`)
// and by the control program's own end: the measurement ends and the amplifier's channel gets
// back every block the measurement switched, while the control program's link still stands,
// before the program ends. Eqorra runs its real start-up on the test thread, the control
// program's side and the emulated amplifier on a thread of their own; a scripted engine plays
// the sound card.
#include "ControlOnThread.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/ParamBlockLayout.h"
#include "control/app/ModShutdown.h"
#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/FrmTestMic.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/ScriptedEngine.h"
#include "equalizer/support/ModAEQAsio.h"
#include "platform/widgets/UCButton.h"
#include "support/BoxesWhileShown.h"
#include "support/ModalWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

using C = SetupControl;

// The parameter bytes that differ, as "offset: before -> now".
std::string Changed(const QByteArray& before, const QByteArray& now)
{
    std::string changed;
    for (int i = 0; i < std::min(before.size(), now.size()); ++i)
        if (before[i] != now[i])
            changed += std::to_string(i) + ": " + std::to_string(uint8_t(before[i])) + " -> " + std::to_string(uint8_t(now[i])) + "; ";
    return changed;
}

class MidSweep : public LaunchedEqorra {
protected:
    void TearDown() override
    {
        ModMeasure::UseMeasure(nullptr);
        LaunchedEqorra::TearDown();
    }

    QByteArray AmplifierParams() { return control.AmplifierMemory(DeviceMemoryMap::ParamAddress, ParamBlock::Size); }

    // A button of the IR page (MEASURE, MIC TEST) and START in the window it opens; inside the
    // running sweep, once the amplifier holds the measuring settings, `end` ends the sweep and
    // with it the program (or, with programEnds false, the sweep only). The window must then
    // close by itself.
    template <class Window>
    void EndMidSweep(C open, UCButton* (*start)(Window&), const std::function<void()>& end, bool programEnds = true)
    {
        // the control program holds what the amplifier holds, as after its connect
        control.Run([] {
            ModVar::ReadInfoBlock(ControlOnThread::Device, 0);
            ModVar::ReadParamBlock(ControlOnThread::Device, 0);
        });
        Start();
        ModMeasure::UseMeasure(&engine);
        // the sound card chosen on the IR page
        ModAEQAsio::AsioDriverIndex = ModAEQAsio::AsioInputIndex = ModAEQAsio::AsioOutputIndex = 0;
        const QByteArray before = AmplifierParams();
        QSignalSpy ended(window.get(), &FrmWizTunora::Ended);
        emit qobject_cast<UCButton*>(window->SetupWidget(C::UCBtnSelPage1))->Click();
        bool measuring = false;
        const bool opened = TestSupport::WithModal<Window>(
            [&] { emit qobject_cast<UCButton*>(window->SetupWidget(open))->Click(); },
            [&](Window& w) {
                emit start(w)->Click();
                engine.state = 1;   // the sweep plays
                measuring = engine.running && AmplifierParams() != before;
                end();
            });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(measuring) << "the channel was not prepared for the sweep";
        EXPECT_GE(engine.aborts, 1) << "the engine was not stopped";
        if (programEnds)
            EXPECT_TRUE(ended.count() == 1 || ended.wait(15000)) << "Eqorra did not end";
        else
            EXPECT_EQ(ended.count(), 0) << "Eqorra ended";
        EXPECT_EQ(Changed(before, AmplifierParams()), "") << "the amplifier was left in the measurement's state";
    }

    ScriptedEngine engine;
};

class TerminationTest : public MidSweep, public ::testing::WithParamInterface<bool> {
protected:

    // The window the case sweeps in, ended by `end`.
    void EndTheWindowMidSweep(bool microphone, const std::function<void()>& end)
    {
        if (microphone)
            EndMidSweep<FrmTestMic>(C::UCBtnAsio1, [](FrmTestMic& w) { return w.Button(1); }, end);
        else
            EndMidSweep<FrmMeasure>(C::UCBtnAsio0, [](FrmMeasure& w) { return w.StartButton(); }, end);
    }
};

// The sweep of the measurement window (false) and of the microphone test (true).
INSTANTIATE_TEST_SUITE_P(Windows, TerminationTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MicrophoneTest" : "Measurement"; });

TEST_P(TerminationTest, SigtermMidSweepPutsTheChannelBackAndEnds)
{
    EndTheWindowMidSweep(GetParam(), [] { ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); });
}

// The control program closed by its user while Eqorra measures: it asks Eqorra to end and serves
// the putting back before its shutdown closes the links.
TEST_P(TerminationTest, ControlProgramClosedMidSweepWaitsForTheChannelToBePutBack)
{
    EndTheWindowMidSweep(GetParam(), [this] {
        boxes.answers = {Dialogs::Yes};   // "Are you sure ?"
        bool closed = false;
        control.Run([&] { closed = ModShutdown::QueryUnload(); }, 60000);
        EXPECT_TRUE(closed);
    });
}

// The control program's close box pressed while Eqorra measures, and its "Are you sure ?" left
// open while the sweep ends: the channel is put back meanwhile, as after any sweep, and stays so
// whichever answer comes (No: both programs run on; Yes: Eqorra is asked to end and ends).
class ExitQuestionOpen : public MidSweep, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestionOpen, ::testing::Values(int(Dialogs::No), int(Dialogs::Yes)),
                         [](const auto& info) { return info.param == Dialogs::Yes ? "Yes" : "No"; });

TEST_P(ExitQuestionOpen, TheSweepEndsAndTheChannelIsPutBackWhileItWaits)
{
    const int answer = GetParam();
    const bool yes = answer == Dialogs::Yes;
    BoxesWhileShown answering;   // both programs' boxes
    std::atomic<bool> sweepOver = false;
    bool asked = false;
    answering.whileShown = [&](const Dialogs::MessageRequest& box) {
        if (!box.text.contains(QStringLiteral("Are you sure ?")))
            return;   // one of Eqorra's
        // open, on the control program's thread, until the measurement window has closed
        asked = true;
        const QDeadlineTimer deadline(20000);
        while (!sweepOver && !deadline.hasExpired()) {
            QEventLoop open;
            QTimer::singleShot(20, &open, &QEventLoop::quit);
            open.exec();
        }
        answering.answers = {answer};   // the user's answer, given only now
    };
    EndMidSweep<FrmMeasure>(
        C::UCBtnAsio0, [](FrmMeasure& w) { return w.StartButton(); },
        [&] {
            QTimer watch;   // on Eqorra's thread
            QObject::connect(&watch, &QTimer::timeout, [&] {
                sweepOver = !qobject_cast<FrmMeasure*>(QApplication::activeModalWidget());
            });
            watch.start(20);
            engine.result = {0, 1, 0.5};
            engine.state = 3;   // the sweep has ended: its result is taken at Eqorra's next poll
            bool closed = false;
            control.Run([&] { closed = ModShutdown::QueryUnload(); }, 60000);
            EXPECT_TRUE(asked);
            EXPECT_TRUE(sweepOver) << "the measurement window stayed open";
            EXPECT_EQ(closed, yes);
        },
        yes);
    for (const QString& text : answering.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("did not take"))) << text.toStdString();
}

} // namespace
