// Start-up: the working folders of the splash, the hidden keys, and the main window's load with
// its system data check, its refusal without a port, and the output unit a session may bring.
#include "support/EmulatorHarness.h"
#include "AppTestFiles.h"

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

#include "control/app/ModOutputUnit.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/app/ModSplash.h"
#include "control/app/ModStartup.h"
#include "control/response/ResponseGrid.h"
#include "control/device/ModRxTx.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "control/response/ModGraph.h"
#include "control/plots/ModImportFdt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList Tree(const QString& root)
{
    QStringList all;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(root).relativeFilePath(it.next());
    all.sort();
    return all;
}

TEST(Splash, WorkingFoldersAreMadeUnderTheCurrentFolderOnce)
{
    QTemporaryDir dir;
    const QString previous = AppPaths::AppFolder();
    Dialogs::Scripted boxes;
    ModSplash::SplashLoad(dir.path(), 96, QSize(1024, 768), QLatin1Char(','));
    const QStringList made = Tree(dir.path());
    for (const char* folder : {"Cal", "Cal/Sessions", "Cal/Tmp", "Cal/Target", "Cal/Post Target", "Cal/IR", "Cal/Project",
                               "AEQ", "AEQ/Post Target", "AEQ/Project", "FIR", "Preset", "Project", "Backup", "Log"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(folder))) << folder;
    EXPECT_FALSE(made.contains("Bin"));
    EXPECT_EQ(made.size(), 2 + 12 + 5);
    EXPECT_EQ(ModSplash::SnapshotPath, dir.path() + "/Bin/bin.ini");
    EXPECT_EQ(ModSplash::DecimalCommaFlag, 1);
    EXPECT_TRUE(boxes.shown.empty());

    ModSplash::SplashLoad(dir.path(), 96, QSize(1024, 500), QLatin1Char('.'));   // small in one direction only
    EXPECT_EQ(Tree(dir.path()), made);
    EXPECT_TRUE(boxes.shown.empty());
    ModSplash::SplashLoad(dir.path(), 96, QSize(640, 480), QLatin1Char('.'));
    ASSERT_EQ(boxes.texts(), QStringList({"Minimum display resolution is 800x600"}));
    EXPECT_EQ(boxes.shown[0].title, "Warning");
    AppPaths::SetAppFolder(previous);
}

TEST(Splash, FactoryTestNeedsBothKeysInAnyOrder)
{
    Dialogs::Scripted boxes;
    QTemporaryDir dir;
    ModSplash::SplashLoad(dir.path(), 96, QSize(1024, 768), QLatin1Char('.'));
    ModSplash::KeyPress(QLatin1Char('t'));
    ModSplash::KeyPress(QLatin1Char('x'));
    EXPECT_EQ(ModSplash::FactoryTestFlag, 0);
    ModSplash::KeyPress(QLatin1Char('F'));
    EXPECT_EQ(ModSplash::FactoryTestFlag, -1);
    EXPECT_EQ(ModSplash::ServiceModeFlag, 0);
    ModSplash::KeyPress(QLatin1Char('s'));
    EXPECT_EQ(ModSplash::ServiceModeFlag, -1);
}

class MainLoad : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ModStartup::StartupSteps steps;
};

TEST_F(MainLoad, MissingSystemDataIsRefusedWithItsMessage)
{
    bool restored = false, ticking = false;
    steps.restoreSession = [&] { restored = true; return int16_t(0); };
    steps.startMainTick = [&] { ticking = true; };
    ModCommon::StartupFailed = 0;
    EXPECT_EQ(ModStartup::MDIFormLoad(steps), ModStartup::LoadResult::SystemDataMissing);
    EXPECT_EQ(ModCommon::StartupFailed, -1);
    ASSERT_EQ(boxes.texts(), QStringList({"File not found. Please reinstall the sw"}));
    EXPECT_EQ(boxes.shown[0].title, "KLT");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Critical));
    EXPECT_FALSE(restored);
    EXPECT_FALSE(ticking);

    QDir().mkpath(h.AppFolder() + "/data");   // a damaged file is refused the same way
    QFile damaged(h.AppFolder() + "/data/sysdata.bin");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not system data");
    damaged.close();
    EXPECT_EQ(ModStartup::MDIFormLoad(steps), ModStartup::LoadResult::SystemDataMissing);
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_FALSE(restored);
    ModCommon::StartupFailed = 0;
}

TEST_F(MainLoad, LoadsWithItsSystemDataAndClampsTheRestoredUnit)
{
    ASSERT_TRUE(WriteSystemData(h.AppFolder()));
    QStringList order;
    steps.initGroups = [&] { order << "groups"; };
    steps.restoreSession = [&] {
        order << "session";
        ModDevice::OutputUnit = 6;
        return int16_t(0);
    };
    steps.startAnnounceListener = [&] { order << "announce"; };
    steps.startMainTick = [&] { order << "tick"; };
    EXPECT_EQ(ModStartup::MDIFormLoad(steps), ModStartup::LoadResult::Loaded);
    EXPECT_EQ(order, QStringList({"groups", "session", "announce", "tick"}));
    EXPECT_EQ(ModDevice::OutputUnit, 5);
    ASSERT_TRUE(ResponseGrid::Ready());
    EXPECT_FLOAT_EQ(ResponseGrid::GridFrequency[8192], 24000.0f);
    EXPECT_EQ(ModRxTx::ReportedDevices.size(), 33u);
    EXPECT_EQ(ModRxTx::RemovedDevices.size(), 33u);
    EXPECT_EQ(ModVar::DeviceConn[1].MeterSlot, 255);
    EXPECT_EQ(ModCommon::OutputUnitCaptions[1], "Output units: Watt");
    EXPECT_EQ(ModGraph::DecIntTaps.size(), 63u);
    EXPECT_EQ(ModGraph::DecIntResponse.size(), 32770u);
    ASSERT_EQ(ModImportFdt::FftFrequencies.size(), 32770u);
    EXPECT_DOUBLE_EQ(ModImportFdt::FftFrequencies[32769], 32769 * 48000.0 / 65536.0);
    EXPECT_TRUE(boxes.shown.empty());

    steps.restoreSession = [] { ModDevice::OutputUnit = 1; return int16_t(0); };
    ModStartup::MDIFormLoad(steps);
    EXPECT_EQ(ModDevice::OutputUnit, 2);
}

TEST_F(MainLoad, ABridgeServerWithoutPortEndsSilentlyBeforeAnyCheck)
{
    steps.initBridgeServer = [] { return int32_t(0); };
    EXPECT_EQ(ModStartup::MDIFormLoad(steps), ModStartup::LoadResult::EndSilently);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(OutputUnit, MenuAndChoice)
{
    ModOutputUnit::InitCaptions();
    int16_t shown = 0;
    ModOutputUnit::Views.showUnit = [&](int16_t code) { shown = code; };
    ModDevice::OutputUnit = 3;
    PopupMenus::CreateStartupMenus();
    ModOutputUnit::PrepareUnitMenu();
    const auto& menu = PopupMenus::GenericMenu;
    EXPECT_EQ(menu.ownerCode, 19);
    EXPECT_TRUE(menu.items[0].visible);
    EXPECT_FALSE(menu.items[2].visible);
    EXPECT_TRUE(menu.items[1].checked);
    EXPECT_EQ(menu.items[3].caption, "Output units: dBu");
    EXPECT_FALSE(menu.items[4].visible);

    ModOutputUnit::UnitOutAmpItemSelected(3);
    EXPECT_EQ(ModDevice::OutputUnit, 5);
    EXPECT_EQ(shown, 5);
    ModOutputUnit::UnitOutAmpItemSelected(4);   // no caption for 6: held to the last unit
    EXPECT_EQ(ModDevice::OutputUnit, 5);
    ModOutputUnit::Views.showUnit = nullptr;
}

} // namespace
