/*
 * Stacks the collapsible panels of three pages and decides when a column needs its scroll bar.
 * RegisterStartupPanels fills the panel tables and calls Arrange for each page. Arrange fits the
 * panels from the top down, compares the column's height with its viewport and derives the bar,
 * strip, border and page width from the result. Panel data and scroll state are kept in Columns,
 * while positions and sizes go through the shared Geometry(). Two numeric helpers, Log2 and
 * ResizeArray, stand apart from the layout.
 */
#include "equalizer/support/ModAEQCommon.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizTunoraView.h"
#include "platform/PlotPointMapper.h"
#include "platform/ModuleState.h"

#include <array>
#include <cmath>

namespace ModAEQCommon {

namespace {

using I = WizItem;

// The frame of panel i is reached as firstPanel + i, so the panel frames of a page must have
// consecutive values in WizItem.
struct ColumnItems {
    WizItem page, strip, border, fix, mobile, scroll, firstPanel;
};

// A page number other than 1 or 3 gets the items of page 2, and Column falls back in the same way.
ColumnItems ItemsOf(int page)
{
    switch (page) {
    case 1:
        return {I::FramePages1, I::FrameVerticalMis, I::ShapeExternalMis, I::FrameParamFixMis, I::FrameParamMobileMis,
                I::UCvScrollMis, I::FrameParamMis0};
    case 3:
        return {I::FramePages3, I::FrameVerticalListen, I::ShapeExternalListen, I::FrameParamFixListen,
                I::FrameParamMobileListen, I::UCvScrollListen, I::FrameParamListen0};
    default:
        return {I::FramePages2, I::FrameVertical, I::ShapeExternal, I::FrameParamFix, I::FrameParamMobile,
                I::UCvScroll1, I::FrameParam0};
    }
}

std::array<PanelColumn, 3> Columns;

void InitCounts()
{
    Columns[0].count = 3;
    Columns[1].count = 6;
    Columns[2].count = 2;
}

// The comma expression runs InitCounts during static initialisation, after Columns, which is
// defined above it. Without it the counts would be 0 and SetParamPanel would turn down every
// index.
const bool CountsSet = (InitCounts(), true);

void FitAll(int page)
{
    // Ascending order is required, because each panel takes its top from the one before it.
    for (int i = 0; i < Column(page).count; ++i)
        FitParamPanel(page, i);
}

void SelectStrip(int page, int index)
{
    if (page == 1)
        PageSelection::LoadPictureVerticalMis(index);
    else if (page == 3)
        PageSelection::LoadPictureVerticalListen(index);
    else
        PageSelection::LoadPictureVertical(index);
}

} // namespace

PanelColumn& Column(int page)
{
    return Columns[size_t(page == 1 ? 0 : page == 3 ? 2 : 1)];
}

// Replaces the whole record, and ignores an index outside the column's count. Only left,
// visibility and title take effect here; height and top wait for FitParamPanel.
void SetParamPanel(int page, int index, int16_t isOpen, bool visible, double width, double closedHeight,
                   double openHeight, double left, const QString& title)
{
    PanelColumn& column = Column(page);
    if (index < 0 || index >= column.count)
        return;
    PanelRecord& panel = column.panels[size_t(index)];
    panel = {width, {closedHeight, openHeight}, left, isOpen, visible, title};
    const WizItem frame = ItemsOf(page).firstPanel + index;
    Geometry().SetLeft(frame, left);
    Geometry().SetVisible(frame, visible);
    if (WizTunoraView* view = View())
        view->ShowPanelTitle(page, index, title);
}

void FitParamPanel(int page, int index)
{
    const ColumnItems items = ItemsOf(page);
    const PanelRecord& panel = Column(page).panels[size_t(index)];
    WizGeometry& g = Geometry();
    const WizItem frame = items.firstPanel + index;
    g.SetWidth(frame, g[items.mobile].width);
    g.SetHeight(frame, panel.height[panel.isOpen ? 1 : 0]);
    // With the start heights of the IR page, panel 0 is 3030 high, so panel 1 starts at 3030 + 30
    // = 3060 and panel 2 at 3060 + 1080 + 30 = 4170.
    if (index == 0)
        g.SetTop(frame, 0);
    else
        g.SetTop(frame, g[frame + -1].top + g[frame + -1].height + PanelGap);
}

void Arrange(int page)
{
    const ColumnItems items = ItemsOf(page);
    PanelColumn& column = Column(page);
    WizGeometry& g = Geometry();
    FitAll(page);
    const WizItem last = items.firstPanel + (column.count - 1);
    g.SetHeight(items.mobile, g[last].top + g[last].height + PanelGap);
    const WizBox& viewport = g[items.fix];
    bool changed = false;
    double strip = 0;
    // A column exactly as high as its viewport still counts as fitting.
    if (g[items.mobile].height > viewport.height) {
        if (!column.scrollActive) {
            column.scrollActive = true;
            FitAll(page);
            g.SetVisible(items.scroll, true);
            changed = true;
        }
        // enough steps of ScrollMove to bring the column's foot into view (a range counted in
        // steps of 120 left an overflow under 120 twips unreachable)
        column.max = int32_t(std::ceil((g[items.mobile].height - viewport.height) / ScrollMove));
        // Closing a panel can lower the maximum, so the position is pulled back with it. An
        // overflow of 300 gives ceil(300 / 135) = 3 steps, and a position of 5 becomes 3.
        column.value = std::min(column.value, column.max);
        g.SetWidth(items.border, g[items.scroll].width + viewport.width + 100);
        g.SetVisible(items.strip, true);
        strip = g[items.strip].width;
    } else {
        if (column.scrollActive) {
            column.scrollActive = false;
            FitAll(page);
            // The column's top is computed from this value below, so without the 0 a column that
            // fits would stay shifted upwards.
            column.value = 0;
            g.SetVisible(items.scroll, false);
            changed = true;
        }
        g.SetVisible(items.strip, false);
        strip = 60;
        g.SetWidth(items.border, viewport.width + 60);
    }
    g.SetTop(items.mobile, column.value * -ScrollMove);
    g.SetLeft(items.border, strip + 30);
    g.SetLeft(items.fix, strip + 60);
    // Uses the viewport's left edge, so it has to follow the line that sets it.
    g.SetLeft(items.scroll, g[items.fix].width + g[items.fix].left + 30);
    g.SetHeight(items.border, g[items.page].height);
    g.SetWidth(items.page, g[items.border].width + (column.scrollActive ? 240 : 90));
    if (WizTunoraView* view = View())
        view->ShowPanelScroll(page, column.value, column.max);
    // Only a switch of the bar between shown and hidden sets the flag, so a scroll step or a
    // repeated call with the same outcome does not resize the plots.
    if (changed)
        PlotView::plotResize();
    SelectStripInView(page);
}

void SelectStripInView(int page)
{
    const PanelColumn& column = Column(page);
    if (!column.scrollActive)
        return;
    const ColumnItems items = ItemsOf(page);
    const WizGeometry& g = Geometry();
    // the strip's tab: the first open panel whose top is in view
    for (int i = 0; i < column.count; ++i) {
        // The column's top is negative once scrolled. At position 2 it is -270, so an open panel
        // needs a top of at least 270 to be chosen. If none qualifies, the strip keeps its present
        // tab.
        if (column.panels[size_t(i)].isOpen == 1 && g[items.firstPanel + i].top >= -g[items.mobile].top) {
            SelectStrip(page, i);
            break;
        }
    }
}

void RegisterStartupPanels()
{
    // the title strips carry texts of their own, some shorter than their panels' captions
    struct Strips {
        int page;
        // Pages 1 and 3 give three and two keys and leave the others null; the loop below stops at
        // the column's count and does not reach those.
        std::array<const char*, 6> keys;
    };
    static constexpr Strips strips[] = {
        {2, {"StrDEVICE", "StrIRWINuc", "StrSMOOTHuc", "StrTARGET", "StrAEQ", "StrIRTitleFrame_6"}},
        {1, {"StrAsioFrame_0", "StrIRTitleFrame_1", "StrIMPORTIRuc"}},
        {3, {"StrAsioFrame_0", "StrIRTitleFrame_3"}},
    };
    if (WizTunoraView* view = View())
        for (const Strips& s : strips)
            for (int i = 0; i < Column(s.page).count; ++i)
                view->ShowStripText(s.page, i, ModLanguage::LangText(QString::fromLatin1(s.keys[size_t(i)])));
    struct Start {
        int page, index;
        const char* key;
        double openHeight;
        int16_t open;
    };
    static constexpr Start panels[] = {
        {2, 0, "StrIRTitleFrame_4", 2040, 0}, {2, 1, "StrIRTitleFrame_5", 2640, 0}, {2, 2, "StrSMOOTHING", 3520, 0},
        {2, 3, "StrTARGET", 4845, 0},         {2, 4, "StrAEQ", 9705, 0},            {2, 5, "StrIRTitleFrame_6", 2745, 0},
        {1, 0, "StrIRTitleFrame_0", 3030, 1}, {1, 1, "StrIRTitleFrame_1", 1080, 1}, {1, 2, "StrIRTitleFrame_2", 1170, 1},
        {3, 0, "StrIRTitleFrame_0", 3030, 1}, {3, 1, "StrIRTitleFrame_3", 1620, 1},
    };
    // the first AEQ arrangement of a column that fits goes through the change to a hidden bar
    Column(2).scrollActive = true;
    WizGeometry& g = Geometry();
    // FitParamPanel copies each panel's width from its moving column, so these widths must be set
    // before the first Arrange.
    for (WizItem mobile : {I::FrameParamMobileMis, I::FrameParamMobile, I::FrameParamMobileListen})
        g.SetWidth(mobile, g[I::FrameParamFix].width);
    for (const Start& p : panels) {
        SetParamPanel(p.page, p.index, p.open, true, g[I::FrameParamFix].width, ClosedPanelHeight, p.openHeight, 0,
                      ModLanguage::LangText(QString::fromLatin1(p.key)));
        if (WizTunoraView* view = View())
            view->ShowPanelOpen(p.page, p.index, p.open == 1);
    }
    // The panels are all registered by now, as Arrange reads the whole column. The closed AEQ
    // panels make a column of 6 * (240 + 30) = 1620, the open IR panels one of 5370 and the open
    // LISTEN panels one of 4710.
    Arrange(2);
    Arrange(1);
    Arrange(3);
}

double Log2(double x)
{
    // The negated comparison also catches NaN, and infinity returns -33 too.
    if (!(x > 0) || !std::isfinite(x))
        return -33;
    return std::log(x) / std::log(2.0);
}

// The bound is inclusive: 7 gives 8 elements, and a negative bound gives an empty array. A change
// of size discards all old values.
void ResizeArray(std::vector<double>& values, int32_t upperBound)
{
    const size_t size = upperBound < 0 ? 0 : size_t(upperBound) + 1;
    if (values.size() != size)
        values.assign(size, 0.0);
}

void Reset()
{
    for (PanelColumn& column : Columns)
        column = PanelColumn{};
    // Fresh columns have a count of 0, so the counts must be set again.
    InitCounts();
    PopupGridPhase = false;
    PlotsDrawn = false;
    PointMapper.reset();
}

} // namespace ModAEQCommon

QTA_MODULE_RESET(ModAEQCommon);
