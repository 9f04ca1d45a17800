#include "platform/aeq/AeqIir.h"

#include "platform/aeq/PeqMath.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace AeqIir {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBoostWeight = 4.0;  // weight of a point where the bands boost past the limit
constexpr double kMinQ = 0.4, kMaxQ = 128;

// Precomputed cos w and cos 2w of the judged points at the amplifier's rate.
struct Grid {
    std::vector<double> f, c1, s1, c2, s2, d, w, ceiling;
    double weightSum = 0;
};

struct Params {
    double logF = 0, logQ = 0, gain = 0;
};

void BandCurve(const Grid& g, double f, double q, double gain, std::vector<double>& out)
{
    out.resize(g.f.size());
    if (gain == 0) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    const PeqMath::Biquad s = PeqMath::DesignPeaking(f, q, gain);
    for (size_t i = 0; i < g.f.size(); ++i)
        out[i] = 10 * std::log10(std::max(PeqMath::PowerGain(s, g.c1[i], g.s1[i], g.c2[i], g.s2[i]), 1e-30));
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
    const PeqMath::Biquad s = PeqMath::DesignPeaking(std::exp(p.logF), std::exp(p.logQ), p.gain);
    for (size_t i = 0; i < g.f.size(); ++i)
        out[i] = std::max(PeqMath::PowerGain(s, g.c1[i], g.s1[i], g.c2[i], g.s2[i]), 1e-30);
}

// 10 log10(after / before) for nearby powers, by the series of log(1 + x) where x is small.
double DbChange(double after, double before)
{
    constexpr double kDbPerNeper = 4.3429448190325175;  // 10 / ln 10
    const double x = after / before - 1;
    return kDbPerNeper * (std::fabs(x) < 1e-3 ? x * (1 - x * (0.5 - x * (1.0 / 3 - x * 0.25))) : std::log1p(x));
}

void CodedCurve(const Grid& g, const Band& b, std::vector<double>& out)
{
    BandCurve(g, b.frequency, PeqMath::BellQTable[size_t(b.qCode)], PeqMath::GainOfCode(b.gainCode), out);
}

// Weighted squared error of the summed curve with the best free offset, plus the boost penalty.
double Cost(const Grid& g, const std::vector<double>& sum, double* offsetOut = nullptr)
{
    double num = 0;
    for (size_t i = 0; i < sum.size(); ++i)
        num += g.w[i] * (g.d[i] - sum[i]);
    const double offset = g.weightSum > 0 ? num / g.weightSum : 0.0;
    double cost = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
        const double e = sum[i] + offset - g.d[i];
        cost += g.w[i] * e * e;
        if (sum[i] > g.ceiling[i]) {
            const double over = sum[i] - g.ceiling[i];
            cost += kBoostWeight * over * over;
        }
    }
    if (offsetOut)
        *offsetOut = offset;
    return cost;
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
            for (int c = col; c < n; ++c)
                a[size_t(r * n + c)] -= factor * a[size_t(col * n + c)];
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

// a . b in four running sums (the compiler may not reorder one sum of doubles into vector lanes)
double Dot(const double* a, const double* b, size_t n)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

double BoostQ(const FitInput& in)
{
    return std::clamp(in.maxBoostQ, kMinQ, kMaxQ);
}

struct Fitter {
    const Grid& g;
    const FitInput& in;
    double logFLow, logFHigh;

    void Clamp(Params& p) const
    {
        p.logF = std::clamp(p.logF, logFLow, logFHigh);
        p.gain = std::clamp(p.gain, in.minGain, in.maxGain);
        // a boost into a narrow dip helps at one point and harms a step away: boosts stay broad
        p.logQ = std::clamp(p.logQ, std::log(kMinQ), std::log(p.gain > 0 ? BoostQ(in) : kMaxQ));
    }

    double TotalCost(const std::vector<Params>& bands, std::vector<std::vector<double>>& curves,
                     std::vector<double>& sum) const
    {
        curves.resize(bands.size());
        sum.assign(g.f.size(), 0.0);
        for (size_t b = 0; b < bands.size(); ++b) {
            ParamCurve(g, bands[b], curves[b]);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += curves[b][i];
        }
        return Cost(g, sum);
    }

    // Residuals: sqrt(w) (sum + offset - d) for every point, then the boost excess.
    void Residuals(const std::vector<double>& sum, double offset, std::vector<double>& r) const
    {
        const size_t n = sum.size();
        r.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            r[i] = std::sqrt(g.w[i]) * (sum[i] + offset - g.d[i]);
            r[n + i] = sum[i] > g.ceiling[i] ? std::sqrt(kBoostWeight) * (sum[i] - g.ceiling[i]) : 0.0;
        }
    }

    // Levenberg-Marquardt on every band together, the offset as one more unknown.
    void Refine(std::vector<Params>& bands, int iterations) const
    {
        const int nb = int(bands.size());
        if (nb == 0)
            return;
        const int np = 3 * nb + 1;
        const size_t n = g.f.size();
        std::vector<std::vector<double>> curves;
        std::vector<double> sum;
        double cost = TotalCost(bands, curves, sum);
        double offset = 0;
        Cost(g, sum, &offset);
        double lambda = 1e-2;
        int slow = 0;
        // scratch kept from call to call: the Jacobian alone is a few hundred kilobytes, and
        // every element of it is written before it is read
        thread_local std::vector<double> jac;
        jac.resize(size_t(np) * 2 * n);
        std::vector<double> r, power, base, jtj(size_t(np * np)), jtr(static_cast<size_t>(np)), step;
        for (int it = 0; it < iterations; ++it) {
            Residuals(sum, offset, r);
            // Jacobian by forward differences, band by band (a band moves only its own curve).
            for (int b = 0; b < nb; ++b) {
                ParamPower(g, bands[size_t(b)], base);
                for (int k = 0; k < 3; ++k) {
                    Params p = bands[size_t(b)];
                    const double h = k == 2 ? 1e-3 : 1e-4;
                    (k == 0 ? p.logF : k == 1 ? p.logQ : p.gain) += h;
                    ParamPower(g, p, power);
                    double* col = &jac[size_t(3 * b + k) * 2 * n];
                    for (size_t i = 0; i < n; ++i) {
                        const double change = DbChange(power[i], base[i]);
                        const double s2 = sum[i] + change;
                        const double d1 = change / h;
                        col[i] = std::sqrt(g.w[i]) * d1;
                        const double over1 = s2 > g.ceiling[i] ? s2 - g.ceiling[i] : 0.0;
                        const double over0 = sum[i] > g.ceiling[i] ? sum[i] - g.ceiling[i] : 0.0;
                        col[n + i] = std::sqrt(kBoostWeight) * (over1 - over0) / h;
                    }
                }
            }
            double* col = &jac[size_t(3 * nb) * 2 * n];
            for (size_t i = 0; i < n; ++i) {
                col[i] = std::sqrt(g.w[i]);
                col[n + i] = 0;
            }
            // the boost rows count only at the few points at (or a step from) the ceiling
            std::vector<size_t> boostRows;
            for (size_t i = n; i < 2 * n; ++i) {
                bool any = r[i] != 0;
                for (int a = 0; a < np && !any; ++a)
                    any = jac[size_t(a) * 2 * n + i] != 0;
                if (any)
                    boostRows.push_back(i);
            }
            for (int a = 0; a < np; ++a) {
                const double* ca = &jac[size_t(a) * 2 * n];
                double s = Dot(ca, r.data(), n);
                for (size_t i : boostRows)
                    s += ca[i] * r[i];
                jtr[size_t(a)] = -s;
                for (int b = 0; b <= a; ++b) {
                    const double* cb = &jac[size_t(b) * 2 * n];
                    double t = Dot(ca, cb, n);
                    for (size_t i : boostRows)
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
                std::vector<std::vector<double>> trialCurves;
                std::vector<double> trialSum;
                const double trialCost = TotalCost(trial, trialCurves, trialSum);
                if (trialCost < cost) {
                    const double gain = cost - trialCost;
                    bands = std::move(trial);
                    curves = std::move(trialCurves);
                    sum = std::move(trialSum);
                    cost = trialCost;
                    Cost(g, sum, &offset);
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

    // A band on the largest area (height x width in octaves) of the remaining error.
    bool Place(const std::vector<double>& error, Params& band) const
    {
        const size_t n = error.size();
        double bestScore = 0;
        size_t best = n;
        double bestWidth = 1;
        for (size_t i = 0; i < n; ++i) {
            if (g.w[i] <= 0 || g.f[i] < std::exp(logFLow) || g.f[i] > std::exp(logFHigh))
                continue;
            const double h = error[i];
            const bool extremum = (i == 0 || std::fabs(h) >= std::fabs(error[i - 1]))
                               && (i + 1 == n || std::fabs(h) >= std::fabs(error[i + 1]));
            if (!extremum || std::fabs(h) < 0.05)
                continue;
            size_t lo = i, hi = i;
            while (lo > 0 && error[lo - 1] * h > 0 && std::fabs(error[lo - 1]) > std::fabs(h) / 2)
                --lo;
            while (hi + 1 < n && error[hi + 1] * h > 0 && std::fabs(error[hi + 1]) > std::fabs(h) / 2)
                ++hi;
            const double width = std::max(std::log2(g.f[hi] / g.f[lo]), 0.02);
            const double score = std::fabs(h) * width;
            if (score > bestScore) {
                bestScore = score;
                best = i;
                bestWidth = width;
            }
        }
        if (best == n)
            return false;
        const double bw = std::clamp(bestWidth, 0.02, 4.0);
        const double q = std::sqrt(std::exp2(bw)) / (std::exp2(bw) - 1);
        band.logF = std::log(g.f[best]);
        band.logQ = std::log(std::clamp(q, kMinQ, kMaxQ));
        band.gain = error[best];
        Clamp(band);
        return true;
    }

    std::vector<double> Remaining(const std::vector<Params>& bands) const
    {
        std::vector<std::vector<double>> curves;
        std::vector<double> sum;
        TotalCost(bands, curves, sum);
        double offset = 0;
        Cost(g, sum, &offset);
        std::vector<double> e(g.f.size());
        for (size_t i = 0; i < e.size(); ++i)
            e[i] = g.w[i] > 0 ? g.d[i] - offset - sum[i] : 0.0;
        return e;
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

// Code-by-code descent on the quantised bands: each band's frequency, Q code and gain code in turn.
void DescendCodes(const Grid& g, const FitInput& in, std::vector<Band>& bands)
{
    const size_t n = g.f.size();
    std::vector<std::vector<double>> curves(bands.size());
    std::vector<double> sum(n, 0.0), trialCurve, trialSum(n);
    for (size_t b = 0; b < bands.size(); ++b) {
        CodedCurve(g, bands[b], curves[b]);
        for (size_t i = 0; i < n; ++i)
            sum[i] += curves[b][i];
    }
    double cost = Cost(g, sum);
    const int gainLo = PeqMath::NearestGainCode(in.minGain), gainHi = PeqMath::NearestGainCode(in.maxGain);
    for (int pass = 0; pass < 8; ++pass) {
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
                        if (trial == bands[b] || (trial.gainCode > 30 && trial.qCode > BoostQCode(in)))
                            continue;
                        CodedCurve(g, trial, trialCurve);
                        for (size_t i = 0; i < n; ++i)
                            trialSum[i] = sum[i] - curves[b][i] + trialCurve[i];
                        const double trialCost = Cost(g, trialSum);
                        if (trialCost < cost - 1e-12) {
                            cost = trialCost;
                            bands[b] = trial;
                            curves[b].swap(trialCurve);
                            sum.swap(trialSum);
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

// Where the limit is checked: 1/192 octave from 10 Hz to 24 kHz and every band's centre.
std::vector<double> DenseGrid(std::span<const Band> bands)
{
    std::vector<double> f;
    for (double hz = 10; hz < 24000; hz *= std::exp2(1.0 / 192))
        f.push_back(hz);
    for (const Band& b : bands)
        f.push_back(b.frequency);
    return f;
}

struct Check {
    std::vector<double> f, ceiling;
    std::vector<std::vector<double>> curves;  // every band's exact dB at f
    std::vector<double> sum;

    Check(std::span<const Band> bands, std::span<const double> points, std::span<const double> pointCeiling)
        : f(DenseGrid(bands)), curves(bands.size())
    {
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
            for (size_t i = 0; i < f.size(); ++i)
                curves[b][i] = PeqMath::MagnitudeDb(s, f[i]);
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
        for (size_t i = 0; i < f.size(); ++i)
            if (sum[i] - ceiling[i] > excess) {
                excess = sum[i] - ceiling[i];
                worst = i;
            }
        return worst;
    }
};

// The boost limit is a hard one for the bands the amplifier gets, on every frequency: while the
// exact sum passes the ceiling anywhere on the dense grid, the band adding most there loses one
// gain code.
void LimitBoost(const Grid& g, std::vector<Band>& bands)
{
    if (bands.empty() || g.f.empty())
        return;
    Check check(bands, g.f, g.ceiling);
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

} // namespace

FitResult Fit(const FitInput& in)
{
    FitResult result;
    const int bandCount = std::clamp(in.bandCount, 0, 64);
    Grid g;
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
        g.d.push_back(in.desired[i]);
        g.w.push_back(in.weight[i]);
        const double limit = std::max(in.maxBoost, 0.0);
        g.ceiling.push_back(i < in.ceiling.size() && std::isfinite(in.ceiling[i]) ? std::min(in.ceiling[i], limit) : limit);
        g.weightSum += in.weight[i];
    }
    if (bandCount == 0 || g.f.empty() || g.weightSum <= 0) {
        result.bands.assign(size_t(std::max(bandCount, 0)), Band{});
        return result;
    }
    const double low = std::clamp(std::min(in.lowHz, in.highHz), double(PeqMath::MinFrequency), double(PeqMath::MaxFrequency));
    const double high = std::clamp(std::max(in.lowHz, in.highHz), double(PeqMath::MinFrequency), double(PeqMath::MaxFrequency));
    Fitter fitter{g, in, std::log(low), std::log(high)};

    // Greedy placement, each new band refined alone-ish by a short pass over all.
    std::vector<Params> bands;
    for (int b = 0; b < bandCount; ++b) {
        Params p;
        if (!fitter.Place(fitter.Remaining(bands), p))
            break;
        bands.push_back(p);
        fitter.Refine(bands, 4);
    }
    fitter.Refine(bands, 60);

    // Move the weakest band to the largest remaining error while that helps.
    std::vector<std::vector<double>> curves;
    std::vector<double> sum;
    double cost = fitter.TotalCost(bands, curves, sum);
    for (int round = 0; round < 2 && bands.size() >= 2; ++round) {
        size_t weakest = 0;
        double weakestCost = 1e300;
        for (size_t b = 0; b < bands.size(); ++b) {
            std::vector<Params> without = bands;
            without.erase(without.begin() + long(b));
            std::vector<std::vector<double>> c2;
            std::vector<double> s2;
            const double c = fitter.TotalCost(without, c2, s2);
            if (c < weakestCost) {
                weakestCost = c;
                weakest = b;
            }
        }
        std::vector<Params> trial = bands;
        trial.erase(trial.begin() + long(weakest));
        Params p;
        if (!fitter.Place(fitter.Remaining(trial), p))
            break;
        trial.push_back(p);
        fitter.Refine(trial, 30);
        std::vector<std::vector<double>> c2;
        std::vector<double> s2;
        const double trialCost = fitter.TotalCost(trial, c2, s2);
        if (trialCost < cost * 0.999) {
            bands = std::move(trial);
            cost = trialCost;
        } else {
            break;
        }
    }

    for (const Params& p : bands)
        result.bands.push_back(Quantize(p, in));
    DescendCodes(g, in, result.bands);
    LimitBoost(g, result.bands);
    while (int(result.bands.size()) < bandCount)
        result.bands.push_back(Band{});
    std::stable_sort(result.bands.begin(), result.bands.end(),
                     [](const Band& a, const Band& b) { return a.frequency < b.frequency; });

    std::vector<double> finalSum(g.f.size(), 0.0), curve;
    for (const Band& b : result.bands) {
        CodedCurve(g, b, curve);
        for (size_t i = 0; i < finalSum.size(); ++i)
            finalSum[i] += curve[i];
    }
    Cost(g, finalSum, &result.offset);
    double e2 = 0;
    for (size_t i = 0; i < finalSum.size(); ++i) {
        const double e = g.d[i] - result.offset - finalSum[i];
        e2 += g.w[i] * e * e;
    }
    result.rmsError = std::sqrt(e2 / g.weightSum);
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
