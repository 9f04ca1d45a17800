/*
 * Checks how a launch is accepted or refused, from the two command words and the program folder to
 * the snapshot file and the link to the control program. ParseCommandLine and
 * RootFromProgramFolder are tested alone, ReadAeqSnapshot on files written into the fixture's
 * folder, and EqorraStartup::Start runs the chain as a whole. A good snapshot fills ModMain's
 * shared fields and its file is deleted, so a test that reads again must write again.
 */
#include "EqorraFixture.h"

#include "equalizer/EqorraStartup.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"

#include <QDeadlineTimer>

namespace {

using StartupTest = EqorraFixture;

TEST(CommandLine, TwoWholeNumbersOnly)
{
    struct Case {
        QStringList words;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{"3", "5000"}, true},
        {{"3"}, false},
        {{"3", "5000", "1"}, false},
        {{"3", ""}, false},          // two blanks in a row give an empty word
        {{"3", "port"}, false},
        {{"3.5", "5000"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModMain::ParseCommandLine(c.words).has_value(), c.ok) << c.words.join('|').toStdString();
    EXPECT_EQ(ModMain::ParseCommandLine({"3", "5000"})->port, 5000);
}

TEST(ProgramFolder, MustEndInItsOnlyBin)
{
    // The comparison is case-sensitive, and what stands before the final Bin is the root. A second
    // Bin higher up the path is refused as well.
    EXPECT_EQ(ModMain::RootFromProgramFolder("/opt/amp/Bin"), std::optional<QString>("/opt/amp"));
    EXPECT_FALSE(ModMain::RootFromProgramFolder("/opt/amp/bin"));
    EXPECT_FALSE(ModMain::RootFromProgramFolder("/opt/amp/BIN"));
    EXPECT_FALSE(ModMain::RootFromProgramFolder("/opt/Bin/amp/Bin"));
    EXPECT_FALSE(ModMain::RootFromProgramFolder("/opt/amp"));
}

TEST_F(StartupTest, GoodSnapshotIsTakenWholeAndDeletedWithItsStaleCopies)
{
    // Output 2 has index 1, so its IIR bit is 1 << 1 = 0x02 and its mode byte is 1636 + 1 = 1637.
    WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 9, [](ParamBlock::Image& p) {
        p[969] = 0x02;      // output 2's IIR bit
        p[1637] = 1;        // output 2 runs a FIR
    })));
    QFile stale(root.path() + "/Bin/BIN.INI");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QFile remnant(root.path() + "/Bin/.bin.ini.1f2e.tmp");     // an interrupted write a minute ago
    ASSERT_TRUE(remnant.open(QIODevice::WriteOnly));
    // Back-dated by 60 seconds to make the remnant an old one. Qt changes a file's time just while
    // the file is open, so the close comes afterwards.
    ASSERT_TRUE(remnant.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    remnant.close();

    QString why;
    ASSERT_TRUE(ModMain::ReadAeqSnapshot(&why)) << why.toStdString();
    EXPECT_EQ(ModMain::AeqDeviceIndex, 3);
    EXPECT_EQ(ModMain::AeqChannel, 9);
    EXPECT_EQ(ModMain::BridgePort, 4321);
    EXPECT_EQ(ModMain::DeviceIdByte, 0x60);
    EXPECT_EQ(ModMain::AeqConnRecord.DeviceName, "AMP1");
    EXPECT_EQ(ModMain::AeqParamImage[969], 0x02);
    EXPECT_EQ(ModMain::AeqParamImage[1637], 1);
    // QDir::Hidden is needed: the remnant's name starts with a dot, and without the filter a
    // leftover would go unnoticed.
    EXPECT_EQ(QDir(root.path() + "/Bin").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(StartupTest, RefusedSnapshotsSayWhyAndChangeNothing)
{
    const QByteArray good = AeqSnapshot::Encode(MakeSnapshot(3, 9));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Devices 0 and 33 and channels -1 and 16 lie just outside the ranges 1 to 32 and 0 to 15. The
    // three cuts fall near the start, a quarter in and one byte before the end, so even a single
    // lost byte is refused.
    const std::vector<Case> cases = {
        {"device 0", AeqSnapshot::Encode(MakeSnapshot(0, 9)), "device 0"},
        {"device 33", AeqSnapshot::Encode(MakeSnapshot(33, 9)), "device 33"},
        {"channel 16", AeqSnapshot::Encode(MakeSnapshot(3, 16)), "channel 16"},
        {"channel -1", AeqSnapshot::Encode(MakeSnapshot(3, -1)), "channel -1"},
        {"cut in the header", good.left(3), "damaged"},
        {"cut in the blocks", good.left(good.size() / 4), "damaged"},
        {"cut before the language word", good.left(good.size() - 1), "damaged"},
    };
    for (const Case& c : cases) {
        WriteSnapshot(c.bytes);
        QString why;
        EXPECT_FALSE(ModMain::ReadAeqSnapshot(&why)) << c.what;
        EXPECT_TRUE(why.contains(c.reason)) << c.what << ": " << why.toStdString();
        // A refused read leaves the file in place; removing it is done by Start, as a later test
        // shows.
        EXPECT_TRUE(QFile::exists(SnapshotFile())) << c.what;
        EXPECT_EQ(ModMain::AeqDeviceIndex, 0) << c.what;
        EXPECT_EQ(ModMain::AeqChannel, 0) << c.what;
    }
    QFile::remove(SnapshotFile());
    QString why;
    EXPECT_FALSE(ModMain::ReadAeqSnapshot(&why));
    EXPECT_TRUE(why.contains("missing"));
}

TEST_F(StartupTest, LanguageWordOfTheSnapshotChoosesTheTexts)
{
    for (int16_t word : {0, 1, 2}) {
        AeqSnapshot s = MakeSnapshot(3, 9);
        s.Language = word;
        WriteSnapshot(AeqSnapshot::Encode(s));
        ASSERT_TRUE(ModMain::ReadAeqSnapshot());
        EXPECT_EQ(ModLanguage::LanguageFlag, word);
    }
}

TEST_F(StartupTest, StartTellsWhyASnapshotIsRefusedAndRemovesIt)
{
    WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 16)));
    // The command line and folder are good here, so the refusal comes from channel 16 in the
    // snapshot.
    const auto started = EqorraStartup::Start({"3", "5000"}, root.path() + "/Bin");
    EXPECT_FALSE(started.window);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("channel 16"));
    EXPECT_FALSE(QFile::exists(SnapshotFile()));

    // not the control program's launch: no window and no box
    boxes.shown.clear();
    EXPECT_FALSE(EqorraStartup::Start({"3"}, root.path() + "/Bin").window);
    EXPECT_FALSE(EqorraStartup::Start({"3", "5000"}, root.path() + "/bin").window);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StartupTest, ControlProgramThatCannotBeReachedIsToldAndNoWindowStays)
{
    WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 9)));
    // Port 1 passes as a whole number and the snapshot is good, so the start gets as far as
    // connecting and fails there.
    const auto started = EqorraStartup::Start({"3", "1"}, root.path() + "/Bin");
    EXPECT_FALSE(started.window);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("cannot reach"));
    EXPECT_EQ(ModMain::BridgeConnected, 0);
}

} // namespace
