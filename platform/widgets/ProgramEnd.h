// The end of a program that the system asks for: on Linux a logout, a shutdown or `kill` ends a
// program with SIGTERM, and the desktop session's end asks it to save its work. Both are taken
// as the close of the main window, whatever the reason, with nobody there to answer.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QWidget;

namespace ProgramEnd {

// While it lives, SIGTERM and the desktop session's end run `end` once, on the event loop of the
// thread the watch was made on: the signal handler itself only writes a byte to a pipe. From
// then on nobody answers (Dialogs::SetUnattended). The previous handling of SIGTERM comes back
// when the last watch goes.
class TerminationWatch : public QObject {
public:
    explicit TerminationWatch(std::function<void()> end, QObject* parent = nullptr);
    ~TerminationWatch() override;
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    void Take();

    std::function<void()> end_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool taken_ = false;
};

// Closes the open pop-up menus and modal windows, the top one first, each through its own close
// (a measurement ends, a question is answered as closed), and then the main window.
void CloseWindows(QWidget& main);

} // namespace ProgramEnd
