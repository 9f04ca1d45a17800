// Acting inside a modal window a test opens through the program's own path.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace TestSupport {

// Runs `open`, and inside it, once the modal window of type T it brings up is shown, `inside` on
// that window (`inside` closes it, so that `open` returns); true when such a window came up.
// A modal window still open after the deadline (the wanted one that `inside` left open, or any
// other the program put up instead) is closed, so that `open` returns, and the test fails: it
// never hangs the test program.
template <class T>
bool WithModal(const std::function<void()>& open, const std::function<void(T&)>& inside, int deadlineMs = 20000)
{
    bool seen = false;
    bool late = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (clock.elapsed() > deadlineMs) {
            if (modal) {
                late = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
            return;
        }
        auto* window = qobject_cast<T*>(modal);
        if (seen || !window)
            return;
        seen = true;
        inside(*window);
    });
    watch.start(10);
    open();
    EXPECT_FALSE(late) << "a modal window was still open after " << deadlineMs << " ms and was closed";
    return seen && !late;
}

} // namespace TestSupport
