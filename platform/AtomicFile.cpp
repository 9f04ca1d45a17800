#include "platform/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <new>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {

// A path's folder and name as the kernel reads them: nothing folded, so that ".." after a folder
// that is a link still goes up from where the link leads.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// A link in a folder every user may write to and only an entry's owner remove from (a shared
// temporary folder) is followed only when it is the writer's own or the folder owner's, as the
// system follows such links for an open: a link another user left there must not send a save
// onto a file that user chose.
bool MayFollow(const QByteArray& link, const struct stat& linkStat)
{
    struct stat folder{};
    if (::stat(FolderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

// The end of path's links (path itself when it is none); false with code when one cannot be
// followed. A link that names no file yet ends at the name it gives.
bool FollowLinks(QByteArray path, QByteArray& end, int& code)
{
    for (int hops = 0;; ++hops) {
        struct stat st{};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            end = path;
            return true;
        }
        if (hops == 40) {
            code = ELOOP;
            return false;
        }
        if (!MayFollow(path, st)) {
            code = EACCES;
            return false;
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        if (n < 0 || n >= to.size()) {
            code = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        to.truncate(n);
        path = to.startsWith('/') ? to : FolderOf(path) + '/' + to;
    }
}

int CreateBeside(const QByteArray& place, mode_t mode, QByteArray& temp)
{
    static std::mt19937_64 random{std::random_device{}()};
    temp = FolderOf(place) + "/." + NameOf(place) + '.' + QByteArray::number(quint64(random()), 16) + ".tmp";
    return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// 0, or why the bytes did not all go.
int WriteAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= n;
    }
    return 0;
}

// What the regular file at path holds, no more than its size (0, or why not).
int ReadRegular(const QByteArray& path, QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st{};
    int code = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (code == 0) {
        try {
            bytes.resize(qsizetype(st.st_size));
        } catch (const std::bad_alloc&) {
            code = ENOMEM;   // refused like any other reason, before the file is replaced
        }
    }
    qsizetype got = 0;
    while (code == 0 && got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno != EINTR)
            code = errno;
        else if (n == 0)
            break;   // it shrank meanwhile
        else if (n > 0)
            got += n;
    }
    bytes.truncate(got);
    ::close(fd);
    return code;
}

// The replaced file's owner and bits on its successor (0, or why not). An ordinary user cannot
// give a file away, and then it is the user's own; its bits are set all the same.
int TakeOver(int fd, const std::optional<mode_t>& mode, uid_t owner, gid_t group, bool give)
{
    if (give && (owner != ::geteuid() || group != ::getegid()) && ::fchown(fd, owner, group) != 0
        && ::fchown(fd, uid_t(-1), group) != 0) {
        // kept as the writer's own
    }
    return mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
}

// A write into a pipe whose reader has gone fails with EPIPE instead of ending the program.
class QuietPipe {
public:
    QuietPipe()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~QuietPipe()
    {
        const timespec none{};
        if (!wasPending_)
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    QuietPipe(const QuietPipe&) = delete;
    QuietPipe& operator=(const QuietPipe&) = delete;

private:
    sigset_t pipe_, old_;
    bool wasPending_ = false;
};

} // namespace

AtomicFile::AtomicFile(const QString& target, bool ownerOnly) : target_(target), ownerOnly_(ownerOnly)
{
    const QByteArray given = QFile::encodeName(target);
    struct stat st{};
    const bool exists = ::stat(given.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        OpenInto(given, st.st_mode);
        return;
    }
    int code = 0;
    if (!FollowLinks(given, place_, code)) {
        error_ = QStringLiteral("Cannot write %1: %2").arg(target, Reason(code));
        return;
    }
    struct stat old{};
    if (::lstat(place_.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        // (a link the system follows to a file this name does not reach, as one to a file deleted)
        if (!exists || old.st_dev != st.st_dev || old.st_ino != st.st_ino) {
            error_ = QStringLiteral("Cannot write %1: the file its link names cannot be found").arg(target);
            return;
        }
        if (::faccessat(AT_FDCWD, place_.constData(), W_OK, AT_EACCESS) != 0) {
            error_ = QStringLiteral("Cannot write %1: %2").arg(target, Reason(errno));
            return;
        }
        previous_ = Previous{mode_t(old.st_mode & 0777), old.st_uid, old.st_gid};
    }
    // owner-only from the start when the bits are to be the old file's: none wider in between
    fd_ = CreateBeside(place_, ownerOnly || previous_ ? 0600 : 0666, temp_);
    if (fd_ < 0)
        error_ = QStringLiteral("Cannot create %1: %2").arg(QFile::decodeName(temp_), Reason(errno));
}

void AtomicFile::OpenInto(const QByteArray& path, mode_t type)
{
    into_ = true;
    // A pipe no program reads would hold the open for ever: refused at once instead. The writes
    // wait for a slow reader as any writer into a pipe does.
    fd_ = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        const int code = errno;
        error_ = QStringLiteral("Cannot write %1: %2")
                     .arg(target_, code == ENXIO && S_ISFIFO(type)   ? QStringLiteral("no program reads the pipe")
                                   : code == ENXIO && S_ISSOCK(type) ? QStringLiteral("it is a socket, not a file")
                                                                     : Reason(code));
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!into_ && (fd_ >= 0 || sealed_))
        ::unlink(temp_.constData());
}

QString AtomicFile::Reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString AtomicFile::Place(const QString& target)
{
    QByteArray end;
    int code = 0;
    return FollowLinks(QFile::encodeName(target), end, code) ? QFile::decodeName(end) : target;
}

bool AtomicFile::Abandon(int code)
{
    if (fd_ >= 0) {
        ::close(fd_);
        if (!into_)
            ::unlink(temp_.constData());
        fd_ = -1;
    }
    if (error_.isEmpty())
        error_ = QStringLiteral("Cannot write %1: %2").arg(target_, Reason(code));
    return false;
}

bool AtomicFile::Write(const QByteArray& data)
{
    if (fd_ < 0)
        return false;
    if (into_) {
        pending_ += data;
        return true;
    }
    const int code = WriteAll(fd_, data);
    return code == 0 || Abandon(code);
}

bool AtomicFile::Seal()
{
    if (sealed_)
        return true;
    if (fd_ < 0)
        return false;
    if (into_) {
        sealed_ = true;
        return true;
    }
    // Every step is checked and the target is only replaced once the whole file is on the disk:
    // a full disk must never leave a short or empty file in place of the previous one.
    std::optional<mode_t> mode;
    if (previous_)
        mode = ownerOnly_ ? previous_->mode & 0700 : previous_->mode;
    else if (ownerOnly_)
        mode = 0600;
    if (const int code = TakeOver(fd_, mode, previous_ ? previous_->owner : 0, previous_ ? previous_->group : 0,
                                  previous_.has_value()))
        return Abandon(code);
    if (::fsync(fd_) != 0)
        return Abandon(errno);
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (closed != 0) {
        ::unlink(temp_.constData());
        error_ = QStringLiteral("Cannot write %1: %2").arg(target_, Reason(closeError));
        return false;
    }
    sealed_ = true;
    return true;
}

bool AtomicFile::CommitInto()
{
    sealed_ = false;
    int code = 0;
    {
        QuietPipe quiet;
        code = WriteAll(fd_, pending_);
    }
    const int closed = ::close(fd_);
    if (code == 0 && closed != 0)
        code = errno;
    fd_ = -1;
    pending_.clear();
    if (code != 0) {
        error_ = QStringLiteral("Cannot write %1: %2").arg(target_, Reason(code));
        return false;
    }
    committed_ = true;
    return true;
}

bool AtomicFile::Commit()
{
    if (!Seal())
        return false;
    if (into_)
        return CommitInto();
    sealed_ = false;
    if (keep_ && previous_) {
        QByteArray bytes;
        if (const int code = ReadRegular(place_, bytes)) {
            ::unlink(temp_.constData());
            error_ = QStringLiteral("Cannot keep %1 to put it back: %2").arg(target_, Reason(code));
            return false;
        }
        kept_ = std::move(bytes);
    }
    if (::rename(temp_.constData(), place_.constData()) != 0) {
        const int saved = errno;
        ::unlink(temp_.constData());
        error_ = QStringLiteral("Cannot replace %1: %2").arg(target_, Reason(saved));
        kept_.reset();
        return false;
    }
    // The new name is made durable too, so a power cut after a reported save keeps the new file.
    const int folder = ::open(FolderOf(place_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    committed_ = true;
    return true;
}

bool AtomicFile::PutBack()
{
    if (!committed_)
        return true;
    if (into_ || !keep_)
        return false;
    committed_ = false;
    if (!previous_)
        return ::unlink(place_.constData()) == 0 || errno == ENOENT;
    QByteArray temp;
    const int fd = CreateBeside(place_, 0600, temp);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, *kept_) == 0 && TakeOver(fd, previous_->mode, previous_->owner, previous_->group, true) == 0
                    && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.constData(), place_.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    kept_.reset();
    return true;
}

QString SaveFailureDetail(const QString& error)
{
    return QStringLiteral("\r\n\r\n%1\r\nThe file on disk was not changed.").arg(error);
}

} // namespace AppPaths
