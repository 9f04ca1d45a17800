// The correction bands of the design page's correction panel, magnitude and phase: the
// correction settings with their frequency range (typed, dragged on a plot or proposed by the
// engine), the result toggles, and the bands (the user's, or the engine's proposals while the
// automatic bands are on). Every edit goes into its row table and settings, which are handed to
// the engine at once.
#pragma once

#include "equalizer/design/BoxText.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class AeqEngine;
namespace DesignPage::Panels {
struct WorkspaceFiles;
}

namespace DesignPage::CorrectionBands {

// ---- state ---------------------------------------------------------------------------------
inline CorrectionSettings MagnCorrection, PhaseCorrection;
inline std::array<CorrectionBandSettings, 10> MagnBands, PhaseBands;
// The correction result traces shown on the design plots (0 magnitude, 1 phase).
inline bool ShowMagnBands = false, ShowPhaseBands = false;
// The correction range boxes: magnitude low and high (0, 1), phase low and high (2, 3), in Hz.
inline std::array<BoxText, 4> TextFreqMinMax{"300", "8000", "300", "8000"};
// The engine's proposed bands of each kind: frequency (Hz), amount (fraction), width (octaves).
struct ProposedBands {
    std::vector<double> frequency, amount, bandwidth;
};
inline ProposedBands ProposedBandsMagn, ProposedBandsPhase;

// What the window shows of the panel's buttons.
struct Face {
    std::array<bool, 2> showPressed{};         // UCLabelShow
    std::array<bool, 2> autoRangePressed{true, true};
    std::array<bool, 2> autoBandsPressed{};    // the AUTO buttons of the band grids
};
inline Face PanelFace;

// ---- correction range and show toggles ------------------------------------------------------
void UCLabelShow_Click(int kind);
void ShowCorrectionTraces(int kind);
void UCLabelAutoFreq_Click(int kind);
void ShowCorrRangeLines(int kind);
void UCPlot1_SendCorrVal(int kind, int plot, double low, double high);
void TextFreqMinMax_Enter(int box, const QString& text);
// Shows the correction ranges and band cursors again on design plot k.
void ShowCorrectionMarks(int k);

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

// ---- the page's start-up, stored corrections and results -----------------------------------------
// The result traces hidden; the corrections and their bands from MagnCorr.tmp and PhaseCorr.tmp,
// or the defaults (on, automatic range 300 to 8000 Hz, bands at 1000 Hz, 100 %, 1/3 octave).
void LoadSettings(Panels::WorkspaceFiles& files);
// The band grids with their saved rows, or their default row; the AUTO buttons.
void SetUpGrids();
// The range boxes (the manual range, also while the automatic one is on) and AUTO buttons.
void FillRangeControls();
// A stored correction's corrections, automatic bands off; to the engine.
void ApplyStored();
// The band grids from the tables a stored correction left, AUTO off.
void RefillGrids();
// The engine's automatic ranges and proposed bands of a delivery, where they are switched on.
void TakeResults(const AeqEngine& engine);

void Reset();

} // namespace DesignPage::CorrectionBands
