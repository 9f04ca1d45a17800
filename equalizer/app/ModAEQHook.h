// Screen areas of the main window that the mouse tracking tests the cursor against, in screen
// twips, computed afresh on every call from the current geometry: the page's fixed panel
// strip (with 320 twips for its scroll bar), each plot, and the scrollable grids. A grid's
// area leaves out its title row (450 twips) and its foot (150 twips) and the first 45 twips
// of its left edge; the session list's area starts below its title row and is as tall as
// the list. Bounds count as inside.
//
// Each area is the control's place on the screen: its offsets in all its containers added to
// the window's client origin.
#pragma once

#include "equalizer/app/WizGeometry.h"

#include <QPoint>
#include <cstdint>

namespace ModAEQHook {

struct IntRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct FloatRect {
    float left = 0, right = 0, top = 0, bottom = 0;
};

inline QPoint HookCursor;             // the cursor in screen twips
inline IntRect ParamFixRect;          // the last panel strip computed
inline FloatRect PlotRect;            // the last plot computed

void HookRectParamFix();
void HookRectParamFixMis();
void HookRectParamFixListen();
// Plot n of the page's family; a plot above PlotViewMode leaves PlotRect as it was.
void HookRectPlot(int n);
void HookRectPlotMis(int n);
void HookRectListenPlots(int n);
// True when (x, y) lies in the grid's area.
bool HookRectGrid(WizItem grid, double x, double y);
bool HookRectGridTabSession(double x, double y);

bool InParamFixRect(QPoint p);
bool InPlotRect(QPoint p);

void Reset();

} // namespace ModAEQHook
