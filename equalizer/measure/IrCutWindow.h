// The impulse-response cut window as logic: the window curve around the peak with its tapered
// (Tukey) flanks, the limits of a typed window, the snap of a dragged one and the taper entry.
// Times in seconds (the boxes in ms), positions in samples at 48000 per second.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace IrCutWindow {

// Shapes 'window' (filled with 1 by the caller, nl + nr + 2 points) in place: index 0 and
// nl + nr + 1 become 0, the flanks rise over taper% of nl and fall over taper% of nr. Taper 0
// gives a rectangle; a taper with nl or nr 0 (or an array too short) leaves the array as it is.
void TukeyWin(std::vector<double>& window, int32_t nl, int32_t nr, int taperPercent);

// The window curve from 'start' to 'end' around the peak: time from one sample before start,
// 1 inside, the tapered flanks. Nothing is built (both arrays one point 0) when the window does
// not hold the peak.
void BuildCutWindow(double start, double end, int32_t peakIndex, int taperPercent, std::vector<double>& time,
                    std::vector<double>& window);

// A typed window (ms) brought into its limits: at least 2 ms either side of time 0, not before
// the first IR sample or -100 ms, not after the last IR sample or 500 ms; the values come back
// rounded to 3 decimals.
std::pair<double, double> LimitTypedWindow(double startMs, double endMs, double irTimeFirst,
                                           double irTimeLast);

// A dragged window (s): the start no later than -2 ms, the end no earlier than 2 ms.
std::pair<double, double> SnapDraggedWindow(double x0, double x1);

// The taper box's text: the box's new text (0..100) and the taper in force (a multiple of 5),
// or nothing when the text is no whole number.
struct TaperEntry {
    QString text;
    int taper = 0;
};
std::optional<TaperEntry> TaperFromText(const QString& text);

} // namespace IrCutWindow
