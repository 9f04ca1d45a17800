// How the log plot reduces a loaded log to what a picture can show: which samples the drawing
// keeps around the view, and the reduction of a trace to one point per pixel column (the middle
// of the column's extremes) and of a standby or protection band to its steps. The model's
// drawing (MonitoringPlotReducers.cpp) maps and reduces in one pass with these.
#pragma once

#include "control/monitoring/MonitoringPlotModel.h"
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace MonitoringPlot {

// Samples this far (ms) outside the view are still drawn, and columns this far (pixels) right of
// the picture still reduced, so lines run on past the edges.
constexpr float EdgeMs = 120;
constexpr float ReductionMargin = 130;

inline double RoundHalfEven(double v)
{
    return std::nearbyint(v);
}

// A pixel as the drawing calls take it: rounded half to even, held far outside any picture.
inline int32_t Pixel(double v)
{
    return PlotScale::PixelRound(v);
}

inline size_t LastIndex()
{
    const auto& times = ModMonitoring::LogTimes;
    return times.empty() ? 0 : times.size() - 1;
}

struct KeepRule {
    float a, b, lowEdge, highEdge;
    explicit KeepRule(float a_, float b_) : a(a_), b(b_), lowEdge(float(a_ - EdgeMs)), highEdge(float(b_ + EdgeMs)) {}
    bool First(float t) const { return lowEdge <= t && t <= highEdge; }
    // Kept as the log viewer has always drawn: the rule keeps nearly every sample, and the
    // column reduction drops those outside the picture.
    bool Interior(float before, float t, float after) const
    {
        return t > 0 && float(a - before) <= t && float(b + after) >= t;
    }
    bool Last(float t) const { return t > 0 && lowEdge <= t && t <= highEdge; }
    // The part of Interior that, over ascending times, stays true once it holds.
    bool LeftPart(float before, float t) const { return t > 0 && float(a - before) <= t; }
};

// The smallest i in from..to-1 where pred holds, to when none; pred must hold from some index on.
template <typename Pred>
int32_t FirstWhere(int32_t from, int32_t to, Pred&& pred)
{
    while (from < to) {
        const int32_t mid = from + (to - from) / 2;
        if (pred(mid))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

// Which samples of first..last the rule keeps. Over ascending times (a loaded log's) and a view
// that ends after the log's start, the interior test fails only before one index and holds from
// there on, so that index is found by a search and the samples after it are kept without a test.
class KeptTest {
public:
    KeptTest(int32_t first, int32_t last, bool ascending)
        : rule_(ModMonitoring::ViewXMin, ModMonitoring::ViewXMax), t_(ModMonitoring::LogTimes.data()), first_(first), last_(last)
    {
        fast_ = ascending && rule_.b >= 0;
        if (fast_)
            from_ = FirstWhere(first + 1, last, [&](int32_t i) { return rule_.LeftPart(t_[i - 1], t_[i]); });
    }
    bool operator()(int32_t i) const
    {
        if (i == first_)
            return rule_.First(t_[i]);
        if (i == last_)
            return rule_.Last(t_[i]);
        return fast_ ? i >= from_ : rule_.Interior(t_[i - 1], t_[i], t_[i + 1]);
    }
    // Every sample from here to last - 1 is kept (known only over ascending times).
    bool Fast() const { return fast_; }
    int32_t KeptFrom() const { return from_; }
    // The first kept sample from `from` on; -1 when none.
    int32_t Next(int32_t from) const
    {
        if (from <= first_ && (*this)(first_))
            return first_;
        from = std::max(from, first_ + 1);
        if (fast_) {
            from = std::max(from, from_);
            if (from < last_)
                return from;
        }
        for (int32_t i = from; i <= last_; ++i)
            if ((*this)(i))
                return i;
        return -1;
    }

private:
    KeepRule rule_;
    const float* t_;
    int32_t first_, last_;
    bool fast_ = false;
    int32_t from_ = 0;
};

// The lowest and highest of a non-empty stretch of values, in eight independent lanes so that
// the comparisons do not wait for each other (a day in view puts 600 samples in a column).
inline std::pair<float, float> Extremes(const float* from, const float* to)
{
    std::array<float, 8> low, high;
    low.fill(*from);
    high.fill(*from);
    const float* p = from;
    for (; to - p >= 8; p += 8) {
        for (size_t lane = 0; lane < 8; ++lane) {
            low[lane] = p[lane] < low[lane] ? p[lane] : low[lane];
            high[lane] = p[lane] > high[lane] ? p[lane] : high[lane];
        }
    }
    for (; p < to; ++p) {
        low[0] = *p < low[0] ? *p : low[0];
        high[0] = *p > high[0] ? *p : high[0];
    }
    return {*std::min_element(low.begin(), low.end()), *std::max_element(high.begin(), high.end())};
}

// Points of one line reduced as they come: the first point as it is, then one point for each
// run of consecutive points in one column inside the picture (and its margin), at the middle of
// the run's highest and lowest rows. The points come as a column and a value; a run keeps its
// extreme values and maps just those to rows, as the row mapping is monotonic the extreme
// values give the extreme rows.
template <typename RowOf>
class ColumnReducer {
public:
    ColumnReducer(float right, RowOf rowOf, PointList& out, Model* columns)
        : right_(right), rowOf_(rowOf), out_(out), columns_(columns)
    {
    }
    void Add(int32_t x, double v)
    {
        if (out_.empty()) {
            const int32_t y = rowOf_(v);
            out_.push_back({x, y});
            if (columns_) {
                columns_->ColumnTopY.assign(1, y);
                columns_->ColumnBottomY.assign(1, y);
                columns_->ColumnMidY.assign(1, y);
            }
            return;
        }
        if (open_ && x == x_) {
            low_ = std::min(low_, v);
            high_ = std::max(high_, v);
            return;
        }
        Flush();
        if (x < 0 || float(x) > right_)
            return;
        open_ = true;
        x_ = x;
        low_ = high_ = v;
    }
    void Flush()
    {
        if (!open_)
            return;
        open_ = false;
        const int32_t a = rowOf_(low_), b = rowOf_(high_);
        const int32_t top = std::min(a, b), bottom = std::max(a, b);
        const int32_t mid = int32_t(RoundHalfEven((double(top) + bottom) * 0.5));
        out_.push_back({x_, mid});
        if (columns_) {
            columns_->ColumnTopY.push_back(top);
            columns_->ColumnBottomY.push_back(bottom);
            columns_->ColumnMidY.push_back(mid);
        }
    }

private:
    float right_;
    RowOf rowOf_;
    PointList& out_;
    Model* columns_;
    bool open_ = false;
    int32_t x_ = 0;
    double low_ = 0, high_ = 0;
};

// The band's step points reduced as they come: the first point as it is, then for each run of
// consecutive points in one column inside the picture its first point and the points where it
// reaches its highest and lowest rows.
class BandReducer {
public:
    BandReducer(float right, PointList& out) : right_(right), out_(out) {}
    void Add(PixelPoint p)
    {
        if (out_.empty()) {
            out_.push_back(p);
            return;
        }
        if (open_ && p.x == top_.x) {
            if (p.y < top_.y)
                top_ = p, topMoved_ = true;
            if (p.y > bottom_.y)
                bottom_ = p, bottomMoved_ = true;
            return;
        }
        Flush();
        if (p.x < 0 || float(p.x) > right_)
            return;
        open_ = true;
        out_.push_back(p);
        top_ = bottom_ = p;
        topMoved_ = bottomMoved_ = false;
    }
    // A filled band is closed along the picture's bottom row.
    void Finish(bool close, int32_t bottomRow)
    {
        Flush();
        if (close && out_.size() >= 2) {
            const int32_t lastX = out_.back().x;
            const int32_t secondX = out_[1].x;
            out_.push_back({lastX, bottomRow});
            out_.push_back({secondX, bottomRow});
        }
    }

private:
    void Flush()
    {
        if (!open_)
            return;
        open_ = false;
        if (topMoved_ && bottomMoved_) {
            out_.back() = top_;
            out_.push_back(bottom_);
        } else if (topMoved_) {
            out_.push_back(top_);
        } else if (bottomMoved_) {
            out_.push_back(bottom_);
        }
    }

    float right_;
    PointList& out_;
    bool open_ = false;
    PixelPoint top_, bottom_;
    bool topMoved_ = false, bottomMoved_ = false;
};

// Walks samples from..to of a standby or protection step line (to below its last sample):
// put(i, row) for each sample the rule keeps, and a second point at a change of state, whose
// next sample is then passed over. Returns the next sample to walk.
template <typename Put>
int32_t StepWalk(const float* s, int32_t offRow, int32_t onRow, int32_t from, int32_t to, const KeptTest& keep,
                 Put&& put)
{
    int32_t i = from;
    while (i <= to) {
        if (keep(i)) {
            put(i, s[i] == 0 ? offRow : onRow);
            if (s[i] == 0 && s[i + 1] == 1) {
                put(i, onRow);
                ++i;
            } else if (s[i] == 1 && s[i + 1] == 0) {
                put(i, offRow);
                ++i;
            }
        }
        ++i;
    }
    return i;
}

} // namespace MonitoringPlot
