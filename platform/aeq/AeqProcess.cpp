#include "platform/aeq/AeqProcess.h"

#include "platform/FftPlans.h"
#include "platform/ParallelWork.h"
#include "platform/ResponseKernels.h"
#include "platform/aeq/AeqFir.h"
#include "platform/aeq/PeqMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>
#include <numeric>
#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Aeq {

namespace {

using cplx = std::complex<double>;
using AeqSignal::kPi;
using AeqSignal::kRate;

constexpr int kMinCutFft = 16384;
constexpr int kAeqTimeSamples = 4096;
// The least smoothing (octaves) a room's correction is designed from.
constexpr double kRoomOctaves = 1.0 / 6;
// dB the IIR bands may leave the response below or above the target where that fits them much
// better (AeqIir.h): enough for a step between two plateaus, too little to pass for a boost.
constexpr double kMaxIirLevel = 3.0;
// The largest magnitude an FIR tap holds on the amplifier (24-bit words, 2^21 to unity).
constexpr double kLargestTap = 4.0;
// In FIR+IIR the bands' fit counts fully up to this frequency (Hz), and falls over two octaves to
// this share above it.
constexpr double kBandsUpTo = 250, kTapsShare = 0.1;
// A room's taps correct the broad course of what is asked of them (over this many octaves) in
// full, and of the detail about it only this share: a step from the microphone the detail is
// another one, and well under half of this position's holds there.
constexpr double kRoomBroadOctaves = 1.0, kRoomDetailShare = 0.5;
// A room's bands answer this share of what is asked of them up to an octave below this frequency
// (Hz), leaving at most this many dB of it, and all of it from an octave above on: the heights of
// the modes the microphone sees are its own, and a step away each stands a few dB higher or lower,
// so that taking back the whole of them at the microphone over-does it about as often as not.
// Over the places 0.3 to 1 m around, this holds best; the few dB hold a strong mode's bulk.
constexpr double kRoomModalShare = 0.75, kRoomModalHz = 200, kRoomModalLeftDb = 2;

double Db(double amplitude)
{
    return amplitude > 1e-10 ? 20 * std::log10(amplitude) : -200.0;
}

TimeTrace MakeTimeTrace(std::vector<double> samples, double firstTime)
{
    TimeTrace t;
    t.time.resize(samples.size());
    AeqSignal::TimeAxis(t.time, firstTime);
    t.db.resize(samples.size());
    AeqSignal::TimeDb(samples, t.db);
    t.linear = std::move(samples);
    if (t.linear.empty()) {
        t.time = {firstTime};
        t.linear = {0.0};
        t.db = {-150.0};
    }
    return t;
}

// The dB of bin magnitudes (magnitudeOf(k) for the bins 0 .. bins - 1 of a 48 kHz circle) on
// 'grid': the dB of the two bins each grid point lies between, not of every bin.
template <typename MagnitudeOf>
std::vector<double> GridDb(size_t bins, MagnitudeOf magnitudeOf, double binHz, std::span<const double> grid)
{
    std::vector<double> db(grid.size());
    const double last = double(bins) - 1;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double x = std::clamp(grid[i] / binHz, 0.0, last);
        const size_t k = std::min(size_t(x), bins - 1);
        const double a = Db(magnitudeOf(k));
        db[i] = k + 1 < bins ? a + (x - double(k)) * (Db(magnitudeOf(k + 1)) - a) : a;
    }
    return db;
}

// The phase family on 'grid' from a phase continuous over the bins.
void PhaseFromBins(std::span<const double> unwrapped, double binHz, std::span<const double> grid, FreqTrace& t)
{
    t.unwrapped.resize(grid.size());
    t.phase.resize(grid.size());
    t.groupDelay.resize(grid.size());
    AeqSignal::SampleBins(unwrapped, binHz, grid, t.unwrapped);
    for (size_t i = 0; i < grid.size(); ++i)
        t.phase[i] = AeqSignal::WrapPhase(t.unwrapped[i]);
    AeqSignal::GroupDelayMs(grid, t.unwrapped, t.groupDelay);
}

// A complex response on the bins of a 48 kHz circle, seen on 'grid'.
FreqTrace TraceFromBins(std::span<const cplx> spectrum, double binHz, std::span<const double> grid)
{
    FreqTrace t;
    t.magnitude = GridDb(spectrum.size(), [&](size_t k) { return std::abs(spectrum[k]); }, binHz, grid);
    PhaseFromBins(AeqSignal::UnwrappedBinPhase(spectrum), binHz, grid, t);
    return t;
}

// Moving average of dB values over +-octaves/2 on a logarithmic grid.
std::vector<double> OctaveAverage(std::span<const double> grid, std::span<const double> db, double octaves)
{
    const size_t n = grid.size();
    std::vector<double> out(n), sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + db[i];
    size_t lo = 0, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const double fl = grid[i] * std::exp2(-octaves / 2), fh = grid[i] * std::exp2(octaves / 2);
        while (lo < n && grid[lo] < fl)
            ++lo;
        while (hi < n && grid[hi] <= fh)
            ++hi;
        out[i] = (sums[hi] - sums[lo]) / double(std::max<size_t>(hi - lo, 1));
    }
    return out;
}

// The median of v over the grid points from low to high (on a logarithmic grid: half the octaves
// lie above it, half below); a range narrower than the grid's step has the point nearest its
// middle.
double MedianOver(std::span<const double> grid, std::span<const double> v, double low, double high)
{
    std::vector<double> inside;
    for (size_t i = 0; i < grid.size(); ++i)
        if (grid[i] >= low && grid[i] <= high)
            inside.push_back(v[i]);
    if (inside.empty() && !grid.empty() && low > 0 && high > 0) {
        const double middle = std::sqrt(low * high);
        const auto apart = [&](size_t i) { return std::fabs(std::log(std::max(grid[i], 1e-300) / middle)); };
        size_t nearest = 0;
        for (size_t i = 1; i < grid.size(); ++i)
            if (apart(i) < apart(nearest))
                nearest = i;
        inside.push_back(v[nearest]);
    }
    if (inside.empty())
        return 0.0;
    const auto mid = inside.begin() + long(inside.size() / 2);
    std::nth_element(inside.begin(), mid, inside.end());
    return *mid;
}

// The bells' response together at z^-1 = z1: the product of their numerators over the product of
// their denominators, one division instead of one per bell (each costs more than the rest).
cplx BellsAt(std::span<const PeqMath::Biquad> sections, cplx z1)
{
    const cplx z2 = z1 * z1;
    cplx numerator = 1, denominator = 1;
    for (const auto& s : sections) {
        numerator *= s.b0 + s.b1 * z1 + s.b2 * z2;
        denominator *= 1.0 - s.a1 * z1 - s.a2 * z2;
    }
    return numerator / denominator;
}

// AeqSignal::FindPeak of the circle turned so that time 0 sits 'pre' samples in (its last 'pre'
// samples first), less 'pre': the peak's time in samples, the first of equal peaks in that order.
int PeakOfTurned(std::span<const double> circle, int pre)
{
    const auto tail = circle.last(size_t(pre)), head = circle.first(circle.size() - size_t(pre));
    const int inTail = AeqSignal::FindPeak(tail), inHead = AeqSignal::FindPeak(head);
    const auto size = [](std::span<const double> part, int i) {
        return part.empty() || std::isnan(part[size_t(i)]) ? -1.0 : std::fabs(part[size_t(i)]);
    };
    return size(tail, inTail) >= size(head, inHead) ? inTail - pre : inHead;
}

// Raised-cosine step 0 -> 1 as x goes from 0 to 1.
double Ramp(double x)
{
    return x <= 0 ? 0.0 : x >= 1 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * x);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Windows

WindowResult AutoWindows(std::span<const double> circle)
{
    WindowResult w;
    const int n = int(circle.size());
    if (n < 64)
        return w;
    const int pre = AeqSignal::PreSamples(n);
    const int post = n - pre;
    // Envelope: energy in 1 ms blocks after the peak.
    const int block = kRate / 1000;
    const int blocks = post / block;
    std::vector<double> energy(static_cast<size_t>(std::max(blocks, 1)), 0.0);
    for (int b = 0; b < blocks; ++b) {
        double e = 0;
        for (int i = 0; i < block; ++i) {
            const double v = circle[size_t(b * block + i)];
            e += v * v;
        }
        energy[size_t(b)] = e / block;
    }
    const double peakEnergy = circle[0] * circle[0];
    // Noise floor: the median of the last fifth of the blocks.
    std::vector<double> tail(energy.end() - std::max(1L, long(blocks) / 5), energy.end());
    std::nth_element(tail.begin(), tail.begin() + long(tail.size() / 2), tail.end());
    const double floor = std::max(tail[tail.size() / 2], peakEnergy * 1e-12);

    // Room: until the decay meets the noise (10 dB above it), 50 .. 500 ms.
    int endBlock = 0;
    for (int b = blocks - 1; b >= 0; --b)
        if (energy[size_t(b)] > floor * 10) {
            endBlock = b;
            break;
        }
    w.autoEnd[0] = std::clamp((endBlock + 1) / 1000.0, 0.05, 0.5);
    w.autoStart[0] = -0.005;
    // Loudspeaker: up to the first reflection (a block well above the decay so far), else the
    // decay's end; 3 .. 50 ms.
    double runningMin = 1e300;
    int reflection = -1;
    for (int b = 1; b < blocks && b < 60; ++b) {
        const double e = energy[size_t(b)];
        if (b >= 2 && e > std::max(runningMin * 8, peakEnergy * 1e-3) && e > floor * 100) {
            reflection = b;
            break;
        }
        runningMin = std::min(runningMin, e);
    }
    // without a reflection the response is anechoic: nothing to cut away early
    w.autoEnd[1] = reflection > 0 ? std::clamp(reflection / 1000.0 - 0.0005, 0.003, 0.05) : w.autoEnd[0];
    w.autoStart[1] = -0.002;
    w.autoTaper = 25;
    (void)pre;
    return w;
}

void WindowInForce(const IrWindowParams& p, int mode, WindowResult& w)
{
    const int m = mode == 0 ? 0 : 1;
    if (p.autoWindow) {
        w.start = w.autoStart[m];
        w.end = w.autoEnd[m];
        w.taper = w.autoTaper;
    } else {
        w.start = m == 0 ? p.startMode0 : p.startMode1;
        w.end = m == 0 ? p.endMode0 : p.endMode1;
        w.taper = std::clamp(p.taperPercent, 0, 100);
    }
    if (!std::isfinite(w.start) || w.start > -1.0 / kRate)
        w.start = -1.0 / kRate;
    if (!std::isfinite(w.end) || w.end < 1.0 / kRate)
        w.end = 1.0 / kRate;
}

// ---------------------------------------------------------------------------------------------
// Target, range, bands

std::vector<double> PointsCurve(std::span<const PeqPointParams> points, std::span<const double> grid)
{
    std::vector<double> out(grid.size(), 0.0);
    for (const PeqPointParams& p : points) {
        if (!p.enabled || p.gain == 0 || !(p.frequency > 0) || !(p.q > 0) || !std::isfinite(p.gain))
            continue;
        const double f = std::min(p.frequency, PeqMath::DesignRate * 0.45);
        const PeqMath::Biquad s = PeqMath::DesignPeaking(f, p.q, std::clamp(p.gain, -40.0, 40.0));
        for (size_t i = 0; i < grid.size(); ++i)
            out[i] += PeqMath::MagnitudeDb(s, grid[i]);
    }
    return out;
}

std::vector<double> TargetShape(const TargetParams& t, std::span<const double> grid, std::span<const double> response,
                                double low, double high)
{
    std::vector<double> out(grid.size(), 0.0);
    if (t.kind == 1 && response.size() >= grid.size()) {
        // the response's own tilt: a straight line over log frequency through the range
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int n = 0;
        for (size_t i = 0; i < grid.size(); ++i)
            if (grid[i] >= low && grid[i] <= high) {
                const double x = std::log2(grid[i] / 1000);
                sx += x;
                sy += response[i];
                sxx += x * x;
                sxy += x * response[i];
                ++n;
            }
        const double den = n * sxx - sx * sx;
        const double slope = n > 2 && den != 0 ? (n * sxy - sx * sy) / den : 0.0;
        for (size_t i = 0; i < grid.size(); ++i)
            out[i] = slope * std::log2(std::clamp(grid[i], low, high) / 1000);
    }
    const size_t segments = std::min({t.segmentStarts.size(), t.segmentStops.size(), t.segmentSlopes.size()});
    for (size_t s = 0; s < segments; ++s) {
        const double a = t.segmentStarts[s], b = t.segmentStops[s], slope = t.segmentSlopes[s];
        if (!(a > 0) || !(b > a) || !std::isfinite(slope))
            continue;
        for (size_t i = 0; i < grid.size(); ++i)
            out[i] += slope * std::log2(std::clamp(grid[i], a, b) / a);
    }
    const auto points = PointsCurve(t.points, grid);
    for (size_t i = 0; i < grid.size(); ++i)
        out[i] += points[i];
    return out;
}

void RollOffs(std::span<const double> grid, std::span<const double> response, double drop, double& low, double& high)
{
    low = 20;
    high = 20000;
    const size_t n = std::min(grid.size(), response.size());
    if (n < 2)
        return;
    const auto smooth = OctaveAverage(grid.first(n), response.first(n), 0.5);
    std::vector<double> mid;
    for (size_t i = 0; i < n; ++i)
        if (grid[i] >= 200 && grid[i] <= 2000)
            mid.push_back(response[i]);
    if (mid.empty())
        return;
    std::nth_element(mid.begin(), mid.begin() + long(mid.size() / 2), mid.end());
    const double floor = mid[mid.size() / 2] - drop;
    // within the drop here and for the next sixth of an octave towards the middle
    auto holds = [&](size_t i, int towards) {
        const double end = grid[i] * std::exp2(towards / 6.0);
        for (size_t j = i; j < n && (towards > 0 ? grid[j] <= end : grid[j] >= end); j = towards > 0 ? j + 1 : j - 1) {
            if (smooth[j] < floor)
                return false;
            if (j == 0)
                break;
        }
        return true;
    };
    // a response that plays at 20 Hz (or 20 kHz) already has no roll-off on that side
    bool first = true;
    for (size_t i = 0; i < n && grid[i] < 200; ++i)
        if (grid[i] >= 20) {
            if (holds(i, 1)) {
                low = first ? 0.0 : grid[i];
                break;
            }
            first = false;
        }
    first = true;
    for (size_t i = n; i-- > 0 && grid[i] > 2000;)
        if (grid[i] <= 20000) {
            if (holds(i, -1)) {
                high = first ? std::numeric_limits<double>::infinity() : grid[i];
                break;
            }
            first = false;
        }
}

void AutoRange(std::span<const double> grid, std::span<const double> response, int mode, double& low, double& high)
{
    RollOffs(grid, response, 10, low, high);
    low = std::nearbyint(std::max(low, 20.0));
    high = std::nearbyint(std::min(high, 20000.0));
    (void)mode;
}

std::vector<double> BoostCeiling(std::span<const double> grid, std::span<const double> response, double maxBoost)
{
    constexpr double kRise = 1.0 / 3;  // octaves
    double low = 20, high = 20000;
    RollOffs(grid, response, 6, low, high);
    std::vector<double> ceiling(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        const double inside = std::min(std::log2(grid[i] / low), std::log2(high / grid[i])) / kRise;
        ceiling[i] = maxBoost * Ramp(inside);
    }
    return ceiling;
}

std::vector<double> BroadBoosts(std::span<const double> grid, std::span<const double> wanted)
{
    constexpr double kWidth = 1.0 / 3;   // octaves: narrower boosts are dips of this position
    constexpr double kNarrowDb = 2;      // what a narrow dip may still get above the broad boost
    const size_t n = std::min(grid.size(), wanted.size());
    // opening (the least over the width, then the most of that): what stays is as broad as the width
    auto slide = [&](std::span<const double> in, bool least) {
        std::vector<double> out(n);
        size_t lo = 0, hi = 0;
        for (size_t i = 0; i < n; ++i) {
            while (lo < n && grid[lo] < grid[i] * std::exp2(-kWidth / 2))
                ++lo;
            while (hi < n && grid[hi] <= grid[i] * std::exp2(kWidth / 2))
                ++hi;
            double v = in[lo];
            for (size_t j = lo; j < hi; ++j)
                v = least ? std::min(v, in[j]) : std::max(v, in[j]);
            out[i] = v;
        }
        return out;
    };
    const auto eroded = slide(wanted.first(n), true);
    const auto broad = slide(eroded, false);
    std::vector<double> out(wanted.begin(), wanted.begin() + long(n));
    for (size_t i = 0; i < n; ++i)
        if (out[i] > 0)
            out[i] = std::min(out[i], std::max(broad[i], 0.0) + kNarrowDb);
    return out;
}

double CorrectionExcess(std::span<const double> taps, std::span<const AeqIir::Band> bands, std::span<const double> grid,
                        std::span<const double> ceiling)
{
    constexpr int kFft = 65536;
    const size_t n = std::min(grid.size(), ceiling.size());
    if (n < 2)
        return 0;
    std::vector<cplx> h = taps.empty() ? std::vector<cplx>(kFft / 2 + 1, 1.0) : AeqSignal::SpectrumOf(taps, 0, kFft);
    std::vector<PeqMath::Biquad> sections;
    for (const auto& b : bands)
        if (b.gainCode != 30)
            sections.push_back(PeqMath::DesignCodedPeaking(b.frequency, b.qCode, b.gainCode));
    const double binHz = double(kRate) / kFft;
    // z^-1 by rotation from bin to bin, renormalised now and then
    const cplx turn = std::polar(1.0, -2 * kPi * binHz / PeqMath::DesignRate);
    cplx z1 = 1;
    double worst = -1e300;
    size_t j = 0;
    for (size_t k = 1; k < h.size(); ++k) {
        z1 *= turn;
        if (k % 1024 == 0)
            z1 = std::polar(1.0, -2 * kPi * double(k) * binHz / PeqMath::DesignRate);
        const double f = double(k) * binHz;
        const cplx v = sections.empty() ? h[k] : h[k] * BellsAt(sections, z1);
        double limit = ceiling[0];
        if (f >= grid[n - 1]) {
            limit = ceiling[n - 1];
        } else if (f > grid[0]) {
            while (j + 1 < n && grid[j + 1] < f)
                ++j;
            const double t = std::log(f / grid[j]) / std::log(grid[j + 1] / grid[j]);
            limit = ceiling[j] + t * (ceiling[j + 1] - ceiling[j]);
        }
        worst = std::max(worst, 10 * std::log10(std::max(std::norm(v), 1e-30)) - limit);
    }
    return worst;
}

std::vector<double> CorrectionWeight(std::span<const double> grid, double low, double high,
                                     std::span<const CorrectionBandParams> bands)
{
    constexpr double kFlank = 1.0 / 3;  // octaves of fade outside the range
    std::vector<double> w(grid.size(), 0.0);
    for (size_t i = 0; i < grid.size(); ++i) {
        const double f = grid[i];
        double v = 1;
        if (f < low)
            v = Ramp(1 - std::log2(low / f) / kFlank);
        else if (f > high)
            v = Ramp(1 - std::log2(f / high) / kFlank);
        for (const CorrectionBandParams& b : bands) {
            if (!(b.frequency > 0) || !(b.bandwidth > 0) || !std::isfinite(b.amount))
                continue;
            const double amount = std::clamp(b.amount, 0.0, 1.0);
            if (amount >= 1)
                continue;
            const double d = std::fabs(std::log2(f / b.frequency));
            const double half = b.bandwidth / 2, flank = b.bandwidth / 4;
            const double inside = d <= half ? 1.0 : Ramp(1 - (d - half) / flank);
            v = std::min(v, 1 - inside * (1 - amount));
        }
        w[i] = v;
    }
    return w;
}

namespace {

// A place where a correction should be held back, and how much it matters.
struct HoldBack {
    double severity;
    CorrectionBandParams band;
};

// The band width (octaves) of the pages' choices nearest to 'width'.
double SnapWidth(double width)
{
    static constexpr double kWidths[] = {1, 0.5, 0.333, 0.166};
    const double w = std::max(width, 0.05);
    double best = kWidths[0];
    for (double candidate : kWidths)
        if (std::fabs(std::log(candidate / w)) < std::fabs(std::log(best / w)))
            best = candidate;
    return best;
}

// The width in octaves of the peak of 'values' at 'at', where it stays above half its height.
double HalfHeightOctaves(std::span<const double> grid, std::span<const double> values, size_t at)
{
    const double half = values[at] / 2;
    size_t lo = at, hi = at;
    while (lo > 0 && values[lo - 1] > half)
        --lo;
    while (hi + 1 < values.size() && values[hi + 1] > half)
        ++hi;
    return std::log2(grid[hi] / grid[lo]);
}

// The ten most severe places as bands in frequency order; one neutral band when there is none. A
// place inside the band of a more severe one is part of it (a ripple over one dip's bottom makes
// several peaks there), and is not offered again.
std::vector<CorrectionBandParams> StrongestBands(std::vector<HoldBack> places)
{
    std::sort(places.begin(), places.end(), [](const HoldBack& a, const HoldBack& b) { return a.severity > b.severity; });
    std::vector<CorrectionBandParams> out;
    for (const HoldBack& h : places) {
        const bool inside = std::any_of(out.begin(), out.end(), [&h](const CorrectionBandParams& b) {
            return std::fabs(std::log2(h.band.frequency / b.frequency)) <= b.bandwidth / 2;
        });
        if (!inside && out.size() < 10)
            out.push_back(h.band);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frequency < b.frequency; });
    if (out.empty())
        out.push_back(CorrectionBandParams{});
    return out;
}

} // namespace

std::vector<CorrectionBandParams> ProposeBands(std::span<const double> grid, std::span<const double> wanted, double low,
                                               double high, double maxBoost)
{
    std::vector<HoldBack> dips;
    const size_t n = grid.size();
    const double limit = std::min(std::max(maxBoost, 0.0), 6.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h = wanted[i];
        if (grid[i] < low || grid[i] > high || h <= std::max(limit, 3.0) || h < wanted[i - 1] || h < wanted[i + 1])
            continue;
        const double width = HalfHeightOctaves(grid, wanted, i);
        const bool tooDeep = h > maxBoost;
        const bool narrow = width < 0.4 && h > 6;
        if (!tooDeep && !narrow)
            continue;
        const double amount = std::clamp(std::floor(limit / h * 20) / 20, 0.0, 1.0);
        dips.push_back({h * width, {std::nearbyint(grid[i]), amount, SnapWidth(width)}});
    }
    return StrongestBands(std::move(dips));
}

std::vector<CorrectionBandParams> ProposePhaseBands(std::span<const double> grid, std::span<const double> excessRad,
                                                    double low, double high)
{
    // A phase that turns faster than this against log frequency is not a delay the filter can
    // undo cleanly: it marks a reflection or a non-minimum-phase dip, and taking it out rings
    // before the sound.
    constexpr double kTurnPerOctave = 2 * std::numbers::pi;
    const size_t n = grid.size();
    std::vector<double> rate(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double octaves = std::log2(grid[i + 1] / grid[i - 1]);
        if (octaves > 0)
            rate[i] = std::fabs(excessRad[i + 1] - excessRad[i - 1]) / octaves;
    }
    std::vector<HoldBack> places;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double r = rate[i];
        if (grid[i] < low || grid[i] > high || r <= kTurnPerOctave || r < rate[i - 1] || r < rate[i + 1])
            continue;
        if (r == rate[i - 1] && i > 1 && rate[i - 2] <= r)  // a plateau counts once
            continue;
        const double width = HalfHeightOctaves(grid, rate, i);
        const double amount = std::clamp(std::floor(kTurnPerOctave / r * 20) / 20, 0.0, 1.0);
        places.push_back({r * std::max(width, 0.05), {std::nearbyint(grid[i]), amount, SnapWidth(width)}});
    }
    return StrongestBands(std::move(places));
}

// ---------------------------------------------------------------------------------------------
// Pipeline

namespace {

// The C library keeps what a run frees for the next run (see Processor::Processor).
void KeepFreedMemory()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)kept;
#endif
}

// A block of this thread's heap, taken and handed back at once, its untouched pages asked for in
// 2 MiB pages where the system offers them on request: the runs to come take their arrays from it
// (freed memory stays in the heap), and their first touches cost a fault each 2 MiB instead of
// each 4 KiB. The faults were a third of a long response's first design (a 4-second room
// response touches some 60 MB). The block stays below the size the C library maps on its own.
void* AdvisedBlock(size_t bytes)
{
    void* block = std::malloc(bytes);
#if defined(__linux__)
    if (block) {
        constexpr uintptr_t kHuge = 2 << 20;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return block;
}

// What a design of the longest response works in (a 10-second one, a 2^19-point circle: its
// families, the cut's, the FIR's transforms, and in AeqCli the resampling and the spectrum before
// the design), advised once a thread in blocks the C library takes from the thread's heap (a block
// above 64 MiB would be mapped apart and handed back to the system when freed); untouched, it
// costs address space only. A thread of its own (the engine's worker) has heaps of 64 MiB, and
// one that comes wholly free is handed back, advice and all, except the first: the first block
// is as much of that first heap as a fresh thread leaves free, so that it stays advised (the
// others go to heaps handed back, or to the main thread's heap, which keeps what is freed).
constexpr size_t kFirstAdvisedBlock = 56 << 20, kAdvisedBlock = 40 << 20, kAdvisedBlocks = 4;

void AdviseThreadHeap()
{
    thread_local const bool advised = [] {
        KeepFreedMemory();
        void* blocks[kAdvisedBlocks];
        for (size_t i = 0; i < kAdvisedBlocks; ++i)
            blocks[i] = AdvisedBlock(i == 0 ? kFirstAdvisedBlock : kAdvisedBlock);
        for (void* block : blocks)
            std::free(block);
        return true;
    }();
    (void)advised;
}

// Memory the system gives a thread costs a page fault on its first touch, and a design's first
// run touches all it works in: touched once here and freed, it stays with the thread's heap for
// the runs to come.
void TouchHeap(size_t bytes)
{
    AdviseThreadHeap();
    std::vector<char> block(bytes, 1);
    volatile char sink = block[bytes / 2];
    (void)sink;
}

// What a design takes of a thread's heap at most: a response of about a second (its families,
// the cut's, the FIR's transforms), or one of 2^19 points (the measured room, a 10-second room:
// its families, its circle and the circle's spectrum, the inverse transform's buffers); and what
// one latency of the FIR design takes.
constexpr size_t kDesignHeap = 16 << 20, kLongDesignHeap = 48 << 20, kLatencyHeap = 4 << 20;

void PrepareLatencyThread()
{
    AeqFir::PrepareThread();
    TouchHeap(kLatencyHeap);
}

} // namespace

void PrepareDesigns(bool longResponses)
{
    // the heap first: the buffers below take their memory from what it touched
    TouchHeap(longResponses ? kLongDesignHeap : kDesignHeap);
    // a response's circle (65536 points for a second), its cut's and the FIR's
    RealFft::Prepare({16384, 32768, 65536});
    // the impulse of a long stored response (5 and 10 seconds): its inverse transform
    if (longResponses)
        RealFft::PrepareInverse({262144, 524288});
    AeqFir::PrepareThread();
    ParallelWork::Start(PrepareLatencyThread);
}

Processor::Processor()
{
    // A run allocates and frees arrays of a few hundred kilobytes by the dozen. By default the C
    // library maps each of them afresh and hands it back to the system when freed, and the page
    // faults of mapping them again cost as much as the processing itself; keeping freed memory
    // in the heap for the next run halves the time of a run.
    AdviseThreadHeap();
}

void Processor::SetIr(std::span<const double> frequency, std::span<const double> magnitudeDb,
                      std::span<const double> phaseDeg)
{
    circleSpectrum_.clear();
    circle_ = AeqSignal::SpectrumToImpulse(frequency, magnitudeDb, phaseDeg, plotFamilies_ ? &circleSpectrum_ : nullptr);
}

bool RangeHoldsFrequencies(const CorrectionParams& c)
{
    return c.autoRange || (std::isfinite(c.minFrequency) && std::isfinite(c.maxFrequency) && c.maxFrequency > c.minFrequency);
}

unsigned Processor::Run(const AeqParams& p, unsigned stages, Results& out, unsigned through)
{
    stages &= AllStages;
    if (stages == 0 || circle_.empty())
        return 0;
    // a stage recomputes every stage after it (up to 'through')
    unsigned first = stages & (~stages + 1);
    const unsigned run = AllStages & ~(first - 1) & ((through << 1) - 1);
    out.irValid = out.irCValid = out.irCsValid = out.targetValid = out.postEqValid = out.targetPostEqValid = false;
    out.aeqValid = out.aeqScaleMagnValid = out.aeqScalePhaseValid = false;
    if (run & StageIr)
        RunIr(out);
    if (run & StageWindow)
        RunWindow(p, out);
    if (run & StageSmooth)
        RunSmooth(p, out);
    if (run & StageTarget)
        RunTarget(p, out);
    if (run & StageCorrection)
        RunCorrection(p, out);
    return run;
}

void Processor::RunIr(Results& out)
{
    const int n = int(circle_.size());
    const int pre = AeqSignal::PreSamples(n);
    if (!plotFamilies_) {
        // the peak on the time axis as the turned circle below has it, without turning it
        peak_ = PeakOfTurned(circle_, pre);
        out.irPeakIndex = peak_;
        window_ = AutoWindows(circle_);
        return;
    }
    // the circle turned so that time 0 sits 'pre' samples in
    std::vector<double> samples(static_cast<size_t>(n));
    ParallelWork::ForSpans(size_t(n), 1, AeqSignal::kLeastSpan, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            samples[i] = circle_[i < size_t(pre) ? i + size_t(n - pre) : i - size_t(pre)];
    });
    peak_ = AeqSignal::FindPeak(samples) - pre;
    out.irPeakIndex = peak_;
    out.ir = MakeTimeTrace(std::move(samples), -double(pre) / kRate);

    // the spectrum the circle was made from (else the circle's own transform, read where the
    // transform leaves it), its dB and angles taken on the vector unit straight into the family (0
    // Hz left out: it has no place on a log axis)
    const cplx* spectrum = nullptr;
    if (circleSpectrum_.size() == size_t(n / 2 + 1)) {
        spectrum = circleSpectrum_.data();
    } else {
        RealFft& fft = RealFft::Get(n);
        std::copy(circle_.begin(), circle_.end(), fft.Real());
        fft.Forward();
        spectrum = fft.Spectrum();
    }
    const double binHz = double(kRate) / n;
    const size_t bins = size_t(n / 2);
    out.irFreqLin.resize(bins);
    out.irFreqLog.resize(bins);
    out.irFreq.magnitude.resize(bins);
    out.irFreq.phase.resize(bins);
    out.irFreq.unwrapped.resize(bins);
    out.irFreq.groupDelay.resize(bins);
    // a long response's bins shared among threads, but for the unwrapping, which runs on from
    // bin to bin
    ParallelWork::ForSpans(bins, AeqSignal::kVectorStep, AeqSignal::kLeastSpan, [&](size_t from, size_t to) {
        ResponseKernels::DbAndPhase(spectrum + 1 + from, int(to - from), -200.0, out.irFreq.magnitude.data() + from,
                                    out.irFreq.phase.data() + from);
        for (size_t k = from; k < to; ++k)
            out.irFreqLin[k] = double(k + 1) * binHz;
        ResponseKernels::Log10(out.irFreqLin.data() + from, int(to - from), out.irFreqLog.data() + from);
    });
    // unwrapped from 0 Hz on, as the whole circle's phase
    double previous = std::arg(spectrum[0]), offset = 0;
    for (size_t k = 0; k < bins; ++k) {
        const double v = std::isfinite(out.irFreq.phase[k]) ? out.irFreq.phase[k] : 0.0;
        offset -= 2 * kPi * std::nearbyint((v - previous) / (2 * kPi));
        out.irFreq.unwrapped[k] = v + offset;
        previous = v;
    }
    AeqSignal::GroupDelayMs(out.irFreqLin, out.irFreq.unwrapped, out.irFreq.groupDelay);
    circleSpectrum_ = {};

    window_ = AutoWindows(circle_);
    out.irValid = true;
}

void Processor::RunWindow(const AeqParams& p, Results& out)
{
    WindowInForce(p.window, p.mode, window_);
    const int n = int(circle_.size());
    const int maxSpan = n - 2;
    int nl = int(std::nearbyint(peak_ - window_.start * kRate));
    int nr = int(std::nearbyint(window_.end * kRate - peak_));
    nl = std::clamp(nl, 0, maxSpan / 2);
    nr = std::clamp(nr, 0, maxSpan - nl);
    const auto w = AeqSignal::TukeyWindow(nl, nr, window_.taper);
    cutFirstSample_ = peak_ - nl - 1;
    cutSamples_.resize(w.size());
    for (size_t i = 0; i < w.size(); ++i)
        cutSamples_[i] = circle_[size_t(((cutFirstSample_ + long(i)) % n + n) % n)] * w[i];
    out.window = window_;
    if (plotFamilies_)
        out.irC = MakeTimeTrace(cutSamples_, double(cutFirstSample_) / kRate);

    // twice the cut, so that nothing of the correction's response wraps onto it, within what the
    // smoothing takes (a cut of a whole 2^20 circle stays on its circle)
    cutLength_ = std::max(kMinCutFft, std::min(AeqSignal::NextPow2(int(2 * cutSamples_.size())), AeqSignal::kMaxFftLength));
    cutSpectrum_ = AeqSignal::SpectrumOf(cutSamples_, cutFirstSample_, cutLength_);
    grid_ = AeqSignal::DesignGrid();
    out.designFreqLin = grid_;
    out.designFreqLog.resize(grid_.size());
    AeqSignal::FrequencyAxes(out.designFreqLin, out.designFreqLog);
    if (plotFamilies_) {
        out.irCFreq = TraceFromBins(cutSpectrum_, double(kRate) / cutLength_, grid_);
        out.irCValid = true;
    }
}

namespace {

AeqSignal::Segments SegmentsOf(const SmoothParams& s)
{
    return AeqSignal::Segments{s.starts, s.stops, s.widths};
}

// IR-CS on the grid from the cut's bins and the two smoothings.
FreqTrace SmoothedTrace(std::span<const cplx> spectrum, int fftLength, const SmoothParams& magn, const SmoothParams& phase,
                        std::span<const double> grid, std::vector<double>* magnitudeBins, std::vector<double>* phaseBins)
{
    const double binHz = double(kRate) / fftLength;
    std::vector<double> magnitude(spectrum.size());
    for (size_t k = 0; k < spectrum.size(); ++k)
        magnitude[k] = std::abs(spectrum[k]);
    std::vector<double> unwrapped = AeqSignal::UnwrappedBinPhase(spectrum);
    AeqSignal::SmoothMagnitude(magnitude, binHz, fftLength, SegmentsOf(magn));
    AeqSignal::SmoothPhase(unwrapped, binHz, fftLength, SegmentsOf(phase));
    // dB as of the complex point (magnitude, phase), as the other responses are taken: the IIR fit
    // downstream answers even the last bits of its input
    FreqTrace t;
    t.magnitude = GridDb(
        magnitude.size(), [&](size_t k) { return std::abs(std::polar(magnitude[k], unwrapped[k])); }, binHz, grid);
    // the smoothed phase is continuous already: sample it as it is
    PhaseFromBins(unwrapped, binHz, grid, t);
    if (magnitudeBins)
        *magnitudeBins = std::move(magnitude);
    if (phaseBins)
        *phaseBins = std::move(unwrapped);
    return t;
}

// The widest smoothing (octaves) the segments give the frequency f.
double SmoothingAt(const SmoothParams& s, double f)
{
    double width = 0;
    const size_t count = std::min({s.starts.size(), s.stops.size(), s.widths.size()});
    for (size_t k = 0; k < count; ++k)
        if (f >= s.starts[k] && f <= s.stops[k] && std::isfinite(s.widths[k]))
            width = std::max(width, s.widths[k]);
    return width;
}

// dB of the power of bins averaged over 'octaves' about each grid point (the power between the
// two nearest bins where the band holds less than a bin).
std::vector<double> PowerAverage(std::span<const cplx> spectrum, double binHz, std::span<const double> grid,
                                 double octaves)
{
    const size_t bins = spectrum.size();
    std::vector<double> sums(bins + 1, 0.0);
    for (size_t k = 0; k < bins; ++k)
        sums[k + 1] = sums[k] + std::norm(spectrum[k]);
    std::vector<double> out(grid.size());
    const double half = std::exp2(octaves / 2);
    for (size_t i = 0; i < grid.size(); ++i) {
        const double lo = grid[i] / half / binHz, hi = grid[i] * half / binHz;
        const size_t a = size_t(std::clamp(std::ceil(lo), 0.0, double(bins))),
                     b = size_t(std::clamp(std::floor(hi) + 1, 0.0, double(bins)));
        double power = 0;
        if (b > a + 1) {
            power = (sums[b] - sums[a]) / double(b - a);
        } else {
            const double x = std::clamp(grid[i] / binHz, 0.0, double(bins - 1));
            const size_t k = std::min(size_t(x), bins - 2);
            power = std::norm(spectrum[k]) + (x - double(k)) * (std::norm(spectrum[k + 1]) - std::norm(spectrum[k]));
        }
        out[i] = power > 1e-20 ? 10 * std::log10(power) : -200.0;
    }
    return out;
}

} // namespace

void Processor::RunSmooth(const AeqParams& p, Results& out)
{
    out.irCsFreq = SmoothedTrace(cutSpectrum_, cutLength_, p.smoothMagnitude, p.smoothPhase, grid_,
                                 &cutSmoothMagnitude_, &cutSmoothPhase_);
    responseDb_ = out.irCsFreq.magnitude;
    // A room's response changes a step away from the microphone: its correction is designed from
    // at least a sixth of an octave, whatever smoothing the page shows (a loudspeaker's own
    // response keeps its detail).
    designDb_ = responseDb_;
    if (p.mode == 0) {
        std::vector<double> room;
        for (size_t i = 0; i < grid_.size(); ++i)
            if (SmoothingAt(p.smoothMagnitude, grid_[i]) < kRoomOctaves) {
                if (room.empty())
                    room = PowerAverage(cutSpectrum_, double(kRate) / cutLength_, grid_, kRoomOctaves);
                designDb_[i] = room[i];
            }
    }
    excessPhase_.clear();
    out.irCsValid = true;
}

void Processor::RunTarget(const AeqParams& p, Results& out)
{
    double low = p.magnitude.minFrequency, high = p.magnitude.maxFrequency;
    double autoLow = 0, autoHigh = 0;
    AutoRange(grid_, designDb_, p.mode, autoLow, autoHigh);
    if (p.magnitude.autoRange) {
        low = autoLow;
        high = autoHigh;
    }
    if (!(high > low)) {
        low = 20;
        high = 20000;
    }
    std::vector<double> shape = p.target.enabled ? TargetShape(p.target, grid_, designDb_, low, high)
                                                 : std::vector<double>(grid_.size(), 0.0);
    // The target sits at the response's median level over the range where the loudspeaker plays
    // (a range reaching past its roll-offs would pull the level down, and the whole correction
    // up; a mean would follow a room's bass hump up, and the correction would boost everything
    // else), moved by its level.
    std::vector<double> difference(grid_.size());
    for (size_t i = 0; i < grid_.size(); ++i)
        difference[i] = designDb_[i] - shape[i];
    double playsLow = 0, playsHigh = 0;
    RollOffs(grid_, designDb_, 6, playsLow, playsHigh);
    playsLow = std::max(playsLow, low);
    playsHigh = std::min(playsHigh, high);
    if (!(playsHigh > playsLow * 2)) {
        playsLow = low;
        playsHigh = high;
    }
    level_ = MedianOver(grid_, difference, playsLow, playsHigh) + (std::isfinite(p.target.level) ? p.target.level : 0.0);
    targetDb_.resize(grid_.size());
    for (size_t i = 0; i < grid_.size(); ++i)
        targetDb_[i] = shape[i] + level_;
    postDb_ = PointsCurve(p.postPoints, grid_);
    out.targetMagn = targetDb_;
    out.postEqMagn = postDb_;
    out.targetPostEqMagn.resize(grid_.size());
    for (size_t i = 0; i < grid_.size(); ++i)
        out.targetPostEqMagn[i] = targetDb_[i] + postDb_[i];
    out.targetValid = out.postEqValid = out.targetPostEqValid = true;
}

std::vector<double> Processor::ResidualExcessPhase(double low, double high) const
{
    // The excess phase of the smoothed response: its phase less its minimum phase ...
    const size_t n = grid_.size();
    if (excessPhase_.size() != n) {
        const auto minimum = AeqFir::MinimumPhaseSpectrum(cutSmoothMagnitude_, cutLength_);
        const auto minimumPhase = AeqSignal::UnwrappedBinPhase(minimum);
        std::vector<double> excessBins(cutSmoothPhase_.size());
        for (size_t k = 0; k < excessBins.size(); ++k)
            excessBins[k] = cutSmoothPhase_[k] - minimumPhase[k];
        excessPhase_.resize(n);
        AeqSignal::SampleBins(excessBins, double(kRate) / cutLength_, grid_, excessPhase_);
    }
    std::vector<double> excess = excessPhase_;
    // ... and less its delay: the straight line over frequency through the range.
    double sf = 0, sp = 0, sff = 0, sfp = 0;
    int m = 0;
    for (size_t i = 0; i < n; ++i)
        if (grid_[i] >= low && grid_[i] <= high) {
            sf += grid_[i];
            sp += excess[i];
            sff += grid_[i] * grid_[i];
            sfp += grid_[i] * excess[i];
            ++m;
        }
    const double den = m * sff - sf * sf;
    const double slope = m > 2 && den != 0 ? (m * sfp - sf * sp) / den : 0.0;
    const double intercept = m ? (sp - slope * sf) / m : 0.0;
    for (size_t i = 0; i < n; ++i)
        excess[i] -= slope * grid_[i] + intercept;
    return excess;
}

// The correction's ranges: the automatic ones (reported), or the user's where set.
struct Processor::CorrectionRanges {
    double magnLow = 0, magnHigh = 0, phaseLow = 0, phaseHigh = 0;
};

// What is asked of the correction: which filters, the weights over frequency, the ceiling of the
// boost and the response it should have.
struct Processor::CorrectionPlan {
    double maxBoost = 0;
    bool useIir = false, useFir = false, correctsPhase = false, room = false;
    std::vector<double> residual, weight, phaseWeight, ceiling, desired;
    std::vector<double> shape;  // what is wanted before the boosts are held to the limits
};

struct Processor::IirPart {
    std::vector<AeqIir::Band> bands;
    std::vector<double> db;
    double level = 0;  // dB the bands leave the response below (negative: above) the target
};

struct Processor::FirPart {
    std::vector<double> taps = {1.0};
    int latency = 0;
    double level = 0;  // dB the taps were turned down by to hold the boost limit
};

void Processor::RunCorrection(const AeqParams& p, Results& out)
{
    const CorrectionRanges ranges = CorrectionRangesFor(p, out);
    const CorrectionPlan plan = PlanCorrection(p, ranges, out);
    const IirPart iir = FitIirBands(p, ranges, plan, out);
    const FirPart fir = DesignFirTaps(p, plan, iir, out);
    if (plotFamilies_)
        CorrectionResponses(plan, iir, fir, out);
    // The correction's overall level is shown by the target, so that what is shown corrected sits
    // on it: bands alone cannot lift or lower everything (the taps, where there are any, take
    // their level back), and taps turned down to hold the boost limit leave everything lower.
    const double shift = plan.useFir ? fir.level : iir.level;
    out.targetMagn.resize(grid_.size());
    out.targetPostEqMagn.resize(grid_.size());
    for (size_t i = 0; i < grid_.size(); ++i) {
        out.targetMagn[i] = targetDb_[i] - shift;
        out.targetPostEqMagn[i] = targetDb_[i] - shift + postDb_[i];
    }
    out.postEqMagn = postDb_;
    out.targetValid = out.postEqValid = out.targetPostEqValid = true;
    out.aeqValid = true;
}

Processor::CorrectionRanges Processor::CorrectionRangesFor(const AeqParams& p, Results& out) const
{
    CorrectionRanges r;
    AutoRange(grid_, designDb_, p.mode, r.magnLow, r.magnHigh);
    r.phaseLow = std::max(r.magnLow, 20.0);
    r.phaseHigh = std::min(r.magnHigh, p.mode == 0 ? 1000.0 : 8000.0);
    if (!(r.phaseHigh > r.phaseLow))
        r.phaseHigh = std::min(20000.0, r.phaseLow * 4);
    out.magnitudeCorrection.autoMinFrequency = r.magnLow;
    out.magnitudeCorrection.autoMaxFrequency = r.magnHigh;
    out.phaseCorrection.autoMinFrequency = std::nearbyint(r.phaseLow);
    out.phaseCorrection.autoMaxFrequency = std::nearbyint(r.phaseHigh);
    // a manual range as it stands, also one that holds no frequency (its kind then corrects
    // nothing, PlanCorrection)
    if (!p.magnitude.autoRange) {
        r.magnLow = p.magnitude.minFrequency;
        r.magnHigh = p.magnitude.maxFrequency;
    }
    if (!p.phase.autoRange) {
        r.phaseLow = p.phase.minFrequency;
        r.phaseHigh = p.phase.maxFrequency;
    }
    return r;
}

Processor::CorrectionPlan Processor::PlanCorrection(const AeqParams& p, const CorrectionRanges& r, Results& out) const
{
    const size_t n = grid_.size();
    CorrectionPlan plan;
    plan.maxBoost = std::isfinite(p.maxBoost) ? std::max(p.maxBoost, 0.0) : 0.0;

    // What the target asks of the correction, and the proposals where it should not all be given.
    std::vector<double> wanted(n);
    for (size_t i = 0; i < n; ++i)
        wanted[i] = targetDb_[i] - designDb_[i];
    // A kind whose range holds no frequency is corrected nowhere, as if it were off: one neutral
    // proposal (what "no band" is everywhere), no weight.
    const bool magnitudeRange = RangeHoldsFrequencies(p.magnitude), phaseRange = RangeHoldsFrequencies(p.phase);
    out.magnitudeCorrection.bands = magnitudeRange ? ProposeBands(grid_, wanted, r.magnLow, r.magnHigh, plan.maxBoost)
                                                   : std::vector<CorrectionBandParams>{CorrectionBandParams{}};

    plan.useIir = p.correctionType == IirOnly || p.correctionType == FirAndIir;
    plan.useFir = p.correctionType == FirOnly || p.correctionType == FirAndIir;
    // Only a mixed-phase FIR takes phase out; the other shapes leave no phase to propose bands for.
    plan.correctsPhase = plan.useFir && p.phase.enabled && phaseRange && !p.fir.minimumPhase && !p.fir.linearPhase;
    if (plan.correctsPhase)
        plan.residual = ResidualExcessPhase(r.phaseLow, r.phaseHigh);
    out.phaseCorrection.bands = plan.correctsPhase ? ProposePhaseBands(grid_, plan.residual, r.phaseLow, r.phaseHigh)
                                                   : std::vector<CorrectionBandParams>{CorrectionBandParams{}};
    const auto& magnBands = p.magnitude.autoBands ? out.magnitudeCorrection.bands : p.magnitude.bands;
    const auto& phaseBands = p.phase.autoBands ? out.phaseCorrection.bands : p.phase.bands;
    plan.weight = p.magnitude.enabled && magnitudeRange ? CorrectionWeight(grid_, r.magnLow, r.magnHigh, magnBands)
                                                        : std::vector<double>(n, 0.0);
    plan.phaseWeight = p.phase.enabled && phaseRange ? CorrectionWeight(grid_, r.phaseLow, r.phaseHigh, phaseBands)
                                                     : std::vector<double>(n, 0.0);
    out.aeqScaleMagn = plan.weight;
    out.aeqScalePhase = plan.phaseWeight;
    out.aeqScaleMagnValid = out.aeqScalePhaseValid = true;

    // What is designed: no boost beyond the loudspeaker's roll-offs, and in a room boosts only
    // where they are broad, so that the correction holds a step away from the microphone too (a
    // loudspeaker's own response keeps its narrow features wherever it is heard).
    plan.room = p.mode == 0;
    plan.ceiling = BoostCeiling(grid_, designDb_, plan.maxBoost);
    plan.desired.resize(n);
    for (size_t i = 0; i < n; ++i)
        plan.desired[i] = plan.weight[i] * wanted[i] + postDb_[i];
    plan.shape = plan.desired;
    if (plan.room)
        plan.desired = BroadBoosts(grid_, plan.desired);
    for (size_t i = 0; i < n; ++i)
        plan.desired[i] = std::min(plan.desired[i], plan.ceiling[i]);
    return plan;
}

// IIR: bands fitted where the correction works; elsewhere they should stay near 0 dB.
Processor::IirPart Processor::FitIirBands(const AeqParams& p, const CorrectionRanges& r, const CorrectionPlan& plan,
                                          Results& out) const
{
    const size_t n = grid_.size();
    IirPart iir;
    iir.db.assign(n, 0.0);
    if (plan.useIir) {
        std::vector<double> fitF, fitD, fitW, fitC, fitS;
        for (size_t i = 0; i < n; i += 3) {  // about 1/28 octave apart
            if (grid_[i] < 20 || grid_[i] > 20000)
                continue;
            fitF.push_back(grid_[i]);
            fitD.push_back(plan.desired[i]);
            const double w = plan.weight[i] > 0.01 ? plan.weight[i] : 0.05;
            // with taps beside them, the bands are for the low end, where a few hundred taps are
            // too short; above it they count for a tenth, and the taps take what they leave
            const double share = kTapsShare + (1 - kTapsShare) * (1 - Ramp(std::log2(grid_[i] / kBandsUpTo) / 2));
            fitW.push_back(plan.useFir ? w * share : w);
            fitC.push_back(plan.ceiling[i]);
            fitS.push_back(plan.shape[i]);
        }
        AeqIir::FitInput in;
        in.frequency = fitF;
        in.desired = fitD;
        in.weight = fitW;
        in.bandCount = std::clamp(p.iir.filterCount, 1, 50);
        in.minGain = std::min(p.iir.minGain, p.iir.maxGain);
        in.maxGain = std::max(p.iir.minGain, p.iir.maxGain);
        in.maxBoost = plan.maxBoost;
        in.ceiling = fitC;
        in.shape = fitS;
        in.maxBoostQ = plan.room ? 3 : PeqMath::BellQTable.back();
        in.lowHz = std::max(20.0, r.magnLow / 1.3);
        in.highHz = std::min(20000.0, r.magnHigh * 1.3);
        in.maxLevel = kMaxIirLevel;
        if (plan.room) {
            in.lowShare = kRoomModalShare;
            in.lowShareHz = kRoomModalHz;
            in.lowLeftDb = kRoomModalLeftDb;
        }
        const auto fit = AeqIir::Fit(in);
        iir.bands = fit.bands;
        iir.level = fit.level;
        iir.db = AeqIir::CurveDb(iir.bands, grid_);
    }
    out.iirFreq.clear();
    out.iirGain.clear();
    out.iirQ.clear();
    for (const auto& b : iir.bands) {
        out.iirFreq.push_back(b.frequency);
        out.iirGain.push_back(b.gainCode);
        out.iirQ.push_back(b.qCode);
    }
    if (out.iirFreq.empty()) {
        out.iirFreq = {1000};
        out.iirGain = {30};
        out.iirQ = {16};
    }
    return iir;
}

// FIR: the rest of the correction, faded out above its upper frequency.
Processor::FirPart Processor::DesignFirTaps(const AeqParams& p, const CorrectionPlan& plan, const IirPart& iir,
                                            Results& out) const
{
    const size_t n = grid_.size();
    FirPart result;
    if (plan.useFir) {
        std::vector<double> firDb(n);
        const double upper = std::isfinite(p.fir.upperFrequency) && p.fir.upperFrequency > 0 ? p.fir.upperFrequency : 24000;
        for (size_t i = 0; i < n; ++i)
            firDb[i] = std::min(plan.desired[i], plan.ceiling[i]) - iir.db[i];
        if (plan.room) {
            const auto broad = OctaveAverage(grid_, firDb, kRoomBroadOctaves);
            for (size_t i = 0; i < n; ++i)
                firDb[i] = std::min(broad[i] + kRoomDetailShare * (firDb[i] - broad[i]), plan.ceiling[i] - iir.db[i]);
        }
        for (size_t i = 0; i < n; ++i)
            firDb[i] *= grid_[i] <= upper ? 1.0 : Ramp(1 - std::log2(grid_[i] / upper) / 0.5);
        std::vector<double> excess;
        AeqFir::Phase shape = AeqFir::Phase::Mixed;
        if (p.fir.minimumPhase)
            shape = AeqFir::Phase::Minimum;
        else if (p.fir.linearPhase)
            shape = AeqFir::Phase::Linear;
        else if (plan.correctsPhase) {
            excess.resize(n);
            for (size_t i = 0; i < n; ++i)
                excess[i] = -plan.phaseWeight[i] * plan.residual[i];
        }
        AeqFir::Input fin;
        fin.frequency = grid_;
        fin.magnitudeDb = firDb;
        fin.phaseRad = excess;
        fin.taps = std::clamp(p.fir.taps, 8, 512);
        fin.phase = shape;
        fin.latencyMs = p.fir.latencyMs;
        fin.autoLatency = p.fir.autoLatency;
        fin.minimizeLatency = p.fir.minimizeLatency;
        fin.minimizeError = p.fir.minimizeError;
        const auto fir = AeqFir::Design(fin);
        result.taps = fir.taps;
        result.latency = fir.latencySamples;
        // The limit holds on every frequency: what the taps' truncation overshoots (a few hundred
        // taps cannot step up from no boost to a boost right above a roll-off) is taken off their
        // level, with a margin for between the bins checked; the target shows that level.
        const double over = CorrectionExcess(result.taps, iir.bands, grid_, plan.ceiling);
        if (over > -0.005) {
            result.level = over + 0.005;
            const double scale = std::pow(10.0, -result.level / 20);
            for (double& t : result.taps)
                t *= scale;
        }
        // A tap holds at most kLargestTap: larger ones would have the whole filter scaled down as
        // it is sent, and the amplifier play another level than the one shown; the design takes
        // that level itself.
        double largest = 0;
        for (double t : result.taps)
            largest = std::max(largest, std::fabs(t));
        if (largest > kLargestTap) {
            const double scale = kLargestTap / largest;
            for (double& t : result.taps)
                t *= scale;
            result.level -= 20 * std::log10(scale);
        }
    }
    out.firTaps = plan.useFir ? result.taps : std::vector<double>{1.0};
    out.firValue = result.latency;
    out.firLatencyMs = result.latency / 48.0;
    return result;
}

// The correction's response (FIR taps and IIR bands on the cut's circle), alone and applied to
// the cut response and to the smoothed one.
void Processor::CorrectionResponses(const CorrectionPlan& plan, const IirPart& iir, const FirPart& fir, Results& out) const
{
    const size_t n = grid_.size();
    const int fft = cutLength_;
    const double binHz = double(kRate) / fft;
    auto correction = AeqSignal::SpectrumOf(fir.taps, 0, fft);
    if (plan.useIir) {
        std::vector<PeqMath::Biquad> sections;
        for (const auto& b : iir.bands)
            if (b.gainCode != 30)
                sections.push_back(PeqMath::DesignCodedPeaking(b.frequency, b.qCode, b.gainCode));
        for (size_t k = 0; k < correction.size() && !sections.empty(); ++k) {
            const cplx z1 = std::polar(1.0, -2 * kPi * double(k) * binHz / PeqMath::DesignRate);
            correction[k] *= BellsAt(sections, z1);
        }
    }
    out.aeqFreq = TraceFromBins(correction, binHz, grid_);

    auto timeOf = [&](const std::vector<cplx>& spectrum, int first, int count) {
        RealFft& f = RealFft::Get(fft);
        for (size_t k = 0; k < spectrum.size(); ++k)
            f.Spectrum()[k] = spectrum[k];
        f.Spectrum()[0] = {f.Spectrum()[0].real(), 0.0};
        f.Spectrum()[spectrum.size() - 1] = {f.Spectrum()[spectrum.size() - 1].real(), 0.0};
        f.Inverse();
        std::vector<double> s(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            s[size_t(i)] = f.Real()[((first + i) % fft + fft) % fft] / fft;
        return s;
    };
    out.aeq = MakeTimeTrace(timeOf(correction, 0, std::min(kAeqTimeSamples, fft / 2)), 0.0);

    std::vector<cplx> equalized(correction.size());
    for (size_t k = 0; k < equalized.size(); ++k)
        equalized[k] = cutSpectrum_[k] * correction[k];
    const int count = std::min(int(cutSamples_.size()) + kAeqTimeSamples, fft);
    out.irCEq = MakeTimeTrace(timeOf(equalized, cutFirstSample_, count), double(cutFirstSample_) / kRate);
    out.irCEqFreq = TraceFromBins(equalized, binHz, grid_);

    out.irCsEqFreq.magnitude.resize(n);
    out.irCsEqFreq.phase.resize(n);
    out.irCsEqFreq.unwrapped.resize(n);
    out.irCsEqFreq.groupDelay.resize(n);
    const auto& cs = out.irCsFreq;
    for (size_t i = 0; i < n; ++i) {
        out.irCsEqFreq.magnitude[i] = responseDb_[i] + out.aeqFreq.magnitude[i];
        out.irCsEqFreq.unwrapped[i] = (i < cs.unwrapped.size() ? cs.unwrapped[i] : 0.0) + out.aeqFreq.unwrapped[i];
        out.irCsEqFreq.phase[i] = AeqSignal::WrapPhase(out.irCsEqFreq.unwrapped[i]);
        out.irCsEqFreq.groupDelay[i] = (i < cs.groupDelay.size() ? cs.groupDelay[i] : 0.0) + out.aeqFreq.groupDelay[i];
    }
}


// ---------------------------------------------------------------------------------------------

VerifyResult ComputeVerify(std::span<const double> samples, int mode, const IrWindowParams& window,
                           const SmoothParams& smoothMagnitude, const SmoothParams& smoothPhase)
{
    VerifyResult v;
    const auto stored = AeqSignal::ImpulseToSpectrum(samples);
    Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    AeqParams p;
    p.mode = mode;
    p.window = window;
    p.smoothMagnitude = smoothMagnitude;
    p.smoothPhase = smoothPhase;
    Results r;
    processor.Run(p, StageIr, r, StageSmooth);
    v.irC = r.irC;
    v.freqLin = r.designFreqLin;
    v.freqLog = r.designFreqLog;
    v.irCFreq = r.irCFreq;
    v.irCsFreq = r.irCsFreq;
    v.window = r.window;
    return v;
}

} // namespace Aeq
