/*
 * Works out what lies under the cursor and sends wheel steps there. TrackMouseOver stores the
 * cursor and sets the panel and grid flags for the current page; MouseWheel later acts on those
 * flags without looking at the position itself. A wheel step on a panel column starts a one-second
 * hold, WheelScrolling, during which the choice between column and grid is frozen. Opening a panel
 * goes through the same column records: the column is arranged first and then scrolled to the
 * panel.
 */
#include "equalizer/app/MouseTracking.h"

#include "equalizer/app/ModAEQHook.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/support/ModAEQCommon.h"
#include "platform/ModuleState.h"

#include <QTimer>
#include <cmath>
#include <memory>

namespace MouseTracking {

namespace {

using I = WizItem;
constexpr double TwipsPerPixel = 15;       // the screen's twips per pixel, as the window converts
constexpr double OpenPanelHeight = 500;    // a panel frame this high or lower is closed
constexpr int ScrollableRows = 4;          // a grid scrolls when its last row index is above this

std::unique_ptr<QTimer> CheckScroll;

QTimer& CheckScrollTimer()
{
    if (!CheckScroll) {
        CheckScroll = std::make_unique<QTimer>();
        // The timer repeats, so its tick has to stop it; TimerCheckScroll_Timer does so first.
        CheckScroll->setSingleShot(false);
        QObject::connect(CheckScroll.get(), &QTimer::timeout, [] { TimerCheckScroll_Timer(); });
    }
    return *CheckScroll;
}

bool Open(WizItem panel)
{
    return Geometry()[panel].height > OpenPanelHeight;
}

// The frame a grid depends on: shown (the three sub-frames of panel 4) and open.
bool GridShown(WizItem grid)
{
    const WizGeometry& g = Geometry();
    switch (grid) {
    case I::GridAEQMagn:
        return g[I::FrameMagn].visible && Open(I::FrameParam4);
    case I::GridAEQPhase:
        return g[I::FramePhase].visible && Open(I::FrameParam4);
    case I::GridIIRAeq:
        return g[I::FrameIir].visible && Open(I::FrameParam4);
    case I::GridEQpostTarget:
        return Open(I::FrameParam5);
    case I::GridEQTarget:
    case I::GridTargetSeg:
        return Open(I::FrameParam3);
    // What remains of AeqGrids here are the two smoothing grids, which lie in panel 2.
    default:
        return Open(I::FrameParam2);
    }
}

void HideReadouts(PlotFamily family, void (*area)(int))
{
    WizTunoraView* view = View();
    for (int n = 0; n < 3; ++n) {
        // The area call must come before the test: InPlotRect gets no plot number and so depends
        // on the rectangle set last.
        area(n);
        if (view && !ModAEQHook::InPlotRect(ModAEQHook::HookCursor))
            view->HidePlotReadout(family, n);
    }
}

void MarkOverPanel(bool inside)
{
    if (!inside)
        MouseOverPanel = false;
    else if (!MouseOverPanel)
        MouseOverPanel = true;
}

void TrackAeq(QPoint cursor)
{
    ModAEQHook::HookRectParamFix();
    // Leaving the column clears every flag even during the wheel hold, so a wheel turn elsewhere
    // moves nothing.
    if (!ModAEQHook::InParamFixRect(cursor)) {
        MouseOverPanel = false;
        OverGrid.fill(false);
    } else {
        // During the hold the grid flags keep their values. The column slides under a resting
        // cursor, and without this a grid arriving there would take over the wheel in the middle
        // of a scroll.
        if (!WheelScrolling)
            for (size_t i = 0; i < AeqGrids.size(); ++i)
                OverGrid[i] = GridShown(AeqGrids[i]) && DesignPage::GridLastRow(AeqGrids[i]) > ScrollableRows
                              && ModAEQHook::HookRectGrid(AeqGrids[i], cursor.x(), cursor.y());
        const auto first = std::find(OverGrid.begin(), OverGrid.end(), true);
        if (first != OverGrid.end()) {
            // Only the first hit survives, so the order of AeqGrids decides. With flags 1 and 4
            // both set, flag 4 is cleared and the wheel goes to GridAEQPhase. The panel flag is
            // dropped too, or the column would scroll along with the grid.
            std::fill(first + 1, OverGrid.end(), false);
            MouseOverPanel = false;
        } else {
            MarkOverPanel(true);
        }
    }
    HideReadouts(PlotFamily::Design, ModAEQHook::HookRectPlot);
}

void TrackListen(QPoint cursor)
{
    ModAEQHook::HookRectParamFixListen();
    if (!ModAEQHook::InParamFixRect(cursor)) {
        MouseOverPanel = false;
        OverGridTabSession = false;
    } else if (!WheelScrolling) {
        // Inside the column both flags stay untouched during the hold, for the same reason as in
        // TrackAeq.
        OverGridTabSession = Open(I::FrameParamListen1) && ListenPage::SessionListLastRow() > ScrollableRows
                             && ModAEQHook::HookRectGridTabSession(cursor.x(), cursor.y());
        if (OverGridTabSession)
            MouseOverPanel = false;
        else
            MarkOverPanel(true);
    }
    // The verification plots and the listening plots share the same areas; only the family whose
    // read-outs are hidden differs.
    HideReadouts(ModMeasure::VerifyPlotShown != 0 ? PlotFamily::Verify : PlotFamily::Listen, ModAEQHook::HookRectListenPlots);
}

// One wheel step on a page's panel column.
void ScrollColumn(int page, WizItem scrollBar, bool up)
{
    if (!Geometry()[scrollBar].visible || !MouseOverPanel)
        return;
    QTimer& timer = CheckScrollTimer();
    // Each step restarts the full 1000 ms, so the hold ends a second after the last step. This
    // also happens when the column is already at its end and does not move.
    timer.stop();
    WheelScrolling = true;
    timer.setInterval(CheckScrollMs);
    timer.start();
    ModAEQCommon::PanelColumn& column = ModAEQCommon::Column(page);
    int32_t v = column.value;
    // The step of 2 is cut at both ends: from 1 up gives 0, and from 3 down with a maximum of 4
    // gives 4. At an end the function returns without a redraw.
    if (up && v > 0)
        v = std::max(0, v - WheelPanelStep);
    else if (!up && v < column.max)
        v = std::min(column.max, v + WheelPanelStep);
    else
        return;
    PlotView::PanelScroll_ValueChanged(page, v);
}

// Scrolls the moving column so that panel's top is in view: the largest v up to the bar's
// maximum with 135 v at most the panel's top.
void ScrollIntoView(int page, WizItem panel, WizItem mobile)
{
    ModAEQCommon::PanelColumn& column = ModAEQCommon::Column(page);
    const double t = Geometry()[panel].top;
    int32_t v = 0;
    // The loop tests the next value before taking it. For a panel top of 1000, 7 x 135 = 945 still
    // fits and 8 x 135 = 1080 does not, so v is 7 and the moving frame goes to -945. A maximum of
    // 0 leaves v at 0.
    while (v < column.max && ModAEQCommon::ScrollMove * (v + 1) - t <= 0)
        ++v;
    column.value = v;
    if (WizTunoraView* view = View())
        view->ShowPanelScroll(page, column.value, column.max);
    Geometry().SetTop(mobile, -ModAEQCommon::ScrollMove * v);
    ModAEQCommon::SelectStripInView(page);
}

bool OpenPanel(int page, int index, int count, WizItem firstPanel, WizItem mobile)
{
    if (index < 0 || index >= count)
        return false;
    ModAEQCommon::PanelColumn& column = ModAEQCommon::Column(page);
    ModAEQCommon::PanelRecord& record = column.panels[size_t(index)];
    // A panel that is already open skips the layout but is still scrolled into view below.
    if (record.isOpen == 0) {
        record.isOpen = 1;
        if (WizTunoraView* view = View())
            view->ShowPanelOpen(page, index, true);
        // the target panel lays its own controls out before the column is arranged
        if (page == 2 && index == 3)
            DesignPage::TargetPanel::LayoutTargetPanel();
        else
            ModAEQCommon::Arrange(page);
    }
    // This has to follow the arranging, since it reads the panel's top. Adding index to firstPanel
    // requires the panel frames to be consecutive in WizItem.
    if (column.scrollActive)
        ScrollIntoView(page, firstPanel + index, mobile);
    if (WizTunoraView* view = View())
        view->ApplyGeometry();
    return true;
}

} // namespace

void TrackMouseOver()
{
    WizTunoraView* view = View();
    if (!view)
        return;
    Geometry().frame = view->ReadFrame();
    const QPoint pixels = view->CursorPixels();
    // The areas are compared in twips, so pixel 100 becomes 1500. The cursor is stored even while
    // no plots are drawn.
    ModAEQHook::HookCursor = QPoint(int(std::lround(pixels.x() * TwipsPerPixel)), int(std::lround(pixels.y() * TwipsPerPixel)));
    if (!ModAEQCommon::PlotsDrawn)
        return;
    const QPoint cursor = ModAEQHook::HookCursor;
    switch (PageSelection::CurrentPage) {
    case 1:
        ModAEQHook::HookRectParamFixMis();
        MarkOverPanel(ModAEQHook::InParamFixRect(cursor));
        HideReadouts(PlotFamily::Measure, ModAEQHook::HookRectPlotMis);
        break;
    case 2:
        TrackAeq(cursor);
        break;
    case 3:
        TrackListen(cursor);
        break;
    // Other pages leave the flags as they were, which does no harm to the wheel since MouseWheel
    // acts on pages 2 and 3 alone.
    default:
        break;
    }
}

void MouseWheel(int, int rotation, int, int)
{
    // Only the sign counts: a large rotation is still one step, and 0 counts as up.
    const bool up = rotation >= 0;
    WizTunoraView* view = View();
    switch (PageSelection::CurrentPage) {
    case 2: {
        ScrollColumn(2, I::UCvScroll1, up);
        const auto first = std::find(OverGrid.begin(), OverGrid.end(), true);
        if (first != OverGrid.end() && view)
            view->ScrollGrid(AeqGrids[size_t(first - OverGrid.begin())], up ? -1 : 1);
        break;
    }
    case 3:
        ScrollColumn(3, I::UCvScrollListen, up);
        if (OverGridTabSession && view)
            view->ScrollGrid(I::GridTabSession, up ? -1 : 1);
        break;
    default:
        break;
    }
}

void TimerCheckScroll_Timer()
{
    CheckScrollTimer().stop();
    // From the next mouse tick on, the grid under the cursor is looked for again.
    WheelScrolling = false;
}

bool CheckScrollTimerActive()
{
    // Asks the pointer rather than CheckScrollTimer(), which would create the timer just to
    // answer.
    return CheckScroll && CheckScroll->isActive();
}

// An open panel is never closed here, whatever the name suggests; closing is done in
// PageSelection::PanelImageClicked.
bool ToggleParamPanel(int index)
{
    return OpenPanel(2, index, 6, I::FrameParam0, I::FrameParamMobile);
}

bool ToggleParamPanelListen(int index)
{
    return OpenPanel(3, index, 2, I::FrameParamListen0, I::FrameParamMobileListen);
}

void Reset()
{
    MouseOverPanel = false;
    WheelScrolling = false;
    OverGrid.fill(false);
    OverGridTabSession = false;
    // Destroying the timer also drops a pending tick; the next wheel step on a column creates a
    // new one.
    CheckScroll.reset();
}

} // namespace MouseTracking

QTA_MODULE_RESET(MouseTracking);
