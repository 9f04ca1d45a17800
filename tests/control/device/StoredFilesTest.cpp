// The files the program keeps, in the program as it starts: readers take a file only when it
// ends where its layout ends and names models the program knows; saves killed part-way leave
// nothing behind for long; the search settings are replaced whole; the equalizer's snapshot
// carries no access code; a fresh session starts the monitoring traces as the program does.
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "amp/AeqSnapshot.h"
#include "control/app/ModInterproc.h"
#include "control/device/ModDevice.h"
#include "control/device/ModSearch.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a missing file shows
// up only in the size or decode checks that follow.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper, not the calling test. The QFile closes as it goes out of
// scope, so the bytes are on disk for whatever opens the path next.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// GoogleTest builds the fixture anew for each test. The program is not a member: each test
// constructs and starts its own, so that files can be laid in the folder before the start.
class StoredFiles : public ::testing::Test {
protected:
    QString AppFile(const QString& name) const { return QDir(h.AppFolder()).filePath(name); }
    // Queues the answer to one file dialog, so every save or open in the tests has its own call
    // just before it.
    void Choose(const QString& path) { boxes.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()}); }

    EmulatorHarness h;
    Dialogs::Scripted boxes;
};

TEST_F(StoredFiles, AProjectWithBytesBehindItsEndOrAnUnknownModelIsRefused)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.AddLan(1, 37, false);
    const QString path = AppFile(QStringLiteral("show.prj"));
    Choose(path);
    // -1 is the success value of both SaveProject and OpenProject; a refused open returns 0.
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    const QByteArray good = ReadFile(path);

    Choose(path);
    EXPECT_EQ(ModDevice::OpenProject(), -1);   // as saved: taken

    // Saving does not check the model, so this gives a file written by the program itself whose
    // only oddity is the number 99.
    ModVar::DeviceConn[1].Model = 99;
    Choose(path);
    ASSERT_EQ(ModDevice::SaveProject(), -1);
    const QByteArray unknownModel = ReadFile(path);
    for (const QByteArray& bytes : {good + QByteArray(1, '\0'), unknownModel}) {
        WriteFile(path, bytes);
        // Emptied on each round, so that the count of one below means this file's own message.
        boxes.shown.clear();
        Choose(path);
        EXPECT_EQ(ModDevice::OpenProject(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral(" File wrong "));
    }
}

TEST_F(StoredFiles, TheSnapshotCarriesNoAccessCodeAndEndsWhereItsLayoutEnds)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.AddLan(4, 37);
    // The amplifier's codes and the program password as a read leaves them in the images.
    for (InfoField f : InfoBlock::SecretFields)
        for (int j = 0; j < InfoBlock::Field(f).width; ++j)
            ModVar::InfoByte(4, f, 0, j) = uint8_t('1' + j);
    // Both loops write non-zero characters ('1' onwards, here 'A' to 'F'), so a zero found in the
    // snapshot can only come from blanking.
    for (int j = 0; j < 6; ++j)
        ModVar::ParamByte(4, ParamField::ProgramPassword, 0, j) = uint8_t('A' + j);
    // An ordinary parameter that must survive: it shows that the snapshot carries the parameter
    // image with only the codes blanked, not an image of zeros.
    ModVar::ParamByte(4, ParamField::InputGain, 1) = 77;
    ASSERT_TRUE(ModInterproc::WriteAeqSnapshot(4, 9));

    const QByteArray bytes = ReadFile(ModInterproc::SnapshotPath());
    AeqSnapshot snapshot;
    ASSERT_TRUE(AeqSnapshot::Decode(bytes, snapshot));
    // Offsets count from the start of DeviceBuffer, where each block begins at its own base
    // (InfoOffset, ParamOffset). The cast keeps bytes from 0x80 up from comparing as negative
    // numbers.
    const auto byteAt = [&](int offset) { return uint8_t(snapshot.DeviceBuffer[offset]); };
    for (InfoField f : InfoBlock::SecretFields)
        for (int j = 0; j < InfoBlock::Field(f).width; ++j)
            EXPECT_EQ(byteAt(AeqSnapshot::InfoOffset + InfoBlock::Field(f).offset + j), 0) << InfoBlock::Field(f).name;
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(byteAt(AeqSnapshot::ParamOffset + ParamBlock::Field(ParamField::ProgramPassword).offset + j), 0);
    EXPECT_EQ(byteAt(AeqSnapshot::ParamOffset + ParamBlock::Field(ParamField::InputGain).offset + 1), 77);
    EXPECT_EQ(ModVar::InfoByte(4, InfoField::AdminPassword, 0, 0), '1');   // the images keep them

    QString why;
    // A single zero byte too many is enough for a refusal, and the refusal must give a reason.
    EXPECT_FALSE(AeqSnapshot::Decode(bytes + QByteArray(1, '\0'), snapshot, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(StoredFiles, StartUpRemovesStaleTemporaryFilesOfOurOwnNamingOnly)
{
    QDir(h.AppFolder()).mkpath(QStringLiteral("Project"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // The time is set on a second open, after WriteFile has closed the file, because writing would
    // set it to now again. setFileTime needs the file open.
    const auto make = [&](const QString& name, const QDateTime& when) {
        const QString path = AppFile(name);
        WriteFile(path, QByteArray(100, 'x'));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral(".tmpPrj.prj.1f2e3d4c5b6a7988.tmp"), old);       // a save killed part-way
    make(QStringLiteral("Project/.show.prj.a1.tmp"), old);
    make(QStringLiteral(".tmpPrj.prj.77.tmp"), QDateTime::currentDateTime());   // perhaps still being written
    make(QStringLiteral("notes.tmp"), old);                               // not ours
    // As old as the removed ones and with the same leading dot, but "zz" is not hexadecimal,
    // unlike the endings of the files that go.
    make(QStringLiteral(".show.prj.zz.tmp"), old);                        // not our shape
    // Started only now, because the start itself does the removal and the files must already be
    // there.
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(AppFile(QStringLiteral(".tmpPrj.prj.1f2e3d4c5b6a7988.tmp"))));
    EXPECT_FALSE(QFileInfo::exists(AppFile(QStringLiteral("Project/.show.prj.a1.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral(".tmpPrj.prj.77.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral("notes.tmp"))));
    EXPECT_TRUE(QFileInfo::exists(AppFile(QStringLiteral(".show.prj.zz.tmp"))));
}

TEST_F(StoredFiles, SearchSettingsAreReplacedWholeAndOwnerOnly)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    const QString path = AppFile(QStringLiteral("Init.cfg"));
    // 26 zero bytes and the 4 of "kept" make the 30 checked below: the save replaces the front and
    // carries the tail over.
    WriteFile(path, QByteArray(26, '\0') + QByteArray("kept"));   // a longer file keeps its tail
    // Opened to group and others on purpose, so that the permission check below proves that the
    // save narrowed them.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ModSearch::Settings.Lower = {192, 168, 1, 10};
    ASSERT_TRUE(ModSearch::WriteSettingsFile());
    const QByteArray bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 30);
    EXPECT_EQ(bytes.right(4), QByteArray("kept"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    // The names begin with a dot, so without QDir::Hidden a leftover would not be listed on Unix
    // and the check would pass for nothing.
    const QStringList left = QDir(h.AppFolder()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    // Cleared first, so that the 192 can only have come from the file.
    ModSearch::Settings = {};
    ModSearch::ReadSettingsFile();
    EXPECT_EQ(ModSearch::Settings.Lower[0], 192);
}

TEST_F(StoredFiles, AFreshSessionStartsTheMonitoringTracesAsTheProgramDoes)
{
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    ModDevice::SaveSession();
    const QByteArray bytes = ReadFile(AppFile(QStringLiteral("tmpLogPrj.prj")));
    ASSERT_EQ(bytes.size(), 60);
    // The explicit length is needed because the literal holds zero bytes, where a plain C string
    // would end. Trace 6 lies at offset 24, that is 6 * 4: four bytes a trace.
    EXPECT_EQ(bytes.left(12), QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x01\x00\x00\x00\x02\x00", 12));
    EXPECT_EQ(bytes.mid(24, 4), QByteArray("\xFF\xFF\x06\x00", 4));   // trace 6 shown at place 6
    EXPECT_EQ(bytes.right(12), QByteArray(12, '\0'));                 // selector, protection traces, standby selector
}

} // namespace
