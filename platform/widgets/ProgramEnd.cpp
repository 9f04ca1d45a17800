#include "platform/widgets/ProgramEnd.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace ProgramEnd {

namespace {

// The write end of every live watch's pipe, plus one (0: a free place), read by the handler,
// which may touch nothing else.
std::array<std::atomic<int>, 8> WriteEnds{};
std::mutex Watches;
int WatchCount = 0;
struct sigaction Previous {};

void OnTerminate(int)
{
    const int saved = errno;
    for (auto& end : WriteEnds) {
        const int fd = end.load() - 1;
        if (fd >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
        }
    }
    errno = saved;
}

} // namespace

TerminationWatch::TerminationWatch(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end))
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
    } else {
        notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
            }
            Take();
        });
        const std::lock_guard lock(Watches);
        for (auto& slot : WriteEnds) {
            int none = 0;
            if (slot.compare_exchange_strong(none, pipe_[1] + 1))
                break;
        }
        if (WatchCount++ == 0) {
            struct sigaction action {};
            action.sa_handler = OnTerminate;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(SIGTERM, &action, &Previous);
        }
    }
    // The desktop session ends: the work is saved now, as at a close.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Take(); });
}

TerminationWatch::~TerminationWatch()
{
    if (pipe_[1] < 0)
        return;
    {
        const std::lock_guard lock(Watches);
        for (auto& slot : WriteEnds) {
            int mine = pipe_[1] + 1;
            if (slot.compare_exchange_strong(mine, 0))
                break;
        }
        if (--WatchCount == 0)
            ::sigaction(SIGTERM, &Previous, nullptr);
    }
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationWatch::Take()
{
    if (taken_)
        return;
    taken_ = true;
    Dialogs::SetUnattended(true);
    if (end_)
        end_();
}

void CloseWindows(QWidget& main)
{
    // Each closed window hands the top to the one under it; one that refuses to close stays.
    for (int k = 0; k < 16; ++k) {
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        if (!top || top == &main || !top->close())
            break;
    }
    main.close();
}

} // namespace ProgramEnd
