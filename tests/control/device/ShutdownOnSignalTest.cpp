// The control program ended by the system (SIGTERM: a logout, a shutdown, `kill`) while it
// monitors a USB amplifier into a log: its shutdown runs as after a Yes, with nobody asked, so
// the log is flushed, the amplifier gets the end of its session, the serial port is closed (its
// lock file gone) and the session files are written. The program runs through its real
// start-up wiring; the signal is a real one, sent to this process.
#include "DeviceFlowFixture.h"
#include "MonitoringButtons.h"

#include "control/app/MDIFrmMain.h"
#include "control/monitoring/ModMonitoring.h"
#include "support/ControlProgram.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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

class ShutdownOnSignal : public DeviceFlow {};

TEST_F(ShutdownOnSignal, SigtermRunsTheShutdownAsConfirmed)
{
    auto& usb = ListUsb(SignalledSlot, 5, 35);
    ControlProgram program(h);
    MDIFrmMain* main = program.Start();
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_EQ(ConnectOne(SignalledSlot), 0);
    ASSERT_EQ(Conn(SignalledSlot).OnLine, -1);
    ASSERT_FALSE(LockFilesOf(usb.ptyPath).isEmpty()) << "the open port left no lock file to look for";

    // the records are logged, a block at a time
    ASSERT_TRUE(EnableAllMonitoring(*main));
    ASSERT_TRUE(QTest::qWaitFor([] { return ModMonitoring::MonitoringRecordIndex[SignalledSlot] >= 2; }, 20000))
        << "no record was taken";
    ASSERT_NE(ModMonitoring::MonitoringState[SignalledSlot].LogOpen, 0);
    const QString log = ModMonitoring::LogFilePath[SignalledSlot];
    const qint64 logged = QFileInfo(log).size();
    const int records = ModMonitoring::MonitoringRecordIndex[SignalledSlot];
    const int sessionsEnded = usb.amp->SessionsEnded();

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([main] { return main->Closing(); }, 20000)) << "the program did not end";

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_GE(QFileInfo(log).size(), logged + records * ModMonitoring::RecordBytes) << "the log was not flushed";
    EXPECT_EQ(usb.amp->SessionsEnded(), sessionsEnded + 1);
    EXPECT_FALSE(h.Serial().IsOpen());
    EXPECT_EQ(LockFilesOf(usb.ptyPath), QStringList());
    for (const QString& file : {ModDevice::SessionDeviceListFile, ModDevice::SessionMonitoringFile, ModDevice::SessionLastPathFile})
        EXPECT_TRUE(QFileInfo::exists(h.AppFolder() + QString(file).replace('\\', '/'))) << file.toStdString();
}

// The program as a user starts it, in an application folder of its own: SIGTERM, once it takes
// it, ends it through its shutdown (exit code 0, the session written), with nobody asked.
TEST_F(ShutdownOnSignal, TheProgramEndedBySigtermSavesItsSession)
{
    const QString folder = h.AppFolder();
    QDir(folder).mkpath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::copy(TestPaths::Binary("data/sysdata.bin"), folder + QStringLiteral("/data/sysdata.bin")));
    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(TestPaths::Binary("QTAZuvada"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto takesSigterm = [&program] {
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(takesSigterm, 30000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    for (const QString& file : {ModDevice::SessionDeviceListFile, ModDevice::SessionMonitoringFile, ModDevice::SessionLastPathFile})
        EXPECT_TRUE(QFileInfo::exists(folder + QString(file).replace('\\', '/'))) << file.toStdString();
}

} // namespace
