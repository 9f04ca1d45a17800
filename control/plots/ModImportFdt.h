// The transfer-function import: a measured transfer function (frequency, magnitude, phase
// columns of a text file) brought onto the response grid with a fractional-octave smoothing
// and stored per device slot and channel, where the channel plot can add it to the channel's
// response; and the FIR response of a channel with the phase helpers. Connecting, the slot
// defaults and the session and project files read, clear and store the curves. A curve that
// holds nothing takes no storage: it is empty and reads as zeros.
//
// An import is built in temporaries and takes effect only when the whole of it succeeded: a
// refused file leaves the previous import in use.
#pragma once

#include "amp/DeviceLink.h"
#include "platform/ViewSlot.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ModImportFdt {

constexpr int DeviceSlots = DeviceLink::Slots;
constexpr int Channels = 16;
constexpr int CurvePoints = 8193;      // response grid indexes 0..8192

struct ImportedResponseRecord {
    std::array<int16_t, Channels> Loaded{};       // 1 when a transfer function is loaded
    std::array<int16_t, Channels> Shown{};        // 1 while the channel plot adds it to the channel
    std::array<QString, Channels> FileName;
};

// Empty, or CurvePoints values.
using ImportedCurve = std::vector<float>;
using DeviceCurves = std::array<ImportedCurve, Channels>;

inline std::array<ImportedResponseRecord, DeviceSlots> ImportedResponses{};
inline std::array<DeviceCurves, DeviceSlots> ImportedMagnitude{};
inline std::array<DeviceCurves, DeviceSlots> ImportedPhase{};   // radians
// A device list (project or session) restores the slot's imported responses and their curves.
void TakeImported(int16_t slot, ImportedResponseRecord&& record, DeviceCurves&& magnitude, DeviceCurves&& phase);

// The frequency axis of the transfer-function import: bin k of a 65536-point transform at
// 48 kHz, filled by the main window's load.
inline std::vector<double> FftFrequencies;   // 32770 values

// An imported response as the channel total lays it over a channel.
struct ExternalIrView {
    int16_t Shown = 0;                 // 1 while the overlay is switched on
    const float* Magnitude = nullptr;  // dB, CurvePoints points; nullptr reads as flat
    const float* Phase = nullptr;      // radians
};
ExternalIrView ExternalIr(int16_t device, int16_t channel);

// Flags and names cleared and the curves given back (all zeros again).
void ClearDevice(int16_t slot);

// ----- import -----

constexpr int ImportBins = 32770;          // 65536-point grid at 48 kHz, 0 .. 24000.7 Hz
// More rows than any measurement on that grid needs are refused as a wrong file.
constexpr int MaxRows = 262144;

inline bool ImportDone = false;            // a file was imported since the window opened
inline int16_t SmoothingCode = 0;          // index into OptionLists::SmoothingFractions, kept for the run
inline QString ImportFileTitle;
inline bool ColumnsLoaded = false;

struct ImportColumns {
    std::vector<double> Frequency, Magnitude, Phase, Fourth;
};
// What the import window shows and the confirm stores: the smoothed curve on the import grid
// (dB, degrees wrapped) and every fourth point of it on the response grid (dB, radians).
struct SmoothedImport {
    std::vector<double> MagnitudeDb, PhaseDeg;       // ImportBins
    std::vector<double> ResultMagnitudeDb, ResultPhase;   // CurvePoints
};
inline ImportColumns Columns;
inline SmoothedImport Smoothed;
// The channel's stored curve as the import window shows it: dB, degrees within -179..179.
inline std::vector<float> ViewMagnitude, ViewPhase;
// Which curve the import window's graphs show.
enum class GraphContent { Stored, Smoothed };
inline GraphContent Graph = GraphContent::Stored;

// The import window (FrmImportFdt): redraw its graphs, caption, smoothing selector.
class ImportView {
public:
    virtual ~ImportView() = default;
    virtual void ShowGraphs() {}
    virtual void SetCaption(const QString& caption) { (void)caption; }
    virtual void ShowSmoothingSelector() {}
};
inline ViewSlot<ImportView> ImportWindow{"FrmImportFdt"};

// The file dialog, the checks and the read; true when a file was read and processed (it is
// then shown in the import window, ready to confirm).
bool LoadExternalIr();
// The chain run again on the loaded columns with another fraction; false (the previous result
// kept) when nothing is loaded or the chain fails.
bool SmoothExternalIr(double fraction);
// The import window's load: nothing imported and no columns read yet.
void ImportWindowOpened();
// The smoothing chosen in the import window (code 0..5, kept for the run); the loaded columns
// smoothed again with it.
bool ChooseSmoothing(int16_t code);
// The stored curve of a channel prepared for the import window and shown.
void ShowExternalIr(int16_t device, int16_t channel);
// The last result stored into the channel, its plot redrawn.
void ShowExternalIrOnChannel(int16_t device, int16_t channel);

// The columns of a transfer-function text: two header lines, then TAB-separated rows; lines
// end in CR, CR LF or LF. Nothing when the text has fewer than three lines or too many rows.
std::optional<ImportColumns> ReadTransferText(const QByteArray& bytes);
// Interpolation onto the import grid, smoothing, dB and wrapped degrees, decimation onto the
// response grid. Nothing when the chain fails.
std::optional<SmoothedImport> RunChain(const ImportColumns& columns, double fraction);

// The import window's graphs: 20 Hz .. 20 kHz over three decades; magnitude +40 .. -80 dB,
// phase +180 .. -180 degrees. The lowest grid line is raised to stay visible, the last
// frequency line lies at 19880 Hz for the same reason.
constexpr std::array<double, 28> ImportGridFrequencies = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                                          300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                                          4000, 5000, 6000, 7000, 8000, 9000, 10000, 19880};
struct ImportGraphAxis {
    double top, bottom;                 // values at the top and bottom edge
    std::array<double, 13> gridValues;  // horizontal grid lines, top first
    std::array<const char*, 7> labels;  // every second line, top first
};
const ImportGraphAxis& ImportAxis(int kind);   // 0 magnitude, 1 phase

// ----- FIR response and phase helpers -----

// The magnitude (dB) and unwrapped phase (radians, path and peak delay taken off) of a
// channel's FIR from the 512 taps of the device's state record, into the channel's FIR curves.
// Both curves change together or not at all.
void ComputeChannelFirResponse(int16_t device, int16_t channel);
// Tap word (unsigned 24-bit) to its value: 2^21 is 1.0, words above 0x7FFFFF are negative.
double TapValue(int32_t word);
void UnwrapPhaseArray(std::span<float> phase);
void WrapPhaseArray(std::span<float> phase);
double FloorValue(double x);

// Every device cleared and the frequency axis emptied.
void Reset();

} // namespace ModImportFdt
