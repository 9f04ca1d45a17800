// What a calculation plot tells its host page about the user's work with its markers: the 25
// plot events, numbered as the hosts number their handlers, with their arguments. Every event
// is raised synchronously on the user-interface thread; the plot relies on nothing the host
// does with it.
#pragma once

#include <QString>
#include <cstdint>

enum class PlotEvent : int {
    UpdateIrCutWindow = 1,            // a = start, b = end (s, as singles)
    SendPEQ = 2,                      // index, a = frequency (Hz), b = gain (dB)
    SendPEQSelected = 3,              // index
    SendAeqCorrCurSelected = 4,       // index
    SendAeqCorrCurPhaseSelected = 5,  // index
    SendAeqCorrCurVal = 6,            // index, a = frequency (Hz), b = amount (%)
    SendAeqCorrCurPhaseVal = 7,       // as 6
    SendPEQPost = 8,                  // as 2
    SendPEQSelectedPost = 9,          // index
    SendSmoothVal = 10,               // index 0, a = start, b = stop (Hz)
    SendSmoothPhaseVal = 11,          // as 10
    SendCorrMagnVal = 12,             // index 0, a = start, b = stop (Hz)
    SendCorrPhaseVal = 13,            // index 1, a = start, b = stop (Hz)
    SendFocusToTargetPEQ = 14,        // index
    SendFocusToTargetPEQPost = 15,    // index
    SendFocusToGridSmoothMagn = 16,   // index = the table's selected row
    SendFocusToGridSmoothPhase = 17,  // as 16
    SendFocusToGridAEQMagn = 18,      // never raised
    SendFocusToGridAEQPhase = 19,     // never raised
    SendFocusToCorrMagn = 20,         // index 0 (release of a magnitude range line)
    SendFocusToCorrPhase = 21,        // index 0
    SendFocusToAeqCorrCur = 22,       // index
    SendFocusToAeqCorrCurPhase = 23,  // index
    CursorSegChanged = 24,            // index = segment row; start, stop, slope as texts
    SendFocusToGridSeg = 25,          // index = segment row
};

struct PlotEventArgs {
    PlotEvent event = PlotEvent::UpdateIrCutWindow;
    int16_t index = 0;
    double a = 0, b = 0;
    QString start, stop, slope;   // CursorSegChanged only
};

// The page that hosts a plot; plotIdx is the sending plot's index (0..2).
class PlotEventSink {
public:
    virtual ~PlotEventSink() = default;
    virtual void OnPlotEvent(int plotIdx, const PlotEventArgs& args) = 0;
};
