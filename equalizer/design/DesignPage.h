// The correction design page (AEQ page) of the main window, as the window shell reaches it:
// the workspace restore at start-up, the correction type and its refusal rules, the channel
// limits, the target panel's layout, the target-file menus and the geometry pictures.
//
// Placeholder until the design page is built: the correction type is held here and checked
// against the channel; the page's panels, grids and engine settings do not exist yet.
#pragma once

#include "equalizer/app/WizGeometry.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace DesignPage {

// AeqMainSettings.CorrectionType: 0 "FIR", 1 "IIR", 2 "FIR+IIR"; and AeqMainSettings.Mode.
inline int16_t CorrectionType = 2;
inline int16_t AeqMode = 0;

// The engine's settings objects the page edits and hands over, one per processing stage, and
// the page's own values stored with them in the workspace.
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
inline int16_t ResetUnusedFilters = 0;      // "Reset unused filters" of the IIR panel
inline bool ShowMagnBands = false, ShowPhaseBands = false;
// The correction range boxes: magnitude from and to (0, 1), phase from and to (2, 3), in Hz.
inline std::array<QString, 4> TextFreqMinMax{"300", "8000", "300", "8000"};
// Set while the page fills its own controls: their change handlers and key filters stand aside.
inline bool FillingControls = false;
inline int16_t ProjectTag = 0;
// The engine's last correction: FIR taps (1.0 = unity) and the IIR bands (Hz, gain and Q codes).
inline std::vector<double> AeqFirTaps;
inline std::vector<int32_t> AeqIirFrequencies, AeqIirGains, AeqIirQs;

// Start-up restore: captions of the channel, no AEQ strip highlighted, the stored plot view
// (three plots when no workspace was read).
void LoadWorkspace();
// Chooses correction type index after the channel's allowance; a refusal is told to the user.
void LabelSelCorr_Click(int index);
void SetLimitFIRTap();
void SetLimitNrIIR();
void ShowGeometryImages(int index);
// Re-stacks the target panel and arranges the panels again.
void LayoutTargetPanel();
void SetFileTarget(int index);
void SetFileTargetPost(int index);
// Shows the correction ranges and band cursors again on design plot k.
void ShowCorrectionMarks(int k);
// Index of a page grid's last row, -1 when it is empty.
int GridLastRow(WizItem grid);

void Reset();

} // namespace DesignPage
