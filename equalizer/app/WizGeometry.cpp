/*
 * Keeps the main window's layout as plain data, in two tables indexed by WizItem: a constant one
 * with names and containers, and the boxes that change. LoadDesign fills the boxes and marks every
 * item changed; after that the setters record an item only when its value really differs. The
 * window collects those marks through TakeChanged, which clears them, so there can be just one
 * consumer. ScreenRect joins both tables by climbing from an item through its containers.
 */
#include "equalizer/app/WizGeometry.h"
#include "platform/ModuleState.h"

namespace {

using I = WizItem;

// One row of the constant table. Rows are found by position, so they must follow the order of
// WizItem exactly; a missing row still compiles, but shifts the names and containers of all items
// after it.
struct ItemInfo {
    const char* name;
    WizItem parent;
};

// Count doubles as the window itself and ends every climb through the containers. It is one past
// the last item, so it must never index Items or the boxes.
constexpr I Window = I::Count;

// Names as the window calls its controls, and the container each one sits in.
constexpr std::array<ItemInfo, WizItemCount> Items = {{
    {"FrameToolBar", Window}, {"Image3", I::FrameToolBar}, {"ImageProcessing", I::FrameToolBar},
    {"ImagePlotView(0)", I::FrameToolBar}, {"ImagePlotView(1)", I::FrameToolBar}, {"ImagePlotView(2)", I::FrameToolBar},
    {"ImageBtn(1)", I::FrameSession}, {"ImageBtn(2)", I::FrameToolBar}, {"ImageBtn(3)", I::FrameSession},
    {"ImageBtn(4)", I::FrameToolBar}, {"ImageBtn(6)", I::FrameToolBar}, {"ImageBtn(7)", I::FrameToolBar},
    {"FrameSession", I::FrameToolBar},
    {"UCBtnSelPage(0)", I::FrameToolBar}, {"UCBtnSelPage(1)", I::FrameToolBar}, {"UCBtnSelPage(2)", I::FrameToolBar},
    {"UCBtnSelPage(3)", I::FrameToolBar},
    {"FramePages(0)", Window}, {"FramePages(1)", Window}, {"FramePages(2)", Window}, {"FramePages(3)", Window},
    {"LabelTitle", I::FramePages0}, {"Label2(3)", I::FramePages0},
    {"FrameVerticalMis", I::FramePages1}, {"ShapeExternalMis", I::FramePages1}, {"FrameParamFixMis", I::FramePages1},
    {"FrameParamMobileMis", I::FrameParamFixMis}, {"FrameParamMis(0)", I::FrameParamMobileMis},
    {"FrameParamMis(1)", I::FrameParamMobileMis}, {"FrameParamMis(2)", I::FrameParamMobileMis},
    {"UCvScrollMis", I::FramePages1},
    {"FrameVertical", I::FramePages2}, {"ShapeExternal", I::FramePages2}, {"FrameParamFix", I::FramePages2}, {"FrameParamMobile", I::FrameParamFix},
    {"FrameParam(0)", I::FrameParamMobile}, {"FrameParam(1)", I::FrameParamMobile}, {"FrameParam(2)", I::FrameParamMobile},
    {"FrameParam(3)", I::FrameParamMobile}, {"FrameParam(4)", I::FrameParamMobile}, {"FrameParam(5)", I::FrameParamMobile},
    {"FrameMagn", I::FrameParam4}, {"FramePhase", I::FrameParam4}, {"FrameIir", I::FrameParam4},
    {"UCvScroll1", I::FramePages2},
    {"GridAEQMagn", I::FrameMagn}, {"GridAEQPhase", I::FramePhase}, {"GridIIRAeq", I::FrameIir},
    {"GridEQpostTarget", I::FrameParam5}, {"GridEQTarget", I::FrameParam3}, {"GridTargetSeg", I::FrameParam3},
    {"GridSmoothMagn", I::FrameParam2}, {"GridSmoothPhase", I::FrameParam2},
    {"FrameVerticalListen", I::FramePages3}, {"ShapeExternalListen", I::FramePages3},
    {"FrameParamFixListen", I::FramePages3},
    {"FrameParamMobileListen", I::FrameParamFixListen}, {"FrameParamListen(0)", I::FrameParamMobileListen},
    {"FrameParamListen(1)", I::FrameParamMobileListen}, {"UCvScrollListen", I::FramePages3},
    {"GridTabSession", I::FrameParamListen1},
    {"UCPlotMis(0)", Window}, {"UCPlotMis(1)", Window}, {"UCPlotMis(2)", Window},
    {"UCPlot1(0)", Window}, {"UCPlot1(1)", Window}, {"UCPlot1(2)", Window},
    {"UCPlotListen1(0)", Window}, {"UCPlotListen1(1)", Window}, {"UCPlotListen1(2)", Window},
    {"UCPlotVerify1(0)", Window}, {"UCPlotVerify1(1)", Window}, {"UCPlotVerify1(2)", Window},
}};

// Width of a parameter column and of the strips of vertical titles beside it.
constexpr double ColumnLeft = 240, ColumnWidth = 3765, ColumnHeight = 11145;
// The strip ends at 225 and the column starts at 240, a gap of 15 twips; the column ends at 240 +
// 3765 = 4005, again 15 before the scroll bar at 4020.
constexpr double StripWidth = 225;

} // namespace

// Leaves every item marked changed and the write count at zero, so the first TakeChanged reports
// the whole window.
WizGeometry::WizGeometry()
{
    LoadDesign();
}

// Takes real items only; unlike Name, it has no case for Count.
WizItem WizGeometry::Parent(WizItem item)
{
    return Items[size_t(item)].parent;
}

const char* WizGeometry::Name(WizItem item)
{
    return item == Window ? "FrmWizTunora" : Items[size_t(item)].name;
}

// The value is narrowed to float before the comparison. Compared as a double, a value such as
// 1000.1 would never equal the float held, and each layout pass would count as a change. The field
// must belong to the given item's box, since the mark is set by item.
void WizGeometry::Write(WizItem item, float& field, double value)
{
    const float v = float(value);
    if (field == v)
        return;
    field = v;
    changed_[size_t(item)] = true;
    ++writes_;
}

// Changes the item's own flag only; a visible item inside a hidden container keeps true here.
void WizGeometry::SetVisible(WizItem item, bool visible)
{
    WizBox& box = boxes_[size_t(item)];
    if (box.visible == visible)
        return;
    box.visible = visible;
    changed_[size_t(item)] = true;
    ++writes_;
}

// Each side goes through its own setter, so one call adds between zero and four to the write
// count.
void WizGeometry::SetBox(WizItem item, double left, double top, double width, double height)
{
    SetLeft(item, left);
    SetTop(item, top);
    SetWidth(item, width);
    SetHeight(item, height);
}

// The bar's top is set before it is read for the pages. From the design geometry, with height 735
// and top moved from 30 to 0, the pages land at 735 + 0 + 4 = 739.
void WizGeometry::StackPagesUnderToolBar()
{
    SetLeft(WizItem::FrameToolBar, 0);
    SetTop(WizItem::FrameToolBar, 0);
    const WizBox& bar = (*this)[WizItem::FrameToolBar];
    for (int k = 0; k < 4; ++k) {
        SetLeft(WizItem::FramePages0 + k, 0);
        SetTop(WizItem::FramePages0 + k, bar.height + bar.top + 4);
    }
}

// Starts at the client origin, adds each container's offset and finally the item's own. In the
// design, ImageBtn1 at (2340, 0) sits in FrameSession at (0, 120) and FrameToolBar at (0, 30),
// giving (2340, 150) for a client origin of zero. Visibility plays no part.
QRectF WizGeometry::ScreenRect(WizItem item) const
{
    const WizBox& box = (*this)[item];
    QPointF origin(frame.clientLeft, frame.clientTop);
    for (WizItem up = Parent(item); up != Window; up = Parent(up))
        origin += QPointF((*this)[up].left, (*this)[up].top);
    return QRectF(origin.x() + box.left, origin.y() + box.top, box.width, box.height);
}

std::array<bool, WizItemCount> WizGeometry::TakeChanged()
{
    std::array<bool, WizItemCount> changed = changed_;
    changed_.fill(false);
    return changed;
}

// Writes the boxes directly instead of through Write, so the write count stays as it was.
void WizGeometry::LoadDesign()
{
    frame = WizFrame{};
    boxes_.fill(WizBox{});
    const auto set = [this](WizItem item, double l, double t, double w, double h, bool visible = true) {
        boxes_[size_t(item)] = {float(l), float(t), float(w), float(h), visible};
    };
    set(I::FrameToolBar, 0, 30, 27825, 735);
    set(I::Image3, 0, 210, 1695, 255);
    set(I::ImageProcessing, 0, 120, 480, 480);
    for (int k = 0; k < 3; ++k)
        set(I::ImagePlotView0 + k, 0, 120, 495, 495);
    set(I::ImageBtn2, 0, 120, 495, 495);
    set(I::FrameSession, 0, 120, 4245, 495);
    // the session group: its name field, then "store" and "new session"
    set(I::ImageBtn1, 2340, 0, 495, 495);
    set(I::ImageBtn3, 2940, 0, 495, 495);
    // The buttons start at 120, 1365, 2610 and 3855; the last ends at 5040, clear of the next
    // picture at 5220.
    for (int k = 0; k < 4; ++k)
        set(I::UCBtnSelPage0 + k, 120 + k * 1245, 135, 1185, 465);
    // projects, save project and plot settings, after the page buttons
    set(I::ImageBtn7, 5220, 120, 495, 495);
    set(I::ImageBtn6, 5775, 120, 495, 495);
    set(I::ImageBtn4, 6330, 120, 495, 495);

    set(I::FramePages0, 0, 840, 20325, 12315);
    set(I::FramePages1, 5000, 810, 4425, 12315, false);
    set(I::FramePages2, 0, 810, 4995, 12315, false);
    set(I::FramePages3, 9960, 810, 4395, 12315, false);
    set(I::LabelTitle, 90, 90, 27705, 495);
    set(I::Label2_3, 270, 9480, 10140, 300);

    // The three parameter pages share one column design, so each row names the items that play the
    // same five parts.
    const struct {
        WizItem strip, border, fix, mobile, scroll;
    } columns[] = {
        {I::FrameVerticalMis, I::ShapeExternalMis, I::FrameParamFixMis, I::FrameParamMobileMis, I::UCvScrollMis},
        {I::FrameVertical, I::ShapeExternal, I::FrameParamFix, I::FrameParamMobile, I::UCvScroll1},
        {I::FrameVerticalListen, I::ShapeExternalListen, I::FrameParamFixListen, I::FrameParamMobileListen,
         I::UCvScrollListen},
    };
    for (const auto& c : columns) {
        set(c.strip, 0, 30, StripWidth, ColumnHeight, false);
        set(c.border, 90, 0, ColumnWidth + 60, 12315);
        set(c.fix, ColumnLeft, 0, ColumnWidth, ColumnHeight);
        set(c.mobile, 0, 0, ColumnWidth, ColumnHeight);
        set(c.scroll, 4020, 30, 165, 11400, false);
    }
    // All panels start on top of each other at the column's origin until a layout stacks them.
    for (WizItem panel : {I::FrameParamMis0, I::FrameParamMis1, I::FrameParamMis2, I::FrameParam0, I::FrameParam1,
                          I::FrameParam2, I::FrameParam3, I::FrameParam4, I::FrameParam5, I::FrameParamListen0,
                          I::FrameParamListen1})
        set(panel, 0, 0, ColumnWidth, 240);
    // sub-frames and grids of the pages: placed by the pages that fill them
    for (WizItem item : {I::FrameMagn, I::FramePhase, I::FrameIir, I::GridAEQMagn, I::GridAEQPhase, I::GridIIRAeq,
                         I::GridEQpostTarget, I::GridEQTarget, I::GridTargetSeg, I::GridSmoothMagn, I::GridSmoothPhase,
                         I::GridTabSession})
        set(item, 0, 0, 0, 0, false);

    // The four families occupy practically the same area and start hidden. Adding 1 or 2 to the
    // first plot relies on each family's three plots being adjacent in WizItem.
    for (PlotFamily family : {PlotFamily::Measure, PlotFamily::Design, PlotFamily::Listen, PlotFamily::Verify}) {
        const WizItem first = FirstPlot(family);
        set(first, 4380, 810, 13095, 3855, false);
        set(first + 1, 4410, 4710, 13095, 3855, false);
        set(first + 2, 4410, 8610, 13095, family == PlotFamily::Measure ? 3885 : 3855, false);
    }
    // Marks everything, even boxes that already had their design values, so the next TakeChanged
    // makes the window show it all.
    changed_.fill(true);
}

// Reloads the existing object, so references to it stay valid; its write count carries on.
void WizGeometry::Reset()
{
    Geometry().LoadDesign();
}

// Created on the first call, so it is ready even when another file's start-up code asks for it.
WizGeometry& Geometry()
{
    static WizGeometry geometry;
    return geometry;
}

QTA_MODULE_RESET(WizGeometry);
