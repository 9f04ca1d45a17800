// The correction bands of the design page's correction panel: the correction frequency range
// and the result toggles, the user's bands and the engine's proposals, magnitude and phase.
#include "equalizer/design/CorrectionBands.h"

#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignPanels.h"

#include "equalizer/app/WizBuild.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/controls/GridTabModel.h"

#include <algorithm>

namespace DesignPage::CorrectionBands {

namespace {

using namespace Panels;
namespace TG = ModAEQTabGrid;

// ---- bands ----

constexpr std::array<const char*, 4> BandwidthTexts{"1", "1/2", "1/3", "1/6"};
// Paired by index with BandwidthTexts. The grids find a width's text by exact comparison with
// these numbers, so 1/3 has to be carried as 0.333; a value such as 0.3333 would match no text.
constexpr std::array<double, 4> BandwidthValues{1, 0.5, 0.333, 0.166};

// One side, magnitude or phase, of the state the band handlers work on. The members are references
// to the shared tables and settings, so writing through a const BandSide still changes the
// originals.
struct BandSide {
    TG::GridRowTable& table;      // the user's bands
    TG::GridRowTable& proposals;  // the engine's
    CorrectionSettings& settings;
    std::array<CorrectionBandSettings, 10>& bands;
    ProposedBands& proposed;
    Grid grid;
};

BandSide Bands(bool phase)
{
    if (phase)
        return {TG::AeqPhaseTable, TG::AeqPhaseAutoTable, PhaseCorrection, PhaseBands, ProposedBandsPhase, Grid::AEQPhase};
    return {TG::AeqMagnTable, TG::AeqMagnAutoTable, MagnCorrection, MagnBands, ProposedBandsMagn, Grid::AEQMagn};
}

// The table whose rows currently count: the engine's proposals while automatic bands are on, the
// user's own otherwise.
const TG::GridRowTable& InForce(const BandSide& b)
{
    return b.settings.AutoBands() ? b.proposals : b.table;
}

// Passes the side's whole correction to the engine. It reads nothing from the grid tables, so
// WriteBand has to have carried edited rows into the bands first.
void HandBands(bool phase)
{
    const BandSide b = Bands(phase);
    phase ? DesignEngine::SetPhaseCorrection(b.settings) : DesignEngine::SetMagnitudeCorrection(b.settings);
}

// Carries one row of the user's table, as text, into the band with the same index. The row must
// exist, so callers keep i within 0 to 9.
void WriteBand(const BandSide& b, int i)
{
    const TG::GridRow& row = b.table.rows[size_t(i)];
    CorrectionBandSettings& band = b.bands[size_t(i)];
    // An unused or disabled row gets amount 1.0, the same as a row reading 100. Its frequency and
    // bandwidth stay as they were.
    if (!(On(row.Used) && On(row.Enabled))) {
        band.SetAmount(1.0);
        return;
    }
    band.SetFrequency(TextNumber(row.Text1));
    // A width text that isn't in the list leaves the band's bandwidth unchanged.
    for (size_t k = 0; k < BandwidthTexts.size(); ++k)
        if (row.Text2 == QLatin1String(BandwidthTexts[k])) {
            band.SetBandwidth(BandwidthValues[k]);
            break;
        }
    // The grid shows percent and the band holds a fraction: "50" becomes 0.5.
    band.SetAmount(TextNumber(row.Text3) * 0.01);
}

// Writes all ten rows, unused ones too, so that a removed row loses its old amount, and then calls
// the engine once for the whole set.
void SendBandTable(bool phase)
{
    const BandSide b = Bands(phase);
    for (int i = 0; i <= 9; ++i)
        WriteBand(b, i);
    HandBands(phase);
    CorrectionOptions::LayoutCorrectionPanel();
}

// The first edit of any kind makes the engine's proposals the user's bands.
void TakeOver(bool phase)
{
    const BandSide b = Bands(phase);
    // With the user's bands already in force there is nothing to copy, and copying would overwrite
    // them with the proposals.
    if (!b.settings.AutoBands())
        return;
    b.settings.SetAutoBands(false);
    const bool read = b.settings.AutoBands();
    PageGrid(b.grid).BtnAutoCorr(read);
    PanelFace.autoBandsPressed[phase ? 1 : 0] = read;
    // Replaces the whole table, LastUsedRow and selection included, but not the bands themselves.
    // Callers therefore put their own edit in after this call and then write all ten rows with
    // WriteBand.
    b.table = b.proposals;
}

void ShowBandCursors(bool phase)
{
    ForPlots([phase](CalcPlotControl& p) {
        phase ? p.LostFocusAeqCorrCurPhase() : p.LostFocusAeqCorrCur();
        phase ? p.ShowCursorAeqCorrCurPhase() : p.ShowCursorAeqCorrCur();
    });
}

} // namespace

// ---- correction range and show toggles ------------------------------------------------------

void UCLabelShow_Click(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    // The reference makes the flip land in the shared flag, which ShowCorrectionTraces then reads.
    bool& shown = kind == 0 ? ShowMagnBands : ShowPhaseBands;
    shown = !shown;
    ShowCorrectionTraces(kind);
}

// Applies the flag as it stands without flipping it, so it can be called again to bring the plots
// in line with the state.
void ShowCorrectionTraces(int kind)
{
    const bool shown = kind == 0 ? ShowMagnBands : ShowPhaseBands;
    PanelFace.showPressed[size_t(kind)] = shown;
    ForPlots([kind, shown](CalcPlotControl& p) {
        p.setUcPlotEnabled(true);
        if (kind == 0) {
            // Hiding the magnitude bands turns the cursor off unless the plot reports both cursor
            // settings as on; in that case it is left as it is.
            if (!shown && !(p.ucShowCursorPost() && p.ucShowCursor()))
                p.ShowCursor(false);
            else if (shown)
                p.ShowCursor(true);
        } else {
            p.ShowCursor(shown);
        }
        if (shown)
            kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase();
        // Called for hiding as well as for showing, so the band marks follow the flag both ways.
        kind == 0 ? p.ShowCursorAeqCorrCur() : p.ShowCursorAeqCorrCurPhase();
    });
    Changed();
}

void UCLabelAutoFreq_Click(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    // Only the switch changes here. The ends set by hand stay in the settings, which is why
    // switching automatic off can put them back into the boxes.
    s.SetAutoRange(!s.AutoRange());
    PanelFace.autoRangePressed[size_t(kind)] = s.AutoRange();
    // The four boxes run magnitude low, magnitude high, phase low, phase high, so phase (kind 1)
    // starts at index 2.
    const size_t lo = size_t(kind * 2);
    if (s.AutoRange()) {
        // Automatic ends are shown in whole hertz, while ends set by hand are shown as stored.
        TextFreqMinMax[lo] = NumberText(Round(s.AutoMinFrequency(), 0));
        TextFreqMinMax[lo + 1] = NumberText(Round(s.AutoMaxFrequency(), 0));
    } else {
        TextFreqMinMax[lo] = NumberText(s.MinFrequency());
        TextFreqMinMax[lo + 1] = NumberText(s.MaxFrequency());
    }
    ShowCorrRangeLines(kind);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    Changed();
}

void ShowCorrRangeLines(int kind)
{
    ForPlots([kind](CalcPlotControl& p) { kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase(); });
}

// A range set by hand ends the automatic one. This changes only the switch and its button, so the
// caller hands the settings to the engine afterwards.
static void EndAutoRange(int kind, CorrectionSettings& s)
{
    if (s.AutoRange()) {
        s.SetAutoRange(false);
        PanelFace.autoRangePressed[size_t(kind)] = false;
    }
}

// Takes a range dragged in a plot. The values go through the box texts and are read back from
// them, so the settings hold the numbers the boxes show.
void UCPlot1_SendCorrVal(int kind, int plot, double low, double high)
{
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    const size_t lo = size_t(kind * 2), hi = lo + 1;
    TextFreqMinMax[lo] = NumberText(low);
    TextFreqMinMax[hi] = NumberText(high);
    // the low line dragged past the high one meets it there: the range of that one frequency
    if (high < low)
        TextFreqMinMax[lo] = TextFreqMinMax[hi];
    s.SetMinFrequency(TextNumber(TextFreqMinMax[lo]));
    s.SetMaxFrequency(TextNumber(TextFreqMinMax[hi]));
    EndAutoRange(kind, s);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    ForPlots([kind](CalcPlotControl& p) { kind == 0 ? p.SetFocusCorrMagn() : p.SetFocusCorrPhase(); }, plot);
    Changed();
}

void TextFreqMinMax_Enter(int box, const QString& text)
{
    if (box < 0 || box > 3)
        return;
    // Boxes 0 and 1 belong to magnitude, 2 and 3 to phase; within each pair the even box is the
    // low end.
    const int kind = box / 2;
    CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
    bool ok = false;
    TextNumber(text, &ok);
    // Text that isn't a number changes no setting: after the message the box goes back to the
    // stored end and the engine isn't called.
    if (!ok) {
        Dialogs::MsgBox(Lang("StrWrongValue"), Dialogs::Exclamation, Lang("StrFrequencylc"));
        TextFreqMinMax[size_t(box)] = NumberText(box % 2 == 0 ? s.MinFrequency() : s.MaxFrequency());
        Changed();
        return;
    }
    TextFreqMinMax[size_t(box)] = text;
    // an end typed past the other takes the other's text (a range of one frequency, which
    // corrects nothing), then the typed end is held to its bound: 20 Hz below, the build's top
    // above
    const size_t lo = size_t(kind * 2), hi = lo + 1;
    // With the high end at 8000, a typed 9000 becomes 8000, and a typed 5 becomes 20.
    if (box % 2 == 0) {
        if (TextNumber(TextFreqMinMax[hi]) < TextNumber(TextFreqMinMax[lo]))
            TextFreqMinMax[lo] = TextFreqMinMax[hi];
        if (TextNumber(TextFreqMinMax[lo]) < 20)
            TextFreqMinMax[lo] = QStringLiteral("20");
    } else {
        // With the low end at 300, a typed 100 becomes 300.
        if (TextNumber(TextFreqMinMax[lo]) > TextNumber(TextFreqMinMax[hi]))
            TextFreqMinMax[hi] = TextFreqMinMax[lo];
        const double top = WizBuild::Current.rangeTop;
        // A top of zero or less means the build sets no upper bound.
        if (top > 0 && TextNumber(TextFreqMinMax[hi]) > top)
            TextFreqMinMax[hi] = QString::number(top);
    }
    s.SetMinFrequency(TextNumber(TextFreqMinMax[lo]));
    s.SetMaxFrequency(TextNumber(TextFreqMinMax[hi]));
    // Comes before the engine call, so that the typed ends are handed over with the automatic
    // range already off.
    EndAutoRange(kind, s);
    ShowCorrRangeLines(kind);
    kind == 0 ? DesignEngine::SetMagnitudeCorrection(s) : DesignEngine::SetPhaseCorrection(s);
    Changed();
}

// ---- correction bands ------------------------------------------------------------------------

void BandCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3)
{
    // The tables and the band arrays are indexed by this row without further checks, and there are
    // ten bands.
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    // Moves the band's cursor in the plots to the given frequency and percent.
    const auto place = [phase](int16_t i, double f, double pct) {
        ForPlots([=](CalcPlotControl& p) { phase ? p.SetCursorAeqCorrCurPhase(i, f, pct) : p.SetCursorAeqCorrCur(i, f, pct); });
    };
    TG::GridRow& r = b.table.rows[size_t(row)];
    // Leaving automatic bands replaces the whole table, so all ten bands are written and each
    // enabled row's cursor is placed. With the user's bands already in force, only the edited row
    // needs that.
    if (b.settings.AutoBands()) {
        TakeOver(phase);
        // The texts go in after TakeOver, which would otherwise overwrite them with the
        // proposal's.
        r.Text1 = t1;
        r.Text2 = t2;
        r.Text3 = t3;
        for (int16_t i = 0; i <= 9; ++i) {
            WriteBand(b, i);
            const TG::GridRow& ri = b.table.rows[size_t(i)];
            if (On(ri.Used) && On(ri.Enabled))
                place(i, TextNumber(ri.Text1), TextNumber(ri.Text3));
        }
    } else {
        r.Text1 = t1;
        r.Text2 = t2;
        r.Text3 = t3;
        // Editing a row also puts it into use and enables it; -1 is how these tables store a set
        // flag.
        r.Used = r.Enabled = -1;
        WriteBand(b, row);
        place(row, TextNumber(t1), TextNumber(t3));
    }
    // Editing a row below the last used one extends the used part of the table down to it, while a
    // row above leaves the count alone.
    b.table.LastUsedRow = std::max(b.table.LastUsedRow, row);
    HandBands(phase);
    CorrectionOptions::LayoutCorrectionPanel();
    b.table.SelectedRow = row;
    if (On(r.Enabled))
        ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
    Changed();
}

void BandAddRow(bool phase)
{
    const BandSide b = Bands(phase);
    // Has to come before the row count is looked at, because it replaces LastUsedRow with that of
    // the proposals.
    TakeOver(phase);
    if (b.table.LastUsedRow >= b.table.MaxRow)
        return;   // the grid offers no ADD with ten rows
    // LastUsedRow is an index, not a count: with rows 0 to 3 in use it goes from 3 to 4, and the
    // new row is row 4.
    const int16_t n = ++b.table.LastUsedRow;
    TG::ClearRowsUsed(b.table);
    // The new row is used but not enabled and has no texts yet, so WriteBand gives its band the
    // amount 1.0.
    b.table.rows[size_t(n)] = TG::GridRow{{}, {}, {}, -1, 0, 0};
    PageGrid(b.grid).AddRow(n, {}, {}, {}, -1, 0, 0);
    SendBandTable(phase);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    Changed();
}

// Removes the selected band or, with none selected, clears the table down to a single default
// band.
void BandRemoveRow(bool phase)
{
    const BandSide b = Bands(phase);
    int16_t r;
    // The selection is looked up in the table in force, because that is the one whose rows
    // BandItemSelect marks.
    if (!b.settings.AutoBands()) {
        r = FirstSelected(b.table);
        b.table.SelectedRow = r;
    } else {
        r = FirstSelected(b.proposals);
        b.proposals.SelectedRow = r;
    }
    // The question depends on whether one row or the whole table is about to go. Declining returns
    // before the proposals are taken over, so automatic bands stay on.
    if (!AskRemove(r >= 0))
        return;
    // The copy keeps the row order, so an index found among the proposals points at the same band
    // in the user's table.
    TakeOver(phase);
    GridTabModel& grid = PageGrid(b.grid);
    if (r >= 0) {
        b.table.rows[size_t(r)] = TG::GridRow{};
        phase ? TG::RefillAEQPhase(b.table, r, &grid) : TG::RefillAEQMagn(b.table, r, &grid);
    } else {
        // Row 0 is left out of the loop because it is refilled just below with the default band of
        // 1000 Hz, 1/3 and 100 percent.
        for (int16_t i = 1; i <= b.table.MaxRow; ++i) {
            b.table.rows[size_t(i)] = TG::GridRow{};
            grid.RemoveRowNotUsed(i);
        }
        b.table.LastUsedRow = 0;
        b.table.rows[0] = TG::GridRow{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0};
        grid.AddRow(0, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0);
    }
    SendBandTable(phase);
    grid.setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ShowBandCursors(phase);
    Changed();
}

// Switches between the engine's proposals and the user's bands. WriteBand is not used while the
// proposals are in force, so the user's own values wait in the bands and come back when automatic
// is switched off.
void BandAutoCorr(bool phase)
{
    const BandSide b = Bands(phase);
    b.settings.SetAutoBands(!b.settings.AutoBands());
    PageGrid(b.grid).BtnAutoCorr(b.settings.AutoBands());
    PanelFace.autoBandsPressed[phase ? 1 : 0] = b.settings.AutoBands();
    // Switching on shows the proposals kept from the last result; switching off rebuilds the grid
    // texts from the bands.
    b.settings.AutoBands() ? FillGridAEQ(phase) : ReloadGridAEQ(phase);
    HandBands(phase);
    TG::ClearRowsUsed(b.table);
    TG::ClearRowsUsed(b.proposals);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ShowBandCursors(phase);
    Changed();
}

void BandItemSelect(bool phase, int16_t row)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    // The mark goes into the table in force, where BandRemoveRow looks for it.
    TG::GridRowTable& t = b.settings.AutoBands() ? b.proposals : b.table;
    TG::ClearRowsUsed(t);
    t.SelectedRow = row;
    t.rows[size_t(row)].Selected = -1;
    ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
}

void BandLostFocus(bool phase)
{
    // While the hold value for this side is non-zero, the selection and the cursor focus are kept.
    if ((phase ? CalcPlotShared::DragHoldAeqPhase : CalcPlotShared::DragHoldAeqMagn) != 0)
        return;
    const BandSide b = Bands(phase);
    TG::ClearRowsUsed(b.table);
    TG::ClearRowsUsed(b.proposals);
    PageGrid(b.grid).setSelection(-1);
    b.table.SelectedRow = b.proposals.SelectedRow = -1;
    ForPlots([phase](CalcPlotControl& p) { phase ? p.LostFocusAeqCorrCurPhase() : p.LostFocusAeqCorrCur(); });
}

// The way back from plot to grid: a cursor picked in a plot selects its row. The row is noted in
// both tables, so it holds whichever one is in force.
void BandCursorSelected(bool phase, int16_t row)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    b.table.SelectedRow = b.proposals.SelectedRow = row;
    PageGrid(b.grid).setSelection(row);
    // A disabled row can be selected in the grid, but the plots are not given the focus for it.
    if (On(InForce(b).rows[size_t(row)].Enabled))
        ForPlots([phase, row](CalcPlotControl& p) { phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row); });
}

void BandCursorMoved(bool phase, int16_t row, double frequency, double percent)
{
    if (row < 0 || row > 9)
        return;
    const BandSide b = Bands(phase);
    const QString f = NumberText(frequency), pct = NumberText(percent);
    TG::GridRow& r = b.table.rows[size_t(row)];
    // The comparison is made on the texts, so a report that leaves both unchanged ends here
    // without calling the engine. With automatic bands on it is skipped, because the user's table
    // isn't the one being shown.
    if (!b.settings.AutoBands() && pct == r.Text3 && f == r.Text1)
        return;
    if (b.settings.AutoBands()) {
        // Comes before the new texts, since it overwrites the row. The bandwidth then stays the
        // proposal's, as a drag changes only frequency and percent.
        TakeOver(phase);
        r.Text1 = f;
        r.Text3 = pct;
        PageGrid(b.grid).RefreshRow(row, r.Text1, r.Text2, r.Text3);
        // The table has just been replaced as a whole, so all ten bands have to follow and not
        // just the dragged one.
        for (int i = 0; i <= 9; ++i)
            WriteBand(b, i);
    } else {
        r.Text1 = f;
        r.Text3 = pct;
        r.Used = r.Enabled = -1;
        PageGrid(b.grid).RefreshRow(row, r.Text1, r.Text2, r.Text3);
        WriteBand(b, row);
    }
    HandBands(phase);
    CorrectionOptions::LayoutCorrectionPanel();
    b.table.SelectedRow = row;
    if (On(r.Enabled))
        ForPlots([phase, row](CalcPlotControl& p) {
            phase ? p.SetFocusAeqCorrCurPhase(row) : p.SetFocusAeqCorrCur(row);
            phase ? p.ShowCursorAeqCorrCurPhase() : p.ShowCursorAeqCorrCur();
        });
    Changed();
}

// Keeps the engine's bands as plain numbers in the side's proposal lists, from which FillGridAEQ
// can rebuild the grid later without a new result.
void TakeProposals(bool phase, const CorrectionSettings& result)
{
    const BandSide b = Bands(phase);
    // the proposal table has ten rows: more proposals are not taken
    const int n = std::min(result.BandLast(), 9);
    // The lists are emptied first, since the loop appends and would otherwise add to the previous
    // result.
    b.proposed = {};
    for (int i = 0; i <= n; ++i) {
        const CorrectionBandSettings band = result.Band(i);
        b.proposed.frequency.push_back(band.Frequency());
        b.proposed.amount.push_back(band.Amount());
        b.proposed.bandwidth.push_back(band.Bandwidth());
    }
    FillGridAEQ(phase);
}

// Writes the kept proposals into the proposal table and the grid. The user's table and bands are
// left untouched.
void FillGridAEQ(bool phase)
{
    const BandSide b = Bands(phase);
    TG::GridRowTable& t = b.proposals;
    // The table is sized here if that hasn't happened yet, because the rows below are addressed
    // directly.
    if (t.rows.size() < 10)
        t.Dimension(TG::BandMaxRow);
    GridTabModel& grid = PageGrid(b.grid);
    // The size is made an int before 1 is taken off: an empty list gives -1 and skips the loop,
    // where an unsigned 0 - 1 would wrap to a huge number.
    const int n = std::min(int(b.proposed.frequency.size()) - 1, 9);
    for (int j = 0; j <= n; ++j) {
        // After the loop this stands at the last proposal's row, for example 2 for three
        // proposals.
        t.LastUsedRow = int16_t(j);
        t.SelectedRow = -1;
        TG::GridRow& r = t.rows[size_t(j)];
        r.Used = r.Enabled = -1;
        r.Selected = 0;
        r.Text1 = NumberText(b.proposed.frequency[size_t(j)]);
        for (size_t k = 0; k < BandwidthValues.size(); ++k)
            if (BandwidthValues[k] == b.proposed.bandwidth[size_t(j)])
                r.Text2 = QLatin1String(BandwidthTexts[k]);
        // Rounding removes the binary residue of the multiplication: 0.07 * 100 gives
        // 7.000000000000001 and is shown as 7.
        r.Text3 = NumberText(Round(b.proposed.amount[size_t(j)] * 100, 10));
        grid.AddRow(int16_t(j), r.Text1, r.Text2, r.Text3, -1, -1, 0);
    }
    // The remaining rows get placeholder texts with their flags off, so nothing of an earlier,
    // longer proposal list stays visible.
    for (int j = n + 1; j <= 9; ++j) {
        t.rows[size_t(j)] = TG::GridRow{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0, 0, 0};
        grid.AddRow(int16_t(j), QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), 0, 0, 0);
    }
    grid.refreshGrid();
}

// Takes the texts from the bands but keeps each row's used, enabled and selected flags, which the
// bands do not hold.
void ReloadGridAEQ(bool phase)
{
    const BandSide b = Bands(phase);
    GridTabModel& grid = PageGrid(b.grid);
    for (int i = 0; i <= 9; ++i) {
        TG::GridRow& r = b.table.rows[size_t(i)];
        const CorrectionBandSettings& band = b.bands[size_t(i)];
        r.Text1 = NumberText(band.Frequency());
        for (size_t k = 0; k < BandwidthValues.size(); ++k)
            if (BandwidthValues[k] == band.Bandwidth())
                r.Text2 = QLatin1String(BandwidthTexts[k]);
        r.Text3 = NumberText(Round(band.Amount() * 100, 10));
        grid.AddRow(int16_t(i), r.Text1, r.Text2, r.Text3, r.Used, r.Enabled, r.Selected);
    }
    grid.refreshGrid();
}

void ShowCorrectionMarks(int k)
{
    // Nothing is drawn before the plots have been made.
    if (!PlotsMade())
        return;
    Plot(k).ShowCursorAeqCorrCur();
    Plot(k).ShowCursorAeqCorrCurPhase();
}

// ---- the page's start-up, stored corrections and results ------------------------------------

namespace {

namespace P = ModAEQProject;
namespace WR = WorkspaceRecords;

// The page's correction before anything is stored: on, automatic range (300 to 8000 Hz by hand).
CorrectionSettings DefaultCorrection()
{
    CorrectionSettings s;
    s.SetEnabled(true);
    s.SetAutoRange(true);
    s.SetAutoBands(false);
    s.SetMinFrequency(300);
    s.SetMaxFrequency(8000);
    return s;
}

// A correction and its ten bands bound anew: read from its file, or the defaults.
void BindBands(CorrectionSettings& s, std::array<CorrectionBandSettings, 10>& bands, TG::GridRowTable& table, bool read)
{
    if (!read) {
        s = DefaultCorrection();
        for (CorrectionBandSettings& b : bands) {
            b.SetFrequency(1000);
            b.SetAmount(1.0);
            b.SetBandwidth(0.333);
        }
        // SetUpGrids reads -1 as "no saved rows" and then puts in the single default row.
        table.LastUsedRow = -1;
    }
    // The settings are emptied and filled again from a copy, so that the correction holds exactly
    // the ten bands added below and none from before. Only the switches and the hand-set ends are
    // carried over.
    CorrectionSettings fresh = s.Clone();
    s = CorrectionSettings{};
    s.SetEnabled(fresh.Enabled());
    s.SetAutoRange(fresh.AutoRange());
    s.SetAutoBands(fresh.AutoBands());
    s.SetMinFrequency(fresh.MinFrequency());
    s.SetMaxFrequency(fresh.MaxFrequency());
    // The bands are added in array order, which keeps band i matched to grid row i.
    for (CorrectionBandSettings& b : bands)
        s.AddBand(b);
}

} // namespace

void LoadSettings(Panels::WorkspaceFiles& files)
{
    ShowMagnBands = ShowPhaseBands = false;   // the result traces start hidden, whatever was saved
    // The stored values are put back only if the file was read; the comma then makes the whole
    // expression true. If the read fails, BindBands gets false and uses the defaults.
    BindBands(MagnCorrection, MagnBands, TG::AeqMagnTable,
              files.Read("MagnCorr.tmp", WR::MagnCorrVersion, P::LoadMagnCorrTmp) && (P::PutBackMagnCorr(), true));
    BindBands(PhaseCorrection, PhaseBands, TG::AeqPhaseTable,
              files.Read("PhaseCorr.tmp", WR::PhaseCorrVersion, P::LoadPhaseCorrTmp) && (P::PutBackPhaseCorr(), true));
}

void SetUpGrids()
{
    for (bool phase : {false, true}) {
        TG::GridRowTable& table = phase ? TG::AeqPhaseTable : TG::AeqMagnTable;
        // The copy is taken before the table is dimensioned anew, because RestoreRows fills the
        // table from it.
        const TG::GridRowTable saved = table;
        table.Dimension(TG::BandMaxRow);
        (phase ? TG::AeqPhaseAutoTable : TG::AeqMagnAutoTable).Dimension(TG::BandMaxRow);
        GridTabModel& grid = PageGrid(phase ? Grid::AEQPhase : Grid::AEQMagn);
        if (saved.LastUsedRow < 0)
            DefaultRow(table, grid, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"));
        else
            RestoreRows(table, saved, grid);
        const bool autoBands = (phase ? PhaseCorrection : MagnCorrection).AutoBands();
        grid.BtnAutoCorr(autoBands);
        PanelFace.autoBandsPressed[phase ? 1 : 0] = autoBands;
    }
}

void FillRangeControls()
{
    // The boxes start with the ends set by hand even if the automatic range is on; TakeResults
    // replaces them when a result arrives.
    TextFreqMinMax = {NumberText(MagnCorrection.MinFrequency()), NumberText(MagnCorrection.MaxFrequency()),
                      NumberText(PhaseCorrection.MinFrequency()), NumberText(PhaseCorrection.MaxFrequency())};
    PanelFace.autoRangePressed = {MagnCorrection.AutoRange(), PhaseCorrection.AutoRange()};
}

void ApplyStored()
{
    // the switches and ends as stored, whatever range they leave: the design is the one saved
    P::PutBackMagnCorr();
    P::PutBackPhaseCorr();
    // automatic bands end off: the stored bands are the ones shown and used
    MagnCorrection.SetAutoBands(false);
    PhaseCorrection.SetAutoBands(false);
    // The engine gets both corrections only after the switches are settled, so it does not start
    // from automatic bands.
    DesignEngine::SetMagnitudeCorrection(MagnCorrection);
    DesignEngine::SetPhaseCorrection(PhaseCorrection);
}

void RefillGrids()
{
    RefillGrid(TG::AeqMagnTable, Grid::AEQMagn, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), true);
    RefillGrid(TG::AeqPhaseTable, Grid::AEQPhase, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), true);
    for (int k = 0; k < 2; ++k) {
        // Releases the automatic buttons to match ApplyStored, which leaves automatic bands off on
        // both sides.
        PageGrid(k == 0 ? Grid::AEQMagn : Grid::AEQPhase).BtnAutoCorr(false);
        PanelFace.autoBandsPressed[size_t(k)] = false;
    }
}

// Takes over what the engine found, and only where the matching automatic switch is on, so a range
// or bands set by hand are not overwritten. Nothing is handed back to the engine from here.
void TakeResults(const AeqEngine& engine)
{
    for (int kind = 0; kind < 2; ++kind) {
        CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
        const CorrectionSettings result = kind == 0 ? engine.MagnCorrectionResult() : engine.PhaseCorrectionResult();
        if (s.AutoRange()) {
            // Stored as well as shown, so that UCLabelAutoFreq_Click can bring the automatic ends
            // back without a new calculation.
            s.SetAutoMinFrequency(result.AutoMinFrequency());
            s.SetAutoMaxFrequency(result.AutoMaxFrequency());
            TextFreqMinMax[size_t(kind * 2)] = NumberText(Round(result.AutoMinFrequency(), 0));
            TextFreqMinMax[size_t(kind * 2 + 1)] = NumberText(Round(result.AutoMaxFrequency(), 0));
            ShowCorrRangeLines(kind);
        }
        // A result without bands has a BandLast below 0; the proposals already shown then stay.
        if (s.AutoBands() && result.BandLast() >= 0)
            TakeProposals(kind == 1, result);
    }
}

// Returns the corrections, bands, flags, box texts, proposal lists and button states to their
// starting values. The grid tables are not touched here.
void Reset()
{
    MagnCorrection = CorrectionSettings{};
    PhaseCorrection = CorrectionSettings{};
    for (auto* bands : {&MagnBands, &PhaseBands})
        for (CorrectionBandSettings& b : *bands)
            b = CorrectionBandSettings{};
    ShowMagnBands = ShowPhaseBands = false;
    TextFreqMinMax = {"300", "8000", "300", "8000"};
    ProposedBandsMagn = ProposedBandsPhase = {};
    PanelFace = Face{};
}

} // namespace DesignPage::CorrectionBands

QTA_MODULE_RESET(DesignPage::CorrectionBands);
