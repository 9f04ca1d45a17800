// One base for every plot family of the equalizer: the design page's calculation plots, the IR
// page's measurement plots, the listen and verify plots and the control program's variant of
// the calculation plot are all CalcPlotControl (logic) and UCPlotCalcolate (widget) built with
// the family's rules. A family brings its range tables and its constants here; it never copies
// the axes, the tool bar, the zoom history, the read-out or the painting.
//
// How a family plugs in: write a function that returns its PlotFamilyRules (tables it owns,
// trace tables and counts, which of the base's parts it uses, its adapt rule), and construct
// the plot with it: `UCPlotCalcolate plot(parent, MeasurePlot::Rules())`. Anything a family
// does on top (filling its traces, answering its menu) goes in the family's own folder and
// calls the plot's public interface.
#pragma once

#include "equalizer/plot/CalcPlotAxes.h"
#include "equalizer/plot/CalcPlotVariant.h"
#include "equalizer/plot/PlotAxisState.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"

#include <cstdint>

class CalcPlotControl;

struct PlotFamilyRules {
    // The family's shared range tables (one row per plot index), written by the plots and by
    // the family's result intake.
    PlotRangeTables tables = PlotRanges::Design();
    // Which name and colour tables the traces take (ModAEQPlotCalcolate) and the highest slot
    // of each plot type.
    ModAEQPlotCalcolate::Family traces = ModAEQPlotCalcolate::Family::Design;
    PlotTraceModel::Counts counts = PlotTraceModel::DesignCounts;
    // The trace lists of plot index i where the family keeps them for its files; nullptr: each
    // plot keeps its own.
    PlotTraceModel* (*sharedTraceLists)(int plotIdx) = nullptr;
    // Only slot 0 of each type is drawn; no trace selector, no trace order or visibility files.
    bool singleTrace = false;
    // The design page's items over the picture: markers, cursors, smoothing, range and window
    // lines, scale frames and correction curves.
    bool designItems = false;
    // Owner mark of the window's plot-type menu (ModAEQPlotCalcolate::PopupOwner: 0 design,
    // 1 measurement, 2 listen, 3 verify) and whether the menu checks the type shown.
    int16_t popupOwner = 0;
    bool menuChecksShown = true;
    // Width of the front trace in pixels (the traces behind it are 1 pixel and dimmed).
    int frontTraceWidth = 2;
    // The tool bar and its range boxes moved right by this many pixels.
    int toolbarOffset = 0;
    // Adapt (toOriginal false) and back to original (true) of plot type `type`: the new shown
    // range in min / max, false when nothing changes. A rule may write other rows of its
    // family's tables; the base then shows the range and restarts the type's history.
    using AdaptRule = bool (*)(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max);
    AdaptRule adapt = nullptr;
    // What a build of the family draws differently (frequency grid, drawn band of the traces,
    // type menu, helpers shown); the default is the family's own drawing.
    const CalcPlotVariant* variant = &CalcPlotVariant::Family();
    // The trace selector shows every row (the design plots hide IR-S, row 2, off the time plot).
    bool selectorShowsEveryRow = false;
    // A refused range-box entry says " Wrong value" under "PLOT" with no icon, in every language,
    // rather than the language file's texts with the exclamation icon.
    bool plainWrongValue = false;
    // Typed time limits are stored in whole hundredths of a second (a pair that then meets or
    // crosses is moved apart by one hundredth); false: stored as typed.
    bool timeEntryInHundredths = false;
    // The widest time span a zoom-out step may reach, in seconds (infinity: no upper bound).
    double timeZoomMax = 10;
    // A zoom after undo steps drops the views undone (the design plots) or appends behind them
    // (ZoomHistory.h).
    PushAfterUndo pushAfterUndo = PushAfterUndo::DropRedo;
    // The time axis: its dB scale and where its grid starts.
    TimeAxisOptions timeAxis;
};

// The design page's calculation plots (PlotRanges tables, the design trace lists and files).
namespace DesignPlot {
PlotFamilyRules Rules();
// The design family's adapt: time to the response's first and last time, magnitude to the
// traces' level extremes (back: -15..+15 dB), unwrapped phase and group delay to the shown
// traces' extremes over 10 Hz..22 kHz on all three plots (back: the automatic range).
bool Adapt(CalcPlotControl& plot, int type, bool toOriginal, double& min, double& max);
// The magnitude rule every family with a level scale shares: the traces' level extremes with
// one dB to spare, rounded half to even (back: -15..+15 dB).
void MagnitudeAdapt(bool toOriginal, double& min, double& max);
} // namespace DesignPlot
