// The smoothing panel of the design page (magnitude and phase smoothing tables), with the
// response's window settings and the AEQ mode, which chooses the window's manual pair, and the
// loudspeaker geometry the mode shows.
#include "equalizer/design/SmoothingPanel.h"

#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignPanels.h"

#include "equalizer/app/PlotView.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/sessions/AeqFile.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/ModuleState.h"
#include "platform/controls/GridTabModel.h"

#include <algorithm>
#include <cmath>

namespace DesignPage::SmoothingPanel {

namespace {

using namespace Panels;
namespace TG = ModAEQTabGrid;

// Belongs entry by entry to WidthValues below; a width added to one list has to be added at the
// same index in the other.
constexpr std::array<const char*, 8> WidthTexts{"OFF", "1", "1/2", "1/3", "1/6", "1/12", "1/24", "1/48"};
// The fractions are shortened decimals, so "1/3" counts as 0.333 and not as an exact third.
constexpr std::array<double, 8> WidthValues{0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};

// Compares the whole text and gives 0 for anything not listed. That covers the default row, whose
// text is the language's StrOFF and may differ from the "OFF" in the list.
double WidthValue(const QString& text)
{
    for (size_t i = 0; i < WidthTexts.size(); ++i)
        if (text == QLatin1String(WidthTexts[i]))
            return WidthValues[i];
    return 0;
}

// Bundles one side's table, settings and segment lists so the functions below are written once for
// both. The members are references: writing through a const SmoothSide still changes the module's
// own data.
struct SmoothSide {
    TG::GridRowTable& table;
    SmoothSettings& settings;
    std::vector<double>&starts, &stops, &widths;
    Grid grid;
};

SmoothSide Smooth(bool phase)
{
    if (phase)
        return {TG::SmoothPhaseTable, PhaseSmoothing, SmoothPhaseStarts, SmoothPhaseStops, SmoothPhaseWidths,
                Grid::SmoothPhase};
    return {TG::SmoothMagnTable, MagnSmoothing, SmoothMagnStarts, SmoothMagnStops, SmoothMagnWidths, Grid::SmoothMagn};
}

// Puts one row over the full range, 0 to 24000 with smoothing off, into row 0 of the table and of
// the grid. The three -1 are flags switched on. Other table rows are left as they are, so a caller
// that wants them gone clears them first.
void SmoothDefaultRow(const SmoothSide& s)
{
    s.table.LastUsedRow = 0;
    PageGrid(s.grid).RemoveRow(true, 0);
    const QString off = Lang("StrOFF");
    s.table.rows[0] = TG::GridRow{QStringLiteral("0"), QStringLiteral("24000"), off, -1, -1, -1};
    PageGrid(s.grid).AddRow(0, QStringLiteral("0"), QStringLiteral("24000"), off, -1, -1, -1);
}

// Turns the table into three lists of equal length, stores them in the side's settings and hands
// these to the engine. Disabled rows, unused rows and rows lacking a start or stop are left out. A
// row "100", "1000", "1/3" adds 100, 1000 and 0.333.
void SendSmooth(bool phase)
{
    const SmoothSide s = Smooth(phase);
    // A function of its own because it may have to run twice. It replaces the lists as a whole, so
    // nothing of the earlier segments remains.
    const auto take = [&s] {
        std::vector<double> a, b, c;
        for (const TG::GridRow& row : s.table.rows)
            if (On(row.Used) && On(row.Enabled) && !row.Text1.isEmpty() && !row.Text2.isEmpty()) {
                a.push_back(TextNumber(row.Text1));
                b.push_back(TextNumber(row.Text2));
                c.push_back(WidthValue(row.Text3));
            }
        s.starts = a;
        s.stops = b;
        s.widths = c;
    };
    take();
    if (s.starts.empty()) {   // the engine always has a segment
        SmoothDefaultRow(s);
        // Reads the table again, which now holds the default row: the lists become {0}, {24000}
        // and {0}.
        take();
    }
    s.settings.SetSegmentStarts(s.starts);
    s.settings.SetSegmentStops(s.stops);
    s.settings.SetSegmentWidths(s.widths);
    phase ? DesignEngine::SetPhaseSmoothing(s.settings) : DesignEngine::SetMagnitudeSmoothing(s.settings);
    ForPlots([](CalcPlotControl& p) { p.setUcShowCursorSmooth(true); });
}

// Does nothing before the plots exist, as ForPlots then returns at once; the same holds for
// LostFocusSmooth.
void FocusSmooth(bool phase, int16_t row)
{
    ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusSmoothPhase(row) : p.SetFocusSmoothMagn(row); });
}

void LostFocusSmooth(bool phase)
{
    ForPlots([phase](CalcPlotControl& p) { phase ? p.LostFocusSmoothPhase() : p.LostFocusSmoothMagn(); });
}

} // namespace

// ---- smoothing ----------------------------------------------------------------------------

void SendSmoothMagn()
{
    SendSmooth(false);
}

void SendSmoothPhase()
{
    SendSmooth(true);
}

// Takes the three texts of an edited row, switches the row on and passes the whole table to the
// engine. A row number outside the table is ignored.
void SmoothCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3)
{
    const SmoothSide s = Smooth(phase);
    if (row < 0 || row > s.table.MaxRow)
        return;
    TG::GridRow& r = s.table.rows[size_t(row)];
    r.Text1 = t1;
    r.Text2 = t2;
    r.Text3 = t3;
    r.Enabled = r.Used = r.Selected = -1;
    // Can only raise the mark: with 2 as the last used row, an edit in row 4 makes it 4, and an
    // edit in row 1 leaves it.
    s.table.LastUsedRow = std::max(s.table.LastUsedRow, row);
    PageGrid(s.grid).RefreshRow(row, t1, t2, t3);
    SendSmooth(phase);
    // The plots' focus follows the table's selected row, which need not be the row just edited; -1
    // stands for none.
    const int16_t sel = s.table.SelectedRow;
    if (sel >= 0 && On(s.table.rows[size_t(sel)].Enabled))
        FocusSmooth(phase, sel);
    Changed();
}

// Selecting changes no segment, so nothing goes to the engine.
void SmoothItemSelect(bool phase, int16_t row)
{
    const SmoothSide s = Smooth(phase);
    if (row < 0 || row > s.table.MaxRow)
        return;
    TG::ClearRowsUsed(s.table);
    s.table.SelectedRow = row;
    s.table.rows[size_t(row)].Selected = -1;
    // A disabled row can be selected in the table, but the plots' focus is not set to it.
    if (On(s.table.rows[size_t(row)].Enabled))
        FocusSmooth(phase, row);
}

// Ends with no row selected in grid, table or plots. The engine is not told here; the row takes
// part once SmoothCurveChanged sends the table.
void SmoothAddRow(bool phase)
{
    const SmoothSide s = Smooth(phase);
    phase ? TG::AddRowSmoothPhase(s.table, &PageGrid(s.grid)) : TG::AddRowSmoothMagn(s.table, &PageGrid(s.grid));
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    LostFocusSmooth(phase);
    Changed();
}

// Removes the selected row or, with none selected, empties the whole table; the question asked
// differs accordingly. The row is found by its Selected mark, which then overrules the stored
// SelectedRow.
void SmoothRemoveRow(bool phase)
{
    const SmoothSide s = Smooth(phase);
    s.table.SelectedRow = FirstSelected(s.table);
    const int16_t row = s.table.SelectedRow;
    if (!AskRemove(row >= 0))
        return;
    if (row < 0) {
        // All rows are blanked before the default row goes in, otherwise old segments would be
        // sent along with it.
        for (TG::GridRow& r : s.table.rows)
            r = TG::GridRow{};
        SmoothDefaultRow(s);
    } else {
        s.table.rows[size_t(row)] = TG::GridRow{};
        phase ? TG::RefillSmoothPhase(s.table, row, &PageGrid(s.grid)) : TG::RefillSmoothMagn(s.table, row, &PageGrid(s.grid));
    }
    // If the row removed was the last usable one, SendSmooth finds no segment and puts the default
    // row back. The selection is therefore cleared after this call, as that row arrives with its
    // flags on.
    SendSmooth(phase);
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    Changed();
}

void SmoothLostFocus(bool phase)
{
    // While one of this side's lines is being dragged in a plot the selection must stay, because
    // SmoothLineMoved finds its row through SelectedRow.
    if ((phase ? CalcPlotShared::SmoothPhaseLineDrag : CalcPlotShared::SmoothMagnLineDrag) != 0)
        return;
    const SmoothSide s = Smooth(phase);
    TG::ClearRowsUsed(s.table);
    PageGrid(s.grid).setSelection(-1);
    s.table.SelectedRow = -1;
    LostFocusSmooth(phase);
}

// Writes the dragged line's ends into the selected row; without a selected row the movement is
// dropped.
void SmoothLineMoved(bool phase, double start, double stop)
{
    const SmoothSide s = Smooth(phase);
    const int16_t row = s.table.SelectedRow;
    if (row < 0 || row > s.table.MaxRow)
        return;
    // Rounded to whole numbers before comparing, so a start of 99.6 is written as 100, and small
    // movements that round to the same texts cause no new calculation.
    const QString a = NumberText(Round(start, 0)), b = NumberText(Round(stop, 0));
    TG::GridRow& r = s.table.rows[size_t(row)];
    if (b != r.Text2 || a != r.Text1) {
        r.Text1 = a;
        r.Text2 = b;
        PageGrid(s.grid).RefreshRow(row, a, b, r.Text3);
        SendSmooth(phase);
    }
    PageGrid(s.grid).setSelection(row);
    Changed();
}

// Stacks caption, grid, caption, grid from top to bottom, using the height PlaceGrid returns, and
// stores the second caption's top for the page to apply.
void LayoutSmoothPanel()
{
    const double magnTop = PanelLayout::SmoothCaptionTop + PanelLayout::CaptionHeight + 20;
    const double magn = PlaceGrid(Grid::SmoothMagn, WizItem::GridSmoothMagn, magnTop);
    PanelFace.smoothPhaseCaptionTop = magnTop + magn + 150;
    const double phaseTop = PanelFace.smoothPhaseCaptionTop + PanelLayout::CaptionHeight + 20;
    const double h = phaseTop + PlaceGrid(Grid::SmoothPhase, WizItem::GridSmoothPhase, phaseTop) + 100;
    // Raises the height to the next multiple of 240 and always adds something: 2500 becomes 2640,
    // and so does 2400, which is a multiple already.
    RegisterPanel(2, (std::floor(h / 240) + 1) * 240, Lang("StrSMOOTHING"));
}

// ---- AEQ mode and geometry ------------------------------------------------------------------

void FillModeMenu()
{
    // The generic menu is shared, so entries from 2 on are hidden and do not show what another use
    // left there.
    PopupMenuItems& menu = PopupRouting::GenericMenu;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        PopupMenuItem& item = menu.items[i];
        item.visible = i < 2;
        if (i < 2) {
            item.caption = Lang(i == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
            item.checked = MainSettings.Mode() == int(i);
        }
    }
    // Marks the menu as opened for the AEQ mode; GenericMenuItem_Click tests for this same number
    // and ignores the click otherwise.
    ModAEQPlotCalcolate::PopupOwner = 14;
}

void GenericMenuItem_Click(int index)
{
    if (ModAEQPlotCalcolate::PopupOwner == 14)
        AEQModeItemSelected(index);
}

// Does nothing for the mode already in use or for an index other than 0 and 1, so a stored mode
// out of range leaves the present one.
void AEQModeItemSelected(int index)
{
    if (MainSettings.Mode() == index || index < 0 || index > 1)
        return;
    // Must come before ShowModeOptions, which reads the mode back from MainSettings.
    MainSettings.SetMode(index);
    AeqMode = int16_t(index);
    PanelFace.modeCaption = Lang(index == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
    ShowModeOptions();
    DesignEngine::SetAeqMode(index);
    IrCutPanel::RefreshIrCutWindow();   // the new mode's window
    Changed();
}

void ShowModeOptions()
{
    // Set before ShowFace, since the page reads the flag while it shows itself.
    PanelFace.geometryShown = MainSettings.Mode() != 0;
    Window.Call(&View::ShowFace);
    PlotView::plotResize();   // the INFO page is laid out for the mode
}

// Lights the chosen geometry and dims the other two; an index outside 0 to 2 changes nothing.
void ShowGeometryImages(int index)
{
    if (index < 0 || index > 2)
        return;
    PanelFace.geometryType = index;
    for (int k = 0; k < 3; ++k)
        PanelFace.geometryColors[size_t(k)] = k == index ? ColorOn : ColorUnavailable;
    Changed();
}

// ---- the page's start-up and stored corrections ---------------------------------------------

namespace {

namespace P = ModAEQProject;
namespace WR = WorkspaceRecords;

// Sets one unsmoothed segment over the full range without touching the grid.
void DefaultSmoothing(SmoothSettings& s, std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
                      TG::GridRowTable& table)
{
    a = {0};
    b = {24000};
    c = {0};
    s.SetSegmentStarts(a);
    s.SetSegmentStops(b);
    s.SetSegmentWidths(c);
    // Tells SetUpGrids that no rows were stored, so that it puts in the default row.
    table.LastUsedRow = -1;
}

} // namespace

// Runs before SetUpGrids, which turns the tables filled here into visible rows.
void LoadSettings(Panels::WorkspaceFiles& files)
{
    if (files.Read("SmoothMagn.tmp", WR::SmoothMagnVersion, P::LoadSmoothMagnTmp))
        P::PutBackSmoothMagn();
    else
        DefaultSmoothing(MagnSmoothing, SmoothMagnStarts, SmoothMagnStops, SmoothMagnWidths, TG::SmoothMagnTable);
    if (files.Read("SmoothPhase.tmp", WR::SmoothPhaseVersion, P::LoadSmoothPhaseTmp))
        P::PutBackSmoothPhase();
    else
        DefaultSmoothing(PhaseSmoothing, SmoothPhaseStarts, SmoothPhaseStops, SmoothPhaseWidths, TG::SmoothPhaseTable);
    // Has no default branch: when the file cannot be used, the window settings stay as they are.
    if (files.Read("IrCutParam.tmp", WR::IrCutVersion, P::LoadIrCutParamTmp))
        P::PutBackIrCutParam();
}

void SetUpGrids()
{
    const QString off = Lang("StrOFF");
    for (bool phase : {false, true}) {
        TG::GridRowTable& table = phase ? TG::SmoothPhaseTable : TG::SmoothMagnTable;
        // A copy, as the table is dimensioned anew before RestoreRows takes the rows back from it.
        const TG::GridRowTable saved = table;
        table.Dimension(TG::SmoothMaxRow);
        if (saved.LastUsedRow < 0)
            DefaultRow(table, PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn), QStringLiteral("0"),
                       QStringLiteral("24000"), off);
        else
            RestoreRows(table, saved, PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn));
    }
}

// Sets the caption itself, because AEQModeItemSelected returns early when the mode is unchanged
// and would leave it empty at start-up.
void FillModeControls()
{
    PanelFace.modeCaption = Lang(MainSettings.Mode() == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
    ShowModeOptions();
}

// Switches the mode first, then puts the stored values back and passes the smoothing to the
// engine, which has to come after the settings are filled. The grids are not touched here;
// RefillGrids shows the rows.
void ApplyStored(const AeqFile::Settings& s)
{
    AEQModeItemSelected(s.main.Mode);
    P::PutBackIrCutParam();
    P::PutBackSmoothMagn();
    P::PutBackSmoothPhase();
    DesignEngine::SetMagnitudeSmoothing(MagnSmoothing);
    DesignEngine::SetPhaseSmoothing(PhaseSmoothing);
}

void RefillGrids()
{
    const QString off = Lang("StrOFF");
    RefillGrid(TG::SmoothMagnTable, Grid::SmoothMagn, QStringLiteral("0"), QStringLiteral("24000"), off, true);
    RefillGrid(TG::SmoothPhaseTable, Grid::SmoothPhase, QStringLiteral("0"), QStringLiteral("24000"), off, true);
}

// Returns the lists to the single segment 0 to 24000 with width 0. The grid tables and
// MainSettings are not reset here.
void Reset()
{
    AeqMode = 0;
    IrWindow = IrWindowSettings{};
    MagnSmoothing = SmoothSettings{};
    PhaseSmoothing = SmoothSettings{};
    SmoothMagnStarts = SmoothPhaseStarts = {0};
    SmoothMagnStops = SmoothPhaseStops = {24000};
    SmoothMagnWidths = SmoothPhaseWidths = {0};
    PanelFace = Face{};
}

} // namespace DesignPage::SmoothingPanel

QTA_MODULE_RESET(DesignPage::SmoothingPanel);
