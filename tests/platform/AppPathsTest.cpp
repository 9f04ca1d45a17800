#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "support/FullDisk.h"
#include "support/FileKinds.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A link is written through: the file it names is replaced and the link stays a link, whatever
// way it is spelled (a chain, a relative name, a name not made yet). The replaced file keeps its
// bits; an owner-only file never keeps bits for others; a read-only one is refused as a write into
// it would be (its owner may not write it; the system's administrator may, and the bits stay).
TEST_F(AppPathsTest, AtomicWriteFollowsLinksAndKeepsTheReplacedFilesBits)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("links"));
    const bool administrator = ::geteuid() == 0;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const int fresh = int(0666 & ~mask);   // a new file's bits, as any program makes it
    const struct {
        const char* what;
        QString link;      // what the save names (empty: the file itself)
        QString linkTo;    // what the link holds
        QString file;      // the file that takes the bytes
        int before;        // its bits before (-1: not there)
        bool ownerOnly;
        int after;         // its bits after (-1: refused, left as it was)
    } cases[] = {
        {"a link to a file", Under("links/a"), Under("real/a"), Under("real/a"), 0640, false, 0640},
        {"a relative link through a chain", Under("links/b"), "c", Under("real/b"), 0604, false, 0604},
        {"a link naming a file not made yet", Under("links/d"), "../real/d", Under("real/d"), -1, false, fresh},
        {"a file only its owner reads", "", "", Under("real/e"), 0600, false, 0600},
        {"an owner-only file others could read", "", "", Under("real/f"), 0644, true, 0600},
        {"an owner-only file through a link", Under("links/g"), Under("real/g"), Under("real/g"), 0640, true, 0600},
        {"a read-only file", "", "", Under("real/h"), 0444, false, administrator ? 0444 : -1},
    };
    // (b) is reached through a second link
    ASSERT_TRUE(QFile::link("../real/b", Under("links/c")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = QFile::encodeName(c.file);
        if (c.before >= 0) {
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("before");
            f.close();
            ASSERT_EQ(::chmod(file.constData(), mode_t(c.before)), 0);
        }
        if (!c.link.isEmpty()) {
            ASSERT_EQ(::symlink(QFile::encodeName(c.linkTo).constData(), QFile::encodeName(c.link).constData()), 0);
        }
        const QString named = c.link.isEmpty() ? c.file : c.link;
        QString error;
        EXPECT_EQ(AppPaths::WriteFileAtomically(named, "after", c.ownerOnly, &error), c.after >= 0) << error.toStdString();
        if (!c.link.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        }
        QFile f(c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.after >= 0 ? "after" : "before");
        EXPECT_EQ(int(NodeMode(c.file) & 07777), c.after >= 0 ? c.after : c.before);
        if (c.after < 0) {
            EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
        }
    }
    for (const char* folder : {"real", "links"})
        EXPECT_TRUE(QDir(Under(folder)).entryList(QDir::Files | QDir::Hidden).filter(".tmp").isEmpty()) << folder;
    EXPECT_TRUE(QFileInfo(Under("links/c")).isSymLink());
    if (!administrator)
        return;
    // the system's administrator saving over another user's file leaves it that user's
    const QString theirs = Under("real/theirs");
    ASSERT_TRUE(AppPaths::WriteFileAtomically(theirs, "before", false));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_TRUE(AppPaths::WriteFileAtomically(theirs, "after", true));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// In a folder every user may write to and only an entry's owner remove from (a shared temporary
// folder), a link another user left is not followed: a save through it would land on whatever
// that user chose. The writer's own link there is followed.
TEST_F(AppPathsTest, AtomicWriteFollowsNoOtherUsersLinkInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link owned by another user needs the system's administrator to make";
    const QString shared = Under("shared");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString chosen = Under("chosen");
    ASSERT_TRUE(AppPaths::WriteFileAtomically(chosen, "kept", false));
    const QByteArray planted = QFile::encodeName(shared + "/bands.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(chosen).constData(), planted.constData()), 0);
    ASSERT_EQ(::lchown(planted.constData(), 65534, 65534), 0);
    QString error;
    EXPECT_FALSE(AppPaths::WriteFileAtomically(shared + "/bands.txt", "bands", false, &error));
    EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept");
    EXPECT_TRUE(QFileInfo(shared + "/bands.txt").isSymLink());
    ASSERT_EQ(::lchown(planted.constData(), 0, 0), 0);
    EXPECT_TRUE(AppPaths::WriteFileAtomically(shared + "/bands.txt", "bands", false, &error)) << error.toStdString();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "bands");
}

// What is not a regular file is written into and stays what it was: a pipe a program reads. A
// pipe no program reads, one whose reader has gone and a socket fail with the reason, at once and
// without ending the program; none is renamed over.
TEST_F(AppPathsTest, AtomicWriteWritesIntoWhatIsNotAFile)
{
    const QByteArray big(200000, 'b');   // more than a pipe holds
    {
        NamedPipe pipe(Under("read"));
        ASSERT_TRUE(pipe.Ready());
        QString error;
        EXPECT_TRUE(AppPaths::WriteFileAtomically(Under("read"), big, true, &error)) << error.toStdString();
        // what went into it stays there: nothing to put back
        AppPaths::AtomicFile again(Under("read"), false);
        again.KeepPrevious();
        EXPECT_TRUE(again.Write("again") && again.Commit()) << again.Error().toStdString();
        EXPECT_FALSE(again.PutBack());
        EXPECT_EQ(pipe.Received(), big + "again");
        EXPECT_EQ(NodeMode(Under("read")), mode_t(S_IFIFO | 0640));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(Under("unread")).constData(), 0640), 0);
    ASSERT_TRUE(MakeSocket(Under("socket")));
    QString error;
    EXPECT_FALSE(AppPaths::WriteFileAtomically(Under("unread"), "bytes", false, &error));
    EXPECT_TRUE(error.contains("no program reads the pipe")) << error.toStdString();
    EXPECT_TRUE(S_ISFIFO(NodeMode(Under("unread"))));
    EXPECT_FALSE(AppPaths::WriteFileAtomically(Under("socket"), "bytes", false, &error));
    EXPECT_TRUE(error.contains("socket")) << error.toStdString();
    EXPECT_TRUE(S_ISSOCK(NodeMode(Under("socket"))));
    {
        // the reader goes between the open and the write
        const int reader = ::open(QFile::encodeName(Under("unread")).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        AppPaths::AtomicFile file(Under("unread"), false);
        EXPECT_TRUE(file.WritesInto());
        ::close(reader);
        EXPECT_TRUE(file.Write("bytes") && file.Seal());
        EXPECT_FALSE(file.Commit());
        EXPECT_TRUE(file.Error().contains("Broken pipe")) << file.Error().toStdString();
    }
    EXPECT_TRUE(S_ISFIFO(NodeMode(Under("unread"))));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").isEmpty());
}

// A device node in the test's own folder (the null and the full device) is written into and stays
// a device with its bits; the full one fails with the reason.
TEST_F(AppPathsTest, AtomicWriteWritesIntoADevice)
{
    if (!MakeDevice(Under("null"), 1, 3) || !MakeDevice(Under("full"), 1, 7))
        GTEST_SKIP() << "no device node can be made in a test's folder here";
    const QByteArray big(200000, 'b');
    QString error;
    EXPECT_TRUE(AppPaths::WriteFileAtomically(Under("null"), big, true, &error)) << error.toStdString();
    EXPECT_FALSE(AppPaths::WriteFileAtomically(Under("full"), big, false, &error));
    EXPECT_TRUE(error.contains("No space left")) << error.toStdString();
    for (const char* node : {"null", "full"}) {
        EXPECT_EQ(NodeMode(Under(node)), mode_t(S_IFCHR | 0640)) << node;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp").isEmpty());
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
