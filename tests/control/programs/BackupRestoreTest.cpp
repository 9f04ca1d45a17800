// Backups and restores against emulated amplifiers: a backup cloned into a second amplifier
// gives the same memory; a damaged, truncated or wrong-model file is refused with nothing
// written; a link lost mid-restore is reported and the tables keep what was not written;
// programs whose export is locked never reach the file, and do not bar the tool bar's backup.
#include "ProgramsFixture.h"

#include "control/programs/DeviceBackup.h"
#include "control/programs/DeviceRestore.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "support/FullDisk.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

namespace Map = DeviceMemoryMap;

// Gives bytes that depend on position and seed, so a block that was moved, swapped or left out
// shows up in a comparison. With seed 12 the first byte is 84, and each next one is 31 higher,
// modulo 256.
QByteArray BackupPattern(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 31 + seed * 7) & 0xFF);
    return bytes;
}

// Gives each test an emulated amplifier with recognisable content, and wraps the backup and
// restore windows so that a test scripts the dialogs and looks at the outcome.
class BackupRestore : public ProgramsTest {
public:
    // The backup file carries the model, so this number has to match the one the tests pass to
    // BackupFile::Read.
    uint8_t Model() const override { return 37; }

    void SetUp() override
    {
        ProgramsTest::SetUp();
        // Stored programs and speaker calibrations unlike the factory ones.
        for (int n : {0, 3, 49}) {
            const int32_t a = Map::ProgramBase(n);
            // The parameter block is read, changed and written back so that only its 16 name bytes
            // differ. The padding to 9 characters after the 7 of the prefix matters: a shorter
            // name would shrink the array and move all parameters behind it.
            QByteArray params = amp->ReadMemory(a + 192, 2304);
            params.replace(0, 16, QByteArray("STORED ") + QByteArray::number(n).leftJustified(9, ' '));
            amp->WriteMemory(a + 192, params);
            // Channels skipped here, such as 4, are ones the model lacks. The seed is program plus
            // channel, so channel 9 of program 3 holds the pattern of seed 12.
            for (int c : {0, 1, 2, 3, 8, 9, 10, 11})
                amp->WriteMemory(a + Map::FirAddress(c), BackupPattern(Map::FirChannelBytes, n + c));
        }
        amp->WriteMemory(Map::SpeakerCalibrations, BackupPattern(0x18000, 99));
        backupPath = PathOf(QStringLiteral("amp.bck"));
    }

    // Runs a backup of the fixture's device into backupPath. When a program is locked against
    // export the run asks a question, so the caller must already have a scripted answer waiting.
    bool Backup()
    {
        DeviceBackup backup(Dev, backupPath);
        return backup.Run();
    }

    // A restore window's OK on slot with the file and the options given.
    DeviceRestore::Outcome Restore(int16_t slot, std::initializer_list<DeviceRestore::Option> options, Dialogs::Scripted& boxes)
    {
        DeviceRestore restore(slot);
        // Clone is on in a new DeviceRestore, as the clone test relies on, so it has to be
        // switched off before single options mean anything.
        restore.SetOption(DeviceRestore::Clone, false);
        for (auto o : options)
            restore.SetOption(o, true);
        // The file choice must be queued before LoadFile, which takes it in place of a file
        // dialog. Answers for the boxes that Ok opens are queued by the caller.
        boxes.files.push_back(Choice(backupPath));
        restore.LoadFile();
        return restore.Ok();
    }

    QString backupPath;
};

TEST_F(BackupRestore, ABackupClonedIntoAnotherAmplifierGivesTheSameMemory)
{
    ASSERT_TRUE(Backup());
    EXPECT_TRUE(OwnerOnly(backupPath));
    BackupFile::Contents file;
    ASSERT_EQ(BackupFile::Read(backupPath, 37, file), BackupFile::ReadStatus::Ok);
    // No program is locked in this test, so all export flags are clear and every program goes into
    // the file.
    EXPECT_EQ(file.flags, BackupFile::ExportFlags{});
    EXPECT_EQ(file.image.mid(Map::ProgramBase(3) + 192, 16), QByteArray("STORED 3        "));
    EXPECT_EQ(file.image.mid(Map::ProgramBase(3) + Map::FirAddress(9), 1536), BackupPattern(1536, 12))
        << "program FIR blocks are unscrambled";
    EXPECT_EQ(file.image.mid(Map::ProgramBase(3) + Map::FirAddress(4), 1536), QByteArray(1536, '\0'))
        << "channels the model lacks stay zero";

    const int16_t target = 2;
    auto second = AddSecond(target);
    // Cloning is refused without administrator rights, and this second device has its own login
    // state.
    ModVar::DeviceStates[target].AdminLoggedIn = 1;
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes, Dialogs::Ok};
    DeviceRestore clone(target);
    boxes.files.push_back(Choice(backupPath));
    clone.LoadFile();
    EXPECT_EQ(clone.Ok(), DeviceRestore::Outcome::Close);
    EXPECT_EQ(boxes.texts(), (QStringList{"Are you sure?", "Device Cloned!"}));

    for (int n = 0; n < Map::StoredPrograms; ++n) {
        const int32_t a = Map::ProgramBase(n);
        ASSERT_EQ(second->ReadMemory(a + 192, 2304), amp->ReadMemory(a + 192, 2304)) << "program " << n;
        // Of the sixteen channel blocks read, only the first four, 4 x 1536 = 6144 bytes, are
        // compared.
        ASSERT_EQ(second->ReadMemory(a + Map::FirBase, 16 * 1536).left(4 * 1536), amp->ReadMemory(a + Map::FirBase, 4 * 1536))
            << "program " << n;
        EXPECT_EQ(uint8_t(second->ReadMemory(a, 1)[0]), 0x55) << "every memory ends with its marker";
    }
    EXPECT_EQ(second->ReadMemory(Map::SpeakerCalibrations, 0x18000), BackupPattern(0x18000, 99));
    EXPECT_EQ(ModVar::DeviceStates[target].StoredProgramNames[3], QStringLiteral("STORED 3        "));
    EXPECT_EQ(second->ReadMemory(3, 16), amp->ReadMemory(3, 16)) << "the clone takes the device name";
}

// Each case rewrites the backup file in a different broken form and expects the right message, the
// window left open and no frame sent to the amplifier.
TEST_F(BackupRestore, DamagedTruncatedOrForeignBackupsAreRefusedBeforeAnyWrite)
{
    ASSERT_TRUE(Backup());
    QFile in(backupPath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    in.close();
    QByteArray damaged = good;
    // One flipped bit 50 bytes before the end keeps the length and the header intact, so the
    // content itself has to be verified to notice it.
    damaged[good.size() - 50] = char(damaged[good.size() - 50] ^ 0x40);
    QByteArray foreign = good;
    // The first byte holds the model number plus 33: 68 stands for model 35, while the fixture's
    // device is model 37.
    foreign[0] = char(35 + 33);
    QByteArray wrongLast = good;
    // 1769471 is the last index of an image of 1769472 bytes, that is 54 blocks of 32768. Changing
    // one byte of it makes the stated size disagree with the memory map.
    wrongLast[57] = char(0xFE);   // the plain image's last index no longer 1769471

    struct Case {
        const char* name;
        QByteArray content;
        QStringList messages;
    };
    const QString damagedText = "The backup file is damaged or incomplete: nothing was restored.";
    const Case cases[] = {
        {"damaged", damaged, {damagedText}},
        {"truncated", good.left(good.size() / 2), {damagedText}},
        {"header only", good.left(61), {damagedText}},
        {"wrong image size", wrongLast, {damagedText}},
        {"a byte after the image", good + QByteArray(1, '\0'), {damagedText}},
        {"a second image after the first", good + good.mid(53), {damagedText}},
        {"another model", foreign, {"Wrong format file", "Please select a backup file"}},
    };
    for (const Case& c : cases) {
        QFile out(backupPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        // Discards the frames collected so far, so the check at the end of the case sees only what
        // this restore sent.
        Received();
        Dialogs::Scripted boxes;
        // More answers are queued than some cases need; the comparison of the box texts tells how
        // many boxes really opened.
        boxes.answers = {Dialogs::Ok, Dialogs::Ok, Dialogs::Yes};
        EXPECT_EQ(Restore(Dev, {DeviceRestore::SystemData, DeviceRestore::Programs}, boxes), DeviceRestore::Outcome::Stay);
        EXPECT_EQ(boxes.texts(), c.messages) << c.name;
        EXPECT_TRUE(Received().empty()) << c.name;
    }
}

TEST_F(BackupRestore, ABackupOnAFullDiskSaysSoAndKeepsThePreviousFile)
{
    FullDisk disk;
    const QByteArray previous = "last week's backup";
    // The old file has to be in place before the disk is filled, as there is no room for it
    // afterwards.
    ASSERT_TRUE(disk.Put(QStringLiteral("amp.bck"), previous));
    disk.Fill();
    Dialogs::Scripted boxes;
    DeviceBackup backup(Dev, disk.filePath(QStringLiteral("amp.bck")));
    EXPECT_FALSE(backup.Run());
    EXPECT_TRUE(backup.failed());
    ASSERT_EQ(boxes.texts().size(), 1);
    // Only the start of the message is compared; what follows "Cannot write " is left open.
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Can't save the backup file\r\n\r\nCannot write ")))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(disk.Contents(QStringLiteral("amp.bck")), previous);
}

TEST_F(BackupRestore, ALinkLostMidRestoreIsReportedAndUnwrittenMemoriesKeepTheirEntries)
{
    ASSERT_TRUE(Backup());
    auto& names = ModVar::DeviceStates[Dev].StoredProgramNames;
    // A marker in all entries tells afterwards which memories the restore reached: a written one
    // has its name from the file, the others still read BEFORE.
    names.fill(QStringLiteral("BEFORE"));
    // The amplifier stops answering after 400 block writes: the current program, the speaker
    // calibrations and program memory 1 go through, memory 2 does not.
    auto writes = std::make_shared<int>(0);
    // Replaces the handler of the block write command. Returning nullopt means no reply, and the
    // block is not stored either, because the built-in handler is not called. The counter sits
    // behind a shared pointer so that copies of the handler count together.
    amp->SetHandler(21, [writes](Emulator::AmpState& s, const Emulator::Frame& f) -> std::optional<QByteArray> {
        if (++*writes > 400)
            return std::nullopt;
        static const auto plain = Emulator::CommandHandlers::Builtins().at(21);
        return plain(s, f);
    });
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes, Dialogs::Ok};
    EXPECT_EQ(Restore(Dev, {DeviceRestore::Programs}, boxes), DeviceRestore::Outcome::Stay);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[1].startsWith("The restore stopped")) << boxes.texts().join('|').toStdString();
    // Entry 0 is memory 1, which was complete when the link failed; entry 1 is memory 2, which was
    // not, so its table entry must not change.
    EXPECT_EQ(names[0], QStringLiteral("STORED 0        "));
    EXPECT_EQ(names[1], QStringLiteral("BEFORE"));
    EXPECT_EQ(names[49], QStringLiteral("BEFORE"));
    // The lost link also takes the device offline, beyond the message to the user.
    EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, 0);
}

TEST_F(BackupRestore, ExportLockedProgramsAreStoredAsZerosAndRestoredAsFactoryPrograms)
{
    // Memory 3 locks its export behind a password the user never gave.
    const int32_t lockAt = Map::ProgramBase(3) + 192 + 1719;
    // The length of 8 is given because the last byte is zero and would otherwise be cut off as a
    // string end. The six password characters fill 1719 to 1724, and the lock byte 0x10 lands on
    // 1725.
    amp->WriteMemory(lockAt, QByteArray("SECRET\x10\x00", 8));
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    ASSERT_TRUE(Backup());
    EXPECT_EQ(boxes.texts(), QStringList{"The following:\r\nProgram04\r\n\r\nCan't be exported.\r\nOn the backup file these "
                                         "will be replaced with factory settings.\r\nDo you want to proceed?"});
    BackupFile::Contents file;
    ASSERT_EQ(BackupFile::Read(backupPath, 37, file), BackupFile::ReadStatus::Ok);
    // Flag 0 belongs to the current program, so memory index 3 has flag 3 + 1 = 4; the message
    // counts from one as well and calls it Program04.
    EXPECT_EQ(file.flags[4], 1);
    EXPECT_EQ(file.image.mid(Map::ProgramBase(3), 32768), QByteArray(32768, '\0'));

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    boxes.shown.clear();
    boxes.answers = {Dialogs::Yes};
    Restore(Dev, {DeviceRestore::Programs}, boxes);
    EXPECT_EQ(ModVar::DeviceStates[Dev].StoredProgramNames[3], QStringLiteral("FACTORY PRESET"));
    // These bytes are not the zeros of the file, which shows that the restore put factory content
    // in place of the blank block.
    EXPECT_EQ(amp->ReadMemory(Map::ProgramBase(3) + Map::FirBase, 3), QByteArray("\x20\x00\x00", 3));
}

// The current program locked against export, by its own password only: the tool bar's backup
// still runs, asks, and writes the file with factory settings in that program's place.
TEST_F(BackupRestore, ABackupOfAnExportLockedCurrentProgramRunsFromTheToolBar)
{
    // The lock is written into the amplifier's own memory, so the device has to be connected again
    // before the local parameters show it; the assertion on 1725 confirms that they do.
    amp->WriteMemory(Map::ParamAddress + 1719, QByteArray("SECRET\x10\x00", 8));
    Connect(Dev, *amp);
    ASSERT_EQ(P(1725), 0x10);
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(backupPath));
    boxes.answers = {Dialogs::Yes};
    FrmProgramsToolbar::Press(Dev, FrmProgramsToolbar::Backup, nullptr);
    EXPECT_EQ(boxes.texts(), (QStringList{"The following:\r\nCurrent Program\r\n\r\nCan't be exported.\r\nOn the backup "
                                          "file these will be replaced with factory settings.\r\nDo you want to proceed?",
                                          "Done"}));
    BackupFile::Contents file;
    ASSERT_EQ(BackupFile::Read(backupPath, 37, file), BackupFile::ReadStatus::Ok);
    EXPECT_EQ(file.flags[0], 1);
    // The zeros cover the current program's parameters only: flag 0 is set, and stored program 3
    // is still in the file with its name.
    EXPECT_EQ(file.image.mid(Map::ParamAddress, ModVar::ParamBlockSize), QByteArray(ModVar::ParamBlockSize, '\0'));
    EXPECT_EQ(file.image.mid(Map::ProgramBase(3) + 192, 16), QByteArray("STORED 3        "));
}

// Each case sets up a single obstacle and expects its message alone, with nothing sent. The last
// part then checks what a permitted restore leaves untouched.
TEST_F(BackupRestore, RightsAndLocks)
{
    ASSERT_TRUE(Backup());
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<DeviceRestore::Option> options;
        bool clone;
        QString message;
    };
    const Case cases[] = {
        {"clone needs the administrator", [] {}, {}, true, "Can't clone device, function available in Admin mode"},
        {"store locked", [this] { I(46) = 0x01; }, {DeviceRestore::Programs}, false, "Store function locked"},
        {"an overwrite-locked memory", [] { ModVar::DeviceStates[1].StoredProgramFlags[9] = 1; }, {DeviceRestore::Programs}, false,
         "one or several program(s) can't be overwrite."},
        {"program parameters locked", [this] { I(47) = 0x08; }, {DeviceRestore::Programs}, false, "Actual program parameter(s) locked"},
    };
    for (const Case& c : cases) {
        // Locks from the case before are cleared first; otherwise an earlier refusal could hide
        // the one being tested.
        I(46) = I(47) = 0;
        ModVar::DeviceStates[Dev].StoredProgramFlags.fill(0);
        c.prepare();
        Received();
        Dialogs::Scripted boxes;
        DeviceRestore restore(Dev);
        restore.SetOption(DeviceRestore::Clone, c.clone);
        for (auto o : c.options)
            restore.SetOption(o, true);
        boxes.files.push_back(Choice(backupPath));
        restore.LoadFile();
        EXPECT_EQ(restore.Ok(), DeviceRestore::Outcome::Stay) << c.name;
        EXPECT_EQ(boxes.texts(), QStringList{c.message}) << c.name;
        EXPECT_TRUE(Received().empty()) << c.name;
    }

    // System data restored without the administrator keep the amplifier's lock bits.
    I(46) = 0x12;
    I(47) = 0x34;
    Dialogs::Scripted boxes;
    boxes.answers = {Dialogs::Yes};
    Restore(Dev, {DeviceRestore::SystemData}, boxes);
    EXPECT_EQ(I(46), 0x12);
    EXPECT_EQ(I(47), 0x34);
    EXPECT_EQ(amp->ReadMemory(46, 2), QByteArray("\x12\x34"));
}

} // namespace
