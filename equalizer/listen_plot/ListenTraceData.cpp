/*
 * Puts the listen arrays, range tables and time span into their start state, each through a Reset
 * registered for the module reset.
 */
#include "equalizer/listen_plot/ListenTraceData.h"

#include "platform/ModuleState.h"

namespace ListenPlotData {

ListenTraces::ListenTraces()
{
    for (auto* group : {&TimeLin, &TimeDb, &TimeAxis})
        group->fill(Trace{0.0});
    Magn.fill(Trace{0.0});
    for (auto* group : {&Phase, &PhaseUnWr, &GroupDly})
        group->fill(Trace{0.0});
}

void Reset()
{
    ListenTraceData.Clear();
}

} // namespace ListenPlotData

QTA_MODULE_RESET(ListenPlotData);

namespace ListenAxisRanges {

PlotRangeTables Tables()
{
    // Addresses of the live tables, so the Fill in Reset changes the very ranges the plots' rules
    // refer to.
    return {&RangeTime, &RangeMod, &RangePhaseUnWr, &RangeGroupDly};
}

void Reset()
{
    StoredPlotStart::Fill(Tables());
}

} // namespace ListenAxisRanges

QTA_MODULE_RESET(ListenAxisRanges);

namespace ListenTimeSpan {
void Reset()
{
    Start = -0.1;
    End = 0.1;
}
} // namespace ListenTimeSpan

QTA_MODULE_RESET(ListenTimeSpan);
