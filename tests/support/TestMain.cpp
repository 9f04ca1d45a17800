// One main for every test program: a QApplication (offscreen in CI) so that sockets, timers
// and the few window tests work, then GoogleTest. Every module's state is put back to its
// start-up value before each test, so tests run in any order (CI shuffles them), and what a
// test shares with the others in the process is checked after it (ProcessState.h), in an empty
// working folder of the program's own.
// Emulated amplifiers listen on a device port above 1024, so that the tests run as an ordinary
// user (TestDevicePort.h).
#include "platform/ModuleState.h"
#include "support/ProcessState.h"
#include "support/TestDevicePort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ResetModulesBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetAllModules(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseTestDevicePort();
    // Qt keeps what its file dialogs saw in the user's settings: a folder of the program's own
    // holds them, not the home of whoever runs the tests
    static QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetModulesBeforeEachTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
    // static, so that a test whose process exits (a test of an exit) removes it too
    static QTemporaryDir working;
    QDir::setCurrent(working.path());
    return RUN_ALL_TESTS();
}
