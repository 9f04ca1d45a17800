// The windows of one kind that the main window shows in its client area (the MDI area), kept
// by a key (a device slot, a group): each a borderless sub-window that goes when it is closed,
// found by its key, moved, enabled and closed here. A window of a fixed size gets a frame of
// that size. Without an area the windows are top-level, and those still open go with the host.
// Every new window takes a handle from the host's own range, which skips the one value that
// means "no window".
//
//     MdiWindows<FrmGroup> windows{area, 3000, ModGroup::NoWindow};
//     auto* window = new FrmGroup(group, windows.NextHandle());
//     windows.Place(group, window);
//     MdiFrame(window)->show();
#pragma once

#include "platform/widgets/Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// What moves, shows and closes for a window: the sub-window around it, or the window itself.
inline QWidget* MdiFrame(const QWidget* window)
{
    return window->parentWidget() ? window->parentWidget() : const_cast<QWidget*>(window);
}

template <typename Window>
class MdiWindows {
public:
    MdiWindows(QMdiArea* area, int32_t firstHandle, int32_t noWindow)
        : area_(area), nextHandle_(firstHandle), noWindow_(noWindow)
    {
    }
    ~MdiWindows()
    {
        // Windows in the client area go with it.
        for (auto& [key, window] : windows_)
            if (window && !window->parentWidget())
                delete window.data();
    }
    MdiWindows(const MdiWindows&) = delete;
    MdiWindows& operator=(const MdiWindows&) = delete;

    QMdiArea* Area() const { return area_; }

    Window* Find(int16_t key) const
    {
        const auto it = windows_.find(key);
        return it != windows_.end() ? it->second.data() : nullptr;
    }

    int32_t NextHandle()
    {
        if (nextHandle_ == noWindow_)
            ++nextHandle_;
        return nextHandle_++;
    }

    // A new window of key, into the client area; not shown yet.
    void Place(int16_t key, Window* window)
    {
        windows_[key] = window;
        if (!area_)
            return;
        QMdiSubWindow* sub = area_->addSubWindow(window, Qt::FramelessWindowHint | Qt::SubWindow);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (window->minimumSize() == window->maximumSize())
            sub->setFixedSize(window->size());
    }

    // left and top in twips, in the client area.
    void Move(int16_t key, double left, double top)
    {
        if (Window* w = Find(key))
            MdiFrame(w)->move(Twips::ToPixels(left), Twips::ToPixels(top));
    }

    // As Move, but a place the client area does not show (kept from a larger main window, or
    // another screen) is brought in as far as needed for the whole window to show, from the
    // top left corner when it is larger than the view. The place taken, in pixels.
    QPoint MoveIntoView(int16_t key, double left, double top)
    {
        Window* w = Find(key);
        if (!w)
            return {};
        QWidget* frame = MdiFrame(w);
        QPoint at(Twips::ToPixels(left), Twips::ToPixels(top));
        if (area_ && frame != w) {
            const QRect view = View();
            if (!view.isEmpty()) {
                at.setX(std::max(std::min(at.x(), view.right() + 1 - frame->width()), view.left()));
                at.setY(std::max(std::min(at.y(), view.bottom() + 1 - frame->height()), view.top()));
            }
        }
        frame->move(at);
        return at;
    }

    // The first place, from the top of the view and then from its left, where the whole window
    // shows and covers none of the rectangles given (windows it must not hide), tried at the
    // view's edges and just past each rectangle's right and bottom edges; nothing when no place is
    // clear.
    std::optional<QPoint> ClearPlace(int16_t key, const std::vector<QRect>& keepClear) const
    {
        Window* w = Find(key);
        if (!w || !area_)
            return std::nullopt;
        const QSize size = MdiFrame(w)->size();
        const QRect view = View();
        constexpr int Gap = 8;
        std::vector<int> xs{view.left()}, ys{view.top()};
        for (const QRect& r : keepClear) {
            xs.push_back(r.right() + 1 + Gap);
            ys.push_back(r.bottom() + 1 + Gap);
        }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        for (int y : ys)
            for (int x : xs) {
                const QRect place(QPoint(x, y), size);
                if (view.contains(place) && std::none_of(keepClear.begin(), keepClear.end(),
                                                         [&](const QRect& r) { return r.intersects(place); }))
                    return place.topLeft();
            }
        return std::nullopt;
    }

    // The window is forgotten at once and goes once the event that closed it is over: a window
    // may be closed from inside its own click.
    void Close(int16_t key)
    {
        Window* w = Find(key);
        if (!w)
            return;
        windows_.erase(key);
        QWidget* frame = MdiFrame(w);
        frame->close();
        if (frame == w)
            w->deleteLater();
    }

    void SetEnabled(int16_t key, bool enabled)
    {
        if (Window* w = Find(key))
            w->setEnabled(enabled);
    }

private:
    // What the client area shows of its windows, within the screen.
    QRect View() const
    {
        QWidget* viewport = area_->viewport();
        QRect view = viewport->rect();
        if (const QScreen* screen = viewport->screen()) {
            const QRect room = screen->availableGeometry();
            view &= QRect(viewport->mapFromGlobal(room.topLeft()), room.size());
        }
        return view;
    }

    QPointer<QMdiArea> area_;
    std::map<int16_t, QPointer<Window>> windows_;
    int32_t nextHandle_;
    int32_t noWindow_;
};
