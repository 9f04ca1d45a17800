// The correction design page (AEQ page) of the main window: the target curve, EQ-target and
// post-EQ points, target files, smoothing, AEQ mode, correction type, FIR and IIR options,
// correction range and bands. Every accepted edit is stored in the page's row table and in the
// page's settings object of its stage and handed to the engine at once (DesignEngine); the page
// computes nothing. The three design plots are logic objects here (the window hosts them) and
// their marker events come back to the handlers below.
//
// The page's controls are described by Face: the texts, switch states and colours the window
// shows. Handlers change Face; the window (View) shows it again after every handler.
#pragma once

#include "equalizer/app/WizGeometry.h"
#include "equalizer/plot/PlotEvents.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/ViewSlot.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace AeqFile {
struct Settings;
}

class CalcPlotControl;
class GridTabModel;

namespace DesignPage {

// ---- the page set of settings objects (live for the run; every edit goes through them) ----
inline int16_t CorrectionType = 0;   // mirror of MainSettings.CorrectionType (0 FIR, 1 IIR, 2 both)
inline int16_t AeqMode = 0;          // mirror of MainSettings.Mode
inline AeqMainSettings MainSettings;
inline IrWindowSettings IrWindow;
inline FirSettings Fir;
inline IirSettings Iir;
inline TargetSettings Target;
inline PostTargetSettings PostTarget;
inline std::array<PeqPointSettings, 10> TargetPeqPoints;
inline std::array<PeqPointSettings, 10> PostTargetPeqPoints;
inline CorrectionSettings MagnCorrection, PhaseCorrection;
inline std::array<CorrectionBandSettings, 10> MagnBands, PhaseBands;
inline SmoothSettings MagnSmoothing, PhaseSmoothing;
// The arrays last handed to the smoothing objects: start, stop (Hz) and width (octaves).
inline std::vector<double> SmoothMagnStarts{0}, SmoothMagnStops{24000}, SmoothMagnWidths{0};
inline std::vector<double> SmoothPhaseStarts{0}, SmoothPhaseStops{24000}, SmoothPhaseWidths{0};
inline int16_t ResetUnusedFilters = 0;      // "Reset unused filters" of the IIR panel, 0 or 1
// The correction result traces shown on the design plots (0 magnitude, 1 phase).
inline bool ShowMagnBands = false, ShowPhaseBands = false;
// The correction range boxes: magnitude low and high (0, 1), phase low and high (2, 3), in Hz.
inline std::array<QString, 4> TextFreqMinMax{"300", "8000", "300", "8000"};
inline bool FillingControls = false;
inline int16_t ProjectTag = 0;
// The engine's last correction: FIR taps (1.0 = unity) and the IIR bands (Hz, gain and Q codes).
inline std::vector<double> AeqFirTaps;
inline std::vector<int32_t> AeqIirFrequencies, AeqIirGains, AeqIirQs;
// The engine's proposed bands of each kind: frequency (Hz), amount (fraction), width (octaves).
struct ProposedBands {
    std::vector<double> frequency, amount, bandwidth;
};
inline ProposedBands ProposedBandsMagn, ProposedBandsPhase;

// ---- page variables ------------------------------------------------------------------------
inline bool SpinnerSyncFlag = false;     // the page moves a spinner itself: its handler stands aside
// (the held marks of the plots' markers are the plots': CalcPlotShared)
inline int16_t CurrentPeqPoint = 0, CurrentPostPeqPoint = 0;
inline double MaxLatency = 9.7;          // ms, for the current tap count
inline int16_t SaveDialogMode = 0;       // 0 the target, 1 the post-EQ points
// Frequencies of the ten PEQ points of a new target.
constexpr std::array<double, 10> DefaultPeqFrequencies{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// ---- what the window shows -----------------------------------------------------------------
constexpr uint32_t ColorOn = 0x1CA0FA, ColorOff = 0xA0A0A0, ColorUnavailable = 0x808080;
struct OptionFace {
    bool checked = false;
    bool enabled = true;
    uint32_t color = ColorOff;
    bool operator==(const OptionFace&) const = default;
};
enum Option : int { MagnCorr, PhaseCorr, MinPhase, LinearPhase, AutoLatency, MinLatency, MinError, IirReset,
                    OptionCount };
struct Face {
    QString fileCaption, postFileCaption;
    QString textTargetLevel = QStringLiteral("0");
    int levelSpinner = 100;
    QString modeCaption;
    bool geometryShown = false;
    int geometryType = 0;
    std::array<uint32_t, 3> geometryColors{ColorOn, ColorUnavailable, ColorUnavailable};
    int selectedType = 0;                      // the highlighted LabelSelCorr shape
    std::array<OptionFace, OptionCount> options{};
    QString textBoost = QStringLiteral("20");
    int boostSpinner = 20;
    QString textTaps = QStringLiteral("512"), textLatency = QStringLiteral("5");
    std::array<bool, 2> showPressed{};         // UCLabelShow
    std::array<bool, 2> autoRangePressed{true, true};
    QString textIirCount = QStringLiteral("10");
    int iirSpinner = 10;
    std::array<bool, 2> autoBandsPressed{};    // the AUTO buttons of the band grids
    // the frames of the correction panel shown (magnitude, phase, FIR options, IIR options)
    bool frameMagn = true, framePhase = true, frameFir = true, frameIir = false;
    bool iirResetShown = true;
    // places the layout found for the controls that are no window items (twips)
    double firTop = 0, saveTargetTop = 0, savePostTop = 0, smoothPhaseCaptionTop = 0;
};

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
inline Face PageFace;

// ---- grids and plots -----------------------------------------------------------------------
enum class Grid : int { TargetSeg, EQTarget, EQpostTarget, SmoothMagn, SmoothPhase, AEQMagn, AEQPhase, IIRAeq, Count };
constexpr int GridCount = int(Grid::Count);
// The page's window: it shows the grids' models and the plots' logic it owns, and PageFace.
class View {
public:
    virtual ~View() = default;
    // The window's grid model and plot logic (nullptr: the page keeps its own).
    virtual GridTabModel* GridModel(Grid) { return nullptr; }
    virtual CalcPlotControl* PlotLogic(int) { return nullptr; }
    // Shows PageFace, the grids and the places the layout found.
    virtual void ShowFace() {}
};
inline ViewSlot<View> Window{"FrmDesignPage"};

// The grid's model: the window's when it shows the page, else the page's own.
GridTabModel& PageGrid(Grid grid);
// Design plot k (0..2): the window's plot's logic when it shows the page, else the page's own.
CalcPlotControl& Plot(int k);
bool PlotsMade();
// What a design plot raised (the page's handler of every plot event).
void OnPlotEvent(int plotIdx, const PlotEventArgs& args);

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

// ---- target segments and level ------------------------------------------------------------
void SendTargetPoint();
void GridTargetSeg_CurveChanged(int16_t row, const QString& t1, const QString& t2, const QString& t3);
void UCPlot1_CursorSegChanged(int plot, int16_t row, const QString& s, const QString& e, const QString& k);
void UCPlot1_SendFocusToGridSeg(int plot, int16_t row);
void GridTargetSeg_SendItemSelect(int16_t row);
void GridTargetSeg_LostFocus();
void GridTargetSeg_SendAddRow();
void GridTargetSeg_SendRemoveRow();
void ShowSegCursors(int16_t row);
void HideSegCursors();
int16_t SelectedSegRow();
void UCUpDownTargetLevel_UpDownClick(int value);
void LoadTargetLevel();
// Enter in the level box with its text.
void TextTargetLevel_Enter(const QString& text);
void MarkTargetChanged();
void LayoutTargetPanel();

// ---- EQ-target and post-EQ points (post: the post-EQ twin) --------------------------------
void SendTargetPeq(int plot, int16_t point);
void SendPostPeq(int plot, int16_t point);
void LoadPEQRemove();
void LoadPEQPostRemove();
int16_t SelectedEQTargetRow();
int16_t SelectedEQpostRow();
void PointCurveChanged(bool post, int16_t row, const QString& f, const QString& g, const QString& q);
void PointItemSelect(bool post, int16_t row);
void PointLostFocus(bool post);
void PointAddRow(bool post);
void PointRemoveRow(bool post);
void PointMarkerDragged(bool post, int plot, int16_t point, double frequency, double gain);
void PointMarkerPressed(bool post, int plot, int16_t point);
void PointMarkerReleased(bool post, int16_t point);
void LayoutPostEqPanel();

// ---- target files --------------------------------------------------------------------------
void SetFileTarget(int index);
void SetFileTargetPost(int index);
// Fills the target (post: post-EQ) file menu with the list, the chosen entry checked.
void FillFileMenu(bool post);
// The save buttons, mode 0 (target) or 1 (post-EQ points): the name asked with the save dialog
// (which asks before replacing a file); the name must be one plain component of the list's own
// folder. The saved file becomes the chosen entry, without the change mark.
void SaveCurve(int mode);

// ---- smoothing (phase: the phase twin) -----------------------------------------------------
void SendSmoothMagn();
void SendSmoothPhase();
void SmoothCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3);
void SmoothItemSelect(bool phase, int16_t row);
void SmoothAddRow(bool phase);
void SmoothRemoveRow(bool phase);
void SmoothLostFocus(bool phase);
void SmoothLineMoved(bool phase, double start, double stop);
void LayoutSmoothPanel();

// ---- AEQ mode and geometry ------------------------------------------------------------------
// The mode menu (the window's generic menu, owner code 14): two items, the current one checked.
void FillModeMenu();
// A click on the generic menu: applies a mode when the mode combo opened it.
void GenericMenuItem_Click(int index);
void AEQModeItemSelected(int index);
void ShowModeOptions();
void ShowGeometryImages(int index);

// ---- correction type, switches, FIR ---------------------------------------------------------
void LabelSelCorr_Click(int index);
void ToggleCorrection(int kind);
void ShowFirOptions();
void SetMaxBoost(int value);
void UCUpDownBoost_UpDownClick(int value);
void TextBoost_Enter(const QString& text);
void SetLimitFIRTap();
void TextTaps_Enter(const QString& text);
void TextLatency_Enter(const QString& text);
void LabelAutoLatency_Click();
void ToggleMinimumPhase();
void ToggleLinearPhase();
void ToggleMinimizeLatency();
void ToggleMinimizeError();

// ---- correction range and show toggles ------------------------------------------------------
void UCLabelShow_Click(int kind);
void ShowCorrectionTraces(int kind);
void UCLabelAutoFreq_Click(int kind);
void ShowCorrRangeLines(int kind);
void UCPlot1_SendCorrVal(int kind, int plot, double low, double high);
void TextFreqMinMax_Enter(int box, const QString& text);

// ---- IIR options ----------------------------------------------------------------------------
void SetLimitNrIIR();
void TextnFilterIIR_Enter(const QString& text);
void UCUpDownnFilterIIR_UpDownClick(int value);
void ImgOptionIIR_Click();
void ShowIirResetOption();

// ---- correction bands (phase: the phase twin) ------------------------------------------------
void BandCurveChanged(bool phase, int16_t row, const QString& t1, const QString& t2, const QString& t3);
void BandAddRow(bool phase);
void BandRemoveRow(bool phase);
void BandAutoCorr(bool phase);
void BandItemSelect(bool phase, int16_t row);
void BandLostFocus(bool phase);
void BandCursorSelected(bool phase, int16_t row);
void BandCursorMoved(bool phase, int16_t row, double frequency, double percent);
// The engine's proposals (n + 1 bands, at most ten taken) into the proposal table and grid.
void TakeProposals(bool phase, const CorrectionSettings& result);
void FillGridAEQ(bool phase);
void ReloadGridAEQ(bool phase);
void LayoutCorrectionPanel();
// Places a grid's window item at top (twips) at its own size; its height.
double PlaceGrid(Grid grid, WizItem item, double top);
// Registers AEQ-page panel index with its open height (its open flag kept) and re-stacks.
void RegisterPanel(int index, double openHeight, const QString& caption);

// ---- for the window shell ---------------------------------------------------------------------
// Shows the correction ranges and band cursors again on design plot k.
void ShowCorrectionMarks(int k);
// Index of a page grid's last row, -1 when it is empty.
int GridLastRow(WizItem grid);

// Number texts of the rows: written with the locale's separator, read with either.
QString NumberText(double value);
double TextNumber(const QString& text, bool* ok = nullptr);
// x rounded to n decimals, halves to the even digit.
double Round(double x, int n);

void Reset();

} // namespace DesignPage
