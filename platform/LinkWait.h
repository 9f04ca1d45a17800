// Waiting on an amplifier link without freezing the windows. While a link waits for a reply (or
// a connection, or its bytes to leave), the event loop keeps running: windows repaint, timers
// fire, sockets are read. User input is a window concern: the widget layer installs a Presenter
// that shows the busy pointer and holds input back for as long as any wait runs.
//
// Whatever may run meanwhile must not start another exchange on the same link: the device
// transaction's guard (ModRxTx::TransactionActive) refuses that; this layer only waits.
#pragma once

#include <QDeadlineTimer>
#include <functional>

namespace LinkWait {

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void WaitStarted() = 0;     // the outermost wait begins
    virtual void WaitEnded() = 0;       // the outermost wait ended
    // The wait is about to run the event loop (any number of times per wait). Most waits end
    // within a blocking call, the loop never running: what a presenter shows over time can only
    // change while the loop runs, so its clocks need starting no sooner than this.
    virtual void WaitRunsEvents() {}
};

// The presenter in force (none: waits hold user input queued instead of dropping it).
void SetPresenter(Presenter* presenter);
Presenter* CurrentPresenter();

// Marks link work that may wait: one transaction with all its attempts, so the presenter hears
// of the whole of it once rather than of each wait inside it. Scopes nest.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};
bool Active();
// Tells the presenter that the wait running now is about to run the event loop (Pause does).
void RunningEvents();

// block(ms) is the link's own blocking wait (waitForReadyRead and its kin): true when what it
// waits for happened within ms.
using Block = std::function<bool(int ms)>;

// Waits for the next event, at most until the deadline. A link that answers within a few
// milliseconds (the usual case) is served by block alone; beyond that, on the program's main
// thread, the event loop runs, inside a Scope. On any other thread block waits to the deadline.
// The caller re-checks its condition after each pause.
void Pause(const QDeadlineTimer& deadline, const Block& block);
constexpr int QuickMs = 3;

// Pauses until done() holds or the deadline passes; done() once more at the end.
bool Until(const std::function<bool()>& done, const QDeadlineTimer& deadline, const Block& block);

} // namespace LinkWait
