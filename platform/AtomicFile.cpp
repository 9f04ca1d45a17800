#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

AtomicFile::AtomicFile(const QString& target, bool ownerOnly) : target_(target), ownerOnly_(ownerOnly)
{
    const QFileInfo info(target);
    static std::mt19937_64 random{std::random_device{}()};
    temp_ = QFile::encodeName(
        info.absolutePath() + QStringLiteral("/.%1.%2.tmp").arg(info.fileName()).arg(random(), 0, 16));
    fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd_ < 0)
        error_ = QStringLiteral("Cannot create %1: %2").arg(QFile::decodeName(temp_), Reason(errno));
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (fd_ >= 0 || sealed_)
        ::unlink(temp_.constData());
}

QString AtomicFile::Reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool AtomicFile::Abandon(int code)
{
    if (fd_ >= 0) {
        ::close(fd_);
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
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Abandon(errno);
        if (n == 0)
            return Abandon(ENOSPC);
        p += n;
        left -= n;
    }
    return true;
}

bool AtomicFile::Seal()
{
    if (sealed_)
        return true;
    if (fd_ < 0)
        return false;
    // Every step is checked and the target is only replaced once the whole file is on the disk:
    // a full disk must never leave a short or empty file in place of the previous one.
    if (ownerOnly_ && ::fchmod(fd_, 0600) != 0)
        return Abandon(errno);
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

bool AtomicFile::Commit()
{
    if (!Seal())
        return false;
    sealed_ = false;
    // rename() replaces a link at target itself instead of writing through it.
    const QFileInfo info(target_);
    if (::rename(temp_.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int saved = errno;
        ::unlink(temp_.constData());
        error_ = QStringLiteral("Cannot replace %1: %2").arg(target_, Reason(saved));
        return false;
    }
    // The new name is made durable too, so a power cut after a reported save keeps the new file.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

QString SaveFailureDetail(const QString& error)
{
    return QStringLiteral("\r\n\r\n%1\r\nThe file on disk was not changed.").arg(error);
}

} // namespace AppPaths
