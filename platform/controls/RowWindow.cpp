/*
 * Keeps a scroll bar's range and value in step with the sliding frame's offset when the number of
 * rows changes or the wheel turns. The frame is placed last, from the value the bar has settled
 * on, and bar writes are counted in the same FaceWriter that places the frame.
 */
#include "platform/controls/RowWindow.h"

namespace RowWindow {

namespace {

// The bar's properties follow the same changed-only rule as the grid's own.
void SetBar(FaceWriter& w, ScrollThumb& bar, int32_t value, int32_t max)
{
    if (w.initializing || bar.ucmValue() != value) {
        bar.SetValue(value);
        ++w.writes;
    }
    if (w.initializing || bar.ucmMax() != max) {
        bar.SetMax(max);
        ++w.writes;
    }
}

} // namespace

void ArrangeScroll(FaceWriter& w, ScrollThumb& bar, int inUse, int& slidingTop)
{
    if (inUse > VisibleRows) {
        // With 8 rows in use the maximum is 3: a bar left at 5 comes back to 3 and the frame goes
        // to -990.
        const int32_t max = inUse - VisibleRows;
        SetBar(w, bar, bar.ucmValue() >= max ? max : bar.ucmValue(), max);
    } else {
        // Handing back the bar's own maximum means it is rewritten only while initializing.
        SetBar(w, bar, 0, bar.ucmMax());
    }
    w.Set(slidingTop, -RowPitch * bar.ucmValue());
}

void MoveRows(FaceWriter& w, int& slidingTop, int v)
{
    w.Set(slidingTop, -RowPitch * v);
}

void Wheel(FaceWriter& w, ScrollThumb& bar, int inUse, int incDecr, int& slidingTop)
{
    // A zero step must leave here, or the else branch below would take it as a step towards the
    // start.
    if (inUse <= VisibleRows || incDecr == 0)
        return;
    int32_t v = bar.ucmValue();
    if (incDecr > 0) {
        if (v >= bar.ucmMax())
            return;
        ++v;
    } else {
        if (v <= 0)
            return;
        --v;
    }
    bar.SetValue(v);
    ++w.writes;
    MoveRows(w, slidingTop, v);
}

} // namespace RowWindow
