// Acting inside a modal window or a pop-up menu a test opens through the program's own path.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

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

// One item of a pop-up menu as it is shown.
struct MenuItem {
    QString text;
    bool checked = false;
    bool operator==(const MenuItem&) const = default;
};

// Left-clicks `at` on `w` and, once the pop-up menu that brings up is shown, runs `inside` on it
// (`inside` chooses an item or closes the menu); true when such a menu came up.
inline bool WithPopupMenu(QWidget& w, QPoint at, const std::function<void(QMenu&)>& inside)
{
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        seen = true;
        inside(*menu);
    });
    watch.start(10);
    QTest::mouseClick(&w, Qt::LeftButton, {}, at);
    watch.stop();
    return seen;
}

// Clicks `opener` and, in the pop-up menu it brings up, the shown item `caption`; false when no
// such menu or item came (the menu is then closed).
inline bool ChooseFromMenu(QWidget* opener, const QPoint& at, const QString& caption)
{
    bool chosen = false;
    WithPopupMenu(*opener, at, [&](QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->isVisible() && action->text() == caption) {
                chosen = true;
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        menu.close();
    });
    return chosen;
}

// The shown items of the pop-up menu that a left click at `at` on `w` brings up; the menu is
// closed again without a choice.
inline std::vector<MenuItem> PoppedUpItems(QWidget& w, QPoint at)
{
    std::vector<MenuItem> items;
    WithPopupMenu(w, at, [&](QMenu& menu) {
        for (const QAction* action : menu.actions())
            if (action->isVisible())
                items.push_back({action->text(), action->isChecked()});
        menu.close();
    });
    return items;
}

inline void PrintTo(const MenuItem& item, std::ostream* os)
{
    *os << '"' << item.text.toStdString() << '"' << (item.checked ? " checked" : "");
}

} // namespace TestSupport
