// The log plot model's traces and bands: the loaded samples mapped to pixel columns once per
// redraw and reduced with the rules of MonitoringPlotReducers.h.
#include "control/monitoring/MonitoringPlotModel.h"
#include "control/monitoring/MonitoringPlotReducers.h"
#include "control/monitoring/ModFileLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MonitoringPlot {

using ModMonitoring::LogTimes;
using ModMonitoring::LogValues;
using ModMonitoring::ViewXMax;
using ModMonitoring::ViewXMin;
using ModMonitoring::ViewYRange;

// ---- Traces ----------------------------------------------------------------------------------

int32_t Model::SampleColumn(int32_t i) const
{
    return Pixel(TimeToPixel(LogTimes[size_t(i)]));
}

// Splits the samples into columnRuns_, stretches of neighbouring samples on one pixel column.
// TraceLine and BandLine read the runs together with visibleFirst_, visibleLast_ and
// timesAscending_, so this must run again before them whenever the log or the view has changed.
void Model::MapColumns()
{
    columnRuns_.clear();
    const int32_t n = int32_t(LogTimes.size());
    visibleFirst_ = 0;
    visibleLast_ = n - 1;
    timesAscending_ = std::is_sorted(LogTimes.begin(), LogTimes.end());
    if (n == 0)
        return;
    const float right = PlotWidth + ReductionMargin;
    if (timesAscending_) {
        // The columns ascend with the times: the samples of the picture lie between two searches.
        visibleFirst_ = FirstWhere(0, n, [&](int32_t i) { return SampleColumn(i) >= 0; });
        // With no sample in the picture, visibleLast_ ends up one below visibleFirst_ and the loop
        // below makes no runs.
        visibleLast_ = FirstWhere(visibleFirst_, n, [&](int32_t i) { return float(SampleColumn(i)) > right; }) - 1;
    }
    // With unsorted times this range is the whole log, so runs may lie outside the picture and a
    // column may come back in several runs.
    for (int32_t i = visibleFirst_; i <= visibleLast_;) {
        const int32_t column = SampleColumn(i);
        int32_t end = i;
        if (timesAscending_) {
            // Galloping, then a search: a column holds one sample when zoomed in, hundreds when
            // a day is in view.
            int32_t step = 1;
            while (end + step <= visibleLast_ && SampleColumn(end + step) == column) {
                end += step;
                step *= 2;
            }
            // The run ends between the last match and the first failed jump. For samples 10 to 16
            // on one column the jumps reach 11 and 13, then fail at 17; the search over 14 to 16
            // finds no other column and returns 17, so end is 16.
            const int32_t bound = std::min(end + step, visibleLast_ + 1);
            end = FirstWhere(end + 1, bound, [&](int32_t j) { return SampleColumn(j) != column; }) - 1;
        } else {
            while (end < visibleLast_ && SampleColumn(end + 1) == column)
                ++end;
        }
        columnRuns_.push_back({column, i, end});
        i = end + 1;
    }
}

// Indices are not checked here: callers must give a range inside LogTimes and a trace with at
// least as many values as times. kept comes back as 0, 1 or 2, where 2 means two or more samples.
PointList Model::TraceLine(int k, int32_t first, int32_t last, bool fillColumns, int& kept)
{
    PointList out;
    kept = 0;
    const KeptTest keep(first, last, timesAscending_);
    const int32_t f = keep.Next(first);
    if (f < 0)
        return out;
    kept = 1 + (f < last && keep.Next(f + 1) >= 0 ? 1 : 0);
    const float* v = LogValues[size_t(k)].data();
    auto rowOf = [&](double value) { return Pixel(PlotHeight - ValueToPixel(k, value)); };
    ColumnReducer reducer(PlotWidth + ReductionMargin, rowOf, out, fillColumns ? this : nullptr);
    reducer.Add(SampleColumn(f), v[f]);
    // Only the samples of the picture are mapped: the others give no point after the first.
    const int32_t from = std::max(f + 1, visibleFirst_);
    const int32_t to = std::min(last, visibleLast_);
    auto run = std::lower_bound(columnRuns_.begin(), columnRuns_.end(), from,
                                [](const ColumnRun& r, int32_t i) { return r.last < i; });
    for (; run != columnRuns_.end() && run->first <= to; ++run) {
        const int32_t begin = std::max(run->first, from);
        const int32_t end = std::min(run->last, to);
        if (keep.Fast()) {
            // A column's kept samples are a stretch: its extremes are all the line needs.
            const int32_t a = std::max(begin, keep.KeptFrom());
            const int32_t b = std::min(end, last - 1);
            if (a <= b) {
                // The reducer keeps just a column's extremes, so these two values do for the whole
                // stretch: 3, 7, 5 become 3 and 7, and the point lies midway between their rows.
                const auto [low, high] = Extremes(v + a, v + b + 1);
                reducer.Add(run->column, low);
                reducer.Add(run->column, high);
            }
            // The last sample has a keep rule of its own, so it stays out of the stretch and is
            // tested by itself.
            if (end == last && keep(last))
                reducer.Add(run->column, v[last]);
        } else {
            for (int32_t i = begin; i <= end; ++i)
                if (keep(i))
                    reducer.Add(run->column, v[i]);
        }
    }
    reducer.Flush();
    return out;
}

// Gives one point for each kept sample, without reduction. Passing false to KeptTest makes it test
// each inner sample against its neighbours instead of using the searched index.
PointList Model::TracePoints(int k, int32_t first, int32_t last) const
{
    PointList out;
    const auto& values = LogValues[size_t(k)];
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || values.size() < LogTimes.size())
        return out;
    const KeptTest keep(first, last, false);
    for (int32_t i = first; i <= last; ++i)
        if (keep(i))
            out.push_back({SampleColumn(i), Pixel(PlotHeight - ValueToPixel(k, values[size_t(i)]))});
    return out;
}

// Puts ready points through the reducer TraceLine uses. Their y is already a row, so the row
// mapping is a plain cast.
PointList Model::ReduceTrace(const PointList& p, bool fillColumns)
{
    PointList out;
    ColumnReducer reducer(PlotWidth + ReductionMargin, [](double row) { return int32_t(row); }, out,
                          fillColumns ? this : nullptr);
    for (const PixelPoint& point : p)
        reducer.Add(point.x, point.y);
    reducer.Flush();
    return out;
}

bool Model::SessionDrawing() const
{
    return ModFileLog::SessionStartTimes.size() >= 2 && ModFileLog::PlotSourceLive != 0;
}

std::vector<TraceDrawing> Model::DrawTraces()
{
    std::vector<TraceDrawing> out;
    if (LogTimes.size() < 3)
        return out;
    bool mapped = false;
    const int32_t last = int32_t(LastIndex());
    // Counts down so that the trace at position 0 comes last in the result; it also gets the wider
    // line.
    for (int position = Traces - 1; position >= 0; --position) {
        const int k = TraceAtPosition(position);
        if (!TraceVisible[size_t(k)] || LogValues[size_t(k)].size() <= 3 || LogValues[size_t(k)].size() < LogTimes.size())
            continue;
        if (!mapped) {
            MapColumns();
            mapped = true;
        }
        int kept = 0;
        // Runs over the whole log even when sessions are drawn, since this pass fills the Column
        // arrays that the cache below is copied from.
        PointList r = TraceLine(k, 0, last, true, kept);
        if (r.empty())
            continue;
        // The reducer adds to the Column arrays whenever it adds to r, so index i means the same
        // point in both. The next trace overwrites them, hence the copy.
        auto& cache = TraceCursorCache[size_t(k)];
        cache.resize(r.size());
        for (size_t i = 0; i < r.size(); ++i)
            cache[i] = {r[i].x, ColumnBottomY[i], ColumnTopY[i], ColumnMidY[i]};
        TraceDrawing d;
        d.trace = k;
        d.width = position == 0 ? 2 : 1;
        if (SessionDrawing()) {
            for (const ModFileLog::SessionRange& s : ModFileLog::SessionRanges) {
                if (s.FirstFound == 0 || s.LastFound == 0)
                    continue;
                if (s.LastPoint < s.FirstPoint)
                    break;
                // TraceLine would read outside the arrays with such a range.
                if (s.FirstPoint < 0 || s.LastPoint > last)
                    continue;
                PointList line = TraceLine(k, s.FirstPoint, s.LastPoint, false, kept);
                if (kept < 2)
                    continue;
                d.lines.push_back(std::move(line));
            }
        } else {
            d.lines.push_back(std::move(r));
        }
        out.push_back(std::move(d));
    }
    return out;
}

// ---- Bands -----------------------------------------------------------------------------------

PointList Model::StepPoints(const std::vector<float>& s, float off, float on, int32_t first, int32_t last, bool session) const
{
    PointList out;
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || s.size() < LogTimes.size()) {
        if (session)
            out.push_back({0, 0});
        return out;
    }
    const KeptTest keep(first, last, false);
    const int32_t offRow = Pixel(off), onRow = Pixel(on);
    auto put = [&](int32_t i, int32_t y) { out.push_back({SampleColumn(i), y}); };
    if (keep(first))
        put(first, s[size_t(first)] == 0 ? offRow : onRow);
    // The ends have keep rules of their own and StepWalk reads s[i + 1], so the walk stops at last
    // - 1. With all samples kept, the states 0 0 1 1 1 give off at sample 0, off and on at 1, on
    // at 3 and on at 4: sample 2 is passed over and the step stands upright at sample 1.
    StepWalk(s.data(), offRow, onRow, first + 1, last - 1, keep, put);
    if (last > first && keep(last))
        put(last, s[size_t(last)] == 0 ? offRow : onRow);
    if (out.empty() && session)
        out.push_back({0, 0});
    return out;
}

// Builds one step line, reduced while it is walked. count is the number of points before
// reduction, so it can exceed the size of the result; it is 0 for a range that does not fit the
// log or a state list shorter than the times.
PointList Model::BandLine(const std::vector<float>& s, float off, float on, int32_t first, int32_t last, bool close,
                          int& count) const
{
    PointList out;
    count = 0;
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || s.size() < LogTimes.size())
        return out;
    const KeptTest keep(first, last, timesAscending_);
    const int32_t offRow = Pixel(off), onRow = Pixel(on);
    BandReducer reducer(PlotWidth + ReductionMargin, out);
    auto run = columnRuns_.begin();
    auto put = [&](int32_t i, int32_t y) {
        ++count;
        const bool inPicture = i >= visibleFirst_ && i <= visibleLast_;
        if (count > 1 && !inPicture && timesAscending_ && i < visibleFirst_)
            return;        // left of the picture a point after the first only counts
        // Indices come in rising order, so run only moves forward and gives the column without
        // computing it again.
        if (count > 1 && inPicture) {
            while (run != columnRuns_.end() && run->last < i)
                ++run;
            reducer.Add({run->column, y});
        } else {
            reducer.Add({SampleColumn(i), y});
        }
    };
    if (keep(first))
        put(first, s[size_t(first)] == 0 ? offRow : onRow);
    int32_t i = first + 1;
    bool cut = false;
    if (timesAscending_) {
        // Left of the picture, then column by column in it, then right of it only until the
        // line has the two points it needs.
        i = StepWalk(s.data(), offRow, onRow, i, std::min(last - 1, visibleFirst_ - 1), keep, put);
        const int32_t inLast = std::min(last - 1, visibleLast_);
        auto r = std::lower_bound(columnRuns_.begin(), columnRuns_.end(), i,
                                  [](const ColumnRun& c, int32_t at) { return c.last < at; });
        for (; r != columnRuns_.end() && i <= inLast; ++r) {
            const int32_t column = r->column;
            i = StepWalk(s.data(), offRow, onRow, i, std::min(r->last, inLast), keep, [&](int32_t, int32_t y) {
                ++count;
                reducer.Add({column, y});
            });
        }
        // Points still to come lie right of the margin, where the reducer would drop them, so the
        // walk can stop. With fewer than two points it goes on, as callers decide by count whether
        // to keep the shape.
        cut = i <= last - 1 && count >= 2;
    }
    if (!cut) {
        StepWalk(s.data(), offRow, onRow, i, last - 1, keep, put);
        if (last > first && keep(last))
            put(last, s[size_t(last)] == 0 ? offRow : onRow);
    }
    reducer.Finish(close, Pixel(PlotHeight));
    return out;
}

PointList Model::ReduceBand(const PointList& p, bool close) const
{
    PointList out;
    BandReducer reducer(PlotWidth + ReductionMargin, out);
    for (const PixelPoint& point : p)
        reducer.Add(point);
    reducer.Finish(close, Pixel(PlotHeight));
    return out;
}

std::vector<BandDrawing> Model::DrawBands()
{
    std::vector<BandDrawing> out;
    if (LogTimes.size() < 4)
        return out;
    const int32_t last = int32_t(LastIndex());
    // BandLine depends on the column runs, so they are mapped here for the present view, whatever
    // DrawTraces did before.
    MapColumns();
    auto band = [&](const std::vector<float>& state, float off, float on, bool close, BandDrawing& d) {
        int count = 0;
        if (SessionDrawing()) {
            for (const ModFileLog::SessionRange& s : ModFileLog::SessionRanges) {
                if (s.FirstFound == 0 || s.LastFound == 0)
                    continue;
                if (s.LastPoint < s.FirstPoint)
                    break;
                PointList shape = BandLine(state, off, on, s.FirstPoint, s.LastPoint, close, count);
                if (count >= 2)
                    d.shapes.push_back(std::move(shape));
            }
        } else {
            PointList shape = BandLine(state, off, on, 0, last, close, count);
            if (count >= 1)
                d.shapes.push_back(std::move(shape));
        }
    };
    if (StandbyVisible) {
        BandDrawing d;
        d.standby = true;
        // Off is the bottom row and on the top row, so the closed shape fills the full height
        // where the state is not 0.
        band(ModMonitoring::LogStandby, PlotHeight, 0, true, d);
        out.push_back(std::move(d));
    }
    // Rows count downwards, so off lies near the bottom and on near the top: a PlotHeight of 400
    // would give rows 356 and 44.
    const float off = float(0.89 * PlotHeight);
    const float on = float(0.11 * PlotHeight);
    for (int c = 0; c < Channels; ++c) {
        if (!ProtectionVisible[size_t(c)])
            continue;
        BandDrawing d;
        d.channel = c;
        band(ModMonitoring::LogProtection[size_t(c)], off, on, false, d);
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace MonitoringPlot
