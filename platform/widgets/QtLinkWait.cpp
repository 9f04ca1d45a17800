/*
 * Holds back the user's input during a wait that lets events run, through an event filter on the
 * application. Between WaitStarted and WaitEnded the filter swallows input, except what goes to a
 * modal window opened meanwhile, and a delayed timer shows the wait cursor. Outside a wait the
 * same filter only follows mouse presses, so that a widget whose release was swallowed gets a
 * substitute once the wait ends.
 */
#include "platform/widgets/QtLinkWait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace LinkWait {

namespace {

bool IsUserInput(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event->spontaneous();    // the window manager's close button, not close()
    // Painting, timers and the rest pass, so windows can redraw during the wait.
    default:
        return false;
    }
}

} // namespace

QtPresenter::QtPresenter(QObject* parent) : QObject(parent)
{
    pointerDelay_.setSingleShot(true);
    pointerDelay_.setInterval(PointerDelayMs);
    connect(&pointerDelay_, &QTimer::timeout, this, [this] {
        if (holding_ && !pointerShown_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            pointerShown_ = true;
        }
    });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

QtPresenter::~QtPresenter()
{
    if (CurrentPresenter() == this)
        SetPresenter(nullptr);
    // Destroyed in the middle of a wait, it must still give back the override cursor.
    if (holding_)
        WaitEnded();
}

void QtPresenter::WaitStarted()
{
    holding_ = true;
    // pressed_ is kept: the press that led to this wait came before it, and its release may fall
    // inside.
    pressCut_ = false;
    modalAtStart_ = QApplication::activeModalWidget();
    waited_.start();
}

void QtPresenter::WaitRunsEvents()
{
    if (!holding_ || pointerShown_ || pointerDelay_.isActive())
        return;
    // The delay counts from WaitStarted, not from here: once PointerDelayMs has passed, 0 is left
    // and the pointer changes at the next turn of the event loop.
    pointerDelay_.start(int(std::max<qint64>(PointerDelayMs - waited_.elapsed(), 0)));
}

void QtPresenter::WaitEnded()
{
    holding_ = false;
    pointerDelay_.stop();
    // Override cursors stack, so one is taken off only if the timer put one on.
    if (pointerShown_) {
        QApplication::restoreOverrideCursor();
        pointerShown_ = false;
    }
    CancelCutPress();
}

// The first widget that takes a press keeps it until the release that lets go of every button
// (the press travels on to the parents when a widget ignores it; they are not the holder).
void QtPresenter::FollowPress(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return;
    auto* widget = static_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Left down, right down, right up: buttons() still holds left, so the first widget and its
        // left button stay recorded until left is up.
        if (!pressed_) {
            pressed_ = widget;
            pressedButton_ = int(mouse->button());
        }
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
        pressed_ = nullptr;
    }
}

bool QtPresenter::ReachesNewModal(QObject* watched) const
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window already open at the start is held back like the rest.
    if (!modal || modal == modalAtStart_)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window() == modal;
    // Native input reaches the QWindow before any widget, so it has to pass there too.
    if (watched->isWindowType())
        return static_cast<QWindow*>(watched) == modal->windowHandle();
    return false;
}

void QtPresenter::CancelCutPress()
{
    if (!pressCut_)
        return;
    pressCut_ = false;
    if (!pressed_)
        return;
    // Posted, so that it reaches the widget after the transaction has returned; should it come
    // during the next wait, it is dropped and cancelled again at that wait's end.
    const QPointF away(-1, -1);
    // The point (-1, -1) lies outside the widget, so a button comes up without counting as
    // clicked.
    QCoreApplication::postEvent(pressed_, new QMouseEvent(QEvent::MouseButtonRelease, away, pressed_->mapToGlobal(away),
                                                          Qt::MouseButton(pressedButton_), Qt::NoButton, Qt::NoModifier));
}

bool QtPresenter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouseButton = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                             type == QEvent::MouseButtonDblClick;
    if (!holding_ || !IsUserInput(event) || ReachesNewModal(watched)) {
        if (mouseButton)
            FollowPress(watched, event);
        return false;
    }
    if (type == QEvent::MouseButtonRelease && pressed_)
        pressCut_ = true;
    // Swallowing alone is not enough: a close event left accepted would let the window close.
    if (type == QEvent::Close)
        event->ignore();
    return true;
}

} // namespace LinkWait
