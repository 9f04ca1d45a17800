/*
 * Runs the window's life from activation to closing: the wheel hook, the resize, the save at the
 * end and a repeating timer. The timer does the regular work: mouse tracking, the LISTEN page's
 * status and device change notices.
 */
#include "equalizer/app/WindowLifecycle.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/MouseTracking.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQWheelMouse.h"
#include "platform/LinkWait.h"
#include "platform/ModuleState.h"

#include <QTimer>
#include <memory>

namespace WindowLifecycle {

namespace {

constexpr int ListenStatusTicks = 4;     // the status is refreshed when the count goes above this

std::unique_ptr<QTimer> MouseTimer;

} // namespace

void StartMouseTimer()
{
    if (!MouseTimer) {
        MouseTimer = std::make_unique<QTimer>();
        QObject::connect(MouseTimer.get(), &QTimer::timeout, [] { TimerMouseDisplay_Timer(); });
    }
    MouseTimer->setInterval(FirstTickMs);
    // The first tick comes after FirstTickMs; the handler then switches to TickMs. A tick that
    // finds a request waiting returns early and leaves the interval as it is.
    MouseTimer->start();
}

int MouseTimerInterval()
{
    return MouseTimer && MouseTimer->isActive() ? MouseTimer->interval() : 0;
}

void TimerMouseDisplay_Timer()
{
    // A request to the control program is waiting: the window only repaints until it ends.
    if (LinkWait::Active())
        return;
    MouseTracking::TrackMouseOver();
    if (PageSelection::CurrentPage == 3 && !WizBuild::Reduced()) {
        // Counts 1 to 4 pass and the fifth tick refreshes the status and starts again from 0.
        if (++ListenTickCount > ListenStatusTicks) {
            ListenTickCount = 0;
            ListenPage::ShowListenStatus();
        }
        if (ModAEQAsio::VerifyDataReady)
            if (WizTunoraView* view = View())
                view->ShowVerifyButtonPointer();
    }
    if (!WizBuild::Reduced() && BridgeLink::NoticePending()) {
        ChannelStages::OnDeviceChanged();
        BridgeLink::ClearNotice();
    }
    if (MouseTimer)
        MouseTimer->setInterval(TickMs);
}

void Form_Activate()
{
    // Unhooking first keeps a second activation without a deactivation between from hooking twice.
    ModAEQWheelMouse::UnhookWheel();
    ModAEQWheelMouse::HookWheel();
}

void Form_Deactivate()
{
    ModAEQWheelMouse::UnhookWheel();
}

void Form_Resize()
{
    WizGeometry& g = Geometry();
    if (g.frame.minimized)
        return;
    // Set before plotResize, which places the tool bar's right-hand group from this width.
    g.SetWidth(WizItem::FrameToolBar, std::max<double>(g.frame.outerWidth, MinToolbarWidth));
    const double top = g[WizItem::UCPlot1_0].top;
    for (int k = 0; k < 4; ++k)
        g.SetTop(WizItem::FramePages0 + k, top);
    g.SetTop(WizItem::UCPlotMis0, top);
    PlotView::plotResize();
}

// Nothing here can stop the close: a failed save is reported, and the client is still released and
// the timer stopped.
void Form_QueryUnload()
{
    ModAEQWheelMouse::UnhookWheel();
    if (!ModAEQProject::SaveWorkspace())
        ModAEQProject::TellWorkspaceNotWritten();
    if (!WizBuild::Reduced())
        BridgeLink::ReleaseClient();
    if (MouseTimer)
        MouseTimer->stop();
}

void SaveForSessionEnd()
{
    // told at the close that follows, if it fails then too
    ModAEQProject::SaveWorkspace();
}

void Reset()
{
    // Destroying the timer also ends its ticks; StartMouseTimer creates a new one.
    MouseTimer.reset();
    ListenTickCount = 0;
}

} // namespace WindowLifecycle

QTA_MODULE_RESET(WindowLifecycle);
