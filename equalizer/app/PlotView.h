// The plots of the main window: how many each plot page shows (one, two or three, chosen with
// the tool bar's view buttons), the layout of the pages and plots for the window's size
// (plotResize), and the scroll bars of the pages' parameter columns.
//
// Layout: the tool bar's right-hand group is placed against the window's right edge; the INFO
// page fills the window; a plot page is its panel at the left and a stack of plots to its
// right, which fills the rest of the window (at least 14040 x 9390 twips, beyond the window's
// edges when it is smaller). The four plot families keep their tops aligned, so a page change
// brings up plots that already stand in place. Layout writes only values that changed.
#pragma once

#include <cstdint>

namespace PlotView {

inline int16_t PlotViewMode = 2;        // the highest plot index shown: 0, 1 or 2

constexpr double MinPlotWidth = 14040;
constexpr double MinPlotHeight = 9390;
constexpr double PlotGap = 60;

void plotResize();
void LoadnPlot(int index);
// A view button: nothing when it is the view shown; else the trace lists are saved first.
void ImagePlotView_Click(int index);

// The panel scroll bar of page 1 (IR), 2 (AEQ) or 3 (LISTEN): a new value from its arrows or
// keys, or the value its thumb was dragged to.
void PanelScroll_ValueChanged(int page, int32_t value);
void PanelScroll_ValueScrollChanged(int page, int32_t value);

void Reset();

} // namespace PlotView
