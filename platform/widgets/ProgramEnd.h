// The end of a program that the system asks for: on Linux a logout, a shutdown or `kill` ends a
// program with SIGTERM, Ctrl+C in its terminal with SIGINT and that terminal closed with SIGHUP;
// each is taken as the close of the main window, whatever the reason, with nobody there to
// answer. The desktop session's end only asks the program to save its work: a logout another
// program cancels leaves it running, and the quit or SIGTERM that follows a logout ends it.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;
class QWidget;

namespace ProgramEnd {

// While it lives, SIGTERM, SIGINT and SIGHUP run `end` on the event loop of the thread the watch
// was made on (the signal handler itself only writes a byte to a pipe); from the first one on,
// nobody answers (Dialogs::SetUnattended). A later signal runs `end` again: it finds the close
// under way and moves it on. The desktop session's end (the session manager's commit data
// request) runs `save`, which saves what a close saves and ends nothing. The previous handling
// of the signals comes back when the last watch goes.
class TerminationWatch : public QObject {
public:
    TerminationWatch(std::function<void()> end, std::function<void()> save, QObject* parent = nullptr);
    ~TerminationWatch() override;
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    void Take();

    std::function<void()> end_;
    std::function<void()> save_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

// The signals a watch takes.
inline constexpr int TakenSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Closes the open pop-up menus and modal windows, the top one first, each through its own close
// (a measurement ends, a question is answered as closed), and then the main window. Each window
// closes only once the event loop of the one above it has returned, so that nothing is closed
// or destroyed under a loop still running on the stack (a dialog there, owned by a window
// closed meanwhile, would be freed twice); a window that stays open is asked again until it
// goes. Nothing is closed while `wait` holds (an exchange in flight, the main window's own close
// under way). The steps run on the event loop; the first one at once. Called again while a close
// of `main` runs, it moves that close on.
void CloseWindows(QWidget& main, std::function<bool()> wait = {});

} // namespace ProgramEnd
