#include "support/FullDisk.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullDisk::FullDisk(Way way)
{
    if (way == Way::AsTheUserMay && ::geteuid() == 0)
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64k,mode=0700") == 0;
}

FullDisk::~FullDisk()
{
    if (limited_) {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

QString FullDisk::filePath(const QString& name) const { return dir_.filePath(name); }

bool FullDisk::Put(const QString& name, const QByteArray& bytes)
{
    QFile file(filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray FullDisk::Contents(const QString& name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FullDisk::FillLeaving(qint64 room, const QString& growing)
{
    if (mounted_) {
        Fill();
        const QString filler = filePath(QStringLiteral("filler"));
        QFile::resize(filler, std::max<qint64>(0, QFileInfo(filler).size() - room));
        return;
    }
    LimitFileSize(rlim_t(QFileInfo(growing).size() + room));
}

void FullDisk::Fill()
{
    if (mounted_) {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
        return;
    }
    // No mount: no file of this process may grow past zero bytes while the object lives.
    LimitFileSize(0);
}

void FullDisk::LimitFileSize(rlim_t bytes)
{
    // The limit and the signal's handler the process had before the first fill are the ones put
    // back, however often the disk is filled: saving them again would save the lowered limit,
    // and every later test of the process would then find its files unwritable.
    if (!limited_) {
        ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        limited_ = true;
    }
    rlimit lowered = previousLimit_;
    lowered.rlim_cur = std::min(bytes, previousLimit_.rlim_cur);
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}
