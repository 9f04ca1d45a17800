/*
 * Lays out the main window's pages in a geometry model and then applies the result to the window,
 * if there is one. plotResize is the centre: it places the tool bar group, lays out the current
 * page and applies the geometry last. A view button saves the trace lists, then LoadnPlot stores
 * the new view, lays out again and, on pages 2 and 3, loads the lists back. Scrolling a parameter
 * column leaves the plots alone and only rearranges that column.
 */
#include "equalizer/app/PlotView.h"
#include "equalizer/measure/ModMeasure.h"

#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/ModuleState.h"

#include <algorithm>

namespace PlotView {

namespace {

using I = WizItem;
constexpr PlotFamily Families[] = {PlotFamily::Measure, PlotFamily::Design, PlotFamily::Listen, PlotFamily::Verify};

void ApplyToWindow()
{
    if (WizTunoraView* view = View())
        view->ApplyGeometry();
}

void PlaceToolbarGroup(WizGeometry& g)
{
    const WizFrame& f = g.frame;
    // One side of the window's frame: an outer width of 12240 and a client width of 12000 give
    // 120, so Image3 ends 360 twips before the tool bar's right edge.
    const double border = (f.outerWidth - f.clientWidth) / 2;
    // right to left, each against the item to its right
    g.SetLeft(I::Image3, g[I::FrameToolBar].width - g[I::Image3].width - 240 - border);
    g.SetLeft(I::ImageProcessing, g[I::Image3].left - g[I::ImageProcessing].width - 180);
    g.SetLeft(I::ImagePlotView2, g[I::ImageProcessing].left - g[I::ImagePlotView2].width - 260);
    g.SetLeft(I::ImagePlotView1, g[I::ImagePlotView2].left - g[I::ImagePlotView1].width - 45);
    g.SetLeft(I::ImagePlotView0, g[I::ImagePlotView1].left - g[I::ImagePlotView0].width - 45);
    g.SetLeft(I::ImageBtn2, g[I::ImagePlotView0].left - g[I::ImageBtn2].width - 180);
    g.SetLeft(I::FrameSession, g[I::ImageBtn2].left - g[I::FrameSession].width - 60);
}

void LayoutInfoPage(WizGeometry& g)
{
    double h = g.frame.outerHeight - g[I::UCPlot1_0].top;
    for (PlotFamily family : Families)
        for (int k = 0; k < 3; ++k)
            g.SetVisible(FirstPlot(family) + k, false);
    h = std::max(h, MinPlotHeight);
    g.SetHeight(I::FramePages0, h);
    g.SetWidth(I::FramePages0, g[I::FrameToolBar].width);
    g.SetWidth(I::LabelTitle, g[I::FramePages0].width);
    // The note stands 600 twips above the page's foot, but no higher than 9800 twips below
    // its top while the geometry section shows (AEQ mode 1).
    const double note = g[I::Label2_3].height;
    const double pageHeight = g[I::FramePages0].height;
    const double bottom = DesignPage::SmoothingPanel::AeqMode == 1 && pageHeight <= 10400 ? 10400 : pageHeight;
    // In mode 1 a page 9390 high counts as 10400, which puts a note 300 high at 9500; in the other
    // modes the same note goes to 8490.
    g.SetTop(I::Label2_3, bottom - note - 600);
}

struct PageItems {
    WizItem panel, column, scroll;
};

// Works in a fixed order: the left edge first, because the plots' width is what remains to the
// right of it, then the stack, because the panel takes its height from the finished stack. Any
// page other than 1 and 2 is laid out as page 3, so the caller checks the range.
void LayoutPlotPage(WizGeometry& g, int page)
{
    const PageItems items = page == 1   ? PageItems{I::FramePages1, I::FrameParamFixMis, I::UCvScrollMis}
                            : page == 2 ? PageItems{I::FramePages2, I::FrameParamFix, I::UCvScroll1}
                                        : PageItems{I::FramePages3, I::FrameParamFixListen, I::UCvScrollListen};
    const WizBox& panel = g[items.panel];
    const double leadLeft = panel.left + panel.width + PlotGap;
    PlotFamily shown;
    if (page == 3) {
        ListenPage::UpdateListenControls();
        g.SetLeft(I::UCPlotListen1_0, leadLeft);
        // Both families of this page get the same left edge, so either one can be shown in the
        // same place.
        g.SetLeft(I::UCPlotVerify1_0, g[I::UCPlotListen1_0].left);
        shown = ModMeasure::VerifyPlotShown != 0 ? PlotFamily::Verify : PlotFamily::Listen;
    } else {
        shown = page == 1 ? PlotFamily::Measure : PlotFamily::Design;
        g.SetLeft(FirstPlot(shown), leadLeft);
        if (WizBuild::Reduced() && !g[items.panel].visible) {
            // the calibration build's verification shows its plots alone
            g.SetLeft(FirstPlot(shown), 100);
            g.SetTop(FirstPlot(shown), 100);
        }
    }
    for (PlotFamily family : Families)
        if (family != shown)
            for (int k = 0; k < 3; ++k)
                g.SetVisible(FirstPlot(family) + k, false);

    const WizItem f0 = FirstPlot(shown);
    const double w = std::max<double>(g.frame.outerWidth - g[f0].left, MinPlotWidth);
    const double h = std::max<double>(g.frame.outerHeight - g[f0].top, MinPlotHeight);
    const int mode = std::clamp<int>(PlotViewMode, 0, 2);
    // Every view fills the same height. With h = 9390 one plot is 8790 high, two are 4365 each and
    // three are 2890 each; with the 60 twip gaps each stack comes to h - 600 = 8790, so the panel
    // keeps its height when the view changes.
    const double plotHeight = mode == 0 ? h - 600 : mode == 1 ? h / 2 - 330 : h / 3 - 240;
    for (int k = 0; k < 3; ++k)
        g.SetVisible(f0 + k, k <= mode);
    g.SetHeight(f0, plotHeight);
    g.SetWidth(f0, w - 240);
    for (int k = 1; k <= mode; ++k) {
        g.SetHeight(f0 + k, g[f0].height);
        g.SetWidth(f0 + k, g[f0].width);
        g.SetTop(f0 + k, g[f0 + (k - 1)].top + plotHeight + PlotGap);
        g.SetLeft(f0 + k, g[f0].left);
    }
    // the other families follow the shown one's tops (only their tops)
    for (PlotFamily family : Families)
        if (family != shown)
            for (int k = 0; k < 3; ++k)
                g.SetTop(FirstPlot(family) + k, g[f0 + k].top);

    // Runs from the first plot's top to the foot of the last visible one, so hidden plots do not
    // count. A stack of 8790 gives a column of 8715 and a scroll bar of 8730.
    const double stack = g[f0 + mode].top + g[f0 + mode].height - g[f0].top;
    g.SetHeight(items.panel, stack);
    g.SetTop(items.column, 30);
    g.SetHeight(items.column, g[items.panel].height - 75);
    g.SetHeight(items.scroll, g[items.column].height + 15);
    ModAEQCommon::Arrange(page);
}

} // namespace

void plotResize()
{
    WizGeometry& g = Geometry();
    // The group is placed from the tool bar's width, so a caller that changes that width must do
    // it before this call.
    PlaceToolbarGroup(g);
    const int page = PageSelection::CurrentPage;
    if (page == 0)
        LayoutInfoPage(g);
    else if (page >= 1 && page <= 3)
        LayoutPlotPage(g, page);
    ApplyToWindow();
}

void LoadnPlot(int index)
{
    // The clamp lets the value serve as a plot index. On page 0 it is only stored and its button
    // marked; the next layout of a plot page takes it up.
    PlotViewMode = int16_t(std::clamp(index, 0, 2));
    if (WizTunoraView* view = View())
        for (int k = 0; k < 3; ++k)
            view->ShowPlotViewPicture(k, k == PlotViewMode);
    switch (PageSelection::CurrentPage) {
    case 1:
        plotResize();
        break;
    case 2:
        Geometry().SetVisible(WizItem::UCPlot1_0, true);
        plotResize();
        ModAEQProject::LoadPlotTraceLists();
        for (int k = 0; k < 3; ++k)
            DesignPage::CorrectionBands::ShowCorrectionMarks(k);
        break;
    case 3:
        plotResize();
        ModAEQProject::LoadPlotTraceLists();
        break;
    default:
        break;
    }
}

void ImagePlotView_Click(int index)
{
    if (index == PlotViewMode)
        return;
    // Must come before LoadnPlot, which loads the lists again on pages 2 and 3. A failed save is
    // reported, but the view still changes.
    if (!ModAEQProject::SavePlotTraceLists())
        ModAEQProject::TellWorkspaceNotWritten();
    LoadnPlot(index);
}

void PanelScroll_ValueChanged(int page, int32_t value)
{
    ModAEQCommon::Column(page).value = value;
    ModAEQCommon::Arrange(page);
    ApplyToWindow();
}

void PanelScroll_ValueScrollChanged(int page, int32_t value)
{
    PanelScroll_ValueChanged(page, value);
}

void Reset()
{
    PlotViewMode = 2;
}

} // namespace PlotView

QTA_MODULE_RESET(PlotView);
