// The control program's launch procedure starts the real Eqorra program for an emulated
// amplifier's channel; the two talk over the bridge until the control program drops it.
#include "support/TestPaths.h"
#include "control/app/ModInterproc.h"
#include "control/device/ModVar.h"
#include "platform/BridgeServer.h"
#include "platform/Dialogs.h"
#include "support/EmulatorHarness.h"
#include "support/EnvironmentScope.h"
#include "support/SignalToSelf.h"
#include "support/TestBridgeClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int16_t Dev = 5;
constexpr int16_t Channel = 9;

// Processes whose program is the file at path (their ids).
QList<qint64> ProcessesOf(const QString& path)
{
    QList<qint64> found;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == target)
            found.append(pid);
    }
    return found;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(ModInterproc::InitBridge(&server), 0);
        harness.SetTimeoutScale(0.2);
        harness.AddLan(Dev, 37);
        ModVar::DeviceConn[Dev].EditorOpen = -1;
        const QString app = harness.AppFolder();
        QDir(app).mkpath(QStringLiteral("Bin"));
        program = app + QStringLiteral("/Bin/Eqorra");
        // a copy, not a link: the program finds its base folder from where its file lies
        ASSERT_TRUE(QFile::copy(TestPaths::Binary("Eqorra"), program));
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"),
                                app + QStringLiteral("/TavoLanguagesAeq.ini")));
        environment.Set("QT_QPA_PLATFORM", "offscreen");   // for the launched program
    }

    void TearDown() override
    {
        // the program must be gone; one left behind is ended here, by its own id
        for (qint64 pid : ProcessesOf(program))
            ::kill(pid_t(pid), SIGKILL);
        ModInterproc::ResetBridgeState();
    }

    EmulatorHarness harness;
    BridgeServer server;
    Dialogs::Scripted boxes;
    EnvironmentScope environment;
    QString program;
};

TEST_F(LaunchTest, ControlProgramLaunchesEqorraAndTheyTalkOverTheBridge)
{
    ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, Channel), 0);
    ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 30000))
        << "Eqorra did not connect";
    EXPECT_EQ(ModInterproc::EqualizerChannel, Channel);
    EXPECT_FALSE(QFile::exists(ModInterproc::SnapshotPath()));    // read and deleted
    EXPECT_FALSE(QFile::exists(ModInterproc::TokenPath(Dev)));    // the token served its one connection
    ASSERT_EQ(ProcessesOf(program).size(), 1);

    // the amplifier changed: the control program rewrites the snapshot and notifies; Eqorra
    // reads the new snapshot and answers
    ModVar::ParamImages[Dev][969] ^= 0x02;
    EXPECT_TRUE(ModInterproc::NotifyDeviceChanged(Dev, 3));
    EXPECT_TRUE(PumpUntil([] { return !QFile::exists(ModInterproc::SnapshotPath()); }, 5000));
    EXPECT_TRUE(ModInterproc::EqualizerConnectedFor(Dev));

    // the control program drops the bridge: Eqorra ends on its own
    server.DisconnectClient(Dev);
    EXPECT_TRUE(PumpUntil([this] { return ProcessesOf(program).isEmpty(); }, 15000)) << "Eqorra did not end";
    EXPECT_TRUE(boxes.shown.empty());
}

// A logout, a shutdown or `kill` ends the program with SIGTERM, Ctrl+C in its terminal with
// SIGINT, that terminal closed with SIGHUP: it closes as its window's close does, leaving the
// bridge, and ends by itself.
class LaunchedEqorraSignalled : public LaunchTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, LaunchedEqorraSignalled, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return TestSupport::SignalName(info.param); });

TEST_P(LaunchedEqorraSignalled, EndsEqorraThroughItsClose)
{
    ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, Channel), 0);
    ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 30000)) << "Eqorra did not connect";
    const QList<qint64> running = ProcessesOf(program);
    ASSERT_EQ(running.size(), 1);
    // its handler is in place once it has connected
    ASSERT_TRUE(TestSupport::Catches(running[0], GetParam()));
    ASSERT_EQ(::kill(pid_t(running[0]), GetParam()), 0);
    EXPECT_TRUE(PumpUntil([] { return !ModInterproc::EqualizerConnectedFor(Dev); }, 15000)) << "Eqorra kept the bridge";
    EXPECT_TRUE(PumpUntil([this] { return ProcessesOf(program).isEmpty(); }, 15000)) << "Eqorra did not end";
    // its close saved the workspace
    EXPECT_TRUE(QFileInfo::exists(harness.AppFolder() + QStringLiteral("/AEQ/Tmp/Asio.tmp")));
}

} // namespace
