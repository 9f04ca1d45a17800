// The data tables behind the design page's editable grids: target segments, target and
// post-EQ PEQ points, magnitude and phase smoothing, magnitude and phase correction bands (and
// the bands the engine proposed). A table is the master copy of its grid's rows; the row
// operations here keep table and grid in step, and the workspace files store the tables whole.
#pragma once

#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class GridTabModel;

namespace ModAEQTabGrid {

struct GridRow {
    QString Text1, Text2, Text3;
    int16_t Used = 0;        // -1: the row holds an entry
    int16_t Enabled = 0;     // -1: the entry takes part in the computation
    int16_t Selected = 0;    // -1: the row the user picked
    bool operator==(const GridRow&) const = default;
};

struct GridRowTable {
    std::vector<GridRow> rows;
    int16_t LastUsedRow = -1;
    int16_t SelectedRow = -1;
    int16_t MaxRow = -1;
    // Rows 0..maxRow, all free.
    void Dimension(int16_t maxRow);
    bool operator==(const GridRowTable&) const = default;
};

constexpr int16_t SegmentMaxRow = 39;
constexpr int16_t PeqMaxRow = 9;
constexpr int16_t SmoothMaxRow = 30;
constexpr int16_t BandMaxRow = 9;

inline GridRowTable TargetSegTable;
inline GridRowTable EqTargetTable;
inline GridRowTable EqPostTargetTable;
inline GridRowTable SmoothMagnTable;
inline GridRowTable SmoothPhaseTable;
inline GridRowTable AeqMagnTable;
inline GridRowTable AeqPhaseTable;
inline GridRowTable AeqMagnAutoTable;
inline GridRowTable AeqPhaseAutoTable;

// Sizes every table to its row count (the workspace restore, before the readers run).
void DimensionTables();

// Clears every row's selection mark; texts and the other flags stay.
void ClearRowsUsed(GridRowTable& table);

// Appends a blank, switched-off row after LastUsedRow and shows it in grid (when given). False
// (nothing changed) when the table is full: an append past MaxRow would write outside it.
bool AddRowTargetSeg(GridRowTable& table, GridTabModel* grid = nullptr);
bool AddRowEQTarget(GridRowTable& table, GridTabModel* grid = nullptr);
bool AddRowEQpostTarget(GridRowTable& table, GridTabModel* grid = nullptr);
bool AddRowSmoothMagn(GridRowTable& table, GridTabModel* grid = nullptr);
bool AddRowSmoothPhase(GridRowTable& table, GridTabModel* grid = nullptr);

// Deletes row, moves the rows after it up and rebuilds grid from the table. The PEQ tables
// move their point objects along (gain, frequency and Q); smoothing and correction band tables
// that would be left empty get a default row 0. LastUsedRow becomes the last used row, -1
// when none is left.
using PeqPoints = std::array<PeqPointSettings, 10>;
void RefillTargetSeg(GridRowTable& table, int16_t row, GridTabModel* grid = nullptr);
void RefillEQTarget(GridRowTable& table, int16_t row, PeqPoints& points, GridTabModel* grid = nullptr);
void RefillEQpostTarget(GridRowTable& table, int16_t row, PeqPoints& points, GridTabModel* grid = nullptr);
void RefillSmoothMagn(GridRowTable& table, int16_t row, GridTabModel* grid = nullptr);
void RefillSmoothPhase(GridRowTable& table, int16_t row, GridTabModel* grid = nullptr);
void RefillAEQMagn(GridRowTable& table, int16_t row, GridTabModel* grid = nullptr);
void RefillAEQPhase(GridRowTable& table, int16_t row, GridTabModel* grid = nullptr);

void Reset();

} // namespace ModAEQTabGrid
