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
#include "platform/AnnounceListener.h"
#include "platform/Dialogs.h"
#include "support/WindowDoubles.h"
#include "control/app/EqualizerBridgeSetup.h"
#include "control/groups/ModGroup.h"
#include "control/response/ModGraph.h"
#include "control/plots/ModImportFdt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Lists everything below root as relative paths. The iterator promises no order, so the list is
// sorted to let two calls be compared directly.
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
    // Kept so that the last line can put the application folder back; the temporary one is deleted
    // when the test ends.
    const QString previous = AppPaths::AppFolder();
    Dialogs::Scripted boxes;
    ModSplash::SplashLoad(dir.path(), 96, QSize(1024, 768), QLatin1Char(','));
    const QStringList made = Tree(dir.path());
    for (const char* folder : {"Cal", "Cal/Sessions", "Cal/Tmp", "Cal/Target", "Cal/Post Target", "Cal/IR", "Cal/Project",
                               "AEQ", "AEQ/Post Target", "AEQ/Project", "FIR", "Preset", "Project", "Backup", "Log"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(folder))) << folder;
    // The snapshot path below points into Bin, but loading the splash does not create that folder.
    EXPECT_FALSE(made.contains("Bin"));
    // The loop names 15 entries and the total is 19, so this count also catches an entry that is
    // surplus or missing outside the loop's list.
    EXPECT_EQ(made.size(), 2 + 12 + 5);
    EXPECT_EQ(ModSplash::SnapshotPath, dir.path() + "/Bin/bin.ini");
    EXPECT_EQ(ModSplash::DecimalCommaFlag, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // The height of 500 is below 600 but the width is large enough, so no warning comes. At
    // 640x480 both are too small and the box appears. This second load also runs on existing
    // folders and must leave the tree as it was.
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
    TempAppFolder dir;
    ModSplash::SplashLoad(dir.path(), 96, QSize(1024, 768), QLatin1Char('.'));
    ModSplash::KeyPress(QLatin1Char('t'));
    // An unrelated key between the two must not make the splash forget the first one. The pair is
    // given as a small t and a capital F.
    ModSplash::KeyPress(QLatin1Char('x'));
    EXPECT_EQ(ModSplash::FactoryTestFlag, 0);
    ModSplash::KeyPress(QLatin1Char('F'));
    EXPECT_EQ(ModSplash::FactoryTestFlag, -1);
    EXPECT_EQ(ModSplash::ServiceModeFlag, 0);
    // Service mode, unlike the factory test, needs just this one key.
    ModSplash::KeyPress(QLatin1Char('s'));
    EXPECT_EQ(ModSplash::ServiceModeFlag, -1);
}

// Runs the main window's load against a real session file and a real listener. A test writes the
// session first, then calls MDIFormLoad and looks at the result, the message boxes, and what the
// window double recorded when the tick started.
class MainLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener.SetBindAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free port, so the test cannot clash with another listener
        // on the machine.
        listener.SetPort(0);
        EqualizerBridgeSetup::UseObjects(&listener, nullptr);
    }

    // A session on disk with device 2 listed, group 3 in use and the given output unit, the
    // program's state back to its start afterwards.
    void WriteSession(int16_t unit)
    {
        ModVar::DeviceConn[2].Listed = -1;
        ModVar::DeviceConn[2].IpAddress = QStringLiteral("127.0.0.2");
        ModGroup::Groups[3].Used = -1;
        ModDevice::OutputUnit = unit;
        ASSERT_EQ(ModDevice::SaveSession(), -1);
        // Memory is wiped after saving, so device 2 can only come back by being read from disk.
        // Restored() relies on this.
        ModVar::DeviceConn[2] = DeviceConnRecord{};
        ModGroup::Groups[3].Used = 0;
        ModDevice::OutputUnit = 5;
    }
    static bool Restored() { return ModVar::DeviceConn[2].Listed != 0; }

    // The main window: at the start of the main tick, what the load had done by then.
    struct Main : SeenMainWindow {
        // Must be set before a load that gets as far as the tick, since StartMainTick uses it
        // unchecked. The refused loads never reach it and leave it null.
        AnnounceListener* listener = nullptr;
        bool listeningAtTick = false;
        bool restoredAtTick = false;
        void StartMainTick() override
        {
            SeenMainWindow::StartMainTick();
            listeningAtTick = listener->IsListening();
            restoredAtTick = Restored();
        }
    };

    EmulatorHarness h;
    Dialogs::Scripted boxes;
    AnnounceListener listener;   // on a free loopback port
    Main main;
};

TEST_F(MainLoad, MissingSystemDataIsRefusedWithItsMessage)
{
    // A valid session is on disk, so finding device 2 still unlisted after the refusal shows that
    // the system data is checked before the session is restored.
    WriteSession(5);
    ModCommon::StartupFailed = 0;
    EXPECT_EQ(ModStartup::MDIFormLoad(), ModStartup::LoadResult::SystemDataMissing);
    EXPECT_EQ(ModCommon::StartupFailed, -1);
    ASSERT_EQ(boxes.texts(), QStringList({"File not found. Please reinstall the sw"}));
    EXPECT_EQ(boxes.shown[0].title, "KLT");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Critical));
    EXPECT_FALSE(Restored());
    EXPECT_EQ(main.mainTickStarts, 0);

    QDir().mkpath(h.AppFolder() + "/data");   // a damaged file is refused the same way
    QFile damaged(h.AppFolder() + "/data/sysdata.bin");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not system data");
    damaged.close();
    EXPECT_EQ(ModStartup::MDIFormLoad(), ModStartup::LoadResult::SystemDataMissing);
    // The boxes add up over both loads: one for the missing file and one for the damaged file.
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_FALSE(Restored());
    // The refusal left this global at -1; it is put back by hand.
    ModCommon::StartupFailed = 0;
}

TEST_F(MainLoad, LoadsWithItsSystemDataAndClampsTheRestoredUnit)
{
    ASSERT_TRUE(WriteSystemData(h.AppFolder()));
    // Unit 6 is one above the highest, so the load must bring it down to 5.
    WriteSession(6);
    main.listener = &listener;
    ModGroup::Groups[5].Used = -1;                // blanked by the groups' start, before the session
    EXPECT_EQ(ModStartup::MDIFormLoad(), ModStartup::LoadResult::Loaded);
    // Groups, session, announce listener, and the tick last.
    EXPECT_EQ(ModGroup::Groups[5].Used, 0);
    EXPECT_EQ(ModGroup::Groups[3].Used, -1);
    EXPECT_TRUE(Restored());
    EXPECT_TRUE(listener.IsListening());
    EXPECT_EQ(main.mainTickStarts, 1);
    // These two were sampled inside StartMainTick. They prove the order of the steps, which the
    // final state checked above cannot.
    EXPECT_TRUE(main.listeningAtTick);
    EXPECT_TRUE(main.restoredAtTick);
    EXPECT_EQ(ModDevice::OutputUnit, 5);
    ASSERT_TRUE(ResponseGrid::Ready());
    EXPECT_FLOAT_EQ(ResponseGrid::GridFrequency[8192], 24000.0f);
    // 33 entries let device numbers 1 to 32 be used directly as indexes.
    EXPECT_EQ(ModRxTx::ReportedDevices.size(), 33u);
    EXPECT_EQ(ModRxTx::RemovedDevices.size(), 33u);
    EXPECT_EQ(ModVar::DeviceConn[1].MeterSlot, 255);
    EXPECT_EQ(ModCommon::OutputUnitCaptions[1], "Output units: Watt");
    EXPECT_EQ(ModGraph::DecIntTaps.size(), 63u);
    EXPECT_EQ(ModGraph::DecIntResponse.size(), 32770u);
    ASSERT_EQ(ModImportFdt::FftFrequencies.size(), 32770u);
    // One step is 48000 / 65536 = 0.732421875 Hz. Index 32768 falls on 24000 Hz, and the last
    // index, 32769, lies one step beyond it at 24000.732421875 Hz.
    EXPECT_DOUBLE_EQ(ModImportFdt::FftFrequencies[32769], 32769 * 48000.0 / 65536.0);
    EXPECT_TRUE(boxes.shown.empty());

    listener.StopListening();
    // WriteSession leaves 5 in memory and 1 on disk, so the 2 expected below can only be the saved
    // value raised to the lower limit.
    WriteSession(1);
    ModStartup::MDIFormLoad();
    EXPECT_EQ(ModDevice::OutputUnit, 2);
}

TEST_F(MainLoad, ABridgeServerWithoutPortEndsSilentlyBeforeAnyCheck)
{
    // Replaces the objects given in SetUp. No system data was written either, so a load that went
    // on to that check would show its box; the empty list proves that the load ended earlier.
    EqualizerBridgeSetup::UseObjects(&listener, nullptr, false);   // no server to be had
    EXPECT_EQ(ModStartup::MDIFormLoad(), ModStartup::LoadResult::EndSilently);
    EXPECT_TRUE(boxes.shown.empty());
}

// A unit sits in the menu at its number minus 2: unit 3 is the checked item 1, and choosing item 3
// gives unit 5.
TEST(OutputUnit, MenuAndChoice)
{
    ModOutputUnit::InitCaptions();
    SeenMainWindow main;   // its unit labels
    // The unit last shown on the main window's labels, or 0 if none was shown yet.
    auto shown = [&main] { return main.units.empty() ? int16_t(0) : main.units.back(); };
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
    EXPECT_EQ(shown(), 5);
    // Item 4 would mean unit 4 + 2 = 6, so the choice is held at 5.
    ModOutputUnit::UnitOutAmpItemSelected(4);   // no caption for 6: held to the last unit
    EXPECT_EQ(ModDevice::OutputUnit, 5);
}

} // namespace
