/*
 * Turns control positions from the window geometry into hit areas for the mouse, in two styles.
 * The strip and plot functions store their result in ParamFixRect or PlotRect, and InParamFixRect
 * and InPlotRect later test a point against whatever was stored last, so the matching HookRect
 * call has to come first. The two grid functions store nothing and answer for the given point at
 * once.
 */
#include "equalizer/app/ModAEQHook.h"

#include "amp/ByteBits.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/measure/ModMeasure.h"
#include "platform/ModuleState.h"


namespace ModAEQHook {

namespace {

constexpr double ScrollBarMargin = 320;
constexpr double GridLeftInset = 45;
constexpr double GridTitleRow = 450;
constexpr double GridFoot = 150;

// The strip's bounds are whole twips, halves to even.
int32_t Round(double x)
{
    return int32_t(ModCommon::RoundHalfEven(x));
}

void StripRect(WizItem strip)
{
    const QRectF r = Geometry().ScreenRect(strip);
    // Right and bottom build on the already rounded left and top: left 10.5 and width 100 give
    // left 10 and right 430, scroll bar margin included.
    ParamFixRect.left = Round(r.left());
    ParamFixRect.right = Round(r.width() + ParamFixRect.left + ScrollBarMargin);
    ParamFixRect.top = Round(r.top());
    ParamFixRect.bottom = Round(r.height() + ParamFixRect.top);
}

void PlotArea(PlotFamily family, int n)
{
    // A refused n keeps the previous area, so a following InPlotRect still answers for that
    // earlier plot.
    if (n < 0 || n > 2 || n > PlotView::PlotViewMode)
        return;
    const QRectF r = Geometry().ScreenRect(FirstPlot(family) + n);
    PlotRect.left = float(r.left());
    PlotRect.right = float(r.width() + PlotRect.left);
    PlotRect.top = float(r.top());
    PlotRect.bottom = float(r.height() + PlotRect.top);
}

} // namespace

void HookRectParamFix()
{
    StripRect(WizItem::FrameParamFix);
}

void HookRectParamFixMis()
{
    StripRect(WizItem::FrameParamFixMis);
}

void HookRectParamFixListen()
{
    StripRect(WizItem::FrameParamFixListen);
}

void HookRectPlot(int n)
{
    PlotArea(PlotFamily::Design, n);
}

void HookRectPlotMis(int n)
{
    PlotArea(PlotFamily::Measure, n);
}

void HookRectListenPlots(int n)
{
    PlotArea(ModMeasure::VerifyPlotShown != 0 ? PlotFamily::Verify : PlotFamily::Listen, n);
}

bool HookRectGrid(WizItem grid, double x, double y)
{
    const QRectF r = Geometry().ScreenRect(grid);
    const float left = float(r.left() + GridLeftInset);
    const float right = float(r.right());
    const float top = float(r.top() + GridTitleRow);
    // A grid less than 600 twips high gets a bottom above its top and so contains no point.
    const float bottom = float(r.bottom() - GridFoot);
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool HookRectGridTabSession(double x, double y)
{
    const QRectF r = Geometry().ScreenRect(WizItem::GridTabSession);
    const float left = float(r.left() + GridLeftInset);
    const float right = float(r.right());
    const float top = float(r.top() + GridTitleRow);
    const float bottom = float(top + r.height());
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool InParamFixRect(QPoint p)
{
    return p.x() >= ParamFixRect.left && p.x() <= ParamFixRect.right && p.y() >= ParamFixRect.top
           && p.y() <= ParamFixRect.bottom;
}

bool InPlotRect(QPoint p)
{
    return p.x() >= PlotRect.left && p.x() <= PlotRect.right && p.y() >= PlotRect.top && p.y() <= PlotRect.bottom;
}

void Reset()
{
    HookCursor = QPoint();
    // Zero bounds count as inside, so after a reset both stored areas still accept the point (0,
    // 0).
    ParamFixRect = IntRect{};
    PlotRect = FloatRect{};
}

} // namespace ModAEQHook

QTA_MODULE_RESET(ModAEQHook);
