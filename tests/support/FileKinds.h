// What is not a plain file, made in a test's own folder: a named pipe with a program reading it, a
// socket, and a device node where the test may make one (none in the system's device folder).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// A named pipe at path (mode 0640) and, while it lives, a reader taking everything written into
// it, so that a writer of any size never waits on the test.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0640) != 0)
            return;
        reader_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // a writing end of its own, so that the reader sees no end before the writer under test came
        holder_ = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0 || holder_ < 0)
            return;
        ::fcntl(reader_, F_SETFL, 0);
        thread_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(reader_, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                received_.append(buffer, n);
            }
        });
    }
    ~NamedPipe()
    {
        Received();
        if (reader_ >= 0)
            ::close(reader_);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool Ready() const { return thread_.joinable(); }
    // What came through, once every other writer has closed its end.
    QByteArray Received()
    {
        if (holder_ >= 0)
            ::close(holder_);
        holder_ = -1;
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    int reader_ = -1, holder_ = -1;
    std::thread thread_;
    QByteArray received_;
};

// A socket's name in the folder (a server that has gone: the name stays).
inline bool MakeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return made;
}

// A character device node (mode 0640) that can be opened for writing: false where the test may
// not make one (an ordinary user) or the folder's file system opens no devices.
inline bool MakeDevice(const QString& path, unsigned major, unsigned minor)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mknod(name.constData(), S_IFCHR | 0640, makedev(major, minor)) != 0)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(name.constData());
        return false;
    }
    ::close(fd);
    return true;
}

// The kind and bits of what stands at path, not following a link.
inline mode_t NodeMode(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}
