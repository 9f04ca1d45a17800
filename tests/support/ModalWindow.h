// Acting inside a modal window a test opens through the program's own path.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace TestSupport {

// Runs `open`, and inside it, once the modal window of type T it brings up is shown, `inside` on
// that window (`inside` closes it, so that `open` returns); true when such a window came up.
template <class T>
bool WithModal(const std::function<void()>& open, const std::function<void(T&)>& inside)
{
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window)
            return;
        watch.stop();
        seen = true;
        inside(*window);
    });
    watch.start(10);
    open();
    return seen;
}

} // namespace TestSupport
