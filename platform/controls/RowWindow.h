// The scrolling row window that both grids share: rows in use are stacked without gaps in a
// sliding frame, five of them show at a time, and the grid's own scroll bar appears once a
// sixth row is in use. The sliding frame sits at -RowPitch x the scroll value (twips).
#pragma once

#include "platform/controls/FaceWriter.h"
#include "platform/controls/ScrollThumb.h"

namespace RowWindow {

constexpr int RowPitch = 330;
constexpr int VisibleRows = 5;
constexpr int ParkedScrollLeft = 12730;   // the bar is moved out of the control, not hidden

// Scroll range at a layout with inUse rows in use: with the bar shown its maximum is the
// number of rows out of view, and a value beyond it is pulled back (a list that shrank keeps
// its last rows in view); without the bar the value returns to 0 and the maximum is kept.
// Writes only what changes and places the sliding frame.
void ArrangeScroll(FaceWriter& w, ScrollThumb& bar, int inUse, int& slidingTop);

// The sliding frame moved to value v (written only when it moves).
void MoveRows(FaceWriter& w, int& slidingTop, int v);

// One mouse-wheel step: positive towards the end, negative towards the start. Nothing moves
// while the bar is not shown; the lower bound is 0 whatever the bar's minimum.
void Wheel(FaceWriter& w, ScrollThumb& bar, int inUse, int incDecr, int& slidingTop);

} // namespace RowWindow
