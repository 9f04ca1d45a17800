// The windows' side of a link wait (LinkWait): the program installs one at start.
//
// While a wait runs the windows repaint and timers fire, but the user's input is dropped: a
// click, key, wheel turn or close request made during the wait is not delivered later, where it
// would act on whatever the wait left on screen. Input to a modal box opened during the wait
// still reaches it. A press made before the wait whose release falls inside it is cancelled
// after the wait: its widget gets the release away from itself, so a button does not click and
// a fader stays where it was dragged. The busy pointer shows once a wait has lasted
// PointerDelayMs, so the many short exchanges of normal work do not make it flicker; its timer
// starts only once the wait runs the event loop (a quick exchange never does), counting from
// the wait's start.
#pragma once

#include "platform/LinkWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace LinkWait {

class QtPresenter : public QObject, public Presenter {
public:
    // Watches the application's events from now on (it follows presses outside waits too).
    explicit QtPresenter(QObject* parent = nullptr);
    ~QtPresenter() override;

    void WaitStarted() override;
    void WaitEnded() override;
    void WaitRunsEvents() override;

    bool Holding() const { return holding_; }
    static constexpr int PointerDelayMs = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowPress(QObject* watched, QEvent* event);
    bool ReachesNewModal(QObject* watched) const;
    void CancelCutPress();

    QTimer pointerDelay_;
    QElapsedTimer waited_;                   // since the outermost wait began
    bool holding_ = false;
    bool pointerShown_ = false;
    QPointer<QWidget> modalAtStart_;
    QPointer<QWidget> pressed_;              // the widget that took the press still held
    int pressedButton_ = 0;                  // Qt::MouseButton of that press
    bool pressCut_ = false;                  // its release came during a wait and was dropped
};

} // namespace LinkWait
