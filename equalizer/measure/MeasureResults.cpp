/*
 * Carries an engine delivery to the plots in two stages. DataAvailable runs the intake and
 * collects the curves, Accept copies the scalar results into the shared plot state and merges the
 * curves into designTraces, and TimerPlot_Timer later hands them to the plots. The pending flag
 * joins the stages: while it is set, further deliveries are merged without arming again. A second
 * timer steps the busy picture between gAeq_StartProcessing and gAeq_EndProcessing, guarded by the
 * animating flag.
 */
#include "equalizer/measure/MeasureResults.h"

#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasurePlot.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/ModuleState.h"
#include "platform/PressRepeat.h"
#include "platform/aeq/AeqEngine.h"

#include <vector>

namespace MeasureResults {

namespace {

struct Timers {
    std::unique_ptr<RepeatTimer> plot, processing;
};
// Makes each timer on first use and keeps it in a function-local static, so nothing is created
// before the first arming or the first call of UseTimers.
Timers& Clocks()
{
    static Timers t;
    if (!t.plot)
        t.plot = MakeQtRepeatTimer();
    if (!t.processing)
        t.processing = MakeQtRepeatTimer();
    return t;
}

// True from the arming in Accept until the tick starts; it keeps a second delivery from arming the
// timer again.
bool pending = false;
bool animating = false;
// The design plots' curves of the last delivery, handed over by the update.
std::unique_ptr<CalcPlotTraces> designTraces;

// Empty while the design page has not made its plots; callers loop over the result and then simply
// do nothing for that family.
std::vector<CalcPlotControl*> DesignPlots()
{
    std::vector<CalcPlotControl*> plots;
    for (int k = 0; k < 3 && DesignPage::PlotsMade(); ++k)
        plots.push_back(&DesignPage::Plot(k));
    return plots;
}

std::vector<CalcPlotControl*> MeasurePlots()
{
    std::vector<CalcPlotControl*> plots;
    // The nullptr given to Ask is the fallback answer, so a plot that is not there is left out and
    // the list may hold fewer than three.
    for (int k = 0; k < 3; ++k)
        if (CalcPlotControl* p = MeasurePageSlot.Ask(&MeasurePageView::MeasurePlotLogic, static_cast<CalcPlotControl*>(nullptr), k))
            plots.push_back(p);
    return plots;
}

// The trace's colour for this type from the design family, also used for the measurement plots; a
// slot outside the colour list gives 0 instead of reading past its end.
uint32_t ColourOf(int slot, int type)
{
    const auto& colours = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Design).Colors(type);
    return slot >= 0 && size_t(slot) < colours.size() ? colours[size_t(slot)] : 0;
}

// The window's curve over the design time plots (slot 2), from the intake's arrays.
void AddWindowCurve(CalcPlotTraces& traces)
{
    namespace T = AeqTraceData;
    // A line needs two points; with fewer, slot 2 stays absent and the tick leaves the plots'
    // earlier window curve as it is.
    if (T::IrCWinTime.size() < 2 || T::IrCWin.size() < 2)
        return;
    traces.curves[0][2] = CalcPlotCurve{std::make_shared<const std::vector<double>>(T::IrCWinTime), nullptr, T::IrCWin, {}};
}

} // namespace

AeqTraceData::IntakeSettings PageSettings()
{
    using DesignPage::MainSettings;
    using DesignPage::CorrectionBands::MagnCorrection;
    using DesignPage::CorrectionBands::PhaseCorrection;
    using DesignPage::CorrectionOptions::Fir;
    using DesignPage::SmoothingPanel::IrWindow;
    AeqTraceData::IntakeSettings s;
    s.aeqMode = MainSettings.Mode();
    s.correctionType = MainSettings.CorrectionType();
    s.windowAuto = IrWindow.AutoWindow();
    s.manualStart[0] = IrWindow.StartMode0();
    s.manualStart[1] = IrWindow.StartMode1();
    s.manualEnd[0] = IrWindow.EndMode0();
    s.manualEnd[1] = IrWindow.EndMode1();
    s.taper = IrWindow.TaperPercent();
    s.magnAutoRange = MagnCorrection.AutoRange();
    s.magnAutoBands = MagnCorrection.AutoBands();
    s.phaseAutoRange = PhaseCorrection.AutoRange();
    s.phaseAutoBands = PhaseCorrection.AutoBands();
    s.phaseCorrectionOn = PhaseCorrection.Enabled();
    s.firAutoLatency = Fir.AutoLatency();
    s.firMinPhase = Fir.MinimumPhase();
    s.firLinearPhase = Fir.LinearPhase();
    return s;
}

AeqTraceData::IntakeOutcome DataAvailable(const AeqEngine& engine)
{
    AeqTraceData::IntakeOutcome out = AeqTraceData::TakeIn(engine, PageSettings(), DesignPage::CorrectionOptions::PanelFace.textLatency);
    if (out.latencyText)
        DesignPage::CorrectionOptions::ShowLatencyFound(*out.latencyText);
    // the response's own family (slot 0) as the trace data took it in, shared with the measurement
    // plots, and only when it is new: a long response's family runs to tens of megabytes
    CalcPlotTraces curves;
    // The engine's results go in first because the loop below then replaces slot 0 of every type,
    // including with an absent curve where the response has none.
    curves.TakeEngineResults(engine, false);
    if (engine.IrValid()) {
        const CalcPlotTraces response = MeasurePlot::Traces();
        for (int t = 0; t < CalcPlotTraces::Types; ++t)
            curves.curves[size_t(t)][0] = response.curves[size_t(t)][0];
    }
    Accept(out, curves);
    // a new response: the cut window's controls show the window in force for it
    if (out.viewsReset)
        IrCutPanel::RefreshIrCutWindow();
    return out;
}

// Runs after the intake, since it copies the values the intake left in AeqTraceData. It can be
// called several times before a tick: the scalars are overwritten each time, while the curves add
// up in designTraces.
void Accept(const AeqTraceData::IntakeOutcome& out, const CalcPlotTraces& designCurves)
{
    // the magnitude adapt of every plot reads the level extremes of the traces taken in
    ModAEQImportTarget::TraceLevelMax = AeqTraceData::MagnRangeMax;
    ModAEQImportTarget::TraceLevelMin = AeqTraceData::MagnRangeMin;
    // what the design plots read of the response: its times and the window shown
    CalcPlotShared::IrTimeStart = AeqTraceData::IrTimeFirst;
    CalcPlotShared::IrTimeEnd = AeqTraceData::IrTimeLast;
    CalcPlotShared::IrPeakTime = AeqTraceData::IrPeakTime;
    CalcPlotShared::IrCutWindowStart = AeqTraceData::IrCutWinStart;
    CalcPlotShared::IrCutWindowEnd = AeqTraceData::IrCutWinEnd;
    const std::vector<CalcPlotControl*> design = DesignPlots(), measure = MeasurePlots();
    if (out.viewsReset) {
        // new time and magnitude views: both families' histories start again from them
        for (auto* list : {&design, &measure})
            for (CalcPlotControl* p : *list) {
                p->Axes().ReInitUndo();
                p->ShowRangeText();
            }
    }
    // curves of an earlier delivery not yet shown stay unless delivered again
    if (!designTraces)
        designTraces = std::make_unique<CalcPlotTraces>();
    // Slots are merged one by one. If one delivery brings slot 0 and the next only slot 1, the
    // tick finds both; if both bring slot 0, the later one wins.
    for (int t = 0; t < CalcPlotTraces::Types; ++t)
        for (int s = 0; s < CalcPlotTraces::MaxSlots; ++s)
            if (designCurves.curves[size_t(t)][size_t(s)].Present())
                designTraces->curves[size_t(t)][size_t(s)] = designCurves.curves[size_t(t)][size_t(s)];
    if (designCurves.magnCorrection.Present())
        designTraces->magnCorrection = designCurves.magnCorrection;
    if (designCurves.phaseCorrection.Present())
        designTraces->phaseCorrection = designCurves.phaseCorrection;
    // Only the first delivery arms the 2 ms timer. Later ones do not restart it, so a quick series
    // of deliveries cannot keep pushing the update back.
    if (!pending) {
        pending = true;
        Clocks().plot->Arm(2, [] { TimerPlot_Timer(); });
    }
}

bool UpdatePending()
{
    return pending;
}

void TimerPlot_Timer()
{
    // Disarming makes a direct call take the place of a tick still waiting. The flag is cleared
    // before the work, so a delivery accepted from here on arms a new update.
    Clocks().plot->Disarm();
    pending = false;
    const std::vector<CalcPlotControl*> design = DesignPlots(), measure = MeasurePlots();
    // Drawing is off for both families while curves are exchanged and added, so no plot paints a
    // half-filled set; the matching loop near the end turns it on again.
    for (auto* list : {&design, &measure})
        for (CalcPlotControl* p : *list)
            if (p->ucPlotEnabled())
                p->setUcPlotEnabled(false);
    const AeqTraceData::PlotUpdate u = AeqTraceData::TakeNewTraces();
    // The collected curves are moved out and the holder is dropped, so the next Accept starts with
    // an empty set. With nothing collected an empty set is used, and the design plots keep their
    // curves.
    CalcPlotTraces traces = designTraces ? std::move(*designTraces) : CalcPlotTraces{};
    designTraces.reset();
    AddWindowCurve(traces);
    const bool windowCurve = traces.curves[0][2].Present();
    const CalcPlotTraces measured = MeasurePlot::Traces();
    for (CalcPlotControl* p : design) {
        // curves not delivered again keep what the plot has
        CalcPlotTraces mine = p->Traces();
        for (int t = 0; t < CalcPlotTraces::Types; ++t)
            for (int s = 0; s < CalcPlotTraces::MaxSlots; ++s)
                if (traces.curves[size_t(t)][size_t(s)].Present())
                    mine.curves[size_t(t)][size_t(s)] = traces.curves[size_t(t)][size_t(s)];
        if (traces.magnCorrection.Present())
            mine.magnCorrection = traces.magnCorrection;
        if (traces.phaseCorrection.Present())
            mine.phaseCorrection = traces.phaseCorrection;
        // The curves are handed over before AddCurve names the slots to draw, so that each added
        // slot already has its data in the plot.
        p->SetTraces(std::move(mine));
        for (const auto& [slot, type] : u.design)
            p->AddCurve(slot, type, ColourOf(slot, type));
        if (windowCurve)
            p->AddCurve(2, 0, ColourOf(2, 0));
    }
    // Unlike the design plots, these take the measured set whole, without merging: a type the
    // response no longer has also disappears from the plot.
    for (CalcPlotControl* p : measure) {
        p->SetTraces(measured);
        for (const auto& [slot, type] : u.measure)
            p->AddCurve(slot, type, ColourOf(slot, type));
    }
    if (u.iirList)
        DesignPage::CorrectionOptions::ShowIirResults();
    for (auto* list : {&design, &measure})
        for (CalcPlotControl* p : *list)
            if (!p->ucPlotEnabled())
                p->setUcPlotEnabled(true);
    PlotsUpdated = true;
    DesignPage::ResultsDrawn();
}

// A second start while the animation runs is ignored, so starts are not counted and a single end
// stops the picture. The first frame appears only after 150 ms.
void gAeq_StartProcessing()
{
    if (animating)
        return;
    animating = true;
    Clocks().processing->Arm(150, [] { TimerProcessing_Timer(); });
}

void TimerProcessing_Timer()
{
    if (!animating)
        return;
    // Frames run 1 to 8 and wrap: after 8 the sum 9 is above 8 and gives 1. From the idle 0 the
    // first tick gives 1, so 0 never shows during work.
    ProcessingFrame = ProcessingFrame + 1 > 8 ? 1 : ProcessingFrame + 1;
    MeasurePageSlot.Call(&MeasurePageView::ShowProcessingFrame, ProcessingFrame);
    // The timer is armed anew for every frame; gAeq_EndProcessing breaks this chain by disarming
    // it.
    Clocks().processing->Arm(150, [] { TimerProcessing_Timer(); });
}

void gAeq_EndProcessing()
{
    if (animating)
        Clocks().processing->Disarm();
    animating = false;
    ProcessingFrame = 0;
    MeasurePageSlot.Call(&MeasurePageView::ShowProcessingFrame, 0);
}

// Clearing the flags belongs to the exchange: with pending left true, Accept would wait for a tick
// the new timer was never armed for, and with animating left true a start would be ignored.
void UseTimers(std::unique_ptr<RepeatTimer> plot, std::unique_ptr<RepeatTimer> processing)
{
    Clocks().plot = plot ? std::move(plot) : MakeQtRepeatTimer();
    Clocks().processing = processing ? std::move(processing) : MakeQtRepeatTimer();
    pending = animating = false;
}

void Reset()
{
    // The flags are asked first so that a reset with nothing armed does not create the timers just
    // to disarm them.
    if (pending)
        Clocks().plot->Disarm();
    if (animating)
        Clocks().processing->Disarm();
    pending = animating = false;
    designTraces.reset();
    ProcessingFrame = 0;
    PlotsUpdated = false;
}

} // namespace MeasureResults

QTA_MODULE_RESET(MeasureResults);
