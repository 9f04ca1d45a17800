// The control program ended by the system (SIGTERM: a logout, a shutdown, `kill`; SIGINT: Ctrl+C
// in its terminal; SIGHUP: that terminal closed) in each state a user can leave it in: monitoring
// a USB amplifier into a log, the exit question open, a modal window of the channel window open or
// at work. Its shutdown runs as after a Yes, with nobody asked, once the windows over the main
// window have ended: the log is flushed, the amplifier gets the end of its session, the serial
// port is closed (its lock file gone) and the session files are written. The desktop session's
// end saves the same and leaves the program running. The program runs through its real start-up
// wiring; the signals are real ones, sent to this process.
#include "ChannelWindowFlow.h"
#include "DeviceFlowFixture.h"
#include "MonitoringButtons.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModSplash.h"
#include "control/app/frmSplash.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/programs/DeviceBackup.h"
#include "control/programs/FrmBackup.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/FirmwareWire.h"
#include "control/settings/FrmBootloader.h"
#include "tools/emulator/AnnounceSender.h"
#include "tools/emulator/FirmwareLoaderMode.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"
#include "support/SignalToSelf.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QProcess>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int16_t SignalledSlot = 1;

// The lock files the serial port library may have made for the port at path, wherever it
// keeps them.
QStringList LockFilesOf(const QString& path)
{
    const QString name = QStringLiteral("LCK..") + QString(path).remove(QStringLiteral("/dev/")).replace('/', '_');
    QStringList found;
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
                                  QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                  QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                                  QStandardPaths::writableLocation(QStandardPaths::TempLocation)})
        if (QFileInfo::exists(folder + '/' + name))
            found << folder + '/' + name;
    return found;
}

using TestSupport::SendToSelf;

std::string NameOfSignal(const ::testing::TestParamInfo<int>& info) { return TestSupport::SignalName(info.param); }

// The program's main window closed (the close ended the program), or gone with it: it is
// deleted on its close.
bool Ended(const ControlProgram& program)
{
    const MDIFrmMain* main = program.Main();
    return !main || main->Closing();
}

// The session files the shutdown writes into folder.
void ExpectSessionFiles(const QString& folder)
{
    for (const QString& file : {ModDevice::SessionDeviceListFile, ModDevice::SessionMonitoringFile, ModDevice::SessionLastPathFile})
        EXPECT_TRUE(QFileInfo::exists(folder + QString(file).replace('\\', '/'))) << file.toStdString();
}

// A USB amplifier connected and logged into its monitoring log, records taken.
class ShutdownOnSignal : public DeviceFlow {
protected:
    void StartLogging()
    {
        usb = &ListUsb(SignalledSlot, 5, 35);
        main = program.Start();
        ASSERT_NE(main, nullptr);
        main->show();
        ASSERT_EQ(ConnectOne(SignalledSlot), 0);
        ASSERT_EQ(Conn(SignalledSlot).OnLine, -1);
        ASSERT_FALSE(LockFilesOf(usb->ptyPath).isEmpty()) << "the open port left no lock file to look for";
        // the records are logged, a block at a time
        ASSERT_TRUE(EnableAllMonitoring(*main));
        ASSERT_TRUE(QTest::qWaitFor([] { return ModMonitoring::MonitoringRecordIndex[SignalledSlot] >= 2; }, 20000))
            << "no record was taken";
        ASSERT_NE(ModMonitoring::MonitoringState[SignalledSlot].LogOpen, 0);
        log = ModMonitoring::LogFilePath[SignalledSlot];
        logged = QFileInfo(log).size();
        records = ModMonitoring::MonitoringRecordIndex[SignalledSlot];
        sessionsEnded = usb->amp->SessionsEnded();
    }

    // Every record read before the end is in the log.
    void ExpectLogWritten() const
    {
        EXPECT_GE(QFileInfo(log).size(), logged + records * ModMonitoring::RecordBytes) << "the log was not flushed";
    }

    // The shutdown ran whole, with nobody asked.
    void ExpectShutDown()
    {
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
        ExpectLogWritten();
        EXPECT_EQ(usb->amp->SessionsEnded(), sessionsEnded + 1);
        EXPECT_FALSE(h.Serial().IsOpen());
        EXPECT_EQ(LockFilesOf(usb->ptyPath), QStringList());
        ExpectSessionFiles(h.AppFolder());
    }

    ControlProgram program{h};
    MDIFrmMain* main = nullptr;
    EmulatorHarness::Device* usb = nullptr;
    QString log;
    qint64 logged = 0;
    int records = 0;
    int sessionsEnded = 0;
};

class ShutdownOnEachSignal : public ShutdownOnSignal, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownOnEachSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), NameOfSignal);

TEST_P(ShutdownOnEachSignal, RunsTheShutdownAsConfirmed)
{
    StartLogging();
    ASSERT_TRUE(SendToSelf(GetParam()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ended(program); }, 20000)) << "the program did not end";
    ExpectShutDown();
}

// The main window's close box pressed, and the program ended while "Are you sure ?" is open (the
// box is the program's own): the question is closed, the end stands confirmed and the shutdown
// runs once the box's loop has returned.
TEST_P(ShutdownOnEachSignal, WhileTheExitQuestionIsOpenRunsTheShutdown)
{
    StartLogging();
    Dialogs::QtDialogs boxes(main);
    Dialogs::SetProvider(&boxes);
    bool asked = false;
    const bool opened = TestSupport::WithModal<QMessageBox>([this] { main->close(); },
                                                            [&](QMessageBox& box) {
                                                                asked = box.text().contains(QStringLiteral("Are you sure ?"));
                                                                ASSERT_TRUE(SendToSelf(GetParam()));
                                                            });
    Dialogs::SetProvider(&dialogs);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ended(program); }, 20000)) << "the program did not end";
    ExpectShutDown();
}

// The desktop session ends (the session manager's request to save): what the shutdown saves is
// saved, the log written out whole, and the program goes on as before: a logout another program
// cancels leaves it running and usable, its log going on in a new file. The SIGTERM that follows
// a logout that goes on ends it.
TEST_F(ShutdownOnSignal, TheDesktopSessionsEndSavesAndLeavesTheProgramRunning)
{
    StartLogging();
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr) << "no session manager to ask";
    emit qApp->commitDataRequest(*manager);

    EXPECT_FALSE(main->Closing());
    EXPECT_TRUE(main->isVisible());
    ExpectLogWritten();
    EXPECT_EQ(ModMonitoring::MonitoringState[SignalledSlot].LogOpen, 0) << "the log was left open, its last pages unwritten";
    ExpectSessionFiles(h.AppFolder());
    EXPECT_EQ(usb->amp->SessionsEnded(), sessionsEnded);
    EXPECT_TRUE(h.Serial().IsOpen());
    EXPECT_EQ(Conn(SignalledSlot).OnLine, -1);
    EXPECT_FALSE(Dialogs::Unattended()) << "the boxes the user meets next would go unanswered";
    // the monitoring goes on, into a log of its own
    ASSERT_TRUE(QTest::qWaitFor([] { return ModMonitoring::MonitoringState[SignalledSlot].LogOpen != 0; }, 20000))
        << "the monitoring stopped";
    EXPECT_NE(ModMonitoring::LogFilePath[SignalledSlot], log);

    ASSERT_TRUE(SendToSelf(SIGTERM));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ended(program); }, 20000)) << "the program did not end";
    EXPECT_EQ(usb->amp->SessionsEnded(), sessionsEnded + 1);
    EXPECT_FALSE(h.Serial().IsOpen());
}

// The program as a user starts it, in an application folder of its own: each of the signals,
// once it takes it, ends it through its shutdown (exit code 0, the session written), with nobody
// asked.
class ProgramOnEachSignal : public DeviceFlow, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, ProgramOnEachSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), NameOfSignal);

TEST_P(ProgramOnEachSignal, TheProgramEndedSoSavesItsSession)
{
    const int sig = GetParam();
    const QString folder = h.AppFolder();
    QDir(folder).mkpath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::copy(TestPaths::Binary("data/sysdata.bin"), folder + QStringLiteral("/data/sysdata.bin")));
    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(TestPaths::Binary("QTAZuvada"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto takesIt = [&program, sig] { return TestSupport::Catches(program.processId(), sig); };
    ASSERT_TRUE(QTest::qWaitFor(takesIt, 30000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), sig), 0);
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    ExpectSessionFiles(folder);
}

// A window of the channel window's tool bar open, or at work, when the program is ended: the
// window ends first, through its own close, and the main window closes once its loop has
// returned (a dialog on that stack belongs to the channel window, which the shutdown destroys).
struct ModalCase {
    const char* name;
    int button;               // the channel window's tool bar button that opens it
    const char* window;       // its object's class
    int answerMs;             // how slowly the amplifier answers
    int signalAfterMs;        // the signal, this long after the window showed
    bool writesBackup;
};

std::ostream& operator<<(std::ostream& out, const ModalCase& c) { return out << c.name; }

class ShutdownOverAModal : public ChannelWindowFlow, public ::testing::WithParamInterface<ModalCase> {};

INSTANTIATE_TEST_SUITE_P(
    Windows, ShutdownOverAModal,
    ::testing::Values(ModalCase{"BackupReading", 18, "FrmBackup", 2, 400, true}, ModalCase{"Restore", 17, "FrmRestore", 0, 0, false},
                      ModalCase{"Store", 2, "FrmStore", 0, 0, false}, ModalCase{"FirmwareUpdate", 12, "FwUpdateDemo", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShutdownOverAModal, EndsTheWindowThenRunsTheShutdown)
{
    const ModalCase& c = GetParam();
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    auto& amp = *h[1].amp;
    const int sessionsEnded = amp.SessionsEnded();
    const QString backup = h.AppFolder() + QStringLiteral("/amp.bck");
    dialogs.files = {Dialogs::FileChoice{backup, QStringLiteral("amp.bck")}};
    amp.SetFaults(Emulator::Faults{.answerMs = c.answerMs});
    bool shown = false;
    TestSupport::WithModal<QDialog>([&] { QTest::mouseClick(window->Control(ChannelWindow::Ctl::ImageBtn, c.button), Qt::LeftButton); },
                                    [&](QDialog& w) {
                                        shown = QLatin1String(w.metaObject()->className()) == QLatin1String(c.window)
                                                || w.objectName() == QLatin1String(c.window);
                                        QTimer::singleShot(c.signalAfterMs, [] { EXPECT_TRUE(SendToSelf(SIGTERM)); });
                                    },
                                    60000);
    EXPECT_TRUE(shown) << "the window was not " << c.window;
    ASSERT_TRUE(QTest::qWaitFor([this] { return Ended(program); }, 60000)) << "the program did not end";
    EXPECT_EQ(amp.SessionsEnded(), sessionsEnded + 1) << "no end of session";
    ExpectSessionFiles(h.AppFolder());
    if (c.writesBackup) {
        BackupFile::Contents file;
        EXPECT_EQ(BackupFile::Read(backup, 35, file), BackupFile::ReadStatus::Ok) << "the backup was not written whole";
    }
}

// A firmware load under way when the program is ended: the load runs to its end (an amplifier
// left half loaded would not start), the window then goes and the shutdown runs; the program
// ends. In the Bootloader window the announce handler opens for an amplifier in its loader (the
// session's links all closed meanwhile), in the channel window's update over the LAN, and in the
// update windows of a USB amplifier (below).
class ShutdownMidFirmwareLoad : public ChannelWindowFlow {
protected:
    static QByteArray Image()
    {
        QByteArray image(1500000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 131 + 7) & 0xFF);
        return image;
    }

    // Inside the firmware window: the file chosen on its load button, its update button pressed,
    // and the signal sent once a tenth of the image is in.
    void LoadAndSignal(QDialog& window, uint8_t model)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));   // its buttons take clicks
        const QString path = h.AppFolder() + QStringLiteral("/update.fwz");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FirmwareWire::BuildContainer(model, 3, 1, Image()));
        file.close();
        dialogs.files = {Dialogs::FileChoice{path, QStringLiteral("update.fwz")}};
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("ImageLoad")), Qt::LeftButton);
        auto* bar = window.findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        auto* watch = new QTimer(bar);
        QObject::connect(watch, &QTimer::timeout, [this, bar, watch] {
            if (bar->value() < 10)
                return;
            watch->stop();
            signalledAt = bar->value();
            if (!serialPath.isEmpty())
                locksAtSignal = LockFilesOf(serialPath);
            EXPECT_TRUE(SendToSelf(SIGTERM));
        });
        watch->start(1);
        QPointer<QWidget> update = window.findChild<QWidget*>(QStringLiteral("ImageSetDefault"));
        QTimer::singleShot(0, [update] {
            if (update)
                QTest::mouseClick(update, Qt::LeftButton);
        });
    }

    // open brings up the firmware window (its object named name), where the load is started and
    // signalled; true when that window came up.
    bool LoadAndSignalIn(const std::function<void()>& open, uint8_t model, const char* name = "FwUpdateDemo")
    {
        bool shown = false;
        TestSupport::WithModal<FwUpdateDemo>(open,
                                             [&](FwUpdateDemo& w) {
                                                 shown = w.objectName() == QLatin1String(name);
                                                 LoadAndSignal(w, model);
                                             },
                                             60000);
        return shown;
    }
    // The channel window's "FW Update" button.
    static std::function<void()> FirmwareButtonOf(FrmQTA8* window)
    {
        return [window] { QTest::mouseClick(window->Control(ChannelWindow::Ctl::ImageBtn, 12), Qt::LeftButton); };
    }

    void ExpectEndedAfterTheLoad(Emulator::Amplifier& amp)
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return Ended(program); }, 60000))
            << "the program did not end; told: " << dialogs.texts().join(" | ").toStdString();
        EXPECT_GT(signalledAt, 0) << "the signal was not sent during the load";
        EXPECT_LT(signalledAt, 100) << "the signal was not sent during the load";
        EXPECT_EQ(Emulator::FirmwareLoaderMode::Flash(amp), Image()) << "the load was not finished";
        ExpectSessionFiles(h.AppFolder());
        for (QWidget* w : QApplication::allWidgets())
            EXPECT_EQ(qobject_cast<FwUpdateDemo*>(w), nullptr) << "the firmware window stayed";
    }

    // A USB load: the loader had the amplifier's port open (its lock file there) at the signal;
    // at the end neither the loader nor the program holds it.
    void ExpectThePortReleased()
    {
        EXPECT_FALSE(locksAtSignal.isEmpty()) << "the load did not hold the port at the signal";
        EXPECT_FALSE(h.Serial().IsOpen());
        EXPECT_EQ(LockFilesOf(serialPath), QStringList());
    }

    int signalledAt = 0;
    QString serialPath;          // a USB load: the amplifier's pseudo-terminal
    QStringList locksAtSignal;
};

TEST_F(ShutdownMidFirmwareLoad, TheBootloaderFromTheAnnounce)
{
    main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    auto loader = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
    Emulator::FirmwareLoaderMode::Enter(*loader);
    const QString address = h.ServeLan(loader);
    AnnounceSender announce;
    ASSERT_TRUE(announce.SetTarget(QHostAddress(QHostAddress::LocalHost), program.Listener().Port()));
    ASSERT_TRUE(announce.SetSource(QHostAddress(address)));
    announce.SetPacket(AnnounceSender::PacketFor(*loader));
    dialogs.answers = {Dialogs::Yes};   // "Do you want to connect?"
    const bool shown = LoadAndSignalIn(
        [&] {
            ASSERT_EQ(announce.SendOnce(), 0);
            [[maybe_unused]] const bool ended = QTest::qWaitFor([this] { return Ended(program); }, 60000);
        },
        37, "FrmBootloader");
    EXPECT_TRUE(shown) << "no Bootloader window";
    ExpectEndedAfterTheLoad(*loader);
}

TEST_F(ShutdownMidFirmwareLoad, TheChannelWindowsUpdate)
{
    FrmQTA8* window = OpenFromDeviceWindow({35});
    ASSERT_NE(window, nullptr);
    // A loopback load is over within a few close steps; a busy amplifier's lasts past them.
    h[1].amp->SetFaults(Emulator::Faults{.answerMs = 2});
    EXPECT_TRUE(LoadAndSignalIn(FirmwareButtonOf(window), 35)) << dialogs.texts().join(" | ").toStdString();
    ExpectEndedAfterTheLoad(*h[1].amp);
}

// Over USB, in the service mode (its key pressed on the splash): the channel window's update
// of the amplifier connected through its serial port, the program's link given up for the
// loader's; and the update window the main tick opens for an amplifier its connect refused for
// an old firmware, its port found by the probe.
TEST_F(ShutdownMidFirmwareLoad, TheChannelWindowsUpdateOverUsb)
{
    auto& usb = ListUsb(1, 5, 35);
    serialPath = usb.ptyPath;
    QTest::keyClick(&program.Splash(), Qt::Key_S);
    FrmQTA8* window = OpenListed();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ModSplash::ServiceModeFlag, 0);
    EXPECT_TRUE(LoadAndSignalIn(FirmwareButtonOf(window), 35)) << dialogs.texts().join(" | ").toStdString();
    ExpectEndedAfterTheLoad(*usb.amp);
    ExpectThePortReleased();
}

TEST_F(ShutdownMidFirmwareLoad, TheOldFirmwaresUpdateOverUsb)
{
    auto& usb = ListUsb(1, 5, 33);
    SetFirmware(*usb.amp, 3, 0);
    serialPath = usb.ptyPath;
    QTest::keyClick(&program.Splash(), Qt::Key_S);
    main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    const bool shown = LoadAndSignalIn(
        [&] {
            ConnectOne(1);
            // the main tick opens the update window the connect asked for
            [[maybe_unused]] const bool ended = QTest::qWaitFor([this] { return Ended(program); }, 60000);
        },
        33);
    EXPECT_TRUE(shown) << dialogs.texts().join(" | ").toStdString();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().front().startsWith(QStringLiteral("Detect old Fw version."))) << dialogs.texts().front().toStdString();
    ExpectEndedAfterTheLoad(*usb.amp);
    ExpectThePortReleased();
}

} // namespace
