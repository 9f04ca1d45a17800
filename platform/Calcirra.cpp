/*
 * Computes filter responses on a frequency grid, unwraps and wraps phase, interpolates measured
 * rows onto FFT bins, smooths curves and converts amplitudes to decibels. The public functions
 * check ranges and array lengths before they write, and report ErrArgument or ErrShortArray. The
 * FIR and MIR responses take one route: CheckPath, then FirAt48k for the core, then PathResponse
 * for the 96 kHz result. FirAt48k and fdSmoothing use per-thread arrays from Work, so what they
 * leave there lasts only until the next use on that thread.
 */
#include "platform/Calcirra.h"

#include "platform/FftPlans.h"
#include "platform/ResponseKernels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace Calcirra {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMaxFftLength = 1 << 22;
// At or below this amplitude ToDb returns kFloorDb, so a zero never reaches the logarithm.
const double kFloorAmplitude = std::pow(10.0, kFloorDb / 20.0);

// Work arrays kept from call to call (per thread): the response and smoothing functions run on
// tens of thousands of points, and fresh arrays of that size cost more in page faults than the
// work itself.
struct Workspace {
    std::vector<cplx> core;
    // In fdSmoothing, original receives the smoothed level and smoothPhase the smoothed phase;
    // neither holds a copy of the input.
    std::vector<double> level, levelSums, phaseSums, original, smoothPhase;
};

Workspace& Work()
{
    // The arrays keep their size and contents from the previous call, so a user must resize them
    // and overwrite what it reads.
    thread_local Workspace work;
    return work;
}

template <typename T>
bool Holds(std::span<T> s, long long n)
{
    // The count is a long long so that callers can pass sums such as fftLength + 2 without int
    // overflow; a negative count fails.
    return n >= 0 && (long long)s.size() >= n;
}

double Wrap(double x)
{
    // Folds into -pi up to but not including pi: 3.5 becomes about -2.783, and pi itself becomes
    // -pi.
    return x - kTwoPi * std::floor((x + kPi) / kTwoPi);
}

double ToDb(double amplitude)
{
    // The sign is dropped, so -0.5 gives about -6.02 dB. NaN fails the comparison and gives the
    // floor.
    const double a = std::fabs(amplitude);
    return a > kFloorAmplitude ? 20.0 * std::log10(a) : kFloorDb;
}

// out[k] = f(in[k]) for count points, in and out possibly the same array.
template <typename F>
int PointByPoint(std::span<const double> in, std::span<double> out, int count, F f)
{
    if (count < 0)
        return ErrArgument;
    if (!Holds(in, count) || !Holds(out, count))
        return ErrShortArray;
    for (int k = 0; k < count; ++k)
        out[k] = f(in[k]);
    return Ok;
}

// What the FIR and MIR responses share: the 96 kHz path around a 48 kHz core response.
struct PathArgs {
    std::span<const double> decIntTaps;
    std::span<const double> decIntResponse;
    int decIntCount;
    int decIntDelay;
    int fftLength;
};

int CheckPath(const PathArgs& p, std::span<double> magnitudeDb, std::span<double> phase)
{
    // The length must divide by 4 because the half-length transform of FirAt48k ends at bin
    // fftLength / 4, which has to be a whole bin.
    if (p.fftLength < 8 || p.fftLength > kMaxFftLength || p.fftLength % 4 != 0 || p.decIntCount < 1 || p.decIntDelay < 0)
        return ErrArgument;
    if (!Holds(p.decIntTaps, p.decIntCount) || !Holds(p.decIntResponse, (long long)p.fftLength + 2)
        || !Holds(magnitudeDb, p.fftLength) || !Holds(phase, p.fftLength))
        return ErrShortArray;
    return Ok;
}

// Fills core[k], k = 0 .. fftLength / 2 (0 to 48 kHz in 96 kHz bins), with the response of the
// taps running at 48 kHz: a transform of half the length, continued by the 48 kHz period.
std::vector<cplx>& FirAt48k(std::span<const double> taps, int fftLength)
{
    // The taps must number at most half, which both callers check; more would overrun the
    // transform's input. The returned reference points into Work and is overwritten by the next
    // call on the thread.
    const int half = fftLength / 2;
    RealFft& fft = RealFft::Get(half);
    // The zeros pad the taps to the transform length; otherwise old buffer contents would enter
    // the result.
    std::fill(fft.Real(), fft.Real() + half, 0.0);
    std::copy(taps.begin(), taps.end(), fft.Real());
    fft.Forward();
    std::vector<cplx>& core = Work().core;
    core.resize(size_t(half) + 1);
    const int quarter = half / 2;
    std::copy(fft.Spectrum(), fft.Spectrum() + quarter + 1, core.begin());
    // Above 24 kHz the response of real taps mirrors as a conjugate. With fftLength 1024, bins 0
    // to 256 come from the transform and bin 300 is the conjugate of bin 212.
    for (int k = quarter + 1; k <= half; ++k)
        core[k] = std::conj(core[half - k]);
    return core;
}

void PathResponse(const PathArgs& p, const std::vector<cplx>& core, bool fullBand, int bandDelay,
                  std::span<double> magnitudeDb, std::span<double> phase)
{
    // The kernel gets bare pointers and cannot check lengths: CheckPath must have passed, and core
    // must hold fftLength / 2 + 1 values.
    ResponseKernels::PathResponse(
        {core.data(), p.decIntResponse.data(), fullBand, bandDelay, p.decIntDelay, p.fftLength, kFloorDb},
        magnitudeDb.data(), phase.data());
}

} // namespace

int fdGetFreqBuf(std::span<double> out, int count, int fftLength, double sampleRate)
{
    // Written as a negated comparison so that a NaN rate is rejected too.
    if (count < 0 || fftLength < 1 || !(sampleRate > 0) || !std::isfinite(sampleRate))
        return ErrArgument;
    if (!Holds(out, count))
        return ErrShortArray;
    // At 96000 Hz and length 4096 the step is 23.4375 Hz. The count is not tied to fftLength, so
    // the values simply continue past half the rate.
    for (int k = 0; k < count; ++k)
        out[k] = double(k) * sampleRate / fftLength;
    return Ok;
}

int fdComputeDecInt(std::span<const double> taps, std::span<double> outTaps, int count, std::span<double> outResponse,
                    int fftLength)
{
    // The convolved filter has 2 x count - 1 taps and must fit the transform, or its tail would be
    // lost.
    if (count < 1 || fftLength < 2 || fftLength > kMaxFftLength || 2 * count - 1 > fftLength)
        return ErrArgument;
    if (!Holds(taps, count) || !Holds(outTaps, 2LL * count - 1) || !Holds(outResponse, (long long)fftLength + 2))
        return ErrShortArray;

    // The signal passes the filter twice (before decimation, after interpolation).
    std::vector<double> twice(size_t(2 * count - 1), 0.0);
    // Direct convolution of the taps with themselves: 1, 2, 1 becomes 1, 4, 6, 4, 1. The sum of 16
    // is then divided out, leaving 0.375 in the middle and a gain of 1 at 0 Hz.
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            twice[size_t(i + j)] += taps[i] * taps[j];
    const double dc = std::accumulate(twice.begin(), twice.end(), 0.0);
    // A sum near zero cannot be normalised; the negated comparison also catches NaN.
    if (!(std::fabs(dc) > 1e-12) || !std::isfinite(dc))
        return ErrArgument;
    for (double& v : twice)
        v /= dc;

    RealFft& fft = RealFft::Get(fftLength);
    std::fill(fft.Real(), fft.Real() + fftLength, 0.0);
    std::copy(twice.begin(), twice.end(), fft.Real());
    fft.Forward();
    const double centre = count - 1;   // the middle of the 2 x count - 1 values
    for (int k = 0; k <= fftLength / 2; ++k) {
        // The rotation cancels the delay of count - 1 samples, so symmetric taps give a response
        // that is real up to rounding.
        const cplx g = fft.Spectrum()[k] * std::polar(1.0, kTwoPi * k * centre / fftLength);
        // Real and imaginary parts alternate. Bins 0 to fftLength / 2 fill fftLength + 2 values
        // for an even length, the size CheckPath asks for.
        outResponse[2 * size_t(k)] = g.real();
        outResponse[2 * size_t(k) + 1] = g.imag();
    }
    std::copy(twice.begin(), twice.end(), outTaps.begin());
    return Ok;
}

int fdComputeFir48kFreqRes96k(std::span<const double> decIntTaps, std::span<const double> decIntResponse, int decIntCount,
                              int decIntDelay, std::span<const double> taps, int lastTap, int peakIndex, int fullBand,
                              std::span<double> magnitudeDb, std::span<double> phase, int fftLength)
{
    const PathArgs path{decIntTaps, decIntResponse, decIntCount, decIntDelay, fftLength};
    if (int r = CheckPath(path, magnitudeDb, phase); r != Ok)
        return r;
    if (lastTap < 0 || taps.empty() || peakIndex < 0 || peakIndex > fftLength)
        return ErrArgument;
    // lastTap is an index, hence the + 1, done in size_t so that the largest int does not
    // overflow. Taps beyond the array are ignored: lastTap 511 with 400 taps uses 400.
    const size_t count = std::min(size_t(lastTap) + 1, taps.size());
    if (count > size_t(fftLength / 2))
        return ErrArgument;

    const auto& core = FirAt48k(taps.first(count), fftLength);
    // The delay is doubled because one sample at 48 kHz lasts two at 96 kHz: a peak at tap 100
    // lies at sample 200.
    PathResponse(path, core, fullBand != 0, 2 * peakIndex, magnitudeDb, phase);
    return Ok;
}

int fdComputeMir48kFreqRes96k(std::span<const double> decIntTaps, std::span<const double> decIntResponse, int decIntCount,
                              int decIntDelay, std::span<const double> taps, int tapCount, int latency,
                              std::span<const double> iirMagnitudeDb, std::span<const double> iirPhase, int fullBand,
                              std::span<double> magnitudeDb, std::span<double> phase, int fftLength)
{
    const PathArgs path{decIntTaps, decIntResponse, decIntCount, decIntDelay, fftLength};
    if (int r = CheckPath(path, magnitudeDb, phase); r != Ok)
        return r;
    const int quarter = fftLength / 4;
    if (tapCount < 1 || tapCount > fftLength / 2 || latency < 0 || latency > fftLength)
        return ErrArgument;
    // Unlike the FIR variant, a tap array shorter than tapCount is an error and is not clipped.
    // The IIR curves need only the bins from 0 to 24 kHz.
    if (!Holds(taps, tapCount) || !Holds(iirMagnitudeDb, quarter + 1) || !Holds(iirPhase, quarter + 1))
        return ErrShortArray;

    auto& core = FirAt48k(taps.first(size_t(tapCount)), fftLength);
    // The IIR sections run at 48 kHz too: their response continues by the same period.
    for (int k = 0; k <= quarter; ++k)
        core[k] *= std::polar(std::pow(10.0, iirMagnitudeDb[k] / 20.0), iirPhase[k]);
    // Mirrored with negated phase, the same conjugate rule as in FirAt48k: with fftLength 1024,
    // bin 300 takes the IIR values of bin 212.
    for (int k = quarter + 1; k <= 2 * quarter; ++k)
        core[k] *= std::polar(std::pow(10.0, iirMagnitudeDb[2 * quarter - k] / 20.0), -iirPhase[2 * quarter - k]);
    PathResponse(path, core, fullBand != 0, 2 * latency, magnitudeDb, phase);
    return Ok;
}

int fdUnwrapPhase(std::span<const double> in, std::span<double> out, double discontinuity, int count)
{
    if (count < 0 || !std::isfinite(discontinuity))
        return ErrArgument;
    if (!Holds(in, count) || !Holds(out, count))
        return ErrShortArray;
    if (count == 0)
        return Ok;
    // A threshold below pi is raised to pi, since a smaller step has no shorter equivalent.
    const double limit = std::max(discontinuity, kPi);
    double previous = in[0];
    double correction = 0;
    out[0] = in[0];
    for (int i = 1; i < count; ++i) {
        const double current = in[i];
        const double step = current - previous;
        if (std::fabs(step) >= limit) {
            // From 3.0 to -3.0 the step is -6.0 and folds to about 0.283, so the correction grows
            // by 2 pi and the output continues at about 3.283.
            double folded = step - kTwoPi * std::floor((step + kPi) / kTwoPi);
            // The fold maps a step of exactly +pi to -pi; restoring the sign keeps a rising phase
            // rising.
            if (folded == -kPi && step > 0)
                folded = kPi;
            correction += folded - step;
        }
        // Steps are measured between raw inputs, not corrected outputs. As the raw value is kept
        // here, in and out may be the same array.
        previous = current;
        out[i] = current + correction;
    }
    return Ok;
}

int fdWrapPhase(std::span<const double> in, std::span<double> out, int count)
{
    return PointByPoint(in, out, count, Wrap);
}

int fdInterpolateMeasure(std::span<const double> frequency, std::span<const double> magnitudeDb,
                         std::span<const double> phaseDeg, int rowCount, std::span<double> outMagnitude,
                         std::span<double> outPhase, int fftLength, int sampleRate)
{
    if (rowCount < 1 || fftLength < 2 || fftLength > kMaxFftLength || sampleRate <= 0)
        return ErrArgument;
    // One point more than the bins from 0 to half the rate: 2050 for length 4096.
    const long long points = fftLength / 2 + 2;
    if (!Holds(frequency, rowCount) || !Holds(magnitudeDb, rowCount) || !Holds(phaseDeg, rowCount)
        || !Holds(outMagnitude, points) || !Holds(outPhase, points))
        return ErrShortArray;

    struct Row { double f, db, rad; };
    std::vector<Row> rows;
    rows.reserve(size_t(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        const Row r{frequency[i], magnitudeDb[i], phaseDeg[i] * (kPi / 180.0)};
        // Rows with a non-finite value or a negative frequency are skipped silently; the call
        // fails only if none remain.
        if (std::isfinite(r.f) && std::isfinite(r.db) && std::isfinite(r.rad) && r.f >= 0)
            rows.push_back(r);
    }
    if (rows.empty())
        return ErrArgument;
    // The sort is stable so that, among equal frequencies, the row given first is the one that
    // unique keeps.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.f < b.f; });
    // Repeated frequencies keep their first row, so the interpolation never divides by zero.
    rows.erase(std::unique(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.f == b.f; }), rows.end());
    for (size_t i = 1; i < rows.size(); ++i) {
        // Compared with the previous row after its own correction, so shifts carry forward. 170
        // then -170 degrees becomes 170 then 190, and interpolation passes through 180 instead of
        // 0.
        const double step = rows[i].rad - rows[i - 1].rad;
        rows[i].rad -= kTwoPi * std::floor((step + kPi) / kTwoPi);
    }

    size_t j = 0;   // rows[j].f <= f < rows[j + 1].f while f lies within the rows
    for (long long k = 0; k < points; ++k) {
        const double f = double(k) * sampleRate / fftLength;
        double db, rad;
        // Outside the rows the end values are held. This also covers a single row and guarantees
        // that rows[j + 1] exists in the last branch.
        if (f <= rows.front().f) {
            db = rows.front().db;
            rad = rows.front().rad;
        } else if (f >= rows.back().f) {
            db = rows.back().db;
            rad = rows.back().rad;
        } else {
            // Frequencies rise with k, so j only moves forward and the rows are walked once.
            while (rows[j + 1].f <= f)
                ++j;
            const Row& a = rows[j];
            const Row& b = rows[j + 1];
            const double t = (f - a.f) / (b.f - a.f);
            // Decibels run straight over log frequency, phase over linear frequency, which keeps a
            // pure delay straight. Between 0 dB at 100 Hz and -20 dB at 1000 Hz, 316 Hz gets about
            // -10 dB. A row at 0 Hz has no logarithm, so the linear share is used.
            const double tLog = a.f > 0 ? std::log(f / a.f) / std::log(b.f / a.f) : t;
            db = a.db + tLog * (b.db - a.db);
            rad = a.rad + t * (b.rad - a.rad);
        }
        outMagnitude[k] = std::pow(10.0, db / 20.0);
        outPhase[k] = rad;
    }
    return Ok;
}

int fdSmoothing(std::span<const double> inMagnitude, std::span<const double> inPhase, std::span<double> outMagnitude,
                std::span<double> outPhase, double fraction, int mode, double lowHz, double highHz, int sampleRate,
                int fftLength)
{
    if (fftLength < 2 || fftLength > kMaxFftLength || sampleRate <= 0 || !std::isfinite(fraction) || fraction < 0
        || fraction > 10 || !std::isfinite(lowHz) || !std::isfinite(highHz)
        || (mode != SmoothPower && mode != SmoothMagnitude && mode != SmoothDecibel))
        return ErrArgument;
    const long long points = fftLength / 2 + 2;
    if (!Holds(inMagnitude, points) || !Holds(inPhase, points) || !Holds(outMagnitude, points) || !Holds(outPhase, points))
        return ErrShortArray;
    const size_t n = size_t(points);

    // The points to smooth: lowHz .. highHz, nothing for fraction 0.
    const double binHz = double(sampleRate) / fftLength;
    // Clamped before the conversion, because a negative or oversized double to size_t is
    // undefined. With 48000 Hz and length 4096, 100 to 1000 Hz gives first 9 and last 86, so bins
    // 9 to 85 are smoothed.
    size_t first = size_t(std::clamp(std::ceil(lowHz / binHz), 0.0, double(n)));
    size_t last = size_t(std::clamp(std::floor(highHz / binHz) + 1, 0.0, double(n)));   // one past
    // An empty range placed at n makes both smoothing loops idle, and copyOutside then copies the
    // whole curve.
    if (fraction == 0 || first >= last)
        first = last = n;

    // Running sums of the level and the phase: the mean over any band is then two look-ups each,
    // with bin i covering [i - 0.5, i + 0.5). Kept apart from the outputs, which may be the inputs.
    Workspace& work = Work();
    std::vector<double>& level = work.level;
    std::vector<double>& levelSums = work.levelSums;
    std::vector<double>& phaseSums = work.phaseSums;
    level.resize(n);
    levelSums.resize(n + 1);
    phaseSums.resize(n + 1);
    levelSums[0] = phaseSums[0] = 0;
    for (size_t k = 0; k < n; ++k) {
        const double m = std::fabs(inMagnitude[k]);
        // The mode decides what is averaged: squared amplitude, decibels or plain amplitude. The
        // loop that writes outMagnitude undoes the same choice and must match it.
        level[k] = mode == SmoothPower ? m * m : mode == SmoothDecibel ? ToDb(m) : m;
        levelSums[k + 1] = levelSums[k] + level[k];
        phaseSums[k + 1] = phaseSums[k] + inPhase[k];
    }
    std::vector<double>& meanLevel = work.original;
    std::vector<double>& meanPhase = work.smoothPhase;
    meanLevel.resize(n);
    meanPhase.resize(n);

    // Half the width of the band f x 2^(-fraction / 2) .. f x 2^(fraction / 2), in bins per bin.
    const double halfWidth = (std::exp2(fraction / 2) - std::exp2(-fraction / 2)) / 2;
    // The upper edge of the last bin; no band may reach past it.
    const double lastEdge = double(n) - 0.5;
    for (size_t k = first; k < last; ++k) {
        // The band is laid symmetrically about the point (so a linear phase, a pure delay, stays
        // exactly what it is), never narrower than the point's own bin, and shrunk at the ends of
        // the data rather than made lopsided.
        const double kk = double(k);
        // For fraction 1 halfWidth is about 0.354, so point 100 averages about 35.4 bins to either
        // side. Point 0 gets 0.5, just its own bin.
        const double half = std::min(std::min(std::max(kk * halfWidth, 0.5), kk + 0.5), lastEdge - kk);
        // The added 0.5 turns bin positions into positions in the running sums, where bin i starts
        // at i. For point 10 with half 0.5 they are 10 and 11, and the difference of the sums is
        // exactly level[10].
        const double ua = kk - half + 0.5, ub = kk + half + 0.5;
        // At the top end ub can equal n; the index then stays at n - 1 and fb becomes 1, which
        // adds the whole last bin without reading past the array.
        const size_t ia = std::min(size_t(ua), n - 1), ib = std::min(size_t(ub), n - 1);
        const double fa = ua - double(ia), fb = ub - double(ib);
        const double scale = 1 / (2 * half);
        meanLevel[k] = (levelSums[ib] + fb * level[ib] - levelSums[ia] - fa * level[ia]) * scale;
        meanPhase[k] = (phaseSums[ib] + fb * inPhase[ib] - phaseSums[ia] - fa * inPhase[ia]) * scale;
    }
    for (size_t k = first; k < last; ++k) {
        const double mean = meanLevel[k];
        // The difference of two large sums can come out slightly below zero through rounding,
        // which sqrt would turn into NaN.
        outMagnitude[k] = mode == SmoothPower ? std::sqrt(std::max(mean, 0.0))
            : mode == SmoothDecibel           ? std::pow(10.0, mean / 20.0)
                                              : mean;
    }
    // Everything outside the band is copied, the inside phase written last: it was read above.
    auto copyOutside = [&](std::span<const double> from, std::span<double> to) {
        // With input and output the same array, the outside points are already in place.
        if (from.data() == to.data())
            return;
        std::copy(from.begin(), from.begin() + first, to.begin());
        std::copy(from.begin() + last, from.begin() + points, to.begin() + last);
    };
    copyOutside(inMagnitude, outMagnitude);
    copyOutside(inPhase, outPhase);
    std::copy(meanPhase.begin() + first, meanPhase.begin() + last, outPhase.begin() + first);
    return Ok;
}

int fdMagnToMagndB(std::span<const double> in, std::span<double> out, int count)
{
    return PointByPoint(in, out, count, ToDb);
}

int LinTodB(std::span<const double> in, std::span<double> out, int count)
{
    // The same conversion as fdMagnToMagndB, point by point through ToDb with its floor.
    return PointByPoint(in, out, count, ToDb);
}

} // namespace Calcirra
