// Where the main window's laid-out controls stand: every position and size in twips (as
// 32-bit floats, relative to the control's container) and its visibility. The layout, page
// selection, panel arrangement and hit areas work on this model without widgets; the window
// shows it (ApplyGeometry), converting twips to pixels in one place.
//
// A property is written only when it differs from the value held (compared as a float), as
// the layout requires of every write but a few; Writes() counts the writes that changed
// something, so a second layout with nothing changed can be seen to write (almost) nothing.
#pragma once

#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>

enum class WizItem : uint8_t {
    // tool bar and its items
    FrameToolBar, Image3, ImageProcessing, ImagePlotView0, ImagePlotView1, ImagePlotView2,
    ImageBtn1, ImageBtn2, ImageBtn3, ImageBtn4, ImageBtn6, ImageBtn7, FrameSession,
    UCBtnSelPage0, UCBtnSelPage1, UCBtnSelPage2, UCBtnSelPage3,
    // the four page panels and the INFO page's laid-out labels
    FramePages0, FramePages1, FramePages2, FramePages3, LabelTitle, Label2_3,
    // IR page: title strips, fixed strip (viewport), moving column, panels, scroll bar
    FrameVerticalMis, ShapeExternalMis, FrameParamFixMis, FrameParamMobileMis, FrameParamMis0, FrameParamMis1,
    FrameParamMis2, UCvScrollMis,
    // AEQ page
    FrameVertical, ShapeExternal, FrameParamFix, FrameParamMobile, FrameParam0, FrameParam1, FrameParam2, FrameParam3,
    FrameParam4, FrameParam5, FrameMagn, FramePhase, FrameIir, UCvScroll1,
    GridAEQMagn, GridAEQPhase, GridIIRAeq, GridEQpostTarget, GridEQTarget, GridTargetSeg, GridSmoothMagn,
    GridSmoothPhase,
    // LISTEN page
    FrameVerticalListen, ShapeExternalListen, FrameParamFixListen, FrameParamMobileListen, FrameParamListen0, FrameParamListen1,
    UCvScrollListen, GridTabSession,
    // the twelve plots, children of the window
    UCPlotMis0, UCPlotMis1, UCPlotMis2, UCPlot1_0, UCPlot1_1, UCPlot1_2,
    UCPlotListen1_0, UCPlotListen1_1, UCPlotListen1_2, UCPlotVerify1_0, UCPlotVerify1_1, UCPlotVerify1_2,
    Count
};

constexpr int WizItemCount = int(WizItem::Count);
constexpr WizItem operator+(WizItem item, int offset) { return WizItem(int(item) + offset); }

// The four plot families; plot n of a family is First(family) + n.
enum class PlotFamily : uint8_t { Measure, Design, Listen, Verify };
constexpr WizItem FirstPlot(PlotFamily family)
{
    switch (family) {
    case PlotFamily::Measure: return WizItem::UCPlotMis0;
    case PlotFamily::Design: return WizItem::UCPlot1_0;
    case PlotFamily::Listen: return WizItem::UCPlotListen1_0;
    case PlotFamily::Verify: return WizItem::UCPlotVerify1_0;
    }
    return WizItem::UCPlot1_0;
}

struct WizBox {
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};

// The window itself, in screen twips: its outer position and size (borders and caption
// included), its client width, and where its client area starts on the screen.
struct WizFrame {
    float left = 0, top = 0;
    float outerWidth = 21000, outerHeight = 12600;
    float clientWidth = 21000;
    float clientLeft = 0, clientTop = 0;
    bool minimized = false;
};

class WizGeometry {
public:
    WizGeometry();

    // The window's design geometry (every control where the window's design puts it).
    void LoadDesign();
    // The one geometry back to the design.
    static void Reset();

    const WizBox& operator[](WizItem item) const { return boxes_[size_t(item)]; }
    static WizItem Parent(WizItem item);    // Count for a child of the window
    static const char* Name(WizItem item);

    void SetLeft(WizItem item, double value) { Write(item, boxes_[size_t(item)].left, value); }
    void SetTop(WizItem item, double value) { Write(item, boxes_[size_t(item)].top, value); }
    void SetWidth(WizItem item, double value) { Write(item, boxes_[size_t(item)].width, value); }
    void SetHeight(WizItem item, double value) { Write(item, boxes_[size_t(item)].height, value); }
    void SetVisible(WizItem item, bool visible);
    void SetBox(WizItem item, double left, double top, double width, double height);
    // The tool bar at the window's top left corner and the four pages' frames under it (4 twips
    // apart), at the left edge: where a loaded window starts, in both builds.
    void StackPagesUnderToolBar();

    // The item's rectangle on the screen (twips): its offsets in its containers added to the
    // window's client origin.
    QRectF ScreenRect(WizItem item) const;

    WizFrame frame;

    long Writes() const { return writes_; }
    // Items whose box changed since the last TakeChanged (the window applies only those).
    std::array<bool, WizItemCount> TakeChanged();

private:
    void Write(WizItem item, float& field, double value);

    std::array<WizBox, WizItemCount> boxes_{};
    std::array<bool, WizItemCount> changed_{};
    long writes_ = 0;
};

// The one geometry of the main window.
WizGeometry& Geometry();
