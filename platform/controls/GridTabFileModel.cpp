/*
 * Holds a single-choice list of named rows: rows_ carries the owner's data and face_.rows what is
 * displayed, matched index for index, so the two vectors are always resized together. InitGrid
 * builds the list, AddAllRowUsed then fills rows without placing them, and refreshGrid (also
 * reached through FinishAdd) stacks the rows in use and sizes the window. Clicks end in SelectRow,
 * which clears the whole list before marking one row and reporting through the callbacks.
 * Scrolling works on face_.slidingTop and leaves each row's own top alone.
 */
#include "platform/controls/GridTabFileModel.h"

#include "platform/controls/GridTabModel.h"
#include "platform/controls/RowWindow.h"

#include <algorithm>

GridTabFileModel::GridTabFileModel(ScrollThumb& bar) : bar_(bar)
{
}

void GridTabFileModel::InitGrid(int16_t nItemMax, bool tEditEnable)
{
    // Indices run from 0 to nItemMax inclusive, hence the extra row: 4 gives five rows. A negative
    // maximum counts as 0, so row 0 exists for the lines below.
    rows_.assign(size_t(std::max<int16_t>(nItemMax, 0)) + 1, FileRow{});
    face_ = Face{};
    face_.rows.assign(rows_.size(), RowFace{});
    // Stays set until refreshGrid has finished, because face_ was just reset and values equal to
    // their defaults would otherwise pass as unchanged.
    writer_.initializing = true;
    bar_.InitUCvScroll(100, 0, 0, true, 200);
    rows_[0].RowAdded = -1;
    face_.rows[0].name.clear();
    face_.rows[0].checked = false;
    editEnable_ = tEditEnable;
    if (RowsChanged)
        RowsChanged();
    refreshGrid();
    writer_.initializing = false;
}

int GridTabFileModel::InUse() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const FileRow& r) { return r.RowAdded == -1; }));
}

void GridTabFileModel::refreshGrid()
{
    FaceWriter& w = writer_;
    int n = 0;
    for (size_t k = 0; k < rows_.size(); ++k) {
        RowFace& f = face_.rows[k];
        if (rows_[k].RowAdded == -1) {
            w.Set(f.visible, true);
            // Only rows in use take a place: with rows 0 and 3 in use, row 3 sits one pitch down.
            // A hidden row keeps its old top.
            w.Set(f.top, RowWindow::RowPitch * n);
            ++n;
        } else {
            w.Set(f.visible, false);
        }
    }
    w.Set(face_.baseHeight, n == 0 ? 1 : RowWindow::RowPitch * std::min(n, RowWindow::VisibleRows));
    w.Set(face_.slidingHeight, RowWindow::RowPitch * n);
    ArrangeColumns(n);
    w.Set(face_.height, face_.baseHeight + 60);
    if (AutoSizeGrid)
        AutoSizeGrid();
}

void GridTabFileModel::ArrangeColumns(int n)
{
    FaceWriter& w = writer_;
    const bool scroll = n > RowWindow::VisibleRows;
    w.Set(face_.baseWidth, scroll ? NarrowWidth : WideWidth);
    w.Set(face_.slidingWidth, face_.baseWidth);
    if (scroll) {
        w.Set(face_.scrollLeft, ScrollLeft);
        w.Set(face_.scrollHeight, face_.baseHeight);
        w.Set(face_.scrollTop, 0);
    } else {
        w.Set(face_.scrollLeft, RowWindow::ParkedScrollLeft);
    }
    for (RowFace& f : face_.rows) {
        w.Set(f.borderWidth, face_.baseWidth);
        w.Set(f.labelWidth, scroll ? LabelWidthNarrow : LabelWidthWide);
    }
    RowWindow::ArrangeScroll(w, bar_, n, face_.slidingTop);
    // Both cases come to the same width, 3030 + 195 + 30 = 3255 and 3225 + 30 = 3255, so the
    // control does not jump when the bar appears.
    w.Set(face_.width, scroll ? face_.scrollLeft + ScrollWidth + 30 : face_.baseWidth + 30);
}

void GridTabFileModel::RefreshName(int16_t Item, const QString& strName)
{
    if (!Valid(Item))
        return;
    rows_[size_t(Item)].strName = strName;
    writer_.Set(face_.rows[size_t(Item)].name, strName);
}

void GridTabFileModel::AddAllRowUsed(int Item, const QString& strName, int16_t fCheck, int16_t RowEnabled,
                                     int16_t RowSelected)
{
    if (Item < 0)
        return;
    if (Item >= int(rows_.size())) {
        // Adding item 7 to a five-row list makes eight rows. Both vectors grow before RowsChanged,
        // so a handler sees them in step.
        rows_.resize(size_t(Item) + 1);
        face_.rows.resize(rows_.size());
        if (RowsChanged)
            RowsChanged();
    }
    rows_[size_t(Item)] = {strName, fCheck, -1, RowEnabled, RowSelected};
    RowFace& f = face_.rows[size_t(Item)];
    // A row added as selected is not highlighted until it is chosen.
    writer_.Set(f.border, GridTabRules::BorderColor);
    writer_.Set(f.name, strName);
    writer_.Set(f.checked, fCheck != 0);
    writer_.Set(f.tooltip, StoreTip);
}

void GridTabFileModel::RemoveAllRow()
{
    // Row 0's controls stay and keep their last name and picture until the next layout.
    RowFace first = face_.rows.empty() ? RowFace{} : face_.rows[0];
    // One unused row remains, so nItemMax() is 0 and InUse() is 0. Nothing is laid out here.
    rows_.assign(1, FileRow{});
    face_.rows.assign(1, first);
    if (RowsChanged)
        RowsChanged();
}

void GridTabFileModel::ClearRows()
{
    for (size_t k = 0; k < rows_.size(); ++k) {
        rows_[k].RowSelected = 0;
        rows_[k].fCheck = 0;
        writer_.Set(face_.rows[k].border, GridTabRules::BorderColor);
        writer_.Set(face_.rows[k].checked, false);
        // Sent for each row, checked or not, so one selection in a ten-row list sends ten false
        // calls before the single true one.
        if (SendCheckFile)
            SendCheckFile(int(k), false);
    }
}

void GridTabFileModel::SelectRow(int Index, bool raiseSelect)
{
    // Clearing comes before the checks, so an index such as -1, or a grid that is not editable,
    // still ends with nothing selected.
    ClearRows();
    if (!editEnable_ || !Valid(Index))
        return;
    FileRow& r = rows_[size_t(Index)];
    r.RowSelected = -1;
    r.fCheck = -1;
    writer_.Set(face_.rows[size_t(Index)].border, GridTabRules::SelectedColor);
    writer_.Set(face_.rows[size_t(Index)].checked, true);
    if (SendCheckFile)
        SendCheckFile(Index, true);
    if (raiseSelect && SendItemSelect)
        SendItemSelect(Index);
}

void GridTabFileModel::NameClick(int k)
{
    if (editEnable_ && Valid(k))
        SelectRow(k, true);
}

void GridTabFileModel::NameDoubleClick(int k)
{
    if (!editEnable_ || !Valid(k))
        return;
    // The owner hears of the selection before it is asked to store the entry.
    SelectRow(k, true);
    if (SendStoreFile)
        SendStoreFile(k);
}

void GridTabFileModel::CheckClick(int k)
{
    // A click on the checked row does nothing, so the choice cannot be toggled off here.
    if (editEnable_ && Valid(k) && rows_[size_t(k)].fCheck == 0)
        SelectRow(k, true);
}

void GridTabFileModel::ChangeVScroll(int16_t IncDecr)
{
    RowWindow::Wheel(writer_, bar_, InUse(), IncDecr, face_.slidingTop);
}

void GridTabFileModel::ScrollValueChanged(int32_t Value)
{
    RowWindow::MoveRows(writer_, face_.slidingTop, Value);
}

void GridTabFileModel::ScrollDragged()
{
    RowWindow::MoveRows(writer_, face_.slidingTop, bar_.ucmValue());
}
