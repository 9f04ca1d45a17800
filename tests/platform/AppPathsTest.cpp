#include "platform/AppPaths.h"
#include "support/FullDisk.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class AppPathsTest : public testing::Test {
protected:
    QString Under(const QString& relative) const { return dir.filePath(relative); }

    TempAppFolder dir;
};

TEST_F(AppPathsTest, FindsExistingComponentsInAnyCaseAndNamesNewOnesCanonically)
{
    QDir(dir.path()).mkdir(QStringLiteral("tmp"));
    QFile(Under(QStringLiteral("INIT.CFG"))).open(QIODevice::WriteOnly);
    const struct {
        const char* programPath;
        QString expected;
    } cases[] = {
        {"\\Tmp\\Ir.tmp", Under("tmp/Ir.tmp")},
        {"\\TMP", Under("tmp")},
        {"\\init.cfg", Under("INIT.CFG")},
        {"/Init.cfg", Under("INIT.CFG")},
        {"\\log\\Amp.log", Under("Log/Amp.log")},
        {"\\post target\\a.txt", Under("Post Target/a.txt")},
        {"Bin\\BIN.INI", Under("Bin/bin.ini")},
        {"\\..\\..\\etc\\passwd", Under("etc/passwd")},
        {"\\Tmp\\.\\x", Under("tmp/x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programPath);
        EXPECT_EQ(AppPaths::Resolve(QString::fromLatin1(c.programPath)), c.expected);
    }
    // Folders on the way are created, so the file can be.
    EXPECT_TRUE(QFileInfo(Under("Log")).isDir());
    EXPECT_TRUE(QFileInfo(Under("Post Target")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Under("Log/Amp.log")));
}

TEST(AppPaths, CanonicalNames)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"tmp", "Tmp"}, {"INIT.cfg", "Init.cfg"}, {"post target", "Post Target"},
                 {"ir", "IR"}, {"BIN.ini", "bin.ini"}, {"Show.prj", "Show.prj"}};
    for (const auto& c : cases)
        EXPECT_EQ(AppPaths::CanonicalName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(AppPaths, SafeFileNameStaysOneComponent)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"Stage left", "Stage left"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..", "__"},
        {"a\\b", "a_b"},
        {QString("tab\there"), "tab_here"},
        {"  ", "_"},
        {"", "_"},
        {".hidden", "_hidden"},
    };
    for (const auto& c : cases) {
        const QString safe = AppPaths::SafeFileName(c.in);
        EXPECT_EQ(safe, c.out) << c.in.toStdString();
        EXPECT_FALSE(safe.contains('/'));
        EXPECT_NE(safe, "..");
    }
}

TEST_F(AppPathsTest, AtomicWriteReplacesTheFileWithOwnerOnlyRights)
{
    const QString target = Under("Bin/bin.ini");
    QDir(dir.path()).mkdir("Bin");
    ASSERT_TRUE(AppPaths::WriteFileAtomically(target, "first", false));
    ASSERT_TRUE(AppPaths::WriteFileAtomically(target, "second", true));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(Under("Bin")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(AppPathsTest, AtomicWriteReplacesALinkInsteadOfWritingThroughIt)
{
    const QString victim = Under("victim");
    QFile(victim).open(QIODevice::WriteOnly);
    const QString target = Under("session.prj");
    ASSERT_TRUE(QFile::link(victim, target));
    ASSERT_TRUE(AppPaths::WriteFileAtomically(target, "data", true));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(QFileInfo(victim).size(), 0);
}

TEST_F(AppPathsTest, FailedWriteReportsAndLeavesNothingBehind)
{
    QString error;
    EXPECT_FALSE(AppPaths::WriteFileAtomically(Under("missing/folder/file"), "data", true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(AtomicWriteOnAFullDisk, FailsAndKeepsThePreviousFile)
{
    // A program file and a packed FIR file: both smaller than any buffer a writer might keep.
    for (const int size : {516, 14641}) {
        FullDisk disk;
        const QByteArray previous("previous save");
        ASSERT_TRUE(disk.Put("saved.qta", previous));
        disk.Fill();
        QString error;
        EXPECT_FALSE(AppPaths::WriteFileAtomically(disk.filePath("saved.qta"), QByteArray(size, 'n'), true, &error))
            << size << (disk.Mounted() ? " on a full tmpfs" : " under a file-size limit");
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(disk.Contents("saved.qta"), previous);
        const QStringList left = QDir(disk.filePath(".")).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.filter(".tmp").isEmpty()) << left.join(' ').toStdString();
    }
}

} // namespace
