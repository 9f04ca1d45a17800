// Layout and scrolling of the editable grid: the rows in use stacked without gaps, the row
// window, the button row, the enabled buttons, the columns (the third narrows when the scroll
// bar shows) and the control's size. Outside the set-up only changed values are written.
#include "platform/controls/GridTabModel.h"

#include "platform/controls/RowWindow.h"

namespace {

constexpr std::array<int, 3> TextLeft = {30, 1080, 2130};
constexpr std::array<int, 3> BorderLeft = {15, 1045, 2100};
constexpr std::array<int, 3> TextWidthWide = {965, 965, 1035};
constexpr std::array<int, 3> BorderWidthWide = {1005, 1020, 1095};
constexpr std::array<int, 3> TextWidthNarrow = {965, 965, 840};
// Only the third entry differs from the wide set: that border ends at 2100 + 880 = 2980, inside
// NarrowWidth (2985) and clear of the scroll bar at 3030.
constexpr std::array<int, 3> BorderWidthNarrow = {1005, 1020, 880};

} // namespace

void GridTabModel::refreshGrid()
{
    FaceWriter& w = writer_;
    // n is the position of the last row placed, not a count: -1 means none, and n + 1 is the
    // number of rows in use.
    int n = -1;
    for (size_t k = 0; k < rows_.size(); ++k) {
        RowFace& f = face_.rows[k];
        if (rows_[k].RowAdded == -1) {
            ++n;
            w.Set(f.visible, true);
            w.Set(f.top, n * RowWindow::RowPitch);
        } else {
            w.Set(f.visible, false);
        }
    }
    const int pitch = RowWindow::RowPitch;
    // An empty grid keeps the height of one row, and the window stops growing at VisibleRows. The
    // sliding frame below is not capped, and its height is 0 when empty.
    w.Set(face_.baseHeight, n == -1 ? pitch : n >= RowWindow::VisibleRows - 1 ? RowWindow::VisibleRows * pitch : (n + 1) * pitch);
    w.Set(face_.slidingHeight, (n + 1) * pitch);
    // Needs the new baseHeight. Together with the height set below, the control is always
    // baseHeight + 300 + 120 + 315 + 120, that is baseHeight + 855.
    w.Set(face_.buttonsTop, BaseTop + face_.baseHeight + Gap);
    ButtonsByRule(false);
    ArrangeColumns();
    w.Set(face_.height, face_.buttonsTop + ButtonsHeight + Gap);
    if (AutoSizeGrid)
        AutoSizeGrid();
}

void GridTabModel::ArrangeColumns()
{
    FaceWriter& w = writer_;
    const int16_t m = LastUsedRow();
    // m counts from 0, so the bar appears with the first row that no longer fits.
    const bool scroll = m >= RowWindow::VisibleRows;
    w.Set(face_.baseWidth, scroll ? NarrowWidth : ControlWidth);
    w.Set(face_.slidingWidth, face_.baseWidth);
    if (scroll) {
        w.Set(face_.scrollLeft, ScrollLeft);
        w.Set(face_.scrollHeight, face_.baseHeight);
        w.Set(face_.scrollTop, BaseTop);
    } else {
        w.Set(face_.scrollLeft, RowWindow::ParkedScrollLeft);
    }
    const auto& textWidth = scroll ? TextWidthNarrow : TextWidthWide;
    const auto& borderWidth = scroll ? BorderWidthNarrow : BorderWidthWide;
    for (RowFace& f : face_.rows) {
        for (size_t c = 0; c < 3; ++c) {
            w.Set(f.textWidth[c], textWidth[c]);
            w.Set(f.textLeft[c], TextLeft[c]);
            w.Set(f.borderWidth[c], borderWidth[c]);
            w.Set(f.borderLeft[c], BorderLeft[c]);
        }
    }
    // RowWindow takes a number of rows, hence m + 1; an empty grid passes 0.
    RowWindow::ArrangeScroll(w, bar_, m + 1, face_.slidingTop);
    // Fixed in both cases, since the bar ends at 3030 + 165 = 3195, within the 3225 of the
    // control.
    w.Set(face_.width, ControlWidth);
}

void GridTabModel::ChangeVScroll(int16_t IncDecr)
{
    RowWindow::Wheel(writer_, bar_, LastUsedRow() + 1, IncDecr, face_.slidingTop);
}

void GridTabModel::ScrollValueChanged(int32_t Value)
{
    RowWindow::MoveRows(writer_, face_.slidingTop, Value);
}

void GridTabModel::ScrollDragged()
{
    RowWindow::MoveRows(writer_, face_.slidingTop, bar_.ucmValue());
}
