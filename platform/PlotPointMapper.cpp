#include "platform/PlotPointMapper.h"

#include <algorithm>
#include <cmath>

namespace {

// Far enough outside any picture to be clipped there, small enough for every drawing call.
constexpr double kCoordinateLimit = 1e6;

struct Mapped {
    double x, y;
    bool outside;   // left or right of the picture
};

int32_t ToPixel(double v)
{
    return int32_t(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

// Where the segment from a (inside) to b (outside) leaves the picture, one column beyond its edge.
// An outside point can lie short of that column (839.7 rounds to column 840 of an 840-pixel
// picture): the crossing then stays at that point instead of running on past it, which would
// draw a spike along the edge where the curve is steep.
Mapped EdgePoint(const Mapped& inside, const Mapped& outside, int width)
{
    const double edge = outside.x < 0 ? -1.0 : double(width);
    const double t = std::clamp((edge - inside.x) / (outside.x - inside.x), 0.0, 1.0);
    return {edge, inside.y + t * (outside.y - inside.y), true};
}

} // namespace

std::vector<PlotPoint> PlotPointMapper::MapTrace(int kind, int linLog, std::span<const double> x, double xScale,
                                                 double xMin, double xShift, int width, std::span<const double> y,
                                                 double yScale, double yZero, double yShift) const
{
    const size_t n = std::min(x.size(), y.size());
    const double yFactor = kind == Time && linLog == 1 ? 100.0 : 1.0;
    const bool reduce = width > 0;

    // Pass 1: map, and keep per pixel column the lowest and highest point in data order; a run
    // outside the picture keeps its first and last point.
    std::vector<Mapped> kept;
    kept.reserve(reduce ? std::min(n, size_t(width) * 2 + 8) : n);
    long long bucket = 0;
    bool open = false;
    Mapped first{}, last{}, low{}, high{};
    size_t lowAt = 0, highAt = 0;
    auto flush = [&] {
        if (!open)
            return;
        if (first.outside) {
            kept.push_back(first);
            if (last.x != first.x || last.y != first.y)
                kept.push_back(last);
        } else if (lowAt == highAt) {
            kept.push_back(low);
        } else if (lowAt < highAt) {
            kept.push_back(low);
            kept.push_back(high);
        } else {
            kept.push_back(high);
            kept.push_back(low);
        }
        open = false;
    };
    for (size_t i = 0; i < n; ++i) {
        double px = (x[i] - xMin + xShift) * xScale;
        double py = yZero - (y[i] * yFactor + yShift) * yScale;
        if (std::isnan(px) || std::isnan(py))
            continue;
        // Infinite values (a log of 0) lie at the limit, far outside the picture.
        px = std::clamp(px, -kCoordinateLimit, kCoordinateLimit);
        py = std::clamp(py, -kCoordinateLimit, kCoordinateLimit);
        const long long column = std::llround(px);
        const bool outside = reduce && (column < 0 || column >= width);
        const long long id = !reduce ? (long long)i : outside ? (column < 0 ? -1 : width) : column;
        const Mapped p{px, py, outside};
        if (!open || id != bucket) {
            flush();
            open = true;
            bucket = id;
            first = low = high = p;
            lowAt = highAt = i;
        }
        last = p;
        // Rows grow downwards: the lowest value is the largest row.
        if (p.y > low.y) {
            low = p;
            lowAt = i;
        }
        if (p.y < high.y) {
            high = p;
            highAt = i;
        }
    }
    flush();

    // Pass 2: points outside the picture next to one inside are moved to where the line crosses
    // the picture's edge, so the visible part of the line keeps its slope.
    std::vector<PlotPoint> points;
    points.reserve(kept.size() + 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        const Mapped& p = kept[i];
        if (!p.outside) {
            points.push_back({ToPixel(p.x), ToPixel(p.y)});
            continue;
        }
        const bool insideBefore = i > 0 && !kept[i - 1].outside;
        const bool insideAfter = i + 1 < kept.size() && !kept[i + 1].outside;
        if (insideBefore) {
            const Mapped e = EdgePoint(kept[i - 1], p, width);
            points.push_back({ToPixel(e.x), ToPixel(e.y)});
        }
        if (insideAfter) {
            const Mapped e = EdgePoint(kept[i + 1], p, width);
            points.push_back({ToPixel(e.x), ToPixel(e.y)});
        }
        if (!insideBefore && !insideAfter)
            points.push_back({ToPixel(p.x), ToPixel(p.y)});
    }
    if (points.empty())
        points.push_back({0, ToPixel(yZero)});
    return points;
}
