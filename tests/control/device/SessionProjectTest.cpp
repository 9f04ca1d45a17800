// Session files, project files, the tear-down of the old device list and the backup dialogs.
#include "DeviceFlowFixture.h"
#include "support/WindowDoubles.h"
#include "control/speakers/ModCalibrate.h"

#include "control/device/FileRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Output 1 of slot 1 with library speaker 3, its record and calibration: the speaker block
// the files must carry back.
QByteArray GiveSpeaker()
{
    // Parameter indexes count from 0, so this output is index 1, the same index its calibration
    // uses below.
    ModVar::ParamByte(1, ParamField::SpeakerIndex, 1) = 3;
    auto& lib = ModCalibrate::Libraries[1];
    // The record is 24 bytes: a leading 1, the name padded with spaces to 16, two zeros, the four
    // check bytes 9, 8, 7, 6 and a closing 1. ExpectSpeaker looks for the name and the check bytes
    // again after the restore.
    lib.Records[3] = {1, 'W', 'O', 'O', 'F', 'E', 'R', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 9, 8, 7, 6, 1};
    lib.Calibrations[1][12] = 0x200000;
    lib.Calibrations[1][40] = 0xF00000;
    const QByteArray block = ModCalibrate::PackSpeakerData();
    // An all-zero block would make the later comparison pass even if nothing had been restored.
    EXPECT_NE(block, QByteArray(DeviceListFile::SpeakerBlockSize, '\0'));
    return block;
}

// Restored: the record, the tag and the calibration of the output.
void ExpectSpeaker(const QByteArray& block)
{
    // Packing the restored state again must give the block taken before the save. The name list
    // and the output's tag are checked apart from it, because GiveSpeaker never sets them
    // directly.
    EXPECT_EQ(ModCalibrate::PackSpeakerData(), block);
    const auto& lib = ModCalibrate::Libraries[1];
    EXPECT_EQ(lib.Names[3], QStringLiteral("WOOFER"));
    EXPECT_EQ(ModCalibrate::BytesToName(lib.Tags[1].name), QStringLiteral("WOOFER"));
    EXPECT_EQ(lib.Tags[1].check, (std::array<uint8_t, 4>{9, 8, 7, 6}));
}

// Fixture for saving and restoring through the harness's application folder. A test fills the
// globals with FillPicture, saves, clears them with ResetAll, restores and compares with
// ExpectPicture, so a value added to one of the two picture methods needs its counterpart in the
// other.
class SessionFiles : public DeviceFlow {
protected:
    QString AppFile(const QString& name) const { return QDir(h.AppFolder()).filePath(name); }

    // A file that cannot be opened gives an empty array, the same as an empty file, so a test that
    // must tell them apart checks for existence itself.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Truncating matters
    // when the new bytes are shorter than the old file.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Two listed slots with edited images and state, one group, the small settings.
    void FillPicture()
    {
        // Two slots that are not neighbours, with different models, show up a restore that shifts
        // or mixes slots.
        ListLan(1, 37);
        ListLan(4, 32);
        ModVar::ParamByte(1, ParamField::InputGain, 2) = 77;
        // This mark tells the two kinds of file apart: a project brings it back, a session restore
        // leaves it 0.
        ModVar::InfoByte(4, InfoField::GroupedChannels) = 0x03;
        ModVar::DeviceStates[1].FirNames[3] = QStringLiteral("SUB CUT");
        // A negative tap shows that the sign survives the file.
        ModVar::DeviceStates[1].Tap(9, 100) = -4321;
        // This flag and the admin login are set so that ExpectPicture can see them come back as 0:
        // they belong to the running program, not to the saved picture.
        ModVar::DeviceStates[1].OutputPresetChanged[2] = 1;
        ModVar::DeviceStates[1].AdminLoggedIn = 1;
        ModImportFdt::ImportedResponses[4].Loaded[1] = 1;
        ModImportFdt::ImportedResponses[4].FileName[1] = QStringLiteral("room.txt");
        // Only the phase curve is filled. The magnitude curve stays empty and must come back
        // empty, not as 8193 zeros.
        ModImportFdt::ImportedPhase[4][1].assign(8193, 0.25f);
        ModGroup::Groups[0].Used = -1;
        ModGroup::Groups[0].Name = QStringLiteral("MAINS");
        ModGroup::Groups[0].Member[0] = -1;
        ModGroup::GroupWindowLeft[0] = 3165;
        ModMonitor::MeterTapOut[4] = 1;
        ModMonitor::MeterWindowHeight = 3000;
        ModVar::ViewSelections[4][10] = 2;
        ModMonitoring::MonitoringState[4] = {-1, -1};
        ModMonitoring::MonitoringTraceSelection.Position[5] = 6;
        ModDevice::OutputUnit = 3;
        ModCommon::LastFolder = h.AppFolder();
    }

    // The argument says which restore ran. It changes one expectation, the grouped channels of
    // slot 4; everything else must hold for sessions and projects alike. View selections, trace
    // positions and the output unit are left to the tests, since they are not checked for both
    // kinds.
    void ExpectPicture(bool session)
    {
        EXPECT_EQ(Conn(1).Listed, -1);
        EXPECT_EQ(Conn(4).Model, 32);
        EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputGain, 2), 77);
        EXPECT_EQ(ModVar::InfoByte(4, InfoField::GroupedChannels), session ? 0 : 0x03);
        EXPECT_EQ(ModVar::DeviceStates[1].FirNames[3], QStringLiteral("SUB CUT"));
        EXPECT_EQ(ModVar::DeviceStates[1].Tap(9, 100), -4321);
        EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[2], 0);
        EXPECT_EQ(ModVar::DeviceStates[1].AdminLoggedIn, 0);
        // FillPicture does not set this byte itself; whatever listing the device put there, it has
        // to be 0 after loading.
        EXPECT_EQ(ModVar::InfoByte(1, InfoField::SessionByte), 0);
        EXPECT_EQ(ModImportFdt::ImportedResponses[4].FileName[1], QStringLiteral("room.txt"));
        EXPECT_EQ(ModImportFdt::ImportedPhase[4][1], ModImportFdt::ImportedCurve(8193, 0.25f));
        EXPECT_TRUE(ModImportFdt::ImportedMagnitude[4][1].empty());
        EXPECT_EQ(ModGroup::Groups[0].Name, QStringLiteral("MAINS"));
        EXPECT_EQ(ModGroup::GroupWindowLeft[0], 3165);
        EXPECT_EQ(ModMonitor::MeterTapOut[4], 1);
        EXPECT_EQ(ModMonitor::MeterWindowHeight, 3000);
        EXPECT_EQ(ModMonitoring::MonitoringState[4].LogOpen, -1);
        // The amplifier's own codes never went into the file.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ModVar::InfoByte(1, InfoField::AdminPassword, 0, i), 0);
    }
};

TEST_F(SessionFiles, SavedSessionRestoresTheWholePicture)
{
    // The picture must be complete before SaveSession, which takes its values from the globals.
    FillPicture();
    const QByteArray speakers = GiveSpeaker();
    ASSERT_EQ(ModDevice::SaveSession(), -1);
    EXPECT_TRUE(dialogs.shown.empty());
    for (const QString& name : {QStringLiteral("tmpPrj.prj"), QStringLiteral("tmpScalePrj.prj"), QStringLiteral("View.tmp"),
                                QStringLiteral("tmpSpkPrj.prj"), QStringLiteral("tmpMonPrj.prj"), QStringLiteral("tmpLogPrj.prj"),
                                QStringLiteral("LastPathUsed.tmp")}) {
        // Each of the seven files must exist and be closed to group and others, for reading as
        // well as writing.
        const QFileInfo info(AppFile(name));
        ASSERT_TRUE(info.exists()) << name.toStdString();
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
            << name.toStdString();
    }
    // The last folder is stored as one line of UTF-8 text ending in carriage return and line feed.
    EXPECT_EQ(ReadFile(AppFile(QStringLiteral("LastPathUsed.tmp"))), (h.AppFolder() + QStringLiteral("\r\n")).toUtf8());

    ResetAll();
    // A unit other than the saved 3, so that the 3 found below must come from the file.
    ModDevice::OutputUnit = 5;
    EXPECT_EQ(ModDevice::RestoreSession(), -1);
    ExpectPicture(true);
    // View selections come back with a session; a project clears them instead.
    EXPECT_EQ(ModVar::ViewSelections[4][10], 2);
    EXPECT_EQ(ModMonitoring::MonitoringTraceSelection.Position[5], 6);
    EXPECT_EQ(ModDevice::OutputUnit, 3);
    ExpectSpeaker(speakers);
    EXPECT_EQ(ModCommon::LastFolder, h.AppFolder());
}

TEST_F(SessionFiles, SlotNotListedInTheFileKeepsItsImages)
{
    ListLan(2);
    ModDevice::SaveSession();
    ResetAll();
    // Slot 3 is not in the saved list but gets values in four places. Its parameter image keeps
    // the 99, while the connection record, the meter tap and the grouped channels are overwritten,
    // so only the image is spared.
    ModVar::ParamByte(3, ParamField::InputGain, 0) = 99;
    Conn(3).IpAddress = QStringLiteral("keep?");
    ModVar::InfoByte(3, InfoField::GroupedChannels) = 0x0F;
    ModMonitor::MeterTapIn[3] = 5;
    EXPECT_EQ(ModDevice::RestoreSession(), -1);
    EXPECT_EQ(Conn(2).Listed, -1);
    EXPECT_EQ(ModVar::ParamByte(3, ParamField::InputGain, 0), 99);
    EXPECT_EQ(Conn(3).IpAddress, QString());           // the record comes from the file
    EXPECT_EQ(ModMonitor::MeterTapIn[3], 0);
    EXPECT_EQ(ModVar::InfoByte(3, InfoField::GroupedChannels), 0);
}

TEST_F(SessionFiles, MissingWrongOrDamagedFiles)
{
    // Nothing saved yet: nothing changes and the last folder is the application folder.
    ModDevice::OutputUnit = 4;
    ModCommon::LastFolder = QStringLiteral("/nowhere");
    // Having no files at all counts as success, as on a first start: -1 is returned and the unit
    // stays 4.
    EXPECT_EQ(ModDevice::RestoreSession(), -1);
    EXPECT_EQ(ModDevice::OutputUnit, 4);
    EXPECT_EQ(ModCommon::LastFolder, h.AppFolder());

    // A device list of another version stops the restore of every file.
    ListLan(1);
    ModDevice::OutputUnit = 2;
    ModCommon::LastFolder = QStringLiteral("/nonexistent/folder");
    ModDevice::SaveSession();
    QByteArray list = ReadFile(AppFile(QStringLiteral("tmpPrj.prj")));
    // Byte 0 carries the version of the list, and 48 is one the restore refuses.
    list[0] = 48;
    WriteFile(AppFile(QStringLiteral("tmpPrj.prj")), list);
    ResetAll();
    EXPECT_EQ(ModDevice::RestoreSession(), 0);
    // The saved unit was 2, so a 5 here shows that the file holding it was not read either.
    EXPECT_EQ(ModDevice::OutputUnit, 5);
    EXPECT_EQ(Conn(1).Listed, 0);

    // Without the device list the others are still read; a folder that is gone is replaced.
    QFile::remove(AppFile(QStringLiteral("tmpPrj.prj")));
    EXPECT_EQ(ModDevice::RestoreSession(), -1);
    EXPECT_EQ(ModDevice::OutputUnit, 2);
    EXPECT_EQ(ModCommon::LastFolder, h.AppFolder());

    // A truncated device list restores nothing of it.
    WriteFile(AppFile(QStringLiteral("tmpPrj.prj")), list.left(list.size() / 3).replace(0, 1, QByteArray(1, 49)));
    // The shortened list just written has 49 in byte 0 again, so it is not the version that gets
    // it refused but the missing two thirds.
    ResetAll();
    EXPECT_EQ(ModDevice::RestoreSession(), 0);
    EXPECT_EQ(Conn(1).Listed, 0);
}

TEST_F(SessionFiles, FailedSaveIsReportedAndLeavesNoHalfFile)
{
    ListLan(1);
    // A directory already bearing the name makes the final step of saving that one file fail,
    // whatever rights the test runs with.
    QDir(h.AppFolder()).mkdir(QStringLiteral("tmpPrj.prj"));     // the device list cannot take its place
    EXPECT_EQ(ModDevice::SaveSession(), 0);
    // One failed file gives one message, which names it, and the save as a whole returns 0 though
    // the other six files were written.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("tmpPrj.prj")));
    EXPECT_TRUE(QFileInfo(AppFile(QStringLiteral("tmpPrj.prj"))).isDir());
    // The other files are still written, and nothing temporary is left beside them.
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral("tmpScalePrj.prj"))));
    QStringList expected{QStringLiteral("LastPathUsed.tmp"), QStringLiteral("View.tmp"), QStringLiteral("tmpLogPrj.prj"),
                         QStringLiteral("tmpMonPrj.prj"), QStringLiteral("tmpScalePrj.prj"), QStringLiteral("tmpSpkPrj.prj")};
    // Only plain files are listed, so the directory in the way does not count, while a forgotten
    // temporary file would make the lists differ.
    QStringList files = QDir(h.AppFolder()).entryList(QDir::Files);
    // Both lists are sorted the same way because the order of a directory listing need not match
    // that of QStringList::sort.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
}

// Adds project files to the session fixture. Projects go through a file dialog, so a test must
// queue an answer with Choose before each save or open.
class ProjectFiles : public SessionFiles {
protected:
    QString ProjectPath(const QString& name = QStringLiteral("show.prj")) const { return AppFile(name); }
    // Answers are used up in order, one for each dialog. With none left the dialog counts as
    // cancelled.
    void Choose(const QString& path) { dialogs.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()}); }
};

TEST_F(ProjectFiles, SavedProjectOpensWithTheSameImagesByteForByte)
{
    FillPicture();
    const QByteArray speakers = GiveSpeaker();
    // Copies are taken now because ResetAll wipes the live images before the project is opened.
    const auto info1 = ModVar::InfoImages[1];
    const auto params1 = ModVar::ParamImages[1];
    const auto params4 = ModVar::ParamImages[4];
    Choose(ProjectPath());
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    ASSERT_FALSE(dialogs.fileRequests.empty());
    EXPECT_EQ(dialogs.fileRequests.back().filter, QStringLiteral("file project (*.prj)|*.prj"));
    // Saving show.prj also writes a second file beside it for the monitoring state.
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral("show_Mon.prm"))));
    EXPECT_EQ(QFileInfo(ProjectPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    ResetAll();
    // A leftover selection in a slot the project does not list: opening must clear it, not merely
    // skip it.
    ModVar::ViewSelections[7][0] = 1;
    Choose(ProjectPath());
    EXPECT_EQ(ModDevice::OpenProject(), -1);
    ExpectPicture(false);
    // The info image comes back byte for byte except for the three code fields. These are never
    // written to the file, so their bytes are zeroed in the expected copy.
    auto expectedInfo = info1;
    for (InfoField f : {InfoField::AdminPassword, InfoField::UserPassword, InfoField::SpareCode})
        for (int j = 0; j < InfoBlock::Field(f).size(); ++j)
            expectedInfo[size_t(InfoBlock::Field(f).offset + j)] = 0;
    EXPECT_EQ(ModVar::InfoImages[1], expectedInfo);
    EXPECT_EQ(ModVar::ParamImages[1], params1);
    EXPECT_EQ(ModVar::ParamImages[4], params4);
    ExpectSpeaker(speakers);
    EXPECT_EQ(ModVar::ViewSelections[7][0], 0);
    // FillPicture had set this to 2 before the save, so a project does not carry view selections.
    EXPECT_EQ(ModVar::ViewSelections[4][10], 0);
    EXPECT_EQ(ModCommon::LastFolder, h.AppFolder());
}

TEST_F(ProjectFiles, CompanionNameAndMissingCompanion)
{
    EXPECT_EQ(ModDevice::CompanionPath(QStringLiteral("/a/show.prj")), QStringLiteral("/a/show_Mon.prm"));
    // The companion's name is made by cutting the last four characters, whatever they are, and
    // adding _Mon.prm: showfile becomes show just as show.prj does. A path must therefore have its
    // extension before it gets here.
    EXPECT_EQ(ModDevice::CompanionPath(QStringLiteral("/a/showfile")), QStringLiteral("/a/show_Mon.prm"));

    // a name typed without its extension is saved as a project file, its companion beside it
    ListLan(1);
    Choose(ProjectPath(QStringLiteral("plain")));
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral("plain.prj"))));
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral("plain_Mon.prm"))));
    QFile::remove(AppFile(QStringLiteral("plain_Mon.prm")));
    // Monitoring is switched on first, so the zeros below show that a missing companion resets the
    // state instead of leaving it as it was. Opening still succeeds.
    ModMonitoring::MonitoringState[1] = {-1, -1};
    Choose(ProjectPath(QStringLiteral("plain.prj")));
    EXPECT_EQ(ModDevice::OpenProject(), -1);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
}

TEST_F(ProjectFiles, BadProjectIsRefusedWithNothingTornDown)
{
    auto& dev = ListLan(1);
    ListLan(2);
    Choose(ProjectPath());
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    const QByteArray good = ReadFile(ProjectPath());

    // The picture in place: device 1 on-line, a used group, an edited image.
    ASSERT_EQ(ConnectOne(1), 0);
    ModGroup::Groups[2].Used = -1;
    ModVar::ParamByte(2, ParamField::InputGain, 0) = 55;
    // The frame count is the proof that no command, not even one ending the session, goes to the
    // connected amplifier during a refused open.
    const auto framesBefore = dev.amp->Frames().size();

    QByteArray corrupt = good;
    corrupt[good.size() / 2] = char(corrupt[good.size() / 2] ^ 0xFF);
    QByteArray wrongVersion = good;
    // Only the version byte differs from a good project, so nothing else can cause the refusal.
    wrongVersion[0] = 50;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"truncated", good.left(good.size() - 10), QStringLiteral(" File wrong ")},
        {"damaged block", good.left(20) + QByteArray(good.size() - 20, '\x01'), QStringLiteral(" File wrong ")},
        {"other version", wrongVersion, QStringLiteral(" File wrong ")},
        {"missing", QByteArray(), QStringLiteral(" File not found. Try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        // The file of the previous case has to go first. Empty bytes stand for a missing file, so
        // nothing is written for that case.
        QFile::remove(ProjectPath());
        if (!c.bytes.isEmpty())
            WriteFile(ProjectPath(), c.bytes);
        Choose(ProjectPath());
        // The file must be checked in full before anything is torn down. If tearing down came
        // first, the values below would already be lost when the error shows.
        EXPECT_EQ(ModDevice::OpenProject(), 0);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral(" Error"));
        EXPECT_EQ(Conn(1).OnLine, -1);
        EXPECT_EQ(Conn(2).Listed, -1);
        EXPECT_EQ(ModGroup::Groups[2].Used, -1);
        EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputGain, 0), 55);
        // No device window was closed and no frame was sent, so the user can go on with the old
        // project.
        EXPECT_TRUE(windows.closed.empty());
        EXPECT_EQ(dev.amp->Frames().size(), framesBefore);
    }
}

TEST_F(ProjectFiles, TearDownRunsToItsEndWhenADeviceDoesNotAnswer)
{
    auto& silent = ListLan(1);
    auto& other = ListLan(2);
    ListLan(3);
    ASSERT_EQ(ConnectOne(1), 0);
    ASSERT_EQ(ConnectOne(2), 0);
    Choose(ProjectPath());
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    Conn(3).Listed = 0;                                 // the project lists slots 1 to 3; now only 1 and 2

    // Shortens the wait for the amplifier that is about to fall silent.
    QuickTimeouts();
    silent.amp->SetFaults({.silent = true});
    // Hides the fixture's member of the same name, so the closed list below holds the group
    // windows seen by this object.
    SeenGroupWindows windows;
    ModGroup::Groups[5].Used = -1;
    // The group needs a window handle as well as its used mark, since the test expects its window
    // to be closed.
    ModGroup::Groups[5].WindowHandle = 2005;
    Choose(ProjectPath());
    // A device that does not answer gives one message but does not stop the opening, which still
    // returns -1.
    EXPECT_EQ(ModDevice::OpenProject(), -1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("Device: AMP 1")));
    // Slot 2 comes after the silent one and still has its session ended properly; both links are
    // closed in either case.
    EXPECT_EQ(other.amp->SessionsEnded(), 1);
    EXPECT_FALSE(h.Tcp().IsConnected(1));
    EXPECT_FALSE(h.Tcp().IsConnected(2));
    EXPECT_EQ(windows.closed, std::vector<int16_t>{5}) << "the used group was deleted and its window closed";
    // Loaded, every device off-line until connected again.
    EXPECT_EQ(Conn(3).Listed, -1);
    EXPECT_EQ(Conn(1).Listed, -1);
}

TEST_F(ProjectFiles, NewProjectEndsEverySessionAndClearsThePicture)
{
    auto& dev = ListLan(1);
    // Slot 6 is listed but never connected, so its window has to close without a session to end.
    ListLan(6);
    ASSERT_EQ(ConnectOne(1), 0);
    ModGroup::Groups[1].Used = -1;
    ModGroup::Groups[1].Name = QStringLiteral("DELAYS");
    ModVar::ViewSelections[6][3] = 4;
    ModMonitoring::MonitoringState[1] = {-1, -1};
    
    EXPECT_EQ(ModDevice::NewProject(), -1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dev.amp->SessionsEnded(), 1);
    EXPECT_EQ(Conn(1).Listed, 0);
    EXPECT_EQ(Conn(6).Listed, 0);
    // Both listed slots lose their window, in slot order, whether on-line or not.
    EXPECT_EQ(windows.closed, (std::vector<int16_t>{1, 6}));
    EXPECT_EQ(ModGroup::Groups[1].Used, 0);
    EXPECT_EQ(ModGroup::Groups[1].Name, QString());
    EXPECT_EQ(ModVar::ViewSelections[6][3], 0);
    // Closing the log and switching monitoring off are checked separately, as both were on before.
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
}

TEST_F(ProjectFiles, BackupDialogsCheckTheModel)
{
    Choose(AppFile(QStringLiteral("amp.bck")));
    EXPECT_EQ(ModDevice::AskBackupFileToSave(), -1);
    EXPECT_EQ(ModDevice::BackupFilePath, AppFile(QStringLiteral("amp.bck")));
    ASSERT_FALSE(dialogs.fileRequests.empty());
    EXPECT_EQ(dialogs.fileRequests.back().filter, QStringLiteral("file Bck (*.Bck)|*.bck"));
    EXPECT_TRUE(dialogs.fileRequests.back().save);
    // Only one answer was queued, so this second dialog finds none and the call returns 0.
    EXPECT_EQ(ModDevice::AskBackupFileToSave(), 0);        // cancelled

    Conn(2).Model = 37;
    // The first byte of a backup is matched against the slot's model: for model 37 a file starting
    // with 70 is accepted and one starting with 65 is refused.
    WriteFile(AppFile(QStringLiteral("ok.bck")), Bytes({70, 0, 1, 2}));
    WriteFile(AppFile(QStringLiteral("other.bck")), Bytes({65, 0, 1, 2}));
    int16_t slot = 2;
    Choose(AppFile(QStringLiteral("ok.bck")));
    // The result is the bare file name; the full path is left in BackupFilePath.
    EXPECT_EQ(ModDevice::AskBackupFileToOpen(slot), QStringLiteral("ok.bck"));
    EXPECT_TRUE(dialogs.shown.empty());
    Choose(AppFile(QStringLiteral("other.bck")));
    EXPECT_EQ(ModDevice::AskBackupFileToOpen(slot), QString());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Wrong format file")});
    // The path is stored even for a refused file, so a caller must go by the empty name returned,
    // not by BackupFilePath.
    EXPECT_EQ(ModDevice::BackupFilePath, AppFile(QStringLiteral("other.bck")));
}

} // namespace
