/*
 * Runs the last verify capture through the equalizer engine and publishes the result as the
 * "After" traces. The results are gathered in local arrays and checked, and only then moved into
 * the shared traces, converted to degrees and given a time grid. The ranges of the verify plots
 * follow, and the plots are told last, so they find traces and ranges that belong together. The
 * stored correction in Listen must have been filled before.
 */
#include "equalizer/measure/VerifyTraces.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqEngine.h"

#include <QString>
#include <algorithm>
#include <array>

namespace VerifyTraces {

namespace {

constexpr double RadToDeg = 57.2957795130823;

// Returns false so that a caller can report the step and leave in one statement.
bool Failed(int step)
{
    Dialogs::MsgBox(QStringLiteral("Error: %1").arg(step), Dialogs::Exclamation,
                    ModLanguage::LangText(QStringLiteral("StrMainBtn_1")));
    return false;
}

} // namespace

bool ComputeVerifyTraces()
{
    AeqEngine* engine = ModMeasure::Aeq();
    if (!engine || ModMeasure::VerifyRawIr.empty())
        return Failed(0);
    std::array<Trace, 12> r;
    // One zero is the same "no data" form that ClearTraces leaves.
    for (Trace& t : r)
        t.assign(1, 0.0);
    int mode = Listen.aeqMode;
    if (engine->ComputeVerify(ModMeasure::VerifyRawIr, mode, Listen.window, Listen.smoothMagnitude,
                              Listen.smoothPhase, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9],
                              r[10], r[11], 48000) != 0)
        return Failed(0);
    // every result must be there, and no y array may outrun its frequencies
    const bool whole = std::none_of(r.begin(), r.end(), [](const Trace& t) { return t.empty(); }) &&
                       std::all_of(r.begin() + 4, r.end(), [&](const Trace& t) { return t.size() <= r[2].size(); });
    if (!whole)
        return Failed(1);
    // The order must match the order of the result arguments in the engine call: r[0] becomes
    // VerIrCTimeLin, r[11] VerIrCsGroupDly.
    Trace* fields[12] = {&VerIrCTimeLin, &VerIrCTimeDb,    &VerFreqLin,     &VerFreqLog,
                         &VerIrCMagn,    &VerIrCPhase,     &VerIrCPhaseUnWr, &VerIrCGroupDly,
                         &VerIrCsMagn,   &VerIrCsPhase,    &VerIrCsPhaseUnWr, &VerIrCsGroupDly};
    for (size_t i = 0; i < 12; ++i)
        *fields[i] = std::move(r[i]);
    // Done once on freshly moved results; a second pass over the same arrays would scale them
    // again.
    for (Trace* t : {&VerIrCPhase, &VerIrCPhaseUnWr, &VerIrCsPhase, &VerIrCsPhaseUnWr})
        for (double& v : *t)
            v *= RadToDeg;

    // The capture's time grid is the listen page's IR-C grid, later by the FIR's latency; where
    // that grid has another length than the capture's trace, the engine's own axis from the
    // same start.
    const double latency = Listen.correctionType == 0 || Listen.correctionType == 2 ? Listen.firLatency : 0;
    // The conditional yields a copy, and an empty grid becomes a single 0, so front() below has an
    // element to read.
    const Trace& listenTime = Listen.irCTime.empty() ? Trace{0.0} : Listen.irCTime;
    if (listenTime.size() == VerIrCTimeLin.size()) {
        VerIrCTime = listenTime;
    } else {
        VerIrCTime.assign(VerIrCTimeLin.size(), 0.0);
        double first = listenTime.front();
        engine->ComputeTimeAxis(VerIrCTime, first);
    }
    // Only the verify grid moves. With a latency of 0.01 s a grid starting at -0.02 s starts at
    // -0.01 s, while Listen keeps its own times.
    for (double& t : VerIrCTime)
        t += latency;
    // The shared X range covers all three grids: -0.02..0.10 s before and -0.01..0.11 s after give
    // -0.02..0.11 s. Using only the ends relies on the grids ascending.
    double first = VerIrCTime.front(), last = VerIrCTime.back();
    for (const Trace* t : {&Listen.irCTime, &Listen.irCEqTime}) {
        if (t->empty())
            continue;
        first = std::min(first, t->front());
        last = std::max(last, t->back());
    }
    for (auto& row : VerifyPlotRanges::RangeTime) {
        row.XMin = first;
        row.XMax = last;
    }
    for (auto& row : VerifyPlotRanges::RangeMod) {
        row.XMin = 10;
        row.XMax = 22000;
        row.YMin = -15;
        row.YMax = 15;
    }
    PlotRangeChecks::UpdateVerifyPhaseRange({&Listen.irCPhaseUnWr, &VerIrCPhaseUnWr, &Listen.irCsPhaseUnWr,
                                             &VerIrCsPhaseUnWr, &Listen.irCEqPhaseUnWr, &Listen.irCsEqPhaseUnWr});
    PlotRangeChecks::SetDefaultVerifyRanges();
    // Must stay after the range updates, since the plots draw on this call.
    Plots.Call(&PlotsView::RegisterVerifyTraces);
    return true;
}

void ClearTraces()
{
    // One point rather than none keeps front() and back() usable on every trace.
    for (Trace* t : {&VerIrCTime, &VerIrCTimeLin, &VerIrCTimeDb, &VerFreqLin, &VerFreqLog, &VerIrCMagn, &VerIrCPhase,
                     &VerIrCPhaseUnWr, &VerIrCGroupDly, &VerIrCsMagn, &VerIrCsPhase, &VerIrCsPhaseUnWr,
                     &VerIrCsGroupDly})
        t->assign(1, 0.0);
}

void Reset()
{
    ClearTraces();
    Listen = ListenCorrection{};
}

} // namespace VerifyTraces

QTA_MODULE_RESET(VerifyTraces);
