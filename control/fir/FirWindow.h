// The logic of the two FIR windows (inputs: "FormExternalFIRPhase", outputs:
// "FormExternalFIRPhaseOut"): the window state, the opening from the channel's stored FIR, the
// response of a FIR (magnitude, the four phase views, group delay), the import of a coefficient
// file, the preparation of new taps (quantised, analysed), the Store button's blink and the close
// question, the store into the channel and its linked channels, and the output window's
// crossover FIR design panel. The windows are thin over it: they call these procedures from their
// handlers and show the state; the logic reaches them through their view for what happens in the
// middle of a procedure (the store's progress, the XOVER-FIR question, closing).
//
// Each window works on the channel it was opened for (device and channel given at Open), from the
// images and the state record as they are then.
#pragma once

#include "control/fir/ModWizardFIR.h"
#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace FirWindow {

enum class Side : int { Input = 0, Output = 1 };

constexpr int GridPoints = 8193;
constexpr int MaxFirTaps = ModWizardFIR::MaxFirTaps;
constexpr int TapBytesSize = 3 * MaxFirTaps;

// The graph's views and phase settings.
enum GraphView : int16_t { Magnitude = 0, Phase = 1, GroupDelay = 2 };
constexpr std::array<int, 3> ZoomYSpan = {600, 6000, 60000};
constexpr std::array<int, 3> ZoomYHalf = {300, 3000, 30000};
constexpr std::array<int, 3> ZoomYOffset = {200, 2000, 20000};

// FIR types of the output's crossover design (and the type byte the store writes).
enum FirType : int16_t { LowPass = 0, HighPass = 1, BandPass = 2, Bypass = 3, Imported = 4 };

// The design panel of the output window.
struct DesignPanel {
    int16_t FirType = Imported;
    int16_t TapsIndex = 8;        // taps = 256 + 32 x index
    int16_t LowFreq = 1000;       // Hz: high-pass cut-off, band-pass lower edge (field 0)
    int16_t HighFreq = 3000;      // Hz: low-pass cut-off, band-pass upper edge (field 1)
    int16_t WinTypeIndex = 1;
    int16_t AttIndex = 59;        // attenuation 21 + index dB
    bool AttEnabled = true;
    std::array<QString, 2> FreqText;        // the two frequency fields as typed
    std::array<bool, 2> FreqShown{};
    bool ListsShown = false;
};

struct FirWindowState {
    Side side = Side::Input;
    int16_t device = 0;
    int16_t channel = 0;          // ChannelIndex 0..15

    QString Caption;
    int16_t GraphView = Magnitude;
    int16_t PhaseUnwrapped = 0;
    int16_t PhaseLatencyRemoved = 0;
    int16_t ScaleXMode = 1;
    int16_t ZoomYIndex = 2;

    std::vector<double> MagnitudeDb;      // dB on the response grid
    std::vector<double> PhaseRad;
    std::vector<double> GroupDelayMs;
    std::vector<double> PhaseWrappedDeg, PhaseWrappedAlignedDeg, PhaseUnwrappedDeg, PhaseUnwrappedAlignedDeg;

    std::vector<double> AnalysisResponse;
    std::vector<double> QuantisedTaps;
    std::array<uint8_t, TapBytesSize> TapBytes{};
    int32_t PeakTapIndex = 0;
    int32_t FirModeBit = 0;

    QString ImportedFirName;
    ModWizardFIR::FileKind FirFileType = ModWizardFIR::FileKind::None;
    bool FirNotStored = false;
    bool StoreBlinkOn = false;
    bool StoreLit = false;        // the Store button shows its lit picture
    bool StoreShown = false;
    bool ViewChoiceShown = true;

    DesignPanel design;
};

// Per window kind; a window object reuses its state (each opening runs Open again).
extern std::array<FirWindowState, 2> Windows;
inline FirWindowState& Of(Side side) { return Windows[size_t(side)]; }

// What the logic asks of a window in the middle of a procedure.
class View {
public:
    virtual ~View() = default;
    // The store's progress bar.
    virtual void ShowProgress(bool visible, int value, int maximum) {}
    // Shows the XOVER-FIR warning (FrmWarningExt) modally; it leaves its answer in
    // ModCommon::WarningAnswer, which the caller has preset to 7.
    virtual void ShowXoverFirWarning() {}
    // The store succeeded: the window closes itself.
    virtual void CloseWindow() {}
};
inline ViewSlot<View> InputWindow{"FormExternalFIRPhase"};
inline ViewSlot<View> OutputWindow{"FormExternalFIRPhaseOut"};
ViewSlot<View>& WindowOf(Side side);

// ---- Opening, response, phase views ------------------------------------------------------

// The window's load for (device, channel): controls to their opening values, the channel's
// stored FIR and its response, and (outputs) the design panel from the output's settings.
void Open(Side side, int16_t device, int16_t channel);

// Magnitude, phase (the second computation where the FIR lies 30 dB down), the four phase views
// and the group delay of taps; lastTap is the library's last-tap argument.
void ComputeWindowResponse(FirWindowState& s, std::vector<double> taps, int lastTap, int32_t peak, int32_t modeBit);
// The four phase views from a phase in radians and the latency in 96 kHz samples.
void ComputePhaseCurves(FirWindowState& s, std::span<const double> phase, double latency);
// The phase array the settings select (degrees).
const std::vector<double>& ShownPhase(const FirWindowState& s);

// ---- Files, preparation, blink, close ----------------------------------------------------

// Chooses and reads a coefficient file into the shared buffer; false (with its message, or
// silently when cancelled) when nothing was taken.
bool LoadFirFile(FirWindowState& s);
// The Load button (output window: the import button): file, name, caption, preparation.
bool ImportFile(FirWindowState& s);
// Quantises, analyses and computes the response of the shared buffer's taps; shows the Store
// button. False when the taps cannot be analysed (nothing shown changes).
bool Prepare(FirWindowState& s);
// One tick of the Store button's blink timer.
void TimerTick(FirWindowState& s);
// May the window close? Asks when a FIR is pending.
bool QueryClose(FirWindowState& s);

// ---- Store -----------------------------------------------------------------------------

enum class StoreResult { Refused, Declined, Failed, LinkedFailed, Stored };
// The Store button. Stored: the window closes (through its view). Failed: "FIR not updated",
// the window keeps its FIR. LinkedFailed: the channel is stored but a linked copy failed
// ("FIR not updated"); the FIR stays pending so that a second store completes the copies.
StoreResult Store(FirWindowState& s);

// ---- Output window: crossover design ------------------------------------------------------

// Fields, lists and pictures by the design type.
void InitFirParam(FirWindowState& s);
// A type button 0, 1, 2 (designs at once) or 4 (imports a file).
void SelectType(FirWindowState& s, int index);
// A list choice (designs at once).
void ChooseTaps(FirWindowState& s, int index);
void ChooseAttenuation(FirWindowState& s, int index);
void ChooseWindow(FirWindowState& s, int index);
// Enter in frequency field 0 (L-Freq) or 1 (H-Freq), its text in design.FreqText.
void FrequencyEnter(FirWindowState& s, int index);

// The attenuation index a design window fixes, or -1 for the three adjustable ones.
int FixedAttenuationIndex(int window);

void Reset();

} // namespace FirWindow
