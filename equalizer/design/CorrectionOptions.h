// The correction type and the FIR and IIR options of the design page's correction panel: the
// type (FIR, IIR, both; the channel may refuse one), the magnitude and phase correction
// switches, the maximum boost, the FIR taps, latency, phase and latency goals, the IIR filter
// count and "Reset unused filters"; the engine's last FIR taps and IIR bands; and the layout of
// the whole correction panel, whose frames follow the type and the switches.
#pragma once

#include "equalizer/design/BoxText.h"
#include "equalizer/design/DesignColors.h"
#include "platform/aeq/AeqSettings.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class AeqEngine;
namespace AeqFile {
struct Settings;
}
namespace DesignPage::Panels {
struct WorkspaceFiles;
}

namespace DesignPage::CorrectionOptions {

// ---- state ---------------------------------------------------------------------------------
inline int16_t CorrectionType = 0;   // mirror of MainSettings.CorrectionType (0 FIR, 1 IIR, 2 both)
inline FirSettings Fir;
inline IirSettings Iir;
inline int16_t ResetUnusedFilters = 0;      // "Reset unused filters" of the IIR panel, 0 or 1
inline double MaxLatency = 9.7;          // ms, for the current tap count
// The engine's last correction: FIR taps (1.0 = unity) and the IIR bands (Hz, gain and Q codes).
inline std::vector<double> AeqFirTaps;
inline std::vector<int32_t> AeqIirFrequencies, AeqIirGains, AeqIirQs;

// What the window shows of the panel.
struct OptionFace {
    bool checked = false;
    bool enabled = true;
    uint32_t color = ColorOff;
    bool operator==(const OptionFace&) const = default;
};
enum Option : int { MagnCorr, PhaseCorr, MinPhase, LinearPhase, AutoLatency, MinLatency, MinError, IirReset,
                    OptionCount };
struct Face {
    int selectedType = 0;                      // the highlighted LabelSelCorr shape
    std::array<OptionFace, OptionCount> options{};
    BoxText textBoost = QStringLiteral("20");
    int boostSpinner = 20;
    BoxText textTaps = QStringLiteral("512"), textLatency = QStringLiteral("5");
    BoxText textIirCount = QStringLiteral("10");
    int iirSpinner = 10;
    // the frames of the correction panel shown (magnitude, phase, FIR options, IIR options)
    bool frameMagn = true, framePhase = true, frameFir = true, frameIir = false;
    bool iirResetShown = true;
    double firTop = 0;   // the place the layout found for the FIR frame (twips)
};
inline Face PanelFace;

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

// ---- IIR options ----------------------------------------------------------------------------
void SetLimitNrIIR();
void TextnFilterIIR_Enter(const QString& text);
void UCUpDownnFilterIIR_UpDownClick(int value);
void ImgOptionIIR_Click();
void ShowIirResetOption();

// ---- the correction panel -------------------------------------------------------------------
void LayoutCorrectionPanel();

// ---- the page's start-up, stored corrections and results -----------------------------------------
// The FIR settings from AeqFir.tmp (upper frequency 18000 Hz always), the IIR settings from
// AeqIir.tmp (else their defaults).
void LoadSettings(Panels::WorkspaceFiles& files);
// The engine's last taps and IIR bands back to one empty element each.
void ClearResults();
// The boost, type, switches, FIR and IIR controls from the settings (an IIR-only type turns the
// phase correction off, and the engine is told).
void FillOptionControls();
// A stored correction's boost (the engine gets the boost shown) and type (the channel may
// refuse it).
void ApplyStoredType(const AeqFile::Settings& settings);
// A stored correction's FIR and IIR settings (the IIR count within the channel); to the engine.
void ApplyStoredFilters();
// The engine's FIR taps of a delivery.
void TakeResults(const AeqEngine& engine);
// The automatic latency the engine found for a delivery, shown in the latency box.
void ShowLatencyFound(const QString& text);
// The IIR bands of the last delivery into the list, and the arrays sent and stored with it.
void ShowIirResults();

void Reset();

} // namespace DesignPage::CorrectionOptions
