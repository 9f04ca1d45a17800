/*
 * Holds the visible range of each plot type and turns typed limits, zoom steps and selections into
 * new ranges. Record picks the row for ucPlotIdx in tables reached by pointer, so axis states
 * built on the same tables read and write the same numbers. ucPlotType chooses the record, history
 * and shift that the user actions work on, so both must be set first. A changed range is written
 * to its record and then pushed to the type's history, while UndoStep and RedoStep write a history
 * entry back without pushing.
 */
#include "equalizer/plot/PlotAxisState.h"

#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace PlotRanges {

// Returns the addresses of the shared tables, not copies, so writes through the result reach every
// holder.
PlotRangeTables Design()
{
    return PlotRangeTables{&RangeTime, &RangeMod, &RangePhaseUnWr, &RangeGroupDly};
}

// Overwrites the rows in place, which keeps table pointers already handed out valid. Shifts and
// histories belong to each PlotAxisState and are not touched here.
void Reset()
{
    for (PlotAxisRanges& r : RangeTime)
        r = PlotAxisRanges{-0.02, 0.1, 0, 0, 0, 0, 0};
    for (PlotAxisRanges& r : RangeMod)
        r = PlotAxisRanges{10, 22000, -15, 15, -15, 15, 0};
    for (PlotAxisRanges& r : RangePhaseUnWr)
        r = PlotAxisRanges{10, 22000, -180, 180, -180, 180, 0};
    for (PlotAxisRanges& r : RangeGroupDly)
        r = PlotAxisRanges{10, 22000, -10, 10, -10, 10, 0};
}

} // namespace PlotRanges

namespace StoredPlotStart {

// Each of the four pointers is dereferenced without a check, so none may be null.
void Fill(const PlotRangeTables& t)
{
    t.time->fill(Time);
    t.magnitude->fill(Magnitude);
    t.unwrapped->fill(Phase);
    t.groupDelay->fill(Phase);
}

} // namespace StoredPlotStart

QTA_MODULE_RESET(PlotRanges);

// The multipliers are the program's own, not full-precision 1/ln 10 and 1/ln 2: positions
// computed with them must agree with the stored layouts.
double Log10Safe(double x)
{
    if (x == 0)
        return -10.0;
    // The negated comparison also catches NaN. Negative, NaN and infinite input thus gives about
    // -10, the logarithm of 1e-10.
    if (!(x > 0) || !std::isfinite(x))
        return std::log(1e-10) * 0.434294481903252;
    return std::log(x) * 0.434294481903252;
}

double Log2Safe(double x)
{
    // Zero gives exactly -33, while the other unusable inputs below give log2 of 1e-10, about
    // -33.22.
    if (x == 0)
        return -33.0;
    if (!(x > 0) || !std::isfinite(x))
        return std::log(1e-10) * 1.44269504088896;
    return std::log(x) * 1.44269504088896;
}

// ---- axis state ------------------------------------------------------------------------

PlotAxisState::PlotAxisState(PlotRangeTables tables) : tables_(tables)
{
    SetFreqRange(10, 22000);
}

// Precomputes both mappings, so that the conversions need no division. For 10..22000 Hz the log
// span is about 3.342, which puts 1000 Hz at (3 - 1) / 3.342, about 0.598 of the axis.
void PlotAxisState::SetFreqRange(double freqMin, double freqMax)
{
    FreqLogSpan = Log10Safe(freqMax) - Log10Safe(freqMin);
    // an empty span maps every frequency to the axis start instead of dividing by zero
    FreqLogScale = FreqLogSpan != 0 ? 1 / FreqLogSpan : 0;
    FreqLogMin = Log10Safe(freqMin);
    FreqLinSpan = freqMax - freqMin;
    FreqLinScale = FreqLinSpan != 0 ? 1 / FreqLinSpan : 0;
    FreqLinMin = freqMin;
}

// The result is not clamped: a frequency outside the range gives a fraction below 0 or above 1.
// Any LinLog value other than 1 selects the logarithmic mapping.
double PlotAxisState::FreqToFraction(double hz) const
{
    if (LinLog[size_t(ucPlotType)] == 1)
        return (hz - FreqLinMin) * FreqLinScale;
    return (Log10Safe(hz) - FreqLogMin) * FreqLogScale;
}

double PlotAxisState::FractionToFreq(double fraction) const
{
    if (LinLog[size_t(ucPlotType)] == 1)
        return FreqLinMin + fraction * FreqLinSpan;
    // Halfway along a 10..22000 Hz axis this gives the geometric mean, about 469 Hz. With an empty
    // span every fraction gives the start frequency.
    return std::pow(10.0, FreqLogMin + fraction * FreqLogSpan);
}

PlotAxisRanges* PlotAxisState::Record(int plotType)
{
    // The const overload makes the selection. The rows are reached through non-const table
    // pointers, so dropping const here is well defined.
    return const_cast<PlotAxisRanges*>(std::as_const(*this).Record(plotType));
}

const PlotAxisRanges* PlotAxisState::Record(int plotType) const
{
    PlotRangeTable* table = nullptr;
    switch (plotType) {
    case 0:
        table = tables_.time;
        break;
    case 1:
        table = tables_.magnitude;
        break;
    case 3:
        table = tables_.unwrapped;
        break;
    case 4:
        table = tables_.groupDelay;
        break;
    default:
        break;
    }
    // A null table or a plot index outside the three rows also gives nullptr, so callers must test
    // the result even for a valid plot type.
    return table && ucPlotIdx >= 0 && ucPlotIdx < int(table->size()) ? &(*table)[size_t(ucPlotIdx)] : nullptr;
}

// Histories are kept per plot type, not per plot index. After ucPlotIdx changes they still hold
// the former row's ranges until ReInitUndo runs.
AxisZoomHistory* PlotAxisState::History(int plotType)
{
    return plotType >= 0 && plotType < 5 && plotType != 2 ? &histories_[size_t(plotType)] : nullptr;
}

std::pair<double, double> PlotAxisState::ShownRange(int plotType) const
{
    const PlotAxisRanges* r = Record(plotType);
    // A missing record falls back to the wrapped phase's fixed range, so callers always get a
    // usable pair.
    if (!r)
        return {-180, 180};
    return plotType == 0 ? std::make_pair(r->XMin, r->XMax) : std::make_pair(r->YMin, r->YMax);
}

void PlotAxisState::SetShownRange(int plotType, double min, double max)
{
    PlotAxisRanges* r = Record(plotType);
    if (!r)
        return;
    if (plotType == 0) {
        r->XMin = min;
        r->XMax = max;
    } else {
        r->YMin = min;
        r->YMax = max;
    }
}

void PlotAxisState::ReInitUndo()
{
    for (int t : {0, 1, 3, 4}) {
        const auto [min, max] = ShownRange(t);
        histories_[size_t(t)].ReInit({float(min), float(max)});
    }
}

// Pushes the range now in the record, so it must be called after the new range has been stored.
void PlotAxisState::PushUndo(int plotType)
{
    if (AxisZoomHistory* h = History(plotType)) {
        const auto [min, max] = ShownRange(plotType);
        h->Push({float(min), float(max)});
    }
}

bool PlotAxisState::UndoStep()
{
    AxisZoomHistory* h = History(ucPlotType);
    const ZoomRange* shown = h ? h->Undo() : nullptr;
    if (!shown)
        return false;
    // Written straight to the record: a push here would add the restored view to the history as a
    // new one.
    SetShownRange(ucPlotType, shown->min, shown->max);
    return true;
}

bool PlotAxisState::RedoStep()
{
    AxisZoomHistory* h = History(ucPlotType);
    const ZoomRange* shown = h ? h->Redo() : nullptr;
    if (!shown)
        return false;
    SetShownRange(ucPlotType, shown->min, shown->max);
    return true;
}

// The shifts are in the units of the boxes, not of the record. A time minimum of -0.02 s with
// ShiftTime 5 becomes -20 ms and is shown as -25. The second rounding removes the residue the
// subtraction can leave.
std::pair<QString, QString> PlotAxisState::RangeTexts() const
{
    using PlotScale::RoundDecimals;
    const auto text = [](double v) { return NumberText::Format(v); };
    const auto [min, max] = ShownRange(ucPlotType);
    switch (ucPlotType) {
    case 0:
        return {text(RoundDecimals(RoundDecimals(min * 1000, 2) - ShiftTime, 2)),
                text(RoundDecimals(RoundDecimals(max * 1000, 2) - ShiftTime, 2))};
    case 1:
        return {text(RoundDecimals(RoundDecimals(min, 2) - ShiftMod, 2)),
                text(RoundDecimals(RoundDecimals(max, 2) - ShiftMod, 2))};
    case 3:
        return {text(RoundDecimals(RoundDecimals(min, 1) - ShiftPhaseUnWr, 1)),
                text(RoundDecimals(RoundDecimals(max, 1) - ShiftPhaseUnWr, 1))};
    case 4:
        return {text(RoundDecimals(RoundDecimals(min, 1) - ShiftGroupDly, 1)),
                text(RoundDecimals(RoundDecimals(max, 1) - ShiftGroupDly, 1))};
    default:
        return {QStringLiteral("-180"), QStringLiteral("180")};
    }
}

double& PlotAxisState::Shift(int plotType)
{
    switch (plotType) {
    case 0:
        return ShiftTime;
    case 1:
        return ShiftMod;
    case 3:
        return ShiftPhaseUnWr;
    case 4:
        return ShiftGroupDly;
    default:
        // Cleared on each call, so a value written through an earlier reference does not survive
        // and callers can assign a shift without checking the type.
        noShift_ = 0;
        return noShift_;
    }
}

namespace {

// Low and high bound the typed value separately for the maximum and the minimum box, in the units
// of the boxes. The step is the distance put between two limits that meet or cross.
struct EntryRule {
    double step, maxLow, maxHigh, minLow, minHigh;
    int decimals;
};

const EntryRule* RuleOf(int plotType)
{
    static const EntryRule rules[] = {
        {2, -1998, 2000, -2000, 1998, 2},      // time, ms
        {1, -499, 500, -500, 499, 2},          // magnitude, dB
        {0, 0, 0, 0, 0, 0},                    // wrapped phase: no entry
        {30, -10000, 10000, -10000, 10000, 2}, // unwrapped phase, degrees
        {12, -5000, 5000, -5000, 5000, 1},     // group delay, ms
    };
    return plotType >= 0 && plotType < 5 && plotType != 2 ? &rules[plotType] : nullptr;
}

} // namespace

// Only the limit of the edited box is stored; the other text serves to put it in order. With "-15"
// as magnitude minimum, a typed maximum of "-20" becomes -15 + 1 = -14.
bool PlotAxisState::EnterRange(int index, const QString& box0, const QString& box1)
{
    const EntryRule* rule = RuleOf(ucPlotType);
    if (!rule)
        return true;   // the wrapped phase: the boxes only show its fixed range again
    bool ok = false;
    double value = NumberText::Parse(index == 0 ? box0 : box1, &ok);
    if (!ok)
        return false;
    bool otherOk = false;
    const double other = NumberText::Parse(index == 0 ? box1 : box0, &otherOk);
    if (!otherOk)
        return false;
    if (index == 1 && other >= value)
        value = other + rule->step;
    if (index == 0 && other <= value)
        value = other - rule->step;
    const double low = index == 0 ? rule->minLow : rule->maxLow;
    const double high = index == 0 ? rule->minHigh : rule->maxHigh;
    // Clamping can take back the step just added. With an unwrapped phase minimum of 10000, a
    // typed maximum of 10000 becomes 10030 and is clamped to 10000 again, which is why the order
    // is checked once more after storing.
    value = std::clamp(value, low, high);
    value = PlotScale::RoundDecimals(value, rule->decimals);
    PlotAxisRanges* r = Record(ucPlotType);
    if (!r)
        return false;
    const bool hundredths = ucPlotType == 0 && TimeEntryInHundredths;
    double stored = ucPlotType == 0 ? value * 0.001 : value;
    if (hundredths)
        stored = PlotScale::RoundDecimals(stored, 2);
    // Refers to the same member as lo or hi below, so the final rounding of field acts on the
    // limit that was moved.
    double& field = ucPlotType == 0 ? (index == 0 ? r->XMin : r->XMax) : (index == 0 ? r->YMin : r->YMax);
    field = stored;
    // The range never closes or turns: the other limit may have been shifted away from its box,
    // and two time limits typed within 10 ms of each other store the same hundredth. The limit
    // typed moves off the other by one step (in hundredths: one stored step, 10 ms).
    double& lo = ucPlotType == 0 ? r->XMin : r->YMin;
    double& hi = ucPlotType == 0 ? r->XMax : r->YMax;
    const double step = hundredths ? 0.01 : ucPlotType == 0 ? rule->step * 0.001 : rule->step;
    // Example in hundredths: a minimum of 21 ms typed against a maximum of 23 ms stores 0.02 s for
    // both, so the minimum moves to 0.01 s.
    if (hi <= lo) {
        if (index == 1)
            hi = lo + step;
        else
            lo = hi - step;
        // a whole hundredth still at least 5 ms off the other limit
        if (hundredths)
            field = PlotScale::RoundDecimals(field, 2);
    }
    // The typed value was stored without the shift, so the shift must go for the boxes to show
    // what was entered.
    Shift(ucPlotType) = 0;
    PushUndo(ucPlotType);
    return true;
}

void PlotAxisState::SetPushAfterUndo(PushAfterUndo rule)
{
    for (AxisZoomHistory& h : histories_)
        h.SetRule(rule);
}

bool PlotAxisState::ZoomStep(bool zoomIn)
{
    struct Limits {
        double low, high;
    };
    const Limits limits[] = {{0.0001, TimeZoomMax}, {0.1, 1000}, {0, 0}, {180, 20000}, {1, 5000}};
    const int type = ucPlotType;
    // Besides refusing the wrapped phase, this keeps type within the rows of limits.
    if (type == 2 || !Record(type))
        return false;
    const double f = zoomIn ? 0.5 : 2;
    auto [min, max] = ShownRange(type);
    min *= f;
    max *= f;
    // The time span keeps its sign, so a reversed time range fails the lower limit; the other
    // types are measured by size alone.
    const double span = type == 0 ? max - min : std::fabs(max - min);
    // a span doubled past what a double holds is no range to show
    if (!(span >= limits[type].low && span <= limits[type].high) || !std::isfinite(span))
        return false;
    SetShownRange(type, min, max);
    PushUndo(type);
    return true;
}

bool PlotAxisState::ApplyAreaZoom(double p0, double p1, double width, double height)
{
    const int type = ucPlotType;
    PlotAxisRanges* r = Record(type);
    if (type == 2 || !r)
        return false;
    if (type == 0) {
        if (width <= 0)
            return false;
        // Both ends are computed from the old XMin and XMax before either is overwritten.
        const double t0 = r->XMin + p0 * (r->XMax - r->XMin) / width;
        const double t1 = r->XMin + p1 * (r->XMax - r->XMin) / width;
        if (t1 - t0 < 0.0001)
            return false;
        r->XMin = t0;
        r->XMax = t1;
    } else {
        if (height <= 0)
            return false;
        // A reference to the member, so both limits must be computed before it is cleared. Rows
        // count down from YMax: on -15..15 dB with height 300 and no shift, rows 100 and 200 give
        // 5 and -5 dB.
        double& shift = Shift(type);
        const double a = r->YMax - p0 * (r->YMax - r->YMin) / height - shift;
        const double b = r->YMax - p1 * (r->YMax - r->YMin) / height - shift;
        shift = 0;
        if (a - b == 0)
            return false;
        r->YMin = b;
        r->YMax = a;
    }
    PushUndo(type);
    return true;
}

void PlotAxisState::AdaptTo(double min, double max)
{
    // Without a record the shift and the history stay as they are too.
    if (!Record(ucPlotType))
        return;
    SetShownRange(ucPlotType, min, max);
    Shift(ucPlotType) = 0;
    if (AxisZoomHistory* h = History(ucPlotType))
        h->ReInit({float(min), float(max)});
}
