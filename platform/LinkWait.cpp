#include "platform/LinkWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace LinkWait {

namespace {

Presenter* installed = nullptr;
Presenter* told = nullptr;      // the presenter that heard the outermost wait start
int depth = 0;
bool eventsRan = false;         // the outermost wait has run the event loop

bool OnEventLoopThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && QAbstractEventDispatcher::instance();
}

} // namespace

void SetPresenter(Presenter* presenter)
{
    installed = presenter;
    // A presenter replaced in the middle of a wait hands the wait over.
    if (depth > 0 && told != presenter) {
        if (told)
            told->WaitEnded();
        told = presenter;
        if (told)
            told->WaitStarted();
        if (told && eventsRan)
            told->WaitRunsEvents();
    }
}

Presenter* CurrentPresenter()
{
    return installed;
}

Scope::Scope()
{
    if (depth++ == 0) {
        eventsRan = false;
        told = installed;
        if (told)
            told->WaitStarted();
    }
}

Scope::~Scope()
{
    if (--depth == 0 && told) {
        Presenter* presenter = told;
        told = nullptr;
        presenter->WaitEnded();
    }
}

bool Active()
{
    return depth > 0;
}

void RunningEvents()
{
    if (depth == 0)
        return;
    eventsRan = true;
    if (told)
        told->WaitRunsEvents();
}

void Pause(const QDeadlineTimer& deadline, const Block& block)
{
    const qint64 remaining = deadline.remainingTime();
    if (remaining == 0)
        return;
    const int ms = remaining < 0 ? INT_MAX : int(std::min<qint64>(remaining, INT_MAX));
    if (!OnEventLoopThread()) {
        block(ms);
        return;
    }
    const int quick = std::min(ms, QuickMs);
    QElapsedTimer blocked;
    blocked.start();
    if (block(quick) || deadline.hasExpired())
        return;
    // A wait that gave up before its time found the link closed or failing: the caller looks.
    if (blocked.nsecsElapsed() < qint64(quick) * 1000000)
        return;
    const Scope waiting;
    RunningEvents();
    // Wakes the event loop at the deadline when nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    if (remaining > 0)
        wake.start(int(std::max<qint64>(deadline.remainingTime(), 1)));
    // Without a presenter nobody drops input: it then stays queued rather than being handled in
    // the middle of the exchange.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
    if (!installed)
        flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

bool Until(const std::function<bool()>& done, const QDeadlineTimer& deadline, const Block& block)
{
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        Pause(deadline, block);
    }
    return true;
}

} // namespace LinkWait
