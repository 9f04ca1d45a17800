// The target panel (segments, level, EQ-target points, file choice) and the post-EQ panel.
#include "equalizer/design/TargetPanel.h"

#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignPanels.h"

#include "equalizer/app/PopupRouting.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/sessions/AeqFile.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/controls/GridTabModel.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace DesignPage::TargetPanel {

namespace {

using namespace Panels;
namespace TG = ModAEQTabGrid;
namespace IT = ModAEQImportTarget;

// Blanks the rows in place, so the table keeps its size and row indexes stay valid. LastUsedRow -1
// stands for "no row in use"; SelectedRow is left as it was.
void ClearTable(TG::GridRowTable& table)
{
    for (TG::GridRow& row : table.rows)
        row = TG::GridRow{};
    table.LastUsedRow = -1;
}

// One side of the point editor, target or post target. The table, points and current index are
// references, so a write through even a const PointSide changes the shared state itself. Row i of
// the table and point i of the array describe the same PEQ point, and code that edits one has to
// keep the other in step.
struct PointSide {
    TG::GridRowTable& table;
    std::array<PeqPointSettings, 10>& points;
    Grid grid;
    int16_t& current;
};

// Lets the Point... methods below serve both sides with one body: post picks the set that goes
// with PostTarget, otherwise the set that goes with Target.
PointSide Side(bool post)
{
    if (post)
        return {TG::EqPostTargetTable, PostTargetPeqPoints, Grid::EQpostTarget, CurrentPostPeqPoint};
    return {TG::EqTargetTable, TargetPeqPoints, Grid::EQTarget, CurrentPeqPoint};
}

// The target file reader fills the grids the page shows now.
void ShowGridsToReader()
{
    IT::PageGrids = {&PageGrid(Grid::TargetSeg), &PageGrid(Grid::EQTarget), &PageGrid(Grid::EQpostTarget)};
}

// The caption is rebuilt from the list name instead of being appended to, so repeated edits still
// show a single star. An index outside the list gives an empty name, because QStringList::value
// returns a default there. The flag -1 counts as true when ShowFileCaptions tests it.
void MarkPostChanged()
{
    PanelFace.postFileCaption = IT::PostTargetFileList.value(IT::PostTargetFileIndex) + QStringLiteral(" *");
    IT::PostTargetModified = -1;
}

void MarkChanged(bool post)
{
    post ? MarkPostChanged() : MarkTargetChanged();
}

void LostFocusPoints(bool post)
{
    ForPlots([post](CalcPlotControl& p) { post ? p.LostFocusPEQPost() : p.LostFocusPEQ(); });
}

} // namespace

// ---- target segments ---------------------------------------------------------------------

void SendTargetPoint()
{
    // Rebuilds the three segment arrays from the grid's table on each call, so callers must update
    // the table first. A row takes part when it is both enabled and used; skipped rows leave no
    // gap, so array positions can differ from row numbers.
    std::vector<double> starts, stops, slopes;
    // Bounded by the segment limit and by the table's real size, since the table may hold fewer
    // rows than the limit.
    for (int i = 0; i <= TG::SegmentMaxRow && i < int(TG::TargetSegTable.rows.size()); ++i) {
        const TG::GridRow& row = TG::TargetSegTable.rows[size_t(i)];
        if (!On(row.Enabled) || !On(row.Used))
            continue;
        starts.push_back(TextNumber(row.Text1));
        stops.push_back(TextNumber(row.Text2));
        slopes.push_back(TextNumber(row.Text3));
    }
    if (starts.empty()) {   // the engine's form of "no segment"
        // A start below 0 marks the single entry as no segment; TakeStoredSegments reads negative
        // starts the same way. The three arrays keep equal lengths, here one element each.
        starts = {-1};
        stops = {0};
        slopes = {0};
    }
    IT::TargetSegmentArrays = {starts, stops, slopes};
    Target.SetEnabled(true);
    // List entries 0 and 1 are their own kind. From entry 2 on the choice is a file, and the kind
    // comes from TargetBaseKind: index 1 sends 1, index 5 sends whatever base kind is set.
    Target.SetKind(IT::TargetFileIndex <= 1 ? IT::TargetFileIndex : IT::TargetBaseKind);
    Target.SetSegmentStarts(starts);
    Target.SetSegmentStops(stops);
    Target.SetSegmentSlopes(slopes);
    DesignEngine::SetTarget(Target);
}

// Shared by typed edits and cursor drags. The row must already be checked against SegmentMaxRow,
// as it is used as an index here. All three flags go on, which SendTargetPoint and ShowSegCursors
// both depend on.
static void StoreSegRow(int16_t row, const QString& s, const QString& e, const QString& k)
{
    TG::GridRow& r = TG::TargetSegTable.rows[size_t(row)];
    r.Text1 = s;
    r.Text2 = e;
    r.Text3 = k;
    r.Selected = r.Used = r.Enabled = -1;
    if (TG::TargetSegTable.LastUsedRow == -1)
        TG::TargetSegTable.LastUsedRow = 0;
    // The last used row grows here and does not shrink: editing row 1 while row 3 is the last one
    // leaves it at 3.
    TG::TargetSegTable.LastUsedRow = std::max(TG::TargetSegTable.LastUsedRow, row);
}

// A typed segment edit: the table is written first, because the cursors and the engine arrays are
// both derived from it. Typing 99.6, 250.4 and -3.14 shows 100, 250 and -3.1 in the grid, while
// the table still holds the typed texts.
void GridTargetSeg_CurveChanged(int16_t row, const QString& t1, const QString& t2, const QString& t3)
{
    if (row < 0 || row > TG::SegmentMaxRow)
        return;
    StoreSegRow(row, t1, t2, t3);
    MarkTargetChanged();
    // the grid shows whole hertz and tenths of a dB; the engine gets the values as typed
    PageGrid(Grid::TargetSeg).RefreshRow(row, NumberText(Round(TextNumber(t1), 0)), NumberText(Round(TextNumber(t2), 0)),
                                         NumberText(Round(TextNumber(t3), 1)));
    // Works for this row because StoreSegRow has just set the used, enabled and selected flags
    // that ShowSegCursors asks for.
    ShowSegCursors(row);
    SendTargetPoint();
    Changed();
}

// The counterpart of a grid edit, coming from a segment cursor on a plot. The texts go to the grid
// as the plot sent them, with no rounding here, and the plot number is passed on to ForPlots.
void UCPlot1_CursorSegChanged(int plot, int16_t row, const QString& s, const QString& e, const QString& k)
{
    if (row < 0 || row > TG::SegmentMaxRow)
        return;
    StoreSegRow(row, s, e, k);
    MarkTargetChanged();
    PageGrid(Grid::TargetSeg).RefreshRow(row, s, e, k);
    ForPlots([row](CalcPlotControl& p) { p.SetCursorSeg(row); }, plot);
    SendTargetPoint();
    Changed();
}

void UCPlot1_SendFocusToGridSeg(int, int16_t row)
{
    FocusGridRow(Grid::TargetSeg, row);
}

// Selecting changes no segment values, so nothing goes to the engine. Flags left by an earlier
// selection are dealt with before this row is marked; a row that is not used and enabled is marked
// too, but moves no cursor.
void GridTargetSeg_SendItemSelect(int16_t row)
{
    if (row < 0 || row > TG::SegmentMaxRow)
        return;
    TG::ClearRowsUsed(TG::TargetSegTable);
    TG::TargetSegTable.SelectedRow = row;
    TG::TargetSegTable.rows[size_t(row)].Selected = -1;
    ShowSegCursors(row);
}

void GridTargetSeg_LostFocus()
{
    // Without this return, pressing a cursor handle would hide the very cursor being dragged, as
    // the press moves the focus away from the grid.
    if (CalcPlotShared::SegCursorDragging != 0)   // the press on a handle took the focus
        return;
    HideSegCursors();
    TG::ClearRowsUsed(TG::TargetSegTable);
    PageGrid(Grid::TargetSeg).setSelection(-1);
}

// Adds the row to table and grid without sending the target; the engine gets new arrays once
// values are entered, through GridTargetSeg_CurveChanged.
void GridTargetSeg_SendAddRow()
{
    TG::AddRowTargetSeg(TG::TargetSegTable, &PageGrid(Grid::TargetSeg));
    PageGrid(Grid::TargetSeg).setSelection(-1);
    HideSegCursors();
    Changed();
}

// With a row selected, only that row goes; with none selected, the whole table is emptied.
// AskRemove is told which of the two it is asking about, and a refusal leaves the segments as they
// are.
void GridTargetSeg_SendRemoveRow()
{
    TG::GridRowTable& table = TG::TargetSegTable;
    table.SelectedRow = SelectedSegRow();
    // Kept in a local so that the row to remove stays the same even if the selection changes while
    // the question is open.
    const int16_t row = table.SelectedRow;
    if (!AskRemove(row >= 0))
        return;
    if (row < 0) {
        ClearTable(table);
        PageGrid(Grid::TargetSeg).RemoveRow(true, 0);
    } else {
        // The row is blanked before the refill, which gets its index and the grid, so table and
        // grid are updated together.
        table.rows[size_t(row)] = TG::GridRow{};
        TG::RefillTargetSeg(table, row, &PageGrid(Grid::TargetSeg));
    }
    HideSegCursors();
    // Has to follow the table change, since the arrays are read from the table. After the last
    // segment is gone, this sends the "no segment" form.
    SendTargetPoint();
    PageGrid(Grid::TargetSeg).setSelection(-1);
    MarkTargetChanged();
    Changed();
}

// Does nothing for a row out of range or one that lacks any of the three flags. It does not hide
// cursors already shown; callers that want them gone use HideSegCursors.
void ShowSegCursors(int16_t row)
{
    if (row < 0 || row > TG::SegmentMaxRow)
        return;
    const TG::GridRow& r = TG::TargetSegTable.rows[size_t(row)];
    if (On(r.Used) && On(r.Enabled) && On(r.Selected))
        ForPlots([row](CalcPlotControl& p) { p.SetCursorSeg(row); });
}

void HideSegCursors()
{
    ForPlots([](CalcPlotControl& p) { p.HideCursorSeg(); });
}

int16_t SelectedSegRow()
{
    return FirstSelected(TG::TargetSegTable);
}

// ---- level -------------------------------------------------------------------------------

static int LevelToIndex(double level)
{
    // Turns a level into a spinner index: 0 to 200 stands for -50 to 50 dB in steps of 0.5, so
    // index 100 is 0 dB. For 0.25 the formula below gives ceil(100.5 - 0.5) = 100, which is 0 dB;
    // for 0.3 it gives ceil(100.1) = 101, which is 0.5 dB. Levels beyond the ends are held at the
    // end index.
    if (level > 50)
        return 200;
    if (level < -50)
        return 0;
    // the nearest 0.5 dB point; halfway goes down
    return int(std::ceil((level + 50) * 2 - 0.5));
}

// Converts the index back to a level, 120 giving 10 dB, and continues through the text so that
// clicks and typed values share LoadTargetLevel. The flag is set while FillLevelControls moves the
// spinner, and a change raised by that must not come back as a user's click.
void UCUpDownTargetLevel_UpDownClick(int value)
{
    if (SpinnerSyncFlag)
        return;
    PanelFace.textTargetLevel = NumberText(value / 2.0 - 50);
    LoadTargetLevel();
}

// The level text is the input. It is snapped to the half-dB grid and written back, so text,
// spinner and engine agree: "3.3" becomes index 107 and then 3.5 dB.
void LoadTargetLevel()
{
    PanelFace.levelSpinner = LevelToIndex(TextNumber(PanelFace.textTargetLevel));
    const double level = PanelFace.levelSpinner / 2.0 - 50;
    PanelFace.textTargetLevel = NumberText(level);
    Target.SetLevel(level);
    DesignEngine::SetTarget(Target);
    Changed();
}

void TextTargetLevel_Enter(const QString& text)
{
    bool ok = false;
    const double value = TextNumber(text, &ok);
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrTargetLevel"));
        // Goes back to the level the target still holds, so a text that is no number does not stay
        // in the box and nothing is sent.
        PanelFace.textTargetLevel = NumberText(Target.Level());
        Changed();
        return;
    }
    // Limits the text before it is snapped: 80 becomes 50, which LoadTargetLevel turns into index
    // 200.
    PanelFace.textTargetLevel = NumberText(std::clamp(value, -50.0, 50.0));
    LoadTargetLevel();
}

// Same marking as MarkPostChanged, for the target's file. Callers use it after user edits;
// choosing or saving a file clears the flag again.
void MarkTargetChanged()
{
    PanelFace.fileCaption = IT::TargetFileList.value(IT::TargetFileIndex) + QStringLiteral(" *");
    IT::TargetModified = -1;
}

// The target panel: file choice and level at the top, then the segment grid, the EQ-target
// grid and the save button, each under the one before (twips).
void LayoutTargetPanel()
{
    // Each top is built from the height PlaceGrid returned for the grid above, so the segment grid
    // has to be placed first. A change in its height moves the EQ grid, the save button and the
    // height registered for the panel, which is why the layout is run again after a file choice.
    const double segTop = PanelLayout::SegCaptionTop + PanelLayout::CaptionHeight + 40;
    const double segHeight = PlaceGrid(Grid::TargetSeg, WizItem::GridTargetSeg, segTop);
    const double eqTop = segTop + segHeight + 100 + PanelLayout::CaptionHeight + 40;
    const double eqHeight = PlaceGrid(Grid::EQTarget, WizItem::GridEQTarget, eqTop);
    PanelFace.saveTargetTop = eqTop + eqHeight + 100;
    RegisterPanel(3, PanelFace.saveTargetTop + PanelLayout::ButtonHeight + 100, Lang("StrTARGET"));
}

void LayoutPostEqPanel()
{
    // The room above the grid is the file list, its button height and the grid's caption; the
    // returned grid height then sets the save button and the panel's end.
    const double top = PanelLayout::FileListTop + PanelLayout::ButtonHeight + 60 + PanelLayout::CaptionHeight + 40;
    const double height = PlaceGrid(Grid::EQpostTarget, WizItem::GridEQpostTarget, top);
    PanelFace.savePostTop = top + height + 100;
    RegisterPanel(5, PanelFace.savePostTop + PanelLayout::ButtonHeight + 100, Lang("StrIRTitleFrame_6"));
}

// ---- EQ-target and post-EQ points -----------------------------------------------------------

static void SendPoints(bool post, int plot, int16_t point)
{
    const PointSide side = Side(post);
    // A point that is switched off is not sent and moves no markers, so callers that change a
    // point switch it on first.
    if (point < 0 || point > 9 || !side.points[size_t(point)].Enabled())
        return;
    // every plot places its markers again, the one that moved them too: a grid edit passes 0
    ForPlots([post](CalcPlotControl& p) { post ? p.setUcShowCursorPost(true) : p.setUcShowCursor(true); }, plot);
    // The engine gets the complete target or post target, not just the point that changed.
    post ? DesignEngine::SetPostTarget(PostTarget) : DesignEngine::SetTarget(Target);
}

void SendTargetPeq(int plot, int16_t point)
{
    SendPoints(false, plot, point);
}

void SendPostPeq(int plot, int16_t point)
{
    SendPoints(true, plot, point);
}

// For changes that touch several points or a removed one: unlike SendPoints it has no single point
// to check, so it sends the target and refreshes the markers unconditionally.
void LoadPEQRemove()
{
    DesignEngine::SetTarget(Target);
    ForPlots([](CalcPlotControl& p) { p.setUcShowCursor(true); });
}

void LoadPEQPostRemove()
{
    DesignEngine::SetPostTarget(PostTarget);
    ForPlots([](CalcPlotControl& p) { p.setUcShowCursorPost(true); });
}

int16_t SelectedEQTargetRow()
{
    return FirstSelected(TG::EqTargetTable);
}

int16_t SelectedEQpostRow()
{
    return FirstSelected(TG::EqPostTargetTable);
}

// A typed point edit. The row keeps the texts as typed, and their numbers go into the point with
// the same index. The order matters: row and point are complete before SendPoints passes the
// target on.
void PointCurveChanged(bool post, int16_t row, const QString& f, const QString& g, const QString& q)
{
    if (row < 0 || row > 9)
        return;
    const PointSide side = Side(post);
    TG::GridRow& r = side.table.rows[size_t(row)];
    r.Text1 = f;
    r.Text2 = g;
    r.Text3 = q;
    r.Selected = r.Used = r.Enabled = -1;
    side.table.LastUsedRow = std::max(side.table.LastUsedRow, row);
    // Writes through the reference, so CurrentPeqPoint or CurrentPostPeqPoint itself changes;
    // PointMarkerDragged later selects the grid row from it.
    side.current = row;
    PeqPointSettings& p = side.points[size_t(row)];
    p.SetGain(TextNumber(g));
    p.SetQ(TextNumber(q));
    p.SetFrequency(TextNumber(f));
    // Needed before SendPoints, which returns at once for a point that is off, so a first edit of
    // an unused row would otherwise not reach the engine.
    p.SetEnabled(true);
    PageGrid(side.grid).RefreshRow(row, f, g, q);
    // all three plots follow a grid edit (none of them moved the marker)
    SendPoints(post, -1, row);
    MarkChanged(post);
    Changed();
}

// Plots drop their highlight before the new one is set, so an earlier marker does not stay
// highlighted. A row that is not enabled is selected in the grid but highlights nothing on the
// plots.
void PointItemSelect(bool post, int16_t row)
{
    if (row < 0 || row > 9)
        return;
    const PointSide side = Side(post);
    TG::ClearRowsUsed(side.table);
    side.table.SelectedRow = row;
    side.table.rows[size_t(row)].Selected = -1;
    LostFocusPoints(post);
    if (On(side.table.rows[size_t(row)].Enabled))
        ForPlots([post, row](CalcPlotControl& p) { post ? p.SetFocusPEQPost(row) : p.SetFocusPEQ(row); });
}

void PointLostFocus(bool post)
{
    const PointSide side = Side(post);
    TG::ClearRowsUsed(side.table);
    PageGrid(side.grid).setSelection(-1);
    LostFocusPoints(post);
}

// The new row comes with no selection and no highlighted marker, and the target is not sent until
// PointCurveChanged or a marker drag fills the row.
void PointAddRow(bool post)
{
    const PointSide side = Side(post);
    post ? TG::AddRowEQpostTarget(side.table, &PageGrid(side.grid)) : TG::AddRowEQTarget(side.table, &PageGrid(side.grid));
    PageGrid(side.grid).setSelection(-1);
    LostFocusPoints(post);
    Changed();
}

// Removes the selected point, or all of them when none is selected, after the user agrees. A
// removed point is not switched off but set to 0 dB, which makes it flat and leaves it ready for
// the next edit.
void PointRemoveRow(bool post)
{
    const PointSide side = Side(post);
    side.table.SelectedRow = FirstSelected(side.table);
    const int16_t row = side.table.SelectedRow;
    if (!AskRemove(row >= 0))
        return;
    if (row < 0) {
        ClearTable(side.table);
        // Frequency and Q are kept; only the gain is cleared, so the markers stay at their
        // frequencies on the 0 dB line.
        for (PeqPointSettings& p : side.points) {
            p.SetGain(0);
            p.SetEnabled(true);
        }
        PageGrid(side.grid).RemoveRow(true, 0);
    } else {
        side.table.rows[size_t(row)] = TG::GridRow{};
        side.points[size_t(row)].SetGain(0);
        // The refill gets the points along with the table, because a row and its point share one
        // index and must not drift apart.
        post ? TG::RefillEQpostTarget(side.table, row, side.points, &PageGrid(side.grid))
             : TG::RefillEQTarget(side.table, row, side.points, &PageGrid(side.grid));
    }
    // Comes after rows and points have been changed, so engine and markers both see the finished
    // state.
    post ? LoadPEQPostRemove() : LoadPEQRemove();
    PageGrid(side.grid).setSelection(-1);
    MarkChanged(post);
    Changed();
}

// Follows a marker while it is dragged. The engine's point takes the exact frequency and gain,
// while the row holds rounded texts: 1000.3 Hz and 2.04 dB become 1000 and 2.
void PointMarkerDragged(bool post, int plot, int16_t point, double frequency, double gain)
{
    if (point < 0 || point > 9)
        return;
    const PointSide side = Side(post);
    const QString f = NumberText(Round(frequency, 0)), g = NumberText(Round(gain, 1));
    TG::GridRow& r = side.table.rows[size_t(point)];
    // Compares the rounded texts, so a movement too small to change either of them does not touch
    // the point, send the target or mark the file as changed.
    if (g != r.Text2 || f != r.Text1) {
        PeqPointSettings& p = side.points[size_t(point)];
        r.Text1 = f;
        r.Text2 = g;
        // A drag changes frequency and gain but not Q, so the text is taken from the point; a row
        // that was empty thus gets a complete set of values.
        r.Text3 = NumberText(p.Q());
        r.Enabled = -1;
        side.current = point;
        p.SetGain(gain);
        p.SetFrequency(frequency);
        p.SetEnabled(true);
        PageGrid(side.grid).RefreshRow(point, NumberText(Round(p.Frequency(), 0)), NumberText(Round(p.Gain(), 1)),
                                       NumberText(p.Q()));
        SendPoints(post, plot, point);
        MarkChanged(post);
    }
    // raises SendItemSelect for the row before it returns: the marker is highlighted everywhere
    PageGrid(side.grid).setSelection(side.current);
    Changed();
}

// Makes the pressed point current before any movement. If the drag then changes nothing,
// PointMarkerDragged still selects the right row.
void PointMarkerPressed(bool post, int plot, int16_t point)
{
    if (point < 0 || point > 9)
        return;
    Side(post).current = point;
    ForPlots([post](CalcPlotControl& p) { post ? p.setUcShowCursorPost(true) : p.setUcShowCursor(true); }, plot);
}

// Hands the focus to the point's grid row once the marker is let go, so the values can be typed on
// from there.
void PointMarkerReleased(bool post, int16_t point)
{
    FocusGridRow(Side(post).grid, point);
}

// ---- target files ----------------------------------------------------------------------------

void SetFileTarget(int index)
{
    // Entries 0 and 1 are built-in bases without a file; entries from 2 on are read from disk.
    // Either way the choice clears the changed mark, and an index outside the list is ignored.
    if (index < 0 || index >= IT::TargetFileList.size())
        return;
    if (index >= 2) {
        // a file that cannot be read leaves the choice, caption, mark and tables as they were
        const TG::GridRowTable segBefore = TG::TargetSegTable, eqBefore = TG::EqTargetTable;
        ShowGridsToReader();
        if (!IT::ImportTargetFile(IT::TargetFileList[index])) {
            // The reader works on the live tables and may have altered them before it failed, so
            // both copies are put back.
            TG::TargetSegTable = segBefore;
            TG::EqTargetTable = eqBefore;
            return;
        }
        IT::TargetFileIndex = int16_t(index);
        PanelFace.fileCaption = IT::TargetFileList[index];
        IT::TargetModified = 0;
        HideSegCursors();
        // These arrays and the base kind are read after the import, so that they belong to the
        // file just chosen and not to the one before.
        const auto& arrays = IT::TargetSegmentArrays;
        Target.SetEnabled(true);
        Target.SetKind(IT::TargetBaseKind);
        Target.SetSegmentStarts(arrays.starts);
        Target.SetSegmentStops(arrays.stops);
        Target.SetSegmentSlopes(arrays.values);
        DesignEngine::SetTarget(Target);
        LayoutTargetPanel();
        ForPlots([](CalcPlotControl& p) { p.setUcShowCursor(true); });
        PageGrid(Grid::EQTarget).refreshGrid();
        Changed();
        return;
    }
    // Set before SendTargetPoint runs below, because that takes the engine's kind from this index.
    IT::TargetFileIndex = int16_t(index);
    PanelFace.fileCaption = IT::TargetFileList[index];
    IT::TargetModified = 0;
    HideSegCursors();
    // A built-in base starts without segments or EQ points. The cleared table makes
    // SendTargetPoint send the "no segment" form; the target level is not touched on this path.
    ClearTable(TG::TargetSegTable);
    PageGrid(Grid::TargetSeg).RemoveRow(true, 0);
    SendTargetPoint();
    PageGrid(Grid::TargetSeg).setSelection(-1);
    ClearTable(TG::EqTargetTable);
    // Clearing the rows alone would leave the old gains in the points, and they would still shape
    // the target.
    for (PeqPointSettings& p : TargetPeqPoints) {
        p.SetGain(0);
        p.SetEnabled(true);
    }
    PageGrid(Grid::EQTarget).RemoveRow(true, 0);
    LoadPEQRemove();
    PageGrid(Grid::EQTarget).setSelection(-1);
    LayoutTargetPanel();
    Changed();
}

void SetFileTargetPost(int index)
{
    // Here entry 0 is the one choice without a file, and files start at entry 1, one earlier than
    // in the target list.
    if (index < 0 || index >= IT::PostTargetFileList.size())
        return;
    if (index >= 1) {
        const TG::GridRowTable before = TG::EqPostTargetTable;
        ShowGridsToReader();
        if (!IT::ImportPostTargetFile(IT::PostTargetFileList[index])) {
            // As in SetFileTarget, a failed read must not leave a half-filled table behind.
            TG::EqPostTargetTable = before;
            return;
        }
        IT::PostTargetFileIndex = int16_t(index);
        PanelFace.postFileCaption = IT::PostTargetFileList[index];
        IT::PostTargetModified = 0;
        DesignEngine::SetPostTarget(PostTarget);
        LayoutPostEqPanel();
        ForPlots([](CalcPlotControl& p) { p.setUcShowCursorPost(true); });
        PageGrid(Grid::EQpostTarget).refreshGrid();
        Changed();
        return;
    }
    IT::PostTargetFileIndex = 0;
    PanelFace.postFileCaption = IT::PostTargetFileList[0];
    IT::PostTargetModified = 0;
    ClearTable(TG::EqPostTargetTable);
    // Goes further than the target's reset, which clears gains only: kind, frequency and Q return
    // to their defaults too, with each point at its own default frequency.
    for (size_t k = 0; k < PostTargetPeqPoints.size(); ++k) {
        PeqPointSettings& p = PostTargetPeqPoints[k];
        p.SetKind(0);
        p.SetFrequency(DefaultPeqFrequencies[k]);
        p.SetQ(1.0);
        p.SetGain(0);
        p.SetEnabled(true);
    }
    PageGrid(Grid::EQpostTarget).RemoveRow(true, 0);
    LoadPEQPostRemove();
    PageGrid(Grid::EQpostTarget).setSelection(-1);
    LayoutPostEqPanel();
    Changed();
}

// Rebuilds the menu from the current list, then checks the entry in use, so it has to run again
// whenever the list or the choice changes.
void FillFileMenu(bool post)
{
    const QStringList& names = post ? IT::PostTargetFileList : IT::TargetFileList;
    PopupMenuItems& menu = post ? PopupRouting::FileListMenuPost : PopupRouting::FileListMenu;
    menu = PopupMenuItems::OfNames(names);
    menu.checkOnly(post ? IT::PostTargetFileIndex : IT::TargetFileIndex);
}

void SaveCurve(int mode)
{
    // the name dialog saves the curve under a plain name and selects it
    SaveDialogMode = int16_t(mode);
    // Mode 1 saves the post target; any other value saves the target. SaveDialogMode is set before
    // the dialog is shown.
    AeqSaveDialog::Show(mode == 1 ? AeqSaveDialog::PostTargetCurve : AeqSaveDialog::TargetCurve);
}

// Runs after a curve was written. The list is read again first, and the curve is looked up by name
// because a new file can shift the positions of the others. If the name is not found, the choice,
// caption and changed mark stay as they are.
void CurveSaved(bool post, const QString& name)
{
    if (post) {
        IT::ListPostTargetFiles();
        // The highest index of the list, not its length: five names give 4.
        IT::PostTargetMenuCount = int16_t(IT::PostTargetFileList.size() - 1);
        const qsizetype hit = IT::PostTargetFileList.indexOf(name);
        if (hit >= 0) {
            IT::PostTargetFileIndex = int16_t(hit);
            IT::PostTargetModified = 0;
            PanelFace.postFileCaption = name;
        }
    } else {
        IT::ListTargetFiles();
        IT::TargetMenuCount = int16_t(IT::TargetFileList.size() - 1);
        const qsizetype hit = IT::TargetFileList.indexOf(name);
        if (hit >= 0) {
            IT::TargetFileIndex = int16_t(hit);
            IT::TargetModified = 0;
            PanelFace.fileCaption = name;
        }
    }
    Changed();
}

// ---- the page's start-up and stored corrections ---------------------------------------------

namespace {

namespace P = ModAEQProject;
namespace WR = WorkspaceRecords;

// Gives a point its flat start values. The caller chooses whether it is on, since the page's
// points start switched off until stored data is put back.
void DefaultPoint(PeqPointSettings& p, double frequency, bool enabled)
{
    p.SetEnabled(enabled);
    p.SetKind(0);
    p.SetFrequency(frequency);
    p.SetGain(0);
    p.SetQ(0.5);
}

// The target segments of a stored correction: rows 0..last rebuilt from the stored values (a
// segment whose start is below 0 gets an empty row that takes no part), the rows above cleared,
// so nothing of the last design is left to join it; without segments one empty row and the
// engine's "no segment". Returns the segment arrays for the engine.
WR::SegmentArrays TakeStoredSegments(const WR::SegmentArrays& stored, int16_t last)
{
    TG::GridRowTable& table = TG::TargetSegTable;
    table.Dimension(TG::SegmentMaxRow);
    // The shortest of the three arrays and the table sets the limit, so a record with arrays of
    // unequal length cannot be read past its end.
    const size_t count = std::min({stored.starts.size(), stored.stops.size(), stored.values.size(), table.rows.size()});
    if (last < 0 || count == 0) {
        table.rows[0] = TG::GridRow{QString(), QString(), QString(), -1, 0, 0};
        table.LastUsedRow = 0;
        return WR::SegmentArrays{{-1}, {0}, {0}};
    }
    WR::SegmentArrays arrays;
    for (size_t i = 0; i <= size_t(last) && i < count; ++i) {
        const double start = stored.starts[i], stop = stored.stops[i], slope = stored.values[i];
        // The values are copied even when the start is negative, so array entry i and row i stay
        // matched. With last = 2 and starts 100, -1 and 500, three entries are returned, row 1 is
        // empty and LastUsedRow ends at 2.
        arrays.starts.push_back(start);
        arrays.stops.push_back(stop);
        arrays.values.push_back(slope);
        table.rows[i] = start >= 0 ? TG::GridRow{NumberText(start), NumberText(stop), NumberText(slope), -1, -1, 0}
                                   : TG::GridRow{QString(), QString(), QString(), -1, 0, 0};
        table.LastUsedRow = int16_t(i);
    }
    return arrays;
}

// The PEQ points of a stored target or post target: points 0..last as stored, kind 0, with
// their rows; every point above at 0 dB with its row cleared (its stored gain would otherwise
// still shape the target), and all ten switched on. False when none was stored.
bool TakeStoredPoints(const WR::PeqPointRecords& stored, int16_t last, std::array<PeqPointSettings, 10>& points,
                      TG::GridRowTable& table)
{
    table.Dimension(TG::PeqMaxRow);
    for (size_t i = 0; i < points.size(); ++i) {
        PeqPointSettings& p = points[i];
        p.SetEnabled(true);
        // With last = 2, points 0 to 2 are taken from the record and points 3 to 9 go to 0 dB.
        // With last = -1 none is taken, and the function returns false.
        if (int(i) > last || i >= table.rows.size()) {
            p.SetGain(0);
            continue;
        }
        const WR::PeqPointRecord& r = stored[i];
        p.SetKind(0);
        p.SetFrequency(r.Frequency);
        p.SetQ(r.Q);
        p.SetGain(r.Gain);
        table.rows[i] = TG::GridRow{NumberText(r.Frequency), NumberText(r.Gain), NumberText(r.Q), -1, -1, 0};
        table.LastUsedRow = int16_t(i);
    }
    return table.LastUsedRow >= 0;
}

// A stored curve's file chosen again by its name: its entry of the list (chosen); a name not in
// the list is written as a file of it and selected (select); a name that cannot be a file, or an
// entry out of the list, gives FLAT.
void ChooseStoredFile(const QStringList& list, int16_t& chosen, const QString& name, void (*select)(const QString&))
{
    // Three outcomes: a listed name gives its index, an unlisted but valid name stays at -1 and is
    // written by select, and an unlisted name that is not valid becomes 0.
    int index = int(list.indexOf(name));
    if (index < 0 && !ModAEQSession::IsValidName(name))
        index = 0;   // nothing written
    if (index >= 0) {
        chosen = int16_t(index);
    } else {
        // Set before select runs, so FLAT stands if the curve could not be written and selected.
        chosen = 0;
        select(name);   // writes the stored curve under its name and selects it
    }
    // Checked last, because chosen and list are the live variables and select may have changed
    // them.
    if (chosen < 0 || chosen >= list.size())
        chosen = 0;
}

} // namespace

Restored LoadSettings(Panels::WorkspaceFiles& files, TargetSettings& startTarget, PostTargetSettings& startPost)
{
    // the points; without their file the engine gets enabled points, the page none
    Restored read;
    // Restores the saved points in two sets: the page's own arrays, added to Target and
    // PostTarget, and separate clones, added to startTarget and startPost. The sets differ when a
    // file could not be read: the page's points are then off, the engine's are on.
    read.points = files.Read("Peq.tmp", WR::PeqVersion, P::LoadPeqTmp);
    read.postPoints = files.Read("PostPeq.tmp", WR::PostPeqVersion, P::LoadPostPeqTmp);
    std::array<PeqPointSettings, 10> points, postPoints;
    for (size_t i = 0; i < 10; ++i) {
        // Defaults go in before the stored values are put back, so a missing file leaves defined
        // points and not those of an earlier session.
        DefaultPoint(TargetPeqPoints[i], DefaultPeqFrequencies[i], false);
        DefaultPoint(PostTargetPeqPoints[i], DefaultPeqFrequencies[i], false);
    }
    if (read.points) {
        P::PutBackPeq();
    } else {
        TG::TargetSegTable.LastUsedRow = -1;
        TG::EqTargetTable.LastUsedRow = -1;
        Target.SetLevel(0);
        Target.SetKind(0);
        Target.SetSegmentStarts({-1});
        Target.SetSegmentStops({0});
        Target.SetSegmentSlopes({0});
        IT::TargetSegmentArrays = IT::SavedTargetSegmentArrays = {{-1}, {0}, {0}};
    }
    if (read.postPoints)
        P::PutBackPostPeq();
    else
        TG::EqPostTargetTable.LastUsedRow = -1;
    for (size_t i = 0; i < 10; ++i) {
        // Cloned after the stored values were put back, so the engine's start set carries them
        // without sharing objects with the page.
        points[i] = TargetPeqPoints[i].Clone();
        postPoints[i] = PostTargetPeqPoints[i].Clone();
        if (!read.points)
            points[i].SetEnabled(true);
        if (!read.postPoints) {
            postPoints[i].SetEnabled(true);
            // Without a stored post target the engine's points are spread evenly from 100 Hz in
            // steps of 200, ending at 1900 Hz for the tenth. The page's points keep
            // DefaultPeqFrequencies.
            postPoints[i].SetFrequency(100 + 200 * double(i));
        }
    }
    // the target and post target with their points
    Target = TargetSettings{};   // a fresh object: the points are bound below, once
    const auto& arrays = IT::TargetSegmentArrays;
    Target.SetEnabled(true);
    Target.SetLevel(read.points ? P::Peq.target.Level : 0);
    Target.SetKind(read.points ? P::Peq.target.Kind : 0);
    Target.SetSegmentStarts(arrays.starts);
    Target.SetSegmentStops(arrays.stops);
    Target.SetSegmentSlopes(arrays.values);
    // Cloned before any points are added to Target, so startTarget receives just the cloned points
    // in the loop below and not the page's as well.
    startTarget = Target.Clone();
    PostTarget = PostTargetSettings{};
    for (size_t i = 0; i < 10; ++i) {
        startTarget.AddPeqPoint(points[i]);
        Target.AddPeqPoint(TargetPeqPoints[i]);
        startPost.AddPeqPoint(postPoints[i]);
        PostTarget.AddPeqPoint(PostTargetPeqPoints[i]);
    }
    return read;
}

// Takes the result of LoadSettings and must run after it, as the tables and the file names come
// from there. Each file list is read before a name is looked up in it.
void SetUpGrids(Restored read)
{
    IT::PageGrids = {&PageGrid(Grid::TargetSeg), &PageGrid(Grid::EQTarget), &PageGrid(Grid::EQpostTarget)};

    IT::ListTargetFiles();
    IT::TargetMenuCount = int16_t(IT::TargetFileList.size() - 1);
    // Copies are taken before the tables are dimensioned anew; RestoreRows fills tables and grids
    // from them if the saved file is found.
    const TG::GridRowTable savedEq = TG::EqTargetTable, savedSeg = TG::TargetSegTable;
    TG::EqTargetTable.Dimension(TG::PeqMaxRow);
    TG::TargetSegTable.Dimension(TG::SegmentMaxRow);
    // the saved base is found by its name (a file deleted since falls back to FLAT)
    int index = -1;
    if (read.points) {
        // The name wins over the saved index, because positions in the list change as files come
        // and go. The index serves only when no name was stored.
        index = P::Peq.fileName.isEmpty() ? P::Peq.fileIndex : int(IT::TargetFileList.indexOf(P::Peq.fileName));
        if (index < 0 || index >= IT::TargetFileList.size())
            index = -1;
    }
    if (index >= 0) {
        IT::TargetFileIndex = int16_t(index);
        // Entries 0 and 1 keep their own number, and any file becomes 2: index 5 gives kind 2.
        IT::TargetBaseKind = int16_t(index > 1 ? 2 : index);
        RestoreRows(TG::EqTargetTable, savedEq, PageGrid(Grid::EQTarget));
        RestoreRows(TG::TargetSegTable, savedSeg, PageGrid(Grid::TargetSeg));
    } else {
        IT::TargetFileIndex = 0;
        IT::TargetBaseKind = 0;
        IT::TargetModified = 0;
    }

    IT::ListPostTargetFiles();
    IT::PostTargetMenuCount = int16_t(IT::PostTargetFileList.size() - 1);
    const TG::GridRowTable savedPost = TG::EqPostTargetTable;
    TG::EqPostTargetTable.Dimension(TG::PeqMaxRow);
    int post = -1;
    // The same steps for the post target, which has no base kind to set.
    if (read.postPoints) {
        post = P::PostPeq.fileName.isEmpty() ? P::PostPeq.fileIndex : int(IT::PostTargetFileList.indexOf(P::PostPeq.fileName));
        if (post < 0 || post >= IT::PostTargetFileList.size())
            post = -1;
    }
    if (post >= 0) {
        IT::PostTargetFileIndex = int16_t(post);
        RestoreRows(TG::EqPostTargetTable, savedPost, PageGrid(Grid::EQpostTarget));
    } else {
        IT::PostTargetFileIndex = 0;
        IT::PostTargetModified = 0;
    }
    // Last, because the captions are composed from the indexes and changed marks settled above.
    ShowFileCaptions();
}

void FillLevelControls()
{
    // Moving the spinner must not run UCUpDownTargetLevel_UpDownClick, which would send the target
    // again; the flag makes it return. A level of -12.5 dB gives index 75, and the text is worked
    // back from that index.
    SpinnerSyncFlag = true;
    PanelFace.levelSpinner = int(Round(Target.Level() * 2 + 100, 0));
    SpinnerSyncFlag = false;
    PanelFace.textTargetLevel = NumberText(PanelFace.levelSpinner / 2.0 - 50);
    CurrentPeqPoint = CurrentPostPeqPoint = 0;
}

void ApplyStored(const AeqFile::Settings& s)
{
    // the target: its stored segments and points (before a file is written from them), its file
    // chosen by name
    P::PutBackPeq();
    // Segments and points are taken over before ChooseStoredFile, which may write a file from them
    // under the stored name.
    const WR::SegmentArrays segments = TakeStoredSegments(s.target.segments, s.target.segTable.LastUsedRow);
    IT::TargetSegmentArrays = IT::SavedTargetSegmentArrays = segments;
    Target.SetSegmentStarts(segments.starts);
    Target.SetSegmentStops(segments.stops);
    Target.SetSegmentSlopes(segments.values);
    // When no points were stored, all ten are at 0 dB by now, and LoadPEQRemove brings engine and
    // markers to that state.
    if (!TakeStoredPoints(s.target.points, s.target.eqTable.LastUsedRow, TargetPeqPoints, TG::EqTargetTable))
        LoadPEQRemove();
    ChooseStoredFile(IT::TargetFileList, IT::TargetFileIndex, s.target.fileName, IT::SelectTargetFile);
    // Derived from the index the file choice ended with, so a fall back to FLAT gives kind 0 as
    // well.
    IT::TargetBaseKind = int16_t(IT::TargetFileIndex > 1 ? 2 : IT::TargetFileIndex);
    // Set after the file choice, so the stored mark stands whatever the choice did to the flag.
    IT::TargetModified = s.target.modified;
    Target.SetEnabled(true);
    Target.SetKind(IT::TargetBaseKind);
    DesignEngine::SetTarget(Target);

    // The post target follows the same order: points first, then the file, then the mark, and the
    // engine last.
    P::PutBackPostPeq();
    if (!TakeStoredPoints(s.postTarget.points, s.postTarget.table.LastUsedRow, PostTargetPeqPoints, TG::EqPostTargetTable))
        LoadPEQPostRemove();
    ChooseStoredFile(IT::PostTargetFileList, IT::PostTargetFileIndex, s.postTarget.fileName, IT::SelectPostTargetFile);
    IT::PostTargetModified = s.postTarget.modified;
    DesignEngine::SetPostTarget(PostTarget);
}

// Whether segments were stored is read from the correction and not from the live table:
// TakeStoredSegments leaves LastUsedRow at 0 even when there were none, so the table cannot tell
// the two cases apart.
void RefillGrids(const AeqFile::Settings& s)
{
    // the segment grid shows the empty row of a stored segment that takes no part switched on
    // (only the row standing for "no segment" is off)
    const bool storedSegments = s.target.segTable.LastUsedRow >= 0;
    RefillGrid(TG::EqTargetTable, Grid::EQTarget, {}, {}, {}, false);
    RefillGrid(TG::TargetSegTable, Grid::TargetSeg, {}, {}, {}, false, storedSegments);
    RefillGrid(TG::EqPostTargetTable, Grid::EQpostTarget, {}, {}, {}, false);
}

// Shows the stored state without changing it, where the Mark functions set the flag as well. An
// index outside its list gives an empty name.
void ShowFileCaptions()
{
    PanelFace.fileCaption = IT::TargetFileList.value(IT::TargetFileIndex) + (IT::TargetModified ? QStringLiteral(" *") : QString());
    PanelFace.postFileCaption =
        IT::PostTargetFileList.value(IT::PostTargetFileIndex) + (IT::PostTargetModified ? QStringLiteral(" *") : QString());
}

// Puts the panel's own state back to its start values. The point arrays keep their places and just
// get fresh contents; the new Target and PostTarget get their points when LoadSettings runs. The
// row tables, file lists and grids are not reset here.
void Reset()
{
    Target = TargetSettings{};
    PostTarget = PostTargetSettings{};
    for (auto* points : {&TargetPeqPoints, &PostTargetPeqPoints})
        for (PeqPointSettings& p : *points)
            p = PeqPointSettings{};
    CurrentPeqPoint = CurrentPostPeqPoint = 0;
    SaveDialogMode = 0;
    PanelFace = Face{};
}

} // namespace DesignPage::TargetPanel

QTA_MODULE_RESET(DesignPage::TargetPanel);
