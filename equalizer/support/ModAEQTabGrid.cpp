/*
 * Keeps the rows behind the equalizer's grids in tables of fixed size. DimensionTables has to give
 * the tables their rows first; after that Append takes the next free row and Refill closes the gap
 * left by a removed one. LastUsedRow ties the two together, as Refill works it out again and
 * Append continues from it. The named functions differ only in whether filter points move along
 * and which default row is used. Without a grid the table alone is changed.
 */
#include "equalizer/support/ModAEQTabGrid.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "platform/ModuleState.h"
#include "platform/controls/GridTabModel.h"

namespace ModAEQTabGrid {

namespace {

struct DefaultRow {
    QString text1, text2, text3;
    int16_t selected;
};

// LastUsedRow is -1 for an empty table, so the first append lands in row 0. With MaxRow 9 and
// LastUsedRow 9 the table is full, and false comes back with nothing changed.
bool Append(GridRowTable& table, GridTabModel* grid)
{
    if (table.LastUsedRow >= table.MaxRow || table.LastUsedRow < -1)
        return false;
    ++table.LastUsedRow;
    GridRow& row = table.rows[size_t(table.LastUsedRow)];
    row.Used = -1;
    row.Enabled = 0;
    // Adding a row drops the selection in the whole table, including an old mark in the reused
    // row.
    for (GridRow& r : table.rows)
        r.Selected = 0;
    row.Text1.clear();
    row.Text2.clear();
    row.Text3.clear();
    if (grid)
        grid->AddRow(table.LastUsedRow, QString(), QString(), QString(), -1, 0, 0);
    return true;
}

// Removes row r by moving the later rows up one place. With A, B and C in rows 0 to 2 and r = 1,
// the table becomes A, C and LastUsedRow becomes 1. An r outside 0 to MaxRow changes nothing.
void Refill(GridRowTable& table, int16_t r, PeqPoints* points, const DefaultRow* defaultRow, GridTabModel* grid)
{
    const int16_t maxRow = table.MaxRow;
    if (r < 0 || r > maxRow)
        return;
    // Stops one short of maxRow because each step reads row i + 1.
    for (int i = r; i < maxRow; ++i) {
        table.rows[size_t(i)] = table.rows[size_t(i + 1)];
        if (points) {
            PeqPointSettings& to = (*points)[size_t(i)];
            const PeqPointSettings& from = (*points)[size_t(i + 1)];
            to.SetGain(from.Gain());
            to.SetFrequency(from.Frequency());
            to.SetQ(from.Q());
        }
    }
    // After the shift the last row still holds a copy of the one before it, so it is emptied, and
    // its point gets zero gain.
    table.rows[size_t(maxRow)] = GridRow{};
    if (points)
        (*points)[size_t(maxRow)].SetGain(0);

    bool anyUsed = false;
    for (const GridRow& row : table.rows)
        anyUsed = anyUsed || row.Used != 0;
    // Tables with a default never end up empty, while target tables pass none and may. It goes in
    // before the grid is updated, so the pass below shows it as well.
    if (!anyUsed && defaultRow)
        table.rows[0] = GridRow{defaultRow->text1, defaultRow->text2, defaultRow->text3, -1, -1, defaultRow->selected};

    for (int i = maxRow; i >= 0; --i) {
        const GridRow& row = table.rows[size_t(i)];
        if (grid) {
            if (row.Used)
                grid->AddRow(int16_t(i), row.Text1, row.Text2, row.Text3, -1, row.Enabled, row.Selected);
            else
                grid->RemoveRowNotUsed(int16_t(i));
        }
        if (points)
            (*points)[size_t(i)].SetEnabled(true);
    }
    // -1 with no row left: a later append then starts again at row 0, without a gap
    table.LastUsedRow = -1;
    for (int i = maxRow; i >= 0; --i)
        if (table.rows[size_t(i)].Used) {
            table.LastUsedRow = int16_t(i);
            break;
        }
    table.SelectedRow = -1;
}

// Built at each call so that it picks up the current OnOffTexts entry. BandDefault has fixed texts
// and is built once.
DefaultRow SmoothDefault()
{
    return DefaultRow{QStringLiteral("20"), QStringLiteral("20000"), ModLanguageStrings::OnOffTexts[0], -1};
}

const DefaultRow BandDefault{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0};

} // namespace

// maxRow is the highest index, not the count: 9 gives ten rows. Earlier contents are discarded.
void GridRowTable::Dimension(int16_t maxRow)
{
    rows.assign(size_t(maxRow) + 1, GridRow{});
    MaxRow = maxRow;
    LastUsedRow = -1;
    SelectedRow = -1;
}

// Empties all nine tables, so it belongs before stored tables are put back, not after.
void DimensionTables()
{
    TargetSegTable.Dimension(SegmentMaxRow);
    EqTargetTable.Dimension(PeqMaxRow);
    EqPostTargetTable.Dimension(PeqMaxRow);
    SmoothMagnTable.Dimension(SmoothMaxRow);
    SmoothPhaseTable.Dimension(SmoothMaxRow);
    AeqMagnTable.Dimension(BandMaxRow);
    AeqPhaseTable.Dimension(BandMaxRow);
    AeqMagnAutoTable.Dimension(BandMaxRow);
    AeqPhaseAutoTable.Dimension(BandMaxRow);
}

// Clears the selection marks only. Used, the texts and SelectedRow stay as they are.
void ClearRowsUsed(GridRowTable& table)
{
    for (GridRow& row : table.rows)
        row.Selected = 0;
}

bool AddRowTargetSeg(GridRowTable& table, GridTabModel* grid) { return Append(table, grid); }
bool AddRowEQTarget(GridRowTable& table, GridTabModel* grid) { return Append(table, grid); }
bool AddRowEQpostTarget(GridRowTable& table, GridTabModel* grid) { return Append(table, grid); }
bool AddRowSmoothMagn(GridRowTable& table, GridTabModel* grid) { return Append(table, grid); }
bool AddRowSmoothPhase(GridRowTable& table, GridTabModel* grid) { return Append(table, grid); }

void RefillTargetSeg(GridRowTable& table, int16_t row, GridTabModel* grid) { Refill(table, row, nullptr, nullptr, grid); }
// The points run parallel to the rows, so they must reach up to index MaxRow of the table.
void RefillEQTarget(GridRowTable& table, int16_t row, PeqPoints& points, GridTabModel* grid)
{
    Refill(table, row, &points, nullptr, grid);
}
void RefillEQpostTarget(GridRowTable& table, int16_t row, PeqPoints& points, GridTabModel* grid)
{
    Refill(table, row, &points, nullptr, grid);
}
void RefillSmoothMagn(GridRowTable& table, int16_t row, GridTabModel* grid)
{
    const DefaultRow d = SmoothDefault();
    Refill(table, row, nullptr, &d, grid);
}
void RefillSmoothPhase(GridRowTable& table, int16_t row, GridTabModel* grid)
{
    const DefaultRow d = SmoothDefault();
    Refill(table, row, nullptr, &d, grid);
}
void RefillAEQMagn(GridRowTable& table, int16_t row, GridTabModel* grid) { Refill(table, row, nullptr, &BandDefault, grid); }
void RefillAEQPhase(GridRowTable& table, int16_t row, GridTabModel* grid) { Refill(table, row, nullptr, &BandDefault, grid); }

void Reset()
{
    // Each table returns to its default value, which also drops the size that DimensionTables gave
    // it.
    for (GridRowTable* t : {&TargetSegTable, &EqTargetTable, &EqPostTargetTable, &SmoothMagnTable, &SmoothPhaseTable,
                            &AeqMagnTable, &AeqPhaseTable, &AeqMagnAutoTable, &AeqPhaseAutoTable})
        *t = GridRowTable{};
}

} // namespace ModAEQTabGrid

QTA_MODULE_RESET(ModAEQTabGrid);
