// The full-redraw step every equalizer plot's benchmark times: a new shift each time gives new
// labels, so grid, labels and every trace are drawn again; counts the backdrops each redraw
// painted (1.0: the grid and labels every time) and leaves the plot as it found it.
#pragma once

#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/UCPlotCalcolate.h"

#include <benchmark/benchmark.h>

inline void TimeFullRedraw(benchmark::State& state, UCPlotCalcolate& plot)
{
    const int before = plot.BackdropPaints();
    for (auto _ : state) {
        double& shift = plot.Logic().Axes().ShiftMod;
        shift = shift != 0 ? 0 : 1;
        plot.RedrawPlot();
        benchmark::DoNotOptimize(plot.Snapshot().constBits());
    }
    state.counters["backdrops_per_redraw"] = double(plot.BackdropPaints() - before) / double(state.iterations());
    plot.Logic().Axes().ShiftMod = 0;
    plot.RedrawPlot();
}
