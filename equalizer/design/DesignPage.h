// The correction design page (AEQ page) of the main window, the conductor of its panels: the
// target panel with its post-EQ twin (TargetPanel), smoothing with the window settings and the
// AEQ mode (SmoothingPanel), the correction type with the FIR and IIR options
// (CorrectionOptions) and the correction range and bands (CorrectionBands). Every accepted edit
// is stored in its panel's row table and settings object and handed to the engine at once
// (DesignEngine); the page computes nothing. The page keeps the main settings, the start-up,
// the engine's results, the grids and the three design plots (logic objects here, the window
// hosts them), whose marker events come back to the panels' handlers through OnPlotEvent.
//
// Each panel describes its controls by its Face (PanelFace): the texts, switch states and
// colours the window shows. Handlers change a face; the window (View) shows them all again
// after every handler.
#pragma once

#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignColors.h"
#include "equalizer/plot/PlotEvents.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/ViewSlot.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <cstdint>

namespace AeqFile {
struct Settings;
}

class CalcPlotControl;
class GridTabModel;

namespace DesignPage {

// ---- the page's settings and variables ------------------------------------------------------
// The page set's main settings: every panel's settings object is bound into it (LoadWorkspace);
// the panels keep their own objects (TargetPanel, SmoothingPanel, CorrectionOptions,
// CorrectionBands).
inline AeqMainSettings MainSettings;
inline bool FillingControls = false;
inline int16_t ProjectTag = 0;
inline bool SpinnerSyncFlag = false;     // the page moves a spinner itself: its handler stands aside
// (the held marks of the plots' markers are the plots': CalcPlotShared)

// Fixed places of the page's panels (twips); the grids and what follows them are stacked by
// the layout functions.
namespace PanelLayout {
constexpr double ColumnWidth = 3765;
constexpr double CaptionHeight = 285;
constexpr double ButtonHeight = 375;
constexpr double SmoothCaptionTop = 330;
constexpr double FileListTop = 420;
constexpr double LevelTop = 900;
constexpr double SegCaptionTop = 1380;
constexpr double TypeTop = 330;
constexpr double BoostTop = 750;
constexpr double SwitchTop = 1140;
constexpr double RangeTop = 480;           // the range boxes' captions, their boxes under them
constexpr double RangeBoxTop = 780;
constexpr double BandGridTop = 1200;
constexpr double FirFrameHeight = 2460;
constexpr double IirGridTop = 1020;
} // namespace PanelLayout

// ---- grids and plots -----------------------------------------------------------------------
enum class Grid : int { TargetSeg, EQTarget, EQpostTarget, SmoothMagn, SmoothPhase, AEQMagn, AEQPhase, IIRAeq, Count };
constexpr int GridCount = int(Grid::Count);
// The page's window: it shows the grids' models and the plots' logic it owns, and the panels'
// faces.
class View {
public:
    virtual ~View() = default;
    // The window's grid model and plot logic (nullptr: the page keeps its own).
    virtual GridTabModel* GridModel(Grid) { return nullptr; }
    virtual CalcPlotControl* PlotLogic(int) { return nullptr; }
    // Shows the panels' faces, the grids and the places the layout found.
    virtual void ShowFace() {}
    // Gives the keyboard to the first cell of the grid's row.
    virtual void FocusGridRow(Grid, int16_t) {}
};
inline ViewSlot<View> Window{"FrmDesignPage"};

// The grid's model: the window's when it shows the page, else the page's own.
GridTabModel& PageGrid(Grid grid);
// Design plot k (0..2): the window's plot's logic when it shows the page, else the page's own.
CalcPlotControl& Plot(int k);
bool PlotsMade();
// What a design plot raised (the page's handler of every plot event).
void OnPlotEvent(int plotIdx, const PlotEventArgs& args);
// A marker, handle or line let go on a design plot hands the keyboard back to its grid's row.
void FocusGridRow(Grid grid, int16_t row);

// ---- start-up ------------------------------------------------------------------------------
// The whole page from the workspace files (or the defaults), one complete set to the engine,
// then grids, option controls, panels and plots.
void LoadWorkspace();
// A stored correction's settings onto the page and to the engine (LoadEdit, after its checks):
// mode, window, smoothing, target and post target (files chosen by name), boost, type (the
// channel may refuse it), corrections with automatic bands off, FIR, IIR within the channel.
void ApplyStoredCorrection(const AeqFile::Settings& settings);
void FillOptionControls();
// The engine's results into the plots, the proposed ranges and bands, the FIR and IIR results.
void gAeq_DataAvailable();
// The deferred update has drawn a delivery (plots, IIR list): the window shows the page again.
void ResultsDrawn();

// ---- the panels' shared places ----------------------------------------------------------------
// Places a grid's window item at top (twips) at its own size; its height.
double PlaceGrid(Grid grid, WizItem item, double top);
// Registers AEQ-page panel index with its open height (its open flag kept) and re-stacks.
void RegisterPanel(int index, double openHeight, const QString& caption);

// ---- for the window shell ---------------------------------------------------------------------
// Index of a page grid's last row, -1 when it is empty.
int GridLastRow(WizItem grid);

// Number texts of the rows: written with the locale's separator, read with either.
QString NumberText(double value);
double TextNumber(const QString& text, bool* ok = nullptr);
// x rounded to n decimals, halves to the even digit.
double Round(double x, int n);

void Reset();

} // namespace DesignPage
