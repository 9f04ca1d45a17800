// The smoothing panel of the design page: the magnitude and phase smoothing tables, with the
// response's window settings (edited in the cut window's panel, IrCutPanel) and the AEQ mode,
// which chooses the window's manual pair and shows the loudspeaker geometry. Every edit goes into
// its row table and settings, which are handed to the engine at once.
#pragma once

#include "equalizer/design/DesignColors.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace AeqFile {
struct Settings;
}
namespace DesignPage::Panels {
struct WorkspaceFiles;
}

namespace DesignPage::SmoothingPanel {

// ---- state ---------------------------------------------------------------------------------
inline int16_t AeqMode = 0;          // mirror of MainSettings.Mode
inline IrWindowSettings IrWindow;
inline SmoothSettings MagnSmoothing, PhaseSmoothing;
// The arrays last handed to the smoothing objects: start, stop (Hz) and width (octaves).
inline std::vector<double> SmoothMagnStarts{0}, SmoothMagnStops{24000}, SmoothMagnWidths{0};
inline std::vector<double> SmoothPhaseStarts{0}, SmoothPhaseStops{24000}, SmoothPhaseWidths{0};

// What the window shows of the panel and of the mode.
struct Face {
    QString modeCaption;
    bool geometryShown = false;
    int geometryType = 0;
    std::array<uint32_t, 3> geometryColors{ColorOn, ColorUnavailable, ColorUnavailable};
    double smoothPhaseCaptionTop = 0;   // the place the layout found for the phase caption (twips)
};
inline Face PanelFace;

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

// ---- the page's start-up and stored corrections ------------------------------------------------
// The smoothing settings from SmoothMagn.tmp and SmoothPhase.tmp (else one segment 0 to 24000 Hz
// without smoothing), the window settings from IrCutParam.tmp (else their defaults).
void LoadSettings(Panels::WorkspaceFiles& files);
// The smoothing grids with their saved rows, or their default row.
void SetUpGrids();
// The mode's caption and the options it shows.
void FillModeControls();
// A stored correction's mode, window and smoothing; the smoothing to the engine.
void ApplyStored(const AeqFile::Settings& settings);
// The smoothing grids from the tables a stored correction left.
void RefillGrids();

void Reset();

} // namespace DesignPage::SmoothingPanel
