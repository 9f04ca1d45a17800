#include "platform/widgets/ProgramEnd.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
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
std::array<struct sigaction, std::size(TakenSignals)> Previous{};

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

// The close of one main window, a step at a time (CloseWindows). It lives on the main window,
// so it goes with it.
class Closer : public QObject {
public:
    static constexpr const char* Name = "ProgramEndCloser";

    Closer(QWidget& main, std::function<bool()> wait) : QObject(&main), main_(&main), wait_(std::move(wait))
    {
        setObjectName(QLatin1String(Name));
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &Closer::Step);
    }

    void Step()
    {
        if (!main_)
            return;
        if (wait_ && wait_()) {
            timer_.start(StepMs);
            return;
        }
        const int level = QThread::currentThread()->loopLevel();
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        if (top && top != main_) {
            // One that stays (it ends its work first) is asked again, less often.
            const bool again = top == asked_;
            asked_ = top;
            closedLevel_ = std::min(closedLevel_, level);
            top->close();
            timer_.start(again ? AskAgainMs : StepMs);
            return;
        }
        // A window closed above is gone from the screen at once, its loop only when the code
        // running inside it has returned.
        if (level >= closedLevel_) {
            timer_.start(StepMs);
            return;
        }
        QWidget* main = main_;
        main_ = nullptr;
        setObjectName(QString());   // a later request starts a close of its own
        deleteLater();
        main->close();
    }

private:
    static constexpr int StepMs = 20;
    static constexpr int AskAgainMs = 250;

    QPointer<QWidget> main_;
    std::function<bool()> wait_;
    QTimer timer_;
    QPointer<QWidget> asked_;
    int closedLevel_ = INT_MAX;   // the lowest event loop level a window above the main one was closed at
};

} // namespace

TerminationWatch::TerminationWatch(std::function<void()> end, std::function<void()> save, QObject* parent)
    : QObject(parent), end_(std::move(end)), save_(std::move(save))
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
            for (size_t k = 0; k < std::size(TakenSignals); ++k)
                ::sigaction(TakenSignals[k], &action, &Previous[k]);
        }
    }
    // The desktop session ends: the work is saved now, as at a close. The program is not closed
    // here (the session manager forbids it inside this request, and another program may still
    // cancel the logout); the quit or the SIGTERM that follows ends it.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (save_)
                save_();
        });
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
            for (size_t k = 0; k < std::size(TakenSignals); ++k)
                ::sigaction(TakenSignals[k], &Previous[k], nullptr);
    }
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationWatch::Take()
{
    Dialogs::SetUnattended(true);
    if (end_)
        end_();
}

void CloseWindows(QWidget& main, std::function<bool()> wait)
{
    if (auto* running = main.findChild<QObject*>(QLatin1String(Closer::Name), Qt::FindDirectChildrenOnly)) {
        static_cast<Closer*>(running)->Step();
        return;
    }
    (new Closer(main, std::move(wait)))->Step();
}

} // namespace ProgramEnd
