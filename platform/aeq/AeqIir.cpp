#include "platform/aeq/AeqIir.h"

#include "platform/aeq/BellKernels.h"
#include "platform/aeq/PeqMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>

namespace AeqIir {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Weight of a point where the bands boost past the limit: high enough that the refined bands keep
// to it, so that the limit held on the quantised bands takes little from them.
constexpr double kBoostWeight = 200.0;
const double kRootBoost = std::sqrt(kBoostWeight);

// Weight of what cancels between a boost and a cut at a point: bands answering a feature with
// opposite swings larger than the feature help at this microphone only, and cost headroom.
constexpr double kFightWeight = 10.0;
// How far around a point (octaves) the feature lies that bands may answer there.
constexpr double kFeatureOctaves = 1.0 / 3;
// Weight of the overall level the bands leave (per unit of weight): a level is worth taking only
// where it buys a much closer fit than the bands give at the desired curve's own level.
constexpr double kLevelWeight = 0.02;
constexpr double kMinQ = 0.4, kMaxQ = 128;
// What the boosts' skirts may add past a roll-off (dB), at least this far (octaves) from every
// boost's centre (LimitBoost).
constexpr double kSkirtDb = 0.1, kSkirtOctaves = 1;
// A band whose leaving out raises the weighted error by less than this share does next to nothing.
constexpr double kUselessShare = 2e-3;
// How far apart (octaves) any two band centres stay: bands stacked on one frequency would pass
// the amplifier's gain range of one band there.
constexpr double kApartOctaves = 1.0 / 24;
constexpr double kApartLog = kApartOctaves * std::numbers::ln2;

// The one rule of how close two centres may lie, given as the natural logarithms of their
// frequencies (a refined band's, a judged point's, a quantised band's whole hertz): closer than
// kApartOctaves but for a rounding's worth, so that centres set exactly that far apart count as
// apart whichever way their logarithms were taken.
bool TooClose(double logA, double logB)
{
    return std::fabs(logA - logB) < kApartLog - 1e-12;
}

// The judged points: cos w and cos 2w at the amplifier's rate, what is wanted there and how much
// it counts, and what is derived from that once.
struct Grid {
    std::vector<double> f, c1, s1, c2, s2, d, w, ceiling;
    std::vector<double> rootW, rootFight;  // square roots of the weights of the error and of the fights
    // the shape tables' step when the points lie evenly on a logarithmic axis (0: they do not)
    double logStep = 0;
    // 1 where the level counts, 0 where the desired curve sits on a ceiling held below the limit
    // (past a roll-off): it asks for all that ceiling allows there, which the bands give (or not)
    // whatever the level. Where the desired sits on the limit itself (a dip deeper than the boost
    // allows) the level counts as anywhere else: the dip is heard against the rest, and a level
    // that lifts the rest leaves the dip short of the limit by as much.
    std::vector<double> leveled;
    // the highest and the lowest the desired curve goes near each point: what cancels between a
    // boost and a cut beyond its swing is bands fighting
    std::vector<double> featureHigh, featureLow;
    double weightSum = 0;
    double maxBoost = 0;  // dB the bands plus the level may reach anywhere
    double maxLevel = 0;  // dB the level may take either way
};

struct Params {
    double logF = 0, logQ = 0, gain = 0;
};

// Whether every two bands' centres lie kApartOctaves apart.
bool Apart(const std::vector<Params>& bands)
{
    for (size_t a = 0; a < bands.size(); ++a)
        for (size_t b = a + 1; b < bands.size(); ++b)
            if (TooClose(bands[a].logF, bands[b].logF))
                return false;
    return true;
}

// Whether quantised bands at 'frequency' and at 'other' (Hz) would lie too close.
bool Near(double frequency, double other)
{
    return TooClose(std::log(frequency), std::log(other));
}

// Whether a band at 'frequency' would lie kApartOctaves from every band but band 'skip'.
bool ApartFrom(const std::vector<Band>& bands, size_t skip, double frequency)
{
    for (size_t b = 0; b < bands.size(); ++b)
        if (b != skip && Near(frequency, bands[b].frequency))
            return false;
    return true;
}

// The judged points as the kernels take them.
BellKernels::Points PointsOf(const Grid& g)
{
    return {g.c1.data(), g.s1.data(), g.c2.data(), g.s2.data(), g.f.size()};
}

void BandCurve(const Grid& g, double f, double q, double gain, std::vector<double>& out)
{
    out.resize(g.f.size());
    if (gain == 0) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    BellKernels::Power(PeqMath::DesignPeaking(f, q, gain), PointsOf(g), nullptr, out.data());
}

void ParamCurve(const Grid& g, const Params& p, std::vector<double>& out)
{
    BandCurve(g, std::exp(p.logF), std::exp(p.logQ), p.gain, out);
}

// |H|^2 of a band at the judged points (no logarithm: what a derivative compares).
void ParamPower(const Grid& g, const Params& p, std::vector<double>& out)
{
    out.resize(g.f.size());
    if (p.gain == 0) {
        std::fill(out.begin(), out.end(), 1.0);
        return;
    }
    BellKernels::Power(PeqMath::DesignPeaking(std::exp(p.logF), std::exp(p.logQ), p.gain), PointsOf(g), out.data(), nullptr);
}

void CodedCurve(const Grid& g, const Band& b, std::vector<double>& out)
{
    BandCurve(g, b.frequency, PeqMath::BellQTable[size_t(b.qCode)], PeqMath::GainOfCode(b.gainCode), out);
}

// The bands' sum at every judged point, and what of it comes from boosts and from cuts (both as
// positive dB): where both are present, the smaller of the two cancels.
struct Sums {
    std::vector<double> sum, up, down;

    void Reset(size_t n)
    {
        sum.assign(n, 0.0);
        up.assign(n, 0.0);
        down.assign(n, 0.0);
    }
    void Add(const std::vector<double>& curve, double sign)
    {
        using namespace BellKernels::Two;
        ForPairs(sum.size(), [&](auto at, auto put, int) {
            Pair s = at(sum.data()), u = at(up.data()), d = at(down.data());
            AddTo(s, u, d, at(curve.data()), sign);
            put(sum.data(), s);
            put(up.data(), u);
            put(down.data(), d);
        });
    }
    // A curve's pair of points added to a pair of sums, boosts and cuts, 'sign' times.
    static void AddTo(BellKernels::Two::Pair& s, BellKernels::Two::Pair& u, BellKernels::Two::Pair& d,
                      BellKernels::Two::Pair curve, double sign)
    {
        using namespace BellKernels::Two;
        const Pair times = Splat(sign), part = times * Abs(curve);
        const Mask boosts = curve > Splat(0.0);
        s = s + times * curve;
        u = boosts ? u + part : u;
        d = boosts ? d : d + part;
    }
};

// Moving average of v over 'octaves' about each of the ascending frequencies f.
std::vector<double> Average(std::span<const double> f, std::span<const double> v, double octaves)
{
    std::vector<double> out(f.size());
    for (size_t i = 0, lo = 0, hi = 0; i < f.size(); ++i) {
        while (lo < f.size() && f[lo] < f[i] * std::exp2(-octaves / 2))
            ++lo;
        while (hi < f.size() && f[hi] <= f[i] * std::exp2(octaves / 2))
            ++hi;
        double sum = 0;
        for (size_t j = lo; j < hi; ++j)
            sum += v[j];
        out[i] = hi > lo ? sum / double(hi - lo) : v[i];
    }
    return out;
}

// What cancels between boosts and cuts at point i beyond the feature there (the desired curve's
// largest swing about the bands' level nearby).
double Fight(const Grid& g, double up, double down, size_t i, double level)
{
    const double feature = std::max(g.featureHigh[i] - level, level - g.featureLow[i]);
    return std::max(std::min(up, down) - feature, 0.0);
}

// Weighted squared error of the summed curve at a level, plus the penalties: the boost past the
// ceiling (of the bands alone, and of the bands at the level), what cancels, and the level itself.
// The cost's terms at a pair of points (Fight's among them), of the bands' sum there and what of
// it boosts and cuts; 'at' reads the grid's values at the pair (BellKernels::Two::ForPairs).
template <class At>
BellKernels::Two::Pair CostTerms(const Grid& g, At at, BellKernels::Two::Pair sum, BellKernels::Two::Pair up,
                                 BellKernels::Two::Pair down, double level)
{
    using namespace BellKernels::Two;
    const Pair l = Splat(level);
    const Pair e = sum + at(g.leveled.data()) * l - at(g.d.data());
    const Pair over = Max0(sum - at(g.ceiling.data()));
    const Pair relative = Max0(sum + l - Splat(g.maxBoost));
    const Pair feature = Max(at(g.featureHigh.data()) - l, l - at(g.featureLow.data()));
    const Pair fight = Max0(Min(up, down) - feature);
    return at(g.w.data()) * (e * e + Splat(kFightWeight) * fight * fight)
         + Splat(kBoostWeight) * (over * over + relative * relative);
}

// The cost of a level before the points' terms.
double LevelCost(const Grid& g, double level)
{
    return kLevelWeight * g.weightSum * level * level;
}

double Cost(const Grid& g, const Sums& s, double level)
{
    // the points' terms two at a time, added in the points' order
    double cost = LevelCost(g, level);
    BellKernels::Two::ForPairs(s.sum.size(), [&](auto at, auto, int lanes) {
        const auto term = CostTerms(g, at, at(s.sum.data()), at(s.up.data()), at(s.down.data()), level);
        cost += term[0];
        if (lanes == 2)
            cost += term[1];
    });
    return cost;
}

// The level that makes Cost least for these sums (Newton steps on the convex, piecewise quadratic
// cost), within the level allowed.
double BestLevel(const Grid& g, const Sums& s)
{
    if (!(g.maxLevel > 0))
        return 0;
    double level = 0;
    for (int step = 0; step < 6; ++step) {
        double slope = kLevelWeight * g.weightSum * level, curvature = kLevelWeight * g.weightSum;
        for (size_t i = 0; i < s.sum.size(); ++i) {
            slope += g.w[i] * g.leveled[i] * (s.sum[i] + level - g.d[i]);
            curvature += g.w[i] * g.leveled[i];
            const double relative = s.sum[i] + level - g.maxBoost;
            if (relative > 0) {
                slope += kBoostWeight * relative;
                curvature += kBoostWeight;
            }
        }
        const double next = std::clamp(level - slope / curvature, -g.maxLevel, g.maxLevel);
        if (std::fabs(next - level) < 1e-6) {
            level = next;
            break;
        }
        level = next;
    }
    return level;
}

double Cost(const Grid& g, const Sums& s)
{
    return Cost(g, s, BestLevel(g, s));
}

// The error part alone at a level: weighted mean square of desired - bands - level.
double ErrorOnly(const Grid& g, const std::vector<double>& sum, double level)
{
    double e2 = 0;
    for (size_t i = 0; i < sum.size(); ++i)
        e2 += g.w[i] * (g.d[i] - sum[i] - g.leveled[i] * level) * (g.d[i] - sum[i] - g.leveled[i] * level);
    return g.weightSum > 0 ? e2 / g.weightSum : 0.0;
}

// Solves (A) x = b for a small dense symmetric positive system; false when singular.
bool Solve(std::vector<double> a, std::vector<double> b, int n, std::vector<double>& x)
{
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[size_t(r * n + col)]) > std::fabs(a[size_t(pivot * n + col)]))
                pivot = r;
        if (std::fabs(a[size_t(pivot * n + col)]) < 1e-300)
            return false;
        if (pivot != col) {
            for (int c = 0; c < n; ++c)
                std::swap(a[size_t(col * n + c)], a[size_t(pivot * n + c)]);
            std::swap(b[size_t(col)], b[size_t(pivot)]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double factor = a[size_t(r * n + col)] / a[size_t(col * n + col)];
            if (factor == 0)
                continue;
            BellKernels::SubtractScaled(&a[size_t(r * n + col)], &a[size_t(col * n + col)], factor, size_t(n - col));
            b[size_t(r)] -= factor * b[size_t(col)];
        }
    }
    x.assign(size_t(n), 0.0);
    for (int r = n - 1; r >= 0; --r) {
        double s = b[size_t(r)];
        for (int c = r + 1; c < n; ++c)
            s -= a[size_t(r * n + c)] * x[size_t(c)];
        x[size_t(r)] = s / a[size_t(r * n + r)];
    }
    return true;
}

double BoostQ(const FitInput& in)
{
    return std::clamp(in.maxBoostQ, kMinQ, kMaxQ);
}

// A bell's dB at unit gain over octaves from its centre, for the widths a new band is tried with,
// boosting and cutting (the amplifier widens a bell as its gain grows): made once, looked up.
struct BellShapes {
    static constexpr int kCount = 8;
    static constexpr double kQ[kCount] = {0.4, 0.6, 1.0, 1.6, 2.5, 4.0, 6.5, 10.0};
    static constexpr int kPerOctave = 48, kOctaves = 12;
    static constexpr double kGain = 6;  // dB the shapes are taken at
    std::vector<double> table[2][kCount];

    BellShapes()
    {
        const int points = 2 * kOctaves * kPerOctave + 1;
        BellKernels::Trig trig;
        for (int k = 0; k < points; ++k)
            trig.Add(std::min(1000 * std::exp2(double(k - kOctaves * kPerOctave) / kPerOctave), 40000.0));
        for (int sign = 0; sign < 2; ++sign)
            for (int q = 0; q < kCount; ++q) {
                table[sign][q].resize(size_t(points));
                BellKernels::MagnitudeDb(PeqMath::DesignPeaking(1000, kQ[q], sign ? kGain : -kGain), trig.View(),
                                         table[sign][q].data());
                for (double& v : table[sign][q])
                    v = std::fabs(v) / kGain;
            }
    }
    double At(int q, bool boost, double octaves) const
    {
        const double x = std::clamp(octaves * kPerOctave + kOctaves * kPerOctave, 0.0, double(2 * kOctaves * kPerOctave));
        const size_t k = size_t(x);
        const auto& t = table[boost ? 1 : 0][q];
        return k + 1 < t.size() ? t[k] + (x - double(k)) * (t[k + 1] - t[k]) : t[k];
    }
};

const BellShapes& Shapes()
{
    static const BellShapes shapes;
    return shapes;
}

// What Place reads over and over and what does not change with the bands: the shapes about
// every offset from a centre (points evenly apart on a logarithmic axis: a shape is the same over
// the offsets from any centre), interleaved for the sums, and each point's logarithms.
struct ShapeTables {
    // rows[sign][k * kCount + q]: shape q (boosting where sign is 1) at offset k - (n - 1) points
    std::vector<double> rows[2];
    // the first and last offset at which each boosting shape passes kShapeFloor
    size_t boostFrom[BellShapes::kCount] = {}, boostTo[BellShapes::kCount] = {};
    std::vector<double> log2F, logF;
    double fLow = 0, fHigh = 0;
    std::vector<double> boostRows[BellShapes::kCount];  // each boosting shape alone, over the same offsets
    std::vector<double> scratch, scratchAlong;  // where the points are not evenly apart: about one centre

    static constexpr double kShapeFloor = 0.05;  // where a boost's shape counts against the ceiling

    ShapeTables(const Grid& g, double logFLow, double logFHigh)
    {
        const size_t n = g.f.size();
        const BellShapes& shapes = Shapes();
        for (size_t i = 0; i < n; ++i) {
            log2F.push_back(std::log2(g.f[i]));
            logF.push_back(std::log(g.f[i]));
        }
        fLow = std::exp(logFLow);
        fHigh = std::exp(logFHigh);
        if (!(g.logStep > 0) || n == 0)
            return;
        for (int sign = 0; sign < 2; ++sign) {
            rows[sign].resize((2 * n - 1) * BellShapes::kCount);
            for (int q = 0; q < BellShapes::kCount; ++q)
                for (size_t k = 0; k < 2 * n - 1; ++k)
                    rows[sign][k * BellShapes::kCount + size_t(q)] =
                        shapes.At(q, sign == 1, (double(k) - double(n - 1)) * g.logStep);
        }
        for (int q = 0; q < BellShapes::kCount; ++q) {
            boostRows[q].resize(2 * n - 1);
            for (size_t k = 0; k < 2 * n - 1; ++k)
                boostRows[q][k] = rows[1][k * BellShapes::kCount + size_t(q)];
            boostFrom[q] = 2 * n - 1;
            for (size_t k = 0; k < 2 * n - 1; ++k)
                if (rows[1][k * BellShapes::kCount + size_t(q)] > kShapeFloor) {
                    boostFrom[q] = std::min(boostFrom[q], k);
                    boostTo[q] = k + 1;
                }
        }
    }
    // The shapes about centre j, interleaved: shape q at point i is [i * kCount + q].
    const double* About(const Grid& g, size_t j, bool boost)
    {
        const size_t n = g.f.size();
        if (g.logStep > 0)
            return rows[boost ? 1 : 0].data() + (n - 1 - j) * BellShapes::kCount;
        const BellShapes& shapes = Shapes();
        scratch.resize(n * BellShapes::kCount);
        for (int q = 0; q < BellShapes::kCount; ++q)
            for (size_t i = 0; i < n; ++i)
                scratch[i * BellShapes::kCount + size_t(q)] = shapes.At(q, boost, log2F[i] - log2F[j]);
        return scratch.data();
    }
    // Boosting shape q about centre j at the points, alone: [i] (after About(g, j, true)).
    const double* BoostAlong(const Grid& g, size_t j, int q)
    {
        const size_t n = g.f.size();
        if (g.logStep > 0)
            return boostRows[q].data() + (n - 1 - j);
        scratchAlong.resize(n);
        for (size_t i = 0; i < n; ++i)
            scratchAlong[i] = scratch[i * BellShapes::kCount + size_t(q)];
        return scratchAlong.data();
    }
    // The points about centre j at which boosting shape q may pass kShapeFloor: [from, to).
    void BoostSpan(const Grid& g, size_t j, int q, size_t& from, size_t& to) const
    {
        const size_t n = g.f.size();
        from = 0;
        to = n;
        if (!(g.logStep > 0))
            return;
        const size_t shift = n - 1 - j;  // offset index of point 0
        from = boostFrom[q] > shift ? boostFrom[q] - shift : 0;
        to = std::min(n, boostTo[q] > shift ? boostTo[q] - shift : 0);
    }
};

struct Fitter {
    const Grid& g;
    const FitInput& in;
    double logFLow, logFHigh;
    mutable std::optional<ShapeTables> shapeTables = {};  // made by the first Place

    void Clamp(Params& p) const
    {
        p.logF = std::clamp(p.logF, logFLow, logFHigh);
        p.gain = std::clamp(p.gain, in.minGain, in.maxGain);
        // a boost into a narrow dip helps at one point and harms a step away: boosts stay broad
        p.logQ = std::clamp(p.logQ, std::log(kMinQ), std::log(p.gain > 0 ? BoostQ(in) : kMaxQ));
    }

    // The bands' curves and sums; the cost at the best level for them.
    double TotalCost(const std::vector<Params>& bands, std::vector<std::vector<double>>& curves, Sums& sums) const
    {
        curves.resize(bands.size());
        sums.Reset(g.f.size());
        for (size_t b = 0; b < bands.size(); ++b) {
            ParamCurve(g, bands[b], curves[b]);
            sums.Add(curves[b], 1);
        }
        return Cost(g, sums);
    }
    double TotalCost(const std::vector<Params>& bands) const
    {
        std::vector<std::vector<double>> curves;
        Sums sums;
        return TotalCost(bands, curves, sums);
    }

    // Residuals, one block after another: sqrt(w) (sum + level - d) at every point, the boost of
    // the bands past the ceiling, the boost at the level past the limit, what cancels; last the
    // level's own.
    void Residuals(const Sums& s, double level, std::vector<double>& r) const
    {
        const size_t n = s.sum.size();
        r.resize(4 * n + 1);
        for (size_t i = 0; i < n; ++i) {
            r[i] = g.rootW[i] * (s.sum[i] + g.leveled[i] * level - g.d[i]);
            r[n + i] = kRootBoost * std::max(s.sum[i] - g.ceiling[i], 0.0);
            r[2 * n + i] = kRootBoost * std::max(s.sum[i] + level - g.maxBoost, 0.0);
            r[3 * n + i] = g.rootFight[i] * Fight(g, s.up[i], s.down[i], i, level);
        }
        r[4 * n] = std::sqrt(kLevelWeight * g.weightSum) * level;
    }

    // Levenberg-Marquardt on every band together, and on the level where it is free.
    void Refine(std::vector<Params>& bands, int iterations) const
    {
        const int nb = int(bands.size());
        if (nb == 0)
            return;
        const bool freeLevel = g.maxLevel > 0;
        const int np = 3 * nb + (freeLevel ? 1 : 0);
        const size_t n = g.f.size(), rows = 4 * n + 1;
        std::vector<std::vector<double>> curves;
        Sums sums;
        TotalCost(bands, curves, sums);
        double level = BestLevel(g, sums);
        double cost = Cost(g, sums, level);
        double lambda = 1e-2;
        int slow = 0;
        // scratch kept from call to call: the Jacobian alone is a few hundred kilobytes, and
        // every element of it is written before it is read
        thread_local std::vector<double> jac;
        jac.resize(size_t(np) * rows);
        std::vector<double> r, power, base, jtj(size_t(np * np)), jtr(static_cast<size_t>(np)), step;
        std::vector<size_t> sparseRows;
        std::vector<unsigned char> hot;
        std::vector<const double*> columns;
        std::vector<double> dots(size_t(np) + 1);
        std::vector<double> feature(n), slack(n), changes(n);
        std::vector<std::vector<double>> trialCurves;
        Sums trialSums;
        for (int it = 0; it < iterations; ++it) {
            Residuals(sums, level, r);
            for (size_t i = 0; i < n; ++i) {
                feature[i] = std::max(g.featureHigh[i] - level, level - g.featureLow[i]);
                slack[i] = feature[i] - std::min(sums.up[i], sums.down[i]);
            }
            // Jacobian by forward differences, band by band (a band moves only its own curve).
            for (int b = 0; b < nb; ++b) {
                ParamPower(g, bands[size_t(b)], base);
                const bool boost = bands[size_t(b)].gain > 0;
                for (int k = 0; k < 3; ++k) {
                    Params p = bands[size_t(b)];
                    const double h = k == 2 ? 1e-3 : 1e-4;
                    (k == 0 ? p.logF : k == 1 ? p.logQ : p.gain) += h;
                    ParamPower(g, p, power);
                    BellKernels::DbChange(power.data(), base.data(), n, changes.data());
                    double* col = &jac[size_t(3 * b + k) * rows];
                    // two points at a time (Two): the divisions are most of the time here
                    using namespace BellKernels::Two;
                    const Pair hh = Splat(h), rootBoost = Splat(kRootBoost), zero = Splat(0.0);
                    const Pair levelPair = Splat(level), maxBoost = Splat(g.maxBoost);
                    ForPairs(n, [&](auto at, auto put, int) {
                        const Pair change = at(changes.data()), sum = at(sums.sum.data()), ceiling = at(g.ceiling.data());
                        put(col, at(g.rootW.data()) * change / hh);
                        const Pair s1 = sum + change;
                        put(col + n, rootBoost * (Max0(s1 - ceiling) - Max0(sum - ceiling)) / hh);
                        put(col + 2 * n, rootBoost * (Max0(s1 + levelPair - maxBoost) - Max0(sum + levelPair - maxBoost)) / hh);
                        // what cancels past the feature, before and after the step (most points
                        // are far from fighting: nothing changes there)
                        const Pair up0 = at(sums.up.data()), down0 = at(sums.down.data());
                        const Pair up = up0 + (boost ? change : zero), down = down0 - (boost ? zero : change);
                        const Pair edge = at(feature.data());
                        const Pair fight = at(g.rootFight.data()) * (Max0(Min(up, down) - edge) - Max0(Min(up0, down0) - edge)) / hh;
                        put(col + 3 * n, Abs(change) < at(slack.data()) ? zero : fight);
                    });
                    col[4 * n] = 0;
                }
            }
            if (freeLevel) {
                double* col = &jac[size_t(3 * nb) * rows];
                for (size_t i = 0; i < n; ++i) {
                    col[i] = g.rootW[i] * g.leveled[i];
                    col[n + i] = 0;
                    col[2 * n + i] = sums.sum[i] + level - g.maxBoost > 0 ? kRootBoost : 0.0;
                    col[3 * n + i] = 0;
                }
                col[4 * n] = std::sqrt(kLevelWeight * g.weightSum);
            }
            // the penalty rows count only where they are (or a step from being) non-zero: marked
            // column by column, where each column's rows lie together
            hot.assign(rows, 0);
            BellKernels::MarkNonZero(r.data() + n, rows - n, hot.data() + n);
            for (int a = 0; a < np; ++a)
                BellKernels::MarkNonZero(&jac[size_t(a) * rows + n], rows - n, hot.data() + n);
            sparseRows.clear();
            for (size_t i = n; i < rows; ++i)
                if (hot[i])
                    sparseRows.push_back(i);
            // a column's products over the error rows with the residuals and with every column up
            // to it, taken together (Dots)
            for (int a = 0; a < np; ++a) {
                const double* ca = &jac[size_t(a) * rows];
                columns.assign(1, r.data());
                for (int b = 0; b <= a; ++b)
                    columns.push_back(&jac[size_t(b) * rows]);
                BellKernels::Dots(ca, columns.data(), columns.size(), n, dots.data());
                double s = dots[0];
                for (size_t i : sparseRows)
                    s += ca[i] * r[i];
                jtr[size_t(a)] = -s;
                for (int b = 0; b <= a; ++b) {
                    const double* cb = columns[size_t(b) + 1];
                    double t = dots[size_t(b) + 1];
                    for (size_t i : sparseRows)
                        t += ca[i] * cb[i];
                    jtj[size_t(a * np + b)] = jtj[size_t(b * np + a)] = t;
                }
            }
            bool improved = false;
            for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
                std::vector<double> damped = jtj;
                for (int a = 0; a < np; ++a)
                    damped[size_t(a * np + a)] += lambda * (jtj[size_t(a * np + a)] + 1e-9);
                if (!Solve(damped, jtr, np, step)) {
                    lambda *= 10;
                    continue;
                }
                std::vector<Params> trial = bands;
                for (int b = 0; b < nb; ++b) {
                    trial[size_t(b)].logF += step[size_t(3 * b)];
                    trial[size_t(b)].logQ += step[size_t(3 * b + 1)];
                    trial[size_t(b)].gain += step[size_t(3 * b + 2)];
                    Clamp(trial[size_t(b)]);
                }
                if (!Apart(trial)) {
                    lambda *= 10;
                    continue;
                }
                const double trialLevel = freeLevel ? std::clamp(level + step[size_t(3 * nb)], -g.maxLevel, g.maxLevel) : 0.0;
                TotalCost(trial, trialCurves, trialSums);
                const double trialCost = Cost(g, trialSums, trialLevel);
                if (trialCost < cost) {
                    const double gain = cost - trialCost;
                    bands = std::move(trial);
                    curves.swap(trialCurves);
                    std::swap(sums, trialSums);
                    level = trialLevel;
                    cost = trialCost;
                    lambda = std::max(lambda * 0.3, 1e-7);
                    improved = true;
                    // stop once two steps in a row gain next to nothing
                    slow = gain < 1e-5 * (cost + 1e-12) ? slow + 1 : 0;
                    if (slow >= 2 || gain < 1e-12)
                        return;
                } else {
                    lambda *= 10;
                }
            }
            if (!improved)
                return;
        }
    }

    // The band that takes most off the remaining cost, added to 'bands': every centre (a point
    // in two) and width of a short list, each with the gain (and the change of level) that is
    // best for it on a straight-line view of its effect, held under the ceiling; false when no
    // band helps.
    bool Place(const std::vector<Params>& bands, Params& band) const
    {
        std::vector<std::vector<double>> curves;
        Sums sums;
        TotalCost(bands, curves, sums);
        const double level = BestLevel(g, sums);
        const size_t n = g.f.size();
        if (!shapeTables)
            shapeTables.emplace(g, logFLow, logFHigh);
        ShapeTables& tables = *shapeTables;
        std::vector<double> e(n), room(n);
        double sumW = 0, sumWE = 0;
        for (size_t i = 0; i < n; ++i) {
            e[i] = g.d[i] - g.leveled[i] * level - sums.sum[i];
            room[i] = std::max(g.ceiling[i] - sums.sum[i], 0.0);
            sumW += g.w[i] * g.leveled[i];
            sumWE += g.w[i] * g.leveled[i] * e[i];
        }
        const bool freeLevel = g.maxLevel > 0;
        const double levelW = kLevelWeight * g.weightSum;
        double bestGain = 0, bestDrop = 1e-9 * (g.weightSum + 1e-12);
        size_t bestAt = n;
        int bestQ = 0;
        constexpr size_t kQs = BellShapes::kCount;
        double sumA[kQs], sumB[kQs], sumC[kQs];
        for (size_t j = 0; j < n; j += 2) {
            if (g.w[j] <= 0 || g.f[j] < tables.fLow || g.f[j] > tables.fHigh || std::fabs(e[j]) < 0.05)
                continue;
            bool taken = false;
            for (const Params& b : bands)
                taken = taken || TooClose(tables.logF[j], b.logF);
            if (taken)
                continue;
            const bool boost = e[j] > 0;
            const double* shape = tables.About(g, j, boost);  // shape q at point i: shape[i * kQs + q]
            BellKernels::ShapeSums(shape, kQs, g.w.data(), e.data(), g.leveled.data(), n, sumA, sumB, sumC);
            for (int q = 0; q < BellShapes::kCount; ++q) {
                if (boost && BellShapes::kQ[q] > BoostQ(in) + 1e-9)
                    continue;
                const double a = sumA[q], bb = sumB[q], c = sumC[q];
                if (!(a > 0))
                    continue;
                // gain (and change of level): least squares on the straight-line view
                double gain = bb / a, shift = 0;
                if (freeLevel) {
                    const double det = a * (sumW + levelW) - c * c;
                    if (det > 1e-12) {
                        gain = (bb * (sumW + levelW) - c * (sumWE - levelW * level)) / det;
                        shift = (a * (sumWE - levelW * level) - c * bb) / det;
                    }
                }
                gain = std::clamp(gain, boost ? 0.0 : in.minGain, boost ? in.maxGain : 0.0);
                if (boost) {
                    size_t from = 0, to = n;
                    tables.BoostSpan(g, j, q, from, to);
                    gain = BellKernels::LeastRatio(room.data(), tables.BoostAlong(g, j, q), from, to,
                                                   ShapeTables::kShapeFloor, gain);
                }
                if (std::fabs(gain) < 0.1)
                    continue;
                const double drop = 2 * gain * bb - gain * gain * a + 2 * shift * (sumWE - gain * c)
                                  - shift * shift * sumW - levelW * (shift * shift + 2 * level * shift);
                if (drop > bestDrop) {
                    bestDrop = drop;
                    bestGain = gain;
                    bestAt = j;
                    bestQ = q;
                }
            }
        }
        if (bestAt == n)
            return false;
        band.logF = std::log(g.f[bestAt]);
        band.logQ = std::log(BellShapes::kQ[bestQ]);
        band.gain = bestGain;
        Clamp(band);
        return true;
    }
};

// The highest Q code a boosting band may take.
int BoostQCode(const FitInput& in)
{
    int code = 0;
    while (code + 1 < PeqMath::QCodeCount && PeqMath::BellQTable[size_t(code + 1)] <= BoostQ(in) + 1e-9)
        ++code;
    return code;
}

Band Quantize(const Params& p, const FitInput& in)
{
    Band b;
    b.frequency = PeqMath::QuantizeFrequency(std::exp(p.logF));
    b.qCode = PeqMath::NearestQCode(std::exp(p.logQ));
    const int lo = PeqMath::NearestGainCode(in.minGain), hi = PeqMath::NearestGainCode(in.maxGain);
    b.gainCode = std::clamp(PeqMath::NearestGainCode(p.gain), std::min(lo, hi), std::max(lo, hi));
    // a code may not pass the limits by rounding
    while (PeqMath::GainOfCode(b.gainCode) > in.maxGain + 1e-9 && b.gainCode > 0)
        --b.gainCode;
    while (PeqMath::GainOfCode(b.gainCode) < in.minGain - 1e-9 && b.gainCode < PeqMath::GainCodeCount - 1)
        ++b.gainCode;
    if (b.gainCode > 30)
        b.qCode = std::min(b.qCode, BoostQCode(in));
    return b;
}

// The quantised bands' curves and sums at the judged points, kept up to date band by band.
struct Coded {
    const Grid& g;
    std::vector<std::vector<double>> curves;
    Sums sums;

    Coded(const Grid& grid, const std::vector<Band>& bands) : g(grid), curves(bands.size())
    {
        sums.Reset(g.f.size());
        for (size_t b = 0; b < bands.size(); ++b) {
            CodedCurve(g, bands[b], curves[b]);
            sums.Add(curves[b], 1);
        }
    }
    double level = 0;  // the level the costs below are taken at
    double Cost() const { return AeqIir::Cost(g, sums, level); }
    // The cost with band b's curve replaced by 'curve' (sums left as they are): the sums with the
    // old curve taken off and the new one added, as Sums::Add takes them, point by point in one pass.
    double CostWith(size_t b, const std::vector<double>& curve, Sums&) const
    {
        double cost = LevelCost(g, level);
        BellKernels::Two::ForPairs(sums.sum.size(), [&](auto at, auto, int lanes) {
            auto s = at(sums.sum.data()), u = at(sums.up.data()), d = at(sums.down.data());
            Sums::AddTo(s, u, d, at(curves[b].data()), -1);
            Sums::AddTo(s, u, d, at(curve.data()), 1);
            const auto term = CostTerms(g, at, s, u, d, level);
            cost += term[0];
            if (lanes == 2)
                cost += term[1];
        });
        return cost;
    }
    void Replace(size_t b, std::vector<double>& curve)
    {
        sums.Add(curves[b], -1);
        sums.Add(curve, 1);
        curves[b].swap(curve);
    }
};

// Code-by-code descent on the quantised bands: each band's frequency, Q code and gain code in turn.
void DescendCodes(const Grid& g, const FitInput& in, std::vector<Band>& bands)
{
    Coded coded(g, bands);
    std::vector<double> trialCurve;
    Sums scratch;
    const int gainLo = PeqMath::NearestGainCode(in.minGain), gainHi = PeqMath::NearestGainCode(in.maxGain);
    for (int pass = 0; pass < 8; ++pass) {
        // the level held through a pass, found anew for the next
        coded.level = BestLevel(g, coded.sums);
        double cost = coded.Cost();
        bool changed = false;
        for (size_t b = 0; b < bands.size(); ++b) {
            for (int what = 0; what < 3; ++what) {
                for (int dir : {-1, 1}) {
                    for (int stride = 1; stride <= 4; stride *= 2) {
                        Band trial = bands[b];
                        if (what == 0) {
                            const int step = std::max(1, int(std::lround(trial.frequency * 0.004 * stride)));
                            trial.frequency = std::clamp(trial.frequency + dir * step, PeqMath::MinFrequency,
                                                         PeqMath::MaxFrequency);
                        } else if (what == 1) {
                            trial.qCode = std::clamp(trial.qCode + dir * stride, 0, PeqMath::QCodeCount - 1);
                        } else {
                            trial.gainCode = std::clamp(trial.gainCode + dir * stride, gainLo, gainHi);
                            if (PeqMath::GainOfCode(trial.gainCode) > in.maxGain + 1e-9
                                || PeqMath::GainOfCode(trial.gainCode) < in.minGain - 1e-9)
                                continue;
                        }
                        if (trial == bands[b] || (trial.gainCode > 30 && trial.qCode > BoostQCode(in))
                            || (what == 0 && !ApartFrom(bands, b, trial.frequency)))
                            continue;
                        CodedCurve(g, trial, trialCurve);
                        const double trialCost = coded.CostWith(b, trialCurve, scratch);
                        if (trialCost < cost - 1e-12) {
                            cost = trialCost;
                            bands[b] = trial;
                            coded.Replace(b, trialCurve);
                            changed = true;
                            break;
                        }
                    }
                }
            }
        }
        if (!changed)
            break;
    }
}

// A ceiling given at points, at any frequency: interpolated over log frequency, flat past the ends.
double CeilingAt(std::span<const double> f, std::span<const double> ceiling, double hz)
{
    if (hz <= f.front())
        return ceiling.front();
    if (hz >= f.back())
        return ceiling.back();
    const size_t j = size_t(std::upper_bound(f.begin(), f.end(), hz) - f.begin());
    const double t = std::log(hz / f[j - 1]) / std::log(f[j] / f[j - 1]);
    return ceiling[j - 1] + t * (ceiling[j] - ceiling[j - 1]);
}

// The points of the dense grid every check shares, with their cosines and sines (made once).
struct DensePoints {
    std::vector<double> f;
    BellKernels::Trig trig;

    DensePoints()
    {
        for (double hz = 10; hz < 24000; hz *= std::exp2(1.0 / 192))
            f.push_back(hz);
        trig = BellKernels::Trig(f);
    }
};

const DensePoints& Dense()
{
    static const DensePoints dense;
    return dense;
}

// Where the limit is checked: 1/192 octave from 10 Hz to 24 kHz and every band's centre.
std::vector<double> DenseGrid(std::span<const Band> bands)
{
    std::vector<double> f = Dense().f;
    for (const Band& b : bands)
        f.push_back(b.frequency);
    return f;
}

struct Check {
    std::vector<double> f, ceiling;
    std::vector<std::vector<double>> curves;  // every band's exact dB at f
    std::vector<double> sum;
    std::vector<double> allowance;  // dB the sum may pass the ceiling by at each point (none unless set)
    BellKernels::Trig trig;         // of f

    Check(std::span<const Band> bands, std::span<const double> points, std::span<const double> pointCeiling)
        : f(DenseGrid(bands)), curves(bands.size()), trig(Dense().trig)
    {
        for (const Band& b : bands)
            trig.Add(b.frequency);
        ceiling.resize(f.size());
        for (size_t i = 0; i < f.size(); ++i)
            ceiling[i] = CeilingAt(points, pointCeiling, f[i]);
        for (size_t b = 0; b < bands.size(); ++b)
            Update(bands, b);
    }
    void Update(std::span<const Band> bands, size_t b)
    {
        curves[b].assign(f.size(), 0.0);
        if (bands[b].gainCode != 30) {
            const PeqMath::Biquad s = PeqMath::DesignCodedPeaking(bands[b].frequency, bands[b].qCode, bands[b].gainCode);
            BellKernels::MagnitudeDb(s, trig.View(), curves[b].data());
        }
        sum.assign(f.size(), 0.0);
        for (const auto& c : curves)
            for (size_t i = 0; i < c.size(); ++i)
                sum[i] += c[i];
    }
    // the point passing the ceiling most, and by how much
    size_t Worst(double& excess) const
    {
        size_t worst = 0;
        excess = -1e300;
        for (size_t i = 0; i < f.size(); ++i) {
            const double over = sum[i] - ceiling[i] - (allowance.empty() ? 0.0 : allowance[i]);
            if (over > excess) {
                excess = over;
                worst = i;
            }
        }
        return worst;
    }
};

// The boost limit is a hard one for the bands the amplifier gets, on every frequency: while the
// exact sum passes the ceiling anywhere on the dense grid, the band adding most there loses one
// gain code. Only where the ceiling is below the limit (past a roll-off) and no boost is centred
// within an octave may the boosts' skirts pass it, by a tenth of a dB: a bell's skirt reaches every
// frequency, and a broad boost two octaves above the roll-off, held to nothing there, would lose
// most of its gain for a few hundredths of a dB the woofer never notices.
void LimitBoost(const Grid& g, std::vector<Band>& bands)
{
    if (bands.empty() || g.f.empty())
        return;
    Check check(bands, g.f, g.ceiling);
    check.allowance.assign(check.f.size(), 0.0);
    for (size_t i = 0; i < check.f.size(); ++i) {
        if (check.ceiling[i] >= g.maxBoost - 1e-9)
            continue;
        bool skirt = true;
        for (const Band& b : bands)
            skirt = skirt && (b.gainCode <= 30 || std::fabs(std::log2(check.f[i] / b.frequency)) >= kSkirtOctaves);
        check.allowance[i] = skirt ? kSkirtDb : 0.0;
    }
    for (int round = 0; round < 60 * int(bands.size()); ++round) {
        double excess = 0;
        const size_t worst = check.Worst(excess);
        if (excess <= 1e-9)
            return;
        size_t culprit = 0;
        for (size_t b = 1; b < bands.size(); ++b)
            if (check.curves[b][worst] > check.curves[culprit][worst])
                culprit = b;
        if (bands[culprit].gainCode <= 30)
            return;
        --bands[culprit].gainCode;
        check.Update(bands, culprit);
    }
}

// Leaves out the bands whose share of the correction is next to nothing (a neutral gain code,
// or so little effect that the error hardly grows without them); true when any went.
bool DropUseless(const Grid& g, std::vector<Band>& bands)
{
    bool dropped = false;
    for (;;) {
        const Coded coded(g, bands);
        const double base = ErrorOnly(g, coded.sums.sum, BestLevel(g, coded.sums));
        size_t weakest = bands.size();
        double weakestRise = 1e300;
        Sums without;
        for (size_t b = 0; b < bands.size(); ++b) {
            if (bands[b].gainCode == 30) {
                weakest = b;
                break;
            }
            without = coded.sums;
            without.Add(coded.curves[b], -1);
            const double rise = ErrorOnly(g, without.sum, BestLevel(g, without)) - base;
            if (rise < weakestRise) {
                weakestRise = rise;
                weakest = b;
            }
        }
        if (weakest == bands.size())
            return dropped;
        if (bands[weakest].gainCode != 30 && weakestRise > kUselessShare * (base + 0.01))
            return dropped;
        bands.erase(bands.begin() + long(weakest));
        dropped = true;
    }
}

// What of a wish (dB) the bands answer at 'hz' (FitInput::lowShare): the share there, leaving
// unanswered no more than lowLeftDb (less as the share rises).
double Answered(const FitInput& in, double hz, double wish)
{
    if (!(in.lowShareHz > 0) || !std::isfinite(in.lowShare) || !(in.lowShare < 1))
        return wish;
    const double lowest = std::max(in.lowShare, 0.0);
    const double rise = std::clamp(0.5 + std::log2(hz / in.lowShareHz) / 2, 0.0, 1.0);
    const double unanswered = (1 - lowest) * (1 - rise);
    const double most = std::isfinite(in.lowLeftDb) ? std::max(in.lowLeftDb, 0.0) * (1 - rise) : 1e300;
    return wish - std::clamp(unanswered * wish, -most, most);
}

// The judged points of the input (those with a frequency, a finite wish and a weight) and what is
// derived from them once.
Grid MakeGrid(const FitInput& in)
{
    Grid g;
    std::vector<double> shape;
    const size_t n = std::min({in.frequency.size(), in.desired.size(), in.weight.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!(in.frequency[i] > 0) || !std::isfinite(in.desired[i]) || !(in.weight[i] >= 0))
            continue;
        const double w = 2 * kPi * in.frequency[i] / PeqMath::DesignRate;
        g.f.push_back(in.frequency[i]);
        g.c1.push_back(std::cos(w));
        g.s1.push_back(std::sin(w));
        g.c2.push_back(std::cos(2 * w));
        g.s2.push_back(std::sin(2 * w));
        shape.push_back(i < in.shape.size() && std::isfinite(in.shape[i]) ? in.shape[i] : in.desired[i]);
        // a share of what is wanted, and no more than the limits allow of it
        g.d.push_back(in.desired[i] > 0 ? std::min(in.desired[i], Answered(in, in.frequency[i], shape.back()))
                                        : Answered(in, in.frequency[i], in.desired[i]));
        g.w.push_back(in.weight[i]);
        const double limit = std::max(in.maxBoost, 0.0);
        g.ceiling.push_back(i < in.ceiling.size() && std::isfinite(in.ceiling[i]) ? std::min(in.ceiling[i], limit) : limit);
        g.leveled.push_back(in.desired[i] >= g.ceiling.back() - 1e-9 && g.ceiling.back() < limit - 1e-9 ? 0.0 : 1.0);
        g.weightSum += in.weight[i];
    }
    // the features as a sixth of an octave shows them: narrower wiggles are no licence to fight
    const std::vector<double> seen = Average(g.f, shape, 1.0 / 6);
    g.featureHigh.resize(g.f.size());
    g.featureLow.resize(g.f.size());
    for (size_t i = 0, lo = 0, hi = 0; i < g.f.size(); ++i) {
        while (lo < g.f.size() && g.f[lo] < g.f[i] * std::exp2(-kFeatureOctaves))
            ++lo;
        while (hi < g.f.size() && g.f[hi] <= g.f[i] * std::exp2(kFeatureOctaves))
            ++hi;
        g.featureHigh[i] = *std::max_element(seen.begin() + long(lo), seen.begin() + long(hi));
        g.featureLow[i] = *std::min_element(seen.begin() + long(lo), seen.begin() + long(hi));
    }
    for (double w : g.w) {
        g.rootW.push_back(std::sqrt(w));
        g.rootFight.push_back(std::sqrt(kFightWeight * w));
    }
    g.logStep = g.f.size() > 1 ? std::log2(g.f.back() / g.f.front()) / double(g.f.size() - 1) : 0.0;
    for (size_t i = 1; i < g.f.size() && g.logStep > 0; ++i)
        if (std::fabs(std::log2(g.f[i] / g.f[i - 1]) - g.logStep) > 1e-6 * g.logStep)
            g.logStep = 0;
    g.maxBoost = std::max(in.maxBoost, 0.0);
    g.maxLevel = std::isfinite(in.maxLevel) ? std::max(in.maxLevel, 0.0) : 0.0;
    return g;
}

// Bands placed one by one where each takes most off the error, every new one refined with the
// others by a short pass, then all together.
std::vector<Params> PlaceAll(const Fitter& fitter, int bandCount)
{
    std::vector<Params> bands;
    for (int b = 0; b < bandCount; ++b) {
        Params p;
        if (!fitter.Place(bands, p))
            break;
        bands.push_back(p);
        fitter.Refine(bands, 4);
    }
    fitter.Refine(bands, 60);
    return bands;
}

// The weakest band (the one whose leaving out costs least) moved to where the error is largest
// then, while that lowers the cost (twice at most).
void MoveWeakest(const Fitter& fitter, std::vector<Params>& bands)
{
    double cost = fitter.TotalCost(bands);
    for (int round = 0; round < 2 && bands.size() >= 2; ++round) {
        size_t weakest = 0;
        double weakestCost = 1e300;
        for (size_t b = 0; b < bands.size(); ++b) {
            std::vector<Params> without = bands;
            without.erase(without.begin() + long(b));
            const double c = fitter.TotalCost(without);
            if (c < weakestCost) {
                weakestCost = c;
                weakest = b;
            }
        }
        std::vector<Params> trial = bands;
        trial.erase(trial.begin() + long(weakest));
        Params p;
        if (!fitter.Place(trial, p))
            return;
        trial.push_back(p);
        fitter.Refine(trial, 30);
        const double trialCost = fitter.TotalCost(trial);
        if (!(trialCost < cost * 0.999))
            return;
        bands = std::move(trial);
        cost = trialCost;
    }
}

// The refined bands in the amplifier's codes. Whole hertz may bring two centres closer than they
// may lie: of two such, the one of smaller gain goes (Refill finds a place for it anew).
std::vector<Band> QuantizeApart(const std::vector<Params>& refined, const FitInput& in)
{
    std::vector<Band> bands;
    for (const Params& p : refined)
        bands.push_back(Quantize(p, in));
    for (size_t b = 0; b < bands.size();) {
        size_t near = b;
        for (size_t c = 0; c < bands.size() && near == b; ++c)
            if (c != b && Near(bands[c].frequency, bands[b].frequency))
                near = c;
        if (near == b) {
            ++b;
            continue;
        }
        const auto weight = [&](size_t k) { return std::fabs(PeqMath::GainOfCode(bands[k].gainCode)); };
        bands.erase(bands.begin() + long(weight(near) < weight(b) ? near : b));
        b = 0;
    }
    return bands;
}

// A band the limit or the codes left with next to nothing to do is left out, and every band
// asked for and not in use goes where the error is largest now (from the codes the others hold),
// refined alone on what they leave, for as long as that finds one that stays of use.
void Refill(const Fitter& fitter, int bandCount, std::vector<Band>& bands)
{
    const Grid& g = fitter.g;
    const FitInput& in = fitter.in;
    for (int round = 0; round < bandCount; ++round) {
        DropUseless(g, bands);
        const size_t held = bands.size();
        if (int(held) >= bandCount)
            return;
        std::vector<Params> fixed;
        for (const Band& b : bands)
            fixed.push_back({std::log(double(b.frequency)), std::log(PeqMath::BellQTable[size_t(b.qCode)]),
                             PeqMath::GainOfCode(b.gainCode)});
        Params p;
        if (!fitter.Place(fixed, p))
            return;
        // refined alone, on what the others leave (where that keeps it apart from them)
        Grid rest = g;
        const Coded others(g, bands);
        for (size_t i = 0; i < rest.d.size(); ++i) {
            rest.d[i] -= others.sums.sum[i];
            rest.ceiling[i] -= others.sums.sum[i];
        }
        std::vector<Params> alone{p};
        Fitter{rest, in, fitter.logFLow, fitter.logFHigh}.Refine(alone, 20);
        Band added = Quantize(alone[0], in);
        if (!ApartFrom(bands, held, added.frequency))
            added = Quantize(p, in);
        if (!ApartFrom(bands, held, added.frequency))
            return;
        bands.push_back(added);
        DescendCodes(g, in, bands);
        LimitBoost(g, bands);
        if (DropUseless(g, bands) && bands.size() <= held)
            return;
    }
}

} // namespace

FitResult Fit(const FitInput& input)
{
    // The sum never passes the boost limit, so a band boosting past it would only work where cuts
    // on top of it take the excess back: bands fighting, which hold at one microphone only.
    FitInput in = input;
    in.maxGain = std::max(std::min(in.maxGain, std::max(in.maxBoost, 0.0)), std::min(in.minGain, 0.0));
    FitResult result;
    const int bandCount = std::clamp(in.bandCount, 0, 64);
    const Grid g = MakeGrid(in);
    if (bandCount == 0 || g.f.empty() || g.weightSum <= 0)
        return result;
    const double low = std::clamp(std::min(in.lowHz, in.highHz), double(PeqMath::MinFrequency), double(PeqMath::MaxFrequency));
    const double high = std::clamp(std::max(in.lowHz, in.highHz), double(PeqMath::MinFrequency), double(PeqMath::MaxFrequency));
    const Fitter fitter{g, in, std::log(low), std::log(high)};

    std::vector<Params> refined = PlaceAll(fitter, bandCount);
    MoveWeakest(fitter, refined);
    result.bands = QuantizeApart(refined, in);
    DescendCodes(g, in, result.bands);
    LimitBoost(g, result.bands);
    Refill(fitter, bandCount, result.bands);
    std::stable_sort(result.bands.begin(), result.bands.end(),
                     [](const Band& a, const Band& b) { return a.frequency < b.frequency; });

    const Coded coded(g, result.bands);
    result.level = BestLevel(g, coded.sums);
    result.rmsError = std::sqrt(ErrorOnly(g, coded.sums.sum, result.level));
    return result;
}

double CeilingExcess(std::span<const Band> bands, std::span<const double> frequency, std::span<const double> ceiling)
{
    if (bands.empty() || frequency.empty() || ceiling.size() < frequency.size())
        return 0;
    double excess = 0;
    Check(bands, frequency, ceiling.first(frequency.size())).Worst(excess);
    return excess;
}

std::vector<double> CurveDb(std::span<const Band> bands, std::span<const double> frequency)
{
    std::vector<double> out(frequency.size(), 0.0);
    for (const Band& b : bands) {
        if (b.gainCode == 30)
            continue;
        const PeqMath::Biquad s = PeqMath::DesignCodedPeaking(b.frequency, b.qCode, b.gainCode);
        for (size_t i = 0; i < frequency.size(); ++i)
            out[i] += PeqMath::MagnitudeDb(s, frequency[i]);
    }
    return out;
}

} // namespace AeqIir
