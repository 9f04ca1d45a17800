// Eqorra ended in the middle of a sweep, by the system (SIGTERM: a logout, a shutdown, `kill`;
// SIGINT: Ctrl+C in its terminal; SIGHUP: that terminal closed) and by the control program's own
// end: the measurement ends and the amplifier's channel gets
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
#include "equalizer/app/ModMain.h"
#include "platform/widgets/UCButton.h"
#include "support/BoxesWhileShown.h"
#include "support/ModalWindow.h"
#include "support/SignalToSelf.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSessionManager>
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

// The IR page's three sweeps: the measurement (MEASURE), the microphone test (MIC TEST) and the
// verify capture (VERIFY).
enum class Sweep { Measurement, MicrophoneTest, Verify };

std::string NameOf(Sweep sweep)
{
    return sweep == Sweep::Measurement ? "Measurement" : sweep == Sweep::MicrophoneTest ? "MicrophoneTest" : "Verify";
}

const auto EverySweep = ::testing::Values(Sweep::Measurement, Sweep::MicrophoneTest, Sweep::Verify);

class SweepEnd : public LaunchedEqorra {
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
        // waited for as the program's own loop does, below the measurement window's: its window
        // closes once that window's loop has returned
        if (programEnds)
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 15000)) << "Eqorra did not end";
        else
            EXPECT_EQ(ended.count(), 0) << "Eqorra ended";
        EXPECT_EQ(Changed(before, AmplifierParams()), "") << "the amplifier was left in the measurement's state";
    }

    // The window the case sweeps in, ended by `end`.
    void EndTheWindowMidSweep(Sweep sweep, const std::function<void()>& end)
    {
        switch (sweep) {
        case Sweep::MicrophoneTest:
            EndMidSweep<FrmTestMic>(C::UCBtnAsio1, [](FrmTestMic& w) { return w.Button(1); }, end);
            break;
        case Sweep::Measurement:
            EndMidSweep<FrmMeasure>(C::UCBtnAsio0, [](FrmMeasure& w) { return w.StartButton(); }, end);
            break;
        case Sweep::Verify:
            EndMidSweep<FrmMeasure>(C::UCBtnAsio2, [](FrmMeasure& w) { return w.StartButton(); }, end);
            break;
        }
    }

    ScriptedEngine engine;
};

// The sweep and the signal that ends it.
using Case = std::tuple<Sweep, int>;

class TerminationTest : public SweepEnd, public ::testing::WithParamInterface<Case> {};

INSTANTIATE_TEST_SUITE_P(Windows, TerminationTest, ::testing::Combine(EverySweep, ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const auto& info) {
                             const int sig = std::get<1>(info.param);
                             return NameOf(std::get<0>(info.param)) + TestSupport::SignalName(sig);
                         });

TEST_P(TerminationTest, SignalMidSweepPutsTheChannelBackAndEnds)
{
    const int sig = std::get<1>(GetParam());
    EndTheWindowMidSweep(std::get<0>(GetParam()), [sig] { ASSERT_TRUE(TestSupport::SendToSelf(sig)); });
}

// The control program closed by its user while Eqorra measures: it asks Eqorra to end and serves
// the putting back before its shutdown closes the links. Its close runs on its own thread, as
// in a program of its own, while Eqorra's windows go on.
class ControlProgramEndTest : public SweepEnd, public ::testing::WithParamInterface<Sweep> {};

INSTANTIATE_TEST_SUITE_P(Windows, ControlProgramEndTest, EverySweep, [](const auto& info) { return NameOf(info.param); });

TEST_P(ControlProgramEndTest, ClosedMidSweepWaitsForTheChannelToBePutBack)
{
    std::atomic<bool> closed = false;
    std::atomic<bool> finished = false;
    EndTheWindowMidSweep(GetParam(), [&] {
        boxes.answers = {Dialogs::Yes};   // "Are you sure ?"
        control.Post([&] {
            closed = ModShutdown::QueryUnload();
            finished = true;
        });
    });
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, 60000)) << "the control program's close did not end";
    EXPECT_TRUE(closed);
}

// The desktop session ends (the session manager's request to save): the workspace the close
// would save is written, and Eqorra goes on: its window stays, nothing is left unanswered, and a
// logout another program cancels leaves it usable.
using SessionEndTest = LaunchedEqorra;

TEST_F(SessionEndTest, SavesTheWorkspaceAndLeavesTheWindowOpen)
{
    Start();
    const QString workspace = ModMain::AeqFolder + QStringLiteral("/Tmp/Asio.tmp");
    QFile::remove(workspace);
    QSignalSpy ended(window.get(), &FrmWizTunora::Ended);
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr) << "no session manager to ask";
    emit qApp->commitDataRequest(*manager);
    EXPECT_TRUE(QFile::exists(workspace)) << "the workspace was not saved";
    QTest::qWait(500);
    EXPECT_EQ(ended.count(), 0) << "Eqorra ended inside the session's request";
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Dialogs::Unattended()) << "the boxes the user meets next would go unanswered";
}

// The control program's close box pressed while Eqorra measures, and its "Are you sure ?" left
// open while the sweep ends: the channel is put back meanwhile, as after any sweep, and stays so
// whichever answer comes (No: both programs run on; Yes: Eqorra is asked to end and ends). The
// control program's close runs on its own thread, as in a program of its own.
class ExitQuestionOpen : public SweepEnd, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestionOpen, ::testing::Values(int(Dialogs::No), int(Dialogs::Yes)),
                         [](const auto& info) { return info.param == Dialogs::Yes ? "Yes" : "No"; });

TEST_P(ExitQuestionOpen, TheSweepEndsAndTheChannelIsPutBackWhileItWaits)
{
    const int answer = GetParam();
    const bool yes = answer == Dialogs::Yes;
    BoxesWhileShown answering;   // both programs' boxes
    std::atomic<bool> sweepOver = false;
    std::atomic<bool> asked = false;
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
    std::atomic<bool> closed = false;
    std::atomic<bool> finished = false;
    QTimer watch;   // on Eqorra's thread
    QObject::connect(&watch, &QTimer::timeout, [&] { sweepOver = !qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()); });
    EndMidSweep<FrmMeasure>(
        C::UCBtnAsio0, [](FrmMeasure& w) { return w.StartButton(); },
        [&] {
            watch.start(20);
            engine.result = {0, 1, 0.5};
            engine.state = 3;   // the sweep has ended: its result is taken at Eqorra's next poll
            control.Post([&] {
                closed = ModShutdown::QueryUnload();
                finished = true;
            });
        },
        yes);
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, 60000)) << "the control program's close did not end";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(sweepOver) << "the measurement window stayed open";
    EXPECT_EQ(closed, yes);
    for (const QString& text : answering.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("did not take"))) << text.toStdString();
}

} // namespace
