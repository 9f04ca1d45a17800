// The axis state of a calculation plot, without widgets: the shared range tables (one record
// per plot index), the lin/log choice per plot type, the tool-bar shifts, the frequency
// mapping, the guarded logarithms, the zoom histories with undo and redo, and the range
// read-out of the tool bar's two boxes. The plot family's range tables are handed in, so the
// measurement, listen and verify plots reuse this with tables of their own.
#pragma once

#include "platform/plot/ZoomHistory.h"

#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// One record of a range table: shown X range, automatic and shown Y range.
struct PlotAxisRanges {
    double XMin = 0, XMax = 0, YAutoMin = 0, YAutoMax = 0, YMin = 0, YMax = 0, Unused = 0;
};
using PlotRangeTable = std::array<PlotAxisRanges, 3>;

// The range tables of one plot family (time, magnitude, unwrapped phase, group delay).
struct PlotRangeTables {
    PlotRangeTable* time = nullptr;
    PlotRangeTable* magnitude = nullptr;
    PlotRangeTable* unwrapped = nullptr;
    PlotRangeTable* groupDelay = nullptr;
};

// The design plots' tables, written by the engine-results intake and by the plots.
namespace PlotRanges {
inline PlotRangeTable RangeTime{};
inline PlotRangeTable RangeMod{};
inline PlotRangeTable RangePhaseUnWr{};
inline PlotRangeTable RangeGroupDly{};
PlotRangeTables Design();
// The start of a run: 10..22000 Hz and -15..+15 dB, the unwrapped phase -180..180 degrees, the
// group delay -10..10 ms, the time axis -20..100 ms.
void Reset();
} // namespace PlotRanges

// The tables of the listen and verify plots at the workspace restore: -0.1..+0.1 s, 10 Hz ..
// 22 kHz with -15..+15 dB, unwrapped phase and group delay -180..+180 (automatic and shown).
namespace StoredPlotStart {
constexpr PlotAxisRanges Time{-0.1, 0.1, 0, 0, 0, 0, 0};
constexpr PlotAxisRanges Magnitude{10, 22000, -15, 15, -15, 15, 0};
constexpr PlotAxisRanges Phase{10, 22000, -180, 180, -180, 180, 0};
void Fill(const PlotRangeTables& tables);
} // namespace StoredPlotStart

double Log10Safe(double x);
double Log2Safe(double x);

// One zoomable axis's range as its undo history keeps it: in single precision, as the history
// always did (a range that comes back is the one shown, rounded to single precision).
struct ZoomRange {
    float min = 0, max = 0;
    bool operator==(const ZoomRange&) const = default;
};
using AxisZoomHistory = ZoomHistory<ZoomRange>;

class PlotAxisState {
public:
    explicit PlotAxisState(PlotRangeTables tables = PlotRanges::Design());

    int ucPlotIdx = 0;
    int ucPlotType = 1;
    std::array<int16_t, 6> LinLog{};    // 0 logarithmic (dB on the time plot), 1 linear
    bool ZoomMode = false, ShiftMode = false;
    double ShiftTime = 0, ShiftMod = 0, ShiftPhaseUnWr = 0, ShiftGroupDly = 0;

    // Frequency mapping (SetFreqRange).
    double FreqLogMin = 0, FreqLogSpan = 0, FreqLogScale = 0;
    double FreqLinMin = 0, FreqLinSpan = 0, FreqLinScale = 0;
    void SetFreqRange(double freqMin, double freqMax);
    // Position 0..1 of a frequency along the axis of the plot type (log or lin by LinLog), and back.
    double FreqToFraction(double hz) const;
    double FractionToFreq(double fraction) const;

    // The record of the plot type's table this plot shows (nullptr for the phase plot).
    PlotAxisRanges* Record(int plotType);
    const PlotAxisRanges* Record(int plotType) const;
    PlotRangeTables Tables() const { return tables_; }

    // The history of a plot type (nullptr for the phase plot).
    AxisZoomHistory* History(int plotType);
    void ReInitUndo();
    void PushUndo(int plotType);
    // One step of the history of the type shown; true when the range changed.
    bool UndoStep();
    bool RedoStep();

    // The range shown on the zoomable axis of a type (time: X in s; others: Y), and its setter.
    std::pair<double, double> ShownRange(int plotType) const;
    void SetShownRange(int plotType, double min, double max);

    // The texts of the tool bar's two boxes for the type shown.
    std::pair<QString, QString> RangeTexts() const;

    // Enter in range box index (0 minimum, 1 maximum) with the texts of both boxes: the value
    // is put in order with the other box, clamped, rounded and stored; the type's shift goes
    // to 0 and the new range into its history. False when the entry is refused (nothing
    // changes): a text that is no number. A time limit is stored as typed (ms / 1000) unless
    // TimeEntryInHundredths; the maximum always stays above the minimum (a limit that would
    // meet or cross the other is moved off it by one step).
    bool EnterRange(int index, const QString& box0, const QString& box1);
    // Typed time limits are stored as Round(ms x 0.001, 2) s (the plot family's rule).
    bool TimeEntryInHundredths = false;
    // Both ends scaled about 0: halved (zoomIn) or doubled, when the new span is allowed: on the
    // time axis at least 0.0001 s and at most TimeZoomMax s (the family's rule; infinity: no
    // upper bound).
    bool ZoomStep(bool zoomIn);
    double TimeZoomMax = 10;
    // What a push after undo steps does to the views undone, on every history (the family's rule).
    void SetPushAfterUndo(PushAfterUndo rule);
    // The range between two picture positions (columns on the time plot, rows otherwise) of a
    // picture width x height; false when the selection is empty.
    bool ApplyAreaZoom(double p0, double p1, double width, double height);
    // The shift of the type shown.
    double& Shift(int plotType);
    // Adapt: time to the impulse response, magnitude to the traces' levels (high, low); the
    // history restarts with the new range.
    void AdaptTo(double min, double max);

private:
    PlotRangeTables tables_;
    std::array<AxisZoomHistory, 5> histories_;   // by plot type; 2 unused
    double noShift_ = 0;                      // the wrapped phase has no shift
};
