// The equalizer engine's results on the page: the data-available handler takes a delivery in
// (AeqTraceData), restarts the zoom histories of the design and measurement plots when the
// views were reset, and arms the one-shot 2 ms plot update; deliveries before the tick share
// one update. The tick registers the new traces in the six plots with drawing off and redraws
// each plot once, keeps the cut window's curve in the design plots and fills the IIR list. The
// engine's start and end of work drive the page's busy picture.
#pragma once

#include "equalizer/measure/AeqTraceData.h"

#include <memory>

class AeqEngine;
class CalcPlotControl;
struct CalcPlotTraces;
class RepeatTimer;

namespace MeasureResults {

// The page's settings the intake follows (the design page's settings objects).
AeqTraceData::IntakeSettings PageSettings();

// gAeq_DataAvailable's part for the traces: intake, histories, arming the update.
AeqTraceData::IntakeOutcome DataAvailable(const AeqEngine& engine);
// What follows a delivery taken in: the design plots' curves of it kept for the update, the
// histories restarted when the views were reset, the update armed.
void Accept(const AeqTraceData::IntakeOutcome& outcome, const CalcPlotTraces& designCurves);
// TimerPlot_Timer: the deferred update (also callable at once).
void TimerPlot_Timer();
bool UpdatePending();

// The busy picture: StartProcessing starts the 150 ms animation (frames 1..8), EndProcessing
// stops it on the idle picture 0.
void gAeq_StartProcessing();
void gAeq_EndProcessing();
void TimerProcessing_Timer();
inline int ProcessingFrame = 0;

// Set by every update; the window's mouse-over tracking waits for it.
inline bool PlotsUpdated = false;

// Timers of the page (tests use a fake clock; nullptr: the program's Qt timers).
void UseTimers(std::unique_ptr<RepeatTimer> plot, std::unique_ptr<RepeatTimer> processing);

void Reset();

} // namespace MeasureResults
