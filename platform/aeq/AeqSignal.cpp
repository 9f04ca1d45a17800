/*
 * Turns impulse responses into spectra and back, and supplies the checks, windows, axes, smoothing
 * and resampling that go with them. Responses are held on a circle: the peak or time zero sits at
 * index 0, and what comes before it wraps to the end. The transforms work in the buffers of a
 * RealFft object, so each function fills one side, runs the transform, then copies or scales the
 * other side into its own result. Phase is unwrapped before group delay is taken from it. Long
 * arrays are split among threads, each span writing only its own elements.
 */
#include "platform/aeq/AeqSignal.h"

#include "platform/Calcirra.h"
#include "platform/FftPlans.h"
#include "platform/ParallelWork.h"
#include "platform/ResponseKernels.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace AeqSignal {

// Gives 1 for n of 1 or less and stops at 2^30, so the shift cannot overflow an int. 5000 gives
// 8192.
int NextPow2(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

int FindPeak(std::span<const double> x)
{
    // the largest magnitude block by block, in four running maxima without a branch (a
    // measurement's response is searched over half a million samples), then the first place that
    // holds it, looked for only in the first block that reached it; NaN is passed over
    constexpr size_t kBlock = 4096;
    const size_t n = x.size();
    // A start of -1 lies below any magnitude, so an all-zero response still sets a peak of 0,
    // while an empty or all-NaN one leaves it negative and gets index 0 below.
    double peak = -1;
    size_t peakBlock = 0;
    for (size_t from = 0; from < n; from += kBlock) {
        const size_t end = std::min(n, from + kBlock);
        double m[4] = {-1, -1, -1, -1};
        size_t i = from;
        for (; i + 4 <= end; i += 4)
            for (size_t j = 0; j < 4; ++j)
                m[j] = std::max(m[j], std::fabs(x[i + j]));
        for (; i < end; ++i)
            m[0] = std::max(m[0], std::fabs(x[i]));
        const double block = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
        // Strictly greater, so a later block with an equal peak does not replace the earlier one
        // and the first place wins.
        if (block > peak) {
            peak = block;
            peakBlock = from;
        }
    }
    if (peak < 0)
        return 0;
    // Exact comparison is sound here, because peak is itself one of these absolute values and not
    // a computed one.
    for (size_t k = peakBlock; k < n; ++k)
        if (std::fabs(x[k]) == peak)
            return int(k);
    return 0;
}

// Brings any phase into -pi up to but not including pi. For 3 pi / 2 the floor is 1, so 2 pi is
// taken off and -pi / 2 remains; pi itself becomes -pi.
double WrapPhase(double x)
{
    return x - 2 * kPi * std::floor((x + kPi) / (2 * kPi));
}

Spectrum ImpulseToSpectrum(std::span<const double> samples)
{
    Spectrum out;
    const int length = int(std::min<size_t>(samples.size(), size_t(kMaxFftLength / 2)));
    // the part kept holds the peak of the whole response, with as much before it as a circle keeps
    const size_t whole = size_t(FindPeak(samples));
    // Starts PreSamples ahead of the peak, or at 0 if the peak comes sooner, but never so late
    // that fewer than length samples remain. A response that fits whole therefore starts at 0.
    const size_t first = std::min(whole - std::min(whole, size_t(PreSamples(kMaxFftLength))), samples.size() - size_t(length));
    samples = samples.subspan(first, size_t(length));
    const int peak = int(whole - first);
    int n = std::max(4096, NextPow2(length));
    // Even when all samples fit, the circle grows until its share for samples before the peak can
    // hold them, up to the largest transform.
    while (peak > PreSamples(n) && n < kMaxFftLength)
        n <<= 1;
    RealFft& fft = RealFft::Get(n);
    double* x = fft.Real();
    // from the peak on at the circle's start, what lies before it at its end, zeros between
    const auto put = [](std::span<const double> from, double* to) {
        for (double v : from)
            *to++ = std::isfinite(v) ? v : 0.0;
    };
    put(samples.subspan(size_t(peak)), x);
    // With 1000 samples, the peak at 100 and a circle of 4096, samples 100 to 999 go to 0 to 899,
    // samples 0 to 99 go to 3996 to 4095, and the gap is zeroed. The buffer is filled completely,
    // so nothing from earlier use of it gets into the transform.
    std::fill(x + (length - peak), x + (n - peak), 0.0);
    put(samples.first(size_t(peak)), x + (n - peak));
    fft.Forward();
    const int bins = n / 2 + 1;
    out.frequency.resize(size_t(bins));
    out.magnitudeDb.resize(size_t(bins));
    out.phaseDeg.resize(size_t(bins));
    for (int k = 0; k < bins; ++k) {
        const auto v = fft.Spectrum()[k];
        const double a = std::abs(v);
        out.frequency[size_t(k)] = double(k) * kRate / n;
        // The threshold keeps log10 away from 0; anything at or under 1e-10 (-200 dB) is reported
        // as the common floor.
        out.magnitudeDb[size_t(k)] = a > 1e-10 ? 20 * std::log10(a) : Calcirra::kFloorDb;
        out.phaseDeg[size_t(k)] = std::arg(v) * 180 / kPi;
    }
    return out;
}

// Returns the first problem found, or an empty string if there is none. The empty test must come
// first, since all_of is true for no samples and an empty response would be called silent.
std::string ImpulseProblem(std::span<const double> samples)
{
    if (samples.empty())
        return "the impulse response is empty";
    if (!std::all_of(samples.begin(), samples.end(), [](double v) { return std::isfinite(v); }))
        return "the impulse response holds a sample that is not a finite number";
    if (std::all_of(samples.begin(), samples.end(), [](double v) { return v == 0; }))
        return "the impulse response is silent: every sample is 0";
    return {};
}

std::string SpectrumProblem(std::span<const double> frequency, std::span<const double> magnitudeDb,
                            std::span<const double> phaseDeg)
{
    if (magnitudeDb.size() != frequency.size() || phaseDeg.size() != frequency.size())
        return "the response's frequencies, magnitudes and phases differ in number";
    if (frequency.size() < 2)
        return "the response holds fewer than two points";
    const auto finite = [](std::span<const double> a) {
        return std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); });
    };
    // Comes before the level tests, because comparisons with NaN are false and would let such a
    // value through them.
    if (!finite(frequency) || !finite(magnitudeDb) || !finite(phaseDeg))
        return "the response holds a value that is not a finite number";
    if (std::all_of(magnitudeDb.begin(), magnitudeDb.end(), [](double v) { return v <= Calcirra::kFloorDb; }))
        return "the response is silent";
    if (std::any_of(magnitudeDb.begin(), magnitudeDb.end(), [](double v) { return v > kMaxResponseDb; }))
        return "the response is louder than any measurement (its magnitude passes " + std::to_string(int(kMaxResponseDb))
             + " dB)";
    return {};
}

namespace {

// The points are the bins 0 .. 24000 Hz of a power-of-two circle.
bool OnBins(std::span<const double> f)
{
    const size_t n = f.size();
    if (n < 3)
        return false;
    // A circle of length L has L / 2 + 1 bins, so 2049 points mean 4096. A power of two has a
    // single bit set, which the mask below tests.
    const int length = int(2 * (n - 1));
    if (length > kMaxFftLength || (length & (length - 1)) != 0)
        return false;
    const double step = double(kRate) / length;
    // Each point may be off by a millionth of a bin at most. The negated comparison also turns
    // down NaN.
    for (size_t k = 0; k < n; ++k)
        if (!(std::fabs(f[k] - double(k) * step) < 1e-6 * step))
            return false;
    return true;
}

std::vector<double> UnitImpulse(int n)
{
    std::vector<double> h(static_cast<size_t>(n), 0.0);
    h[0] = 1;
    return h;
}

} // namespace

// Builds the real impulse response of a magnitude in dB and a phase in degrees, with time zero at
// index 0 and earlier samples at the end of the circle. Points that already lie on transform bins
// are used directly; others are interpolated onto a 65536 circle. Too few points or a failed
// interpolation give a unit impulse of 4096 samples, and then the caller's spectrum is left as it
// was.
std::vector<double> SpectrumToImpulse(std::span<const double> frequency, std::span<const double> magnitudeDb,
                                      std::span<const double> phaseDeg, std::vector<std::complex<double>>* spectrum)
{
    const size_t rows = std::min({frequency.size(), magnitudeDb.size(), phaseDeg.size()});
    if (rows < 2)
        return UnitImpulse(4096);
    frequency = frequency.first(rows);
    RealFft* fft = nullptr;
    if (OnBins(frequency)) {
        // straight onto the transform's bins: a long response's arrays are not copied once more
        fft = &RealFft::Get(int(2 * (rows - 1)));
        // a power and a sine and cosine per bin: a long response's bins shared among threads
        std::complex<double>* bins = fft->Spectrum();
        ParallelWork::ForSpans(rows, 1, kLeastSpan, [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                const double db = std::isfinite(magnitudeDb[k]) ? magnitudeDb[k] : Calcirra::kFloorDb;
                // At or below the floor the bin becomes exactly 0, the reverse of what
                // ImpulseToSpectrum reports. Otherwise -20 dB gives 0.1, and 90 degrees gives pi /
                // 2.
                bins[k] = std::polar(db <= Calcirra::kFloorDb ? 0.0 : std::pow(10.0, db / 20),
                                     std::isfinite(phaseDeg[k]) ? phaseDeg[k] * kPi / 180 : 0.0);
            }
        });
    } else {
        const int points = 65536;
        std::vector<double> magnitude(size_t(points / 2 + 2)), phase(size_t(points / 2 + 2));
        if (Calcirra::fdInterpolateMeasure(frequency, magnitudeDb.first(rows), phaseDeg.first(rows), int(rows), magnitude,
                                           phase, points, kRate)
            != Calcirra::Ok)
            return UnitImpulse(4096);
        fft = &RealFft::Get(points);
        // The interpolated values are used as they come, as linear magnitude and radians, without
        // the dB and degree conversion of the other branch.
        for (int k = 0; k <= points / 2; ++k)
            fft->Spectrum()[k] = std::polar(magnitude[size_t(k)], phase[size_t(k)]);
    }
    const int n = fft->Size();
    const int bins = fft->Bins();
    // a real signal's spectrum is real at 0 Hz and at the top bin
    fft->Spectrum()[0] = {fft->Spectrum()[0].real(), 0.0};
    fft->Spectrum()[bins - 1] = {fft->Spectrum()[bins - 1].real(), 0.0};
    // Taken after the end bins were made real and before the inverse runs, so it is exactly the
    // spectrum that h is made from.
    if (spectrum) {
        spectrum->resize(size_t(bins));
        const std::complex<double>* from = fft->Spectrum();
        ParallelWork::ForSpans(size_t(bins), 1, kLeastSpan, [&](size_t a, size_t b) {
            std::copy(from + a, from + b, spectrum->data() + a);
        });
    }
    fft->Inverse();
    std::vector<double> h(static_cast<size_t>(n));
    const double* real = fft->Real();
    // The inverse transform leaves its sums unscaled, so dividing by n restores the level.
    ParallelWork::ForSpans(size_t(n), 1, kLeastSpan, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            h[i] = real[i] / n;
    });
    return h;
}

// Makes nl + nr + 2 weights with raised-cosine ends, each side's taper being taperPercent of its
// own length. For nl = 100, nr = 200 and 50 percent, the rise covers 50 samples (0.5 at index 25,
// 1 at index 50) and the fall covers the 100 samples from 201 to 300, with 0 at index 301.
std::vector<double> TukeyWindow(int nl, int nr, int taperPercent)
{
    nl = std::max(nl, 0);
    nr = std::max(nr, 0);
    const int d = nl + nr;
    std::vector<double> w(static_cast<size_t>(d + 2), 1.0);
    const double f = taperPercent * 0.01;
    // Without a taper the window is rectangular with a 0 at either end. It is handled apart
    // because the taper lengths would be 0 and are divided by below; an empty side is caught next
    // for the same reason.
    if (f == 0) {
        w.front() = 0;
        w.back() = 0;
        return w;
    }
    if (nl == 0 || nr == 0)
        return w;
    const double a = f * nl, b = f * nr;
    const double kl = kPi / a, kr = kPi / b;
    const int m = int(a), nn = int(b);
    w[0] = 0;
    // The second condition keeps the taper inside the array when taperPercent is above 100.
    for (int i = 1; i <= m && i <= d; ++i)
        w[size_t(i)] = 0.5 * (1 + std::cos(i * kl - kPi));
    for (int j = 0; j < nn && d - j >= 0; ++j)
        w[size_t(d - j)] = 0.5 * (1 + std::cos((j + 1) * kr - kPi));
    w[size_t(d + 1)] = 0;
    return w;
}

// Spaces n points evenly in log frequency: i = 0 gives kGridLowHz, i = n - 1 gives kGridHighHz,
// and the middle point is their geometric mean. A grid of fewer than two points has no spacing, so
// it gets 1000 Hz.
double GridFrequency(int i, int n)
{
    if (n < 2)
        return 1000.0;
    const double t = double(i) / (n - 1);
    return kGridLowHz * std::pow(kGridHighHz / kGridLowHz, t);
}

void FrequencyAxes(std::span<double> linear, std::span<double> logarithmic)
{
    const int n = int(linear.size());
    for (int i = 0; i < n; ++i) {
        const double f = GridFrequency(i, n);
        linear[size_t(i)] = f;
        if (size_t(i) < logarithmic.size())
            logarithmic[size_t(i)] = std::log10(f);
    }
    // With an empty linear axis the loop above does nothing, and this one fills the logarithmic
    // axis over its own length.
    for (size_t i = size_t(n); i < logarithmic.size(); ++i)
        logarithmic[i] = std::log10(GridFrequency(int(i), int(logarithmic.size())));
}

std::vector<double> DesignGrid(int n)
{
    std::vector<double> g(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        g[size_t(i)] = GridFrequency(i, n);
    return g;
}

void TimeDb(std::span<const double> in, std::span<double> out)
{
    // the largest of the parts' peaks is the peak, whichever part is taken first
    double peak = 0;
    std::mutex peakLock;
    ParallelWork::ForSpans(in.size(), 1, kLeastSpan, [&](size_t from, size_t to) {
        double part = 0;
        for (size_t i = from; i < to; ++i)
            part = std::max(part, std::isfinite(in[i]) ? std::fabs(in[i]) : 0.0);
        // Each span takes the lock once, after its own search, so threads do not contend for every
        // sample.
        std::lock_guard<std::mutex> lock(peakLock);
        peak = std::max(peak, part);
    });
    const size_t n = std::min(in.size(), out.size());
    // Without a positive peak there is nothing to divide by, so a silent or entirely non-finite
    // input is shown at the bottom level.
    if (!(peak > 0)) {
        std::fill(out.begin(), out.begin() + long(n), -150.0);
        return;
    }
    // the ratios to the peak (0 where there is nothing to take the level of), their logarithms on
    // the vector unit (a long response has half a million), then the levels
    ParallelWork::ForSpans(n, kVectorStep, kLeastSpan, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = std::isfinite(in[i]) ? std::fabs(in[i]) / peak : 0.0;
        // Works in place on the span's ratios. A sample at the peak ends at 0 dB and one at half
        // the peak at about -6.02 dB.
        ResponseKernels::Log10(out.data() + from, int(to - from), out.data() + from);
        for (size_t i = from; i < to; ++i)
            out[i] = std::max(20 * out[i], -150.0);   // the logarithm of 0 is -infinity: -150 dB
    });
}

void TimeAxis(std::span<double> out, double firstTime)
{
    ParallelWork::ForSpans(out.size(), 1, kLeastSpan, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = firstTime + double(i) / kRate;
    });
}

// Adds whole turns so that neighbouring values differ by at most pi. From 3.0 to -3.0 the jump is
// -6, nearest to -1 turn, so 2 pi is added and the output goes on at about 3.28. The offset
// carries over from all earlier points, so this loop cannot be split among threads. The arrays in
// and out must be different, because the previous raw input is read after its output is written.
void UnwrapPhase(std::span<const double> in, std::span<double> out)
{
    const size_t n = std::min(in.size(), out.size());
    double offset = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = std::isfinite(in[i]) ? in[i] : 0.0;
        if (i > 0) {
            const double previous = (std::isfinite(in[i - 1]) ? in[i - 1] : 0.0);
            const double jump = v - previous;
            offset -= 2 * kPi * std::nearbyint(jump / (2 * kPi));
        }
        out[i] = v + offset;
    }
}

// Takes the slope of the phase in radians over frequency in Hz, from the two neighbours of each
// point and from one side at the ends. A phase falling by 2 pi x 0.02 between 990 and 1010 Hz
// gives 1 ms. The phase must be unwrapped, or a jump of a full turn shows up as a false delay, and
// out must not be the phase array, whose neighbours are still being read.
void GroupDelayMs(std::span<const double> f, std::span<const double> phase, std::span<double> out)
{
    const size_t n = std::min({f.size(), phase.size(), out.size()});
    if (n == 0)
        return;
    if (n == 1) {
        out[0] = 0;
        return;
    }
    ParallelWork::ForSpans(n, 1, kLeastSpan, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : n - 1;
            const double df = f[b] - f[a];
            // Two equal frequencies have no slope, so the delay is set to 0.
            out[i] = df != 0 ? -(phase[b] - phase[a]) / (2 * kPi * df) * 1000.0 : 0.0;
        }
    });
}

std::vector<std::complex<double>> SpectrumOf(std::span<const double> samples, int firstSample, int fftLength)
{
    RealFft& fft = RealFft::Get(fftLength);
    double* x = fft.Real();
    std::fill(x, x + fftLength, 0.0);
    // The remainder of a negative number is negative in C++, so the length is added and the
    // remainder taken again: firstSample -3 on a circle of 4096 starts at 4093. Samples beyond one
    // full circle are ignored.
    for (size_t i = 0; i < samples.size() && i < size_t(fftLength); ++i)
        x[((long(firstSample) + long(i)) % fftLength + fftLength) % fftLength] += samples[i];
    fft.Forward();
    return std::vector<std::complex<double>>(fft.Spectrum(), fft.Spectrum() + fftLength / 2 + 1);
}

void SampleBins(std::span<const double> bins, double binHz, std::span<const double> grid, std::span<double> out)
{
    const size_t n = std::min(grid.size(), out.size());
    const double last = double(bins.size()) - 1;
    for (size_t i = 0; i < n; ++i) {
        const double x = std::clamp(grid[i] / binHz, 0.0, last);
        const size_t k = std::min(size_t(x), bins.size() - 1);
        const double t = x - double(k);
        out[i] = k + 1 < bins.size() ? bins[k] + t * (bins[k + 1] - bins[k]) : bins[k];
    }
}

std::vector<double> UnwrappedBinPhase(std::span<const std::complex<double>> spectrum)
{
    std::vector<double> wrapped(spectrum.size()), out(spectrum.size());
    for (size_t k = 0; k < spectrum.size(); ++k)
        wrapped[k] = std::arg(spectrum[k]);
    UnwrapPhase(wrapped, out);
    return out;
}

namespace {

void SmoothBySegments(std::vector<double>& magnitude, std::vector<double>& phase, double binHz, int fftLength,
                      const Segments& segments, int mode)
{
    // Only segments that have a start, a stop and a width count; surplus entries of the longer
    // lists are ignored.
    const size_t count = std::min({segments.starts.size(), segments.stops.size(), segments.widths.size()});
    const size_t points = size_t(fftLength / 2 + 2);
    // grown by a point or two: to the size needed, not to twice the size held (what growing would give)
    magnitude.reserve(points);
    phase.reserve(points);
    // The added points repeat the last value, so the smoothing does not meet a sudden drop at the
    // top end.
    magnitude.resize(points, magnitude.empty() ? 0.0 : magnitude.back());
    phase.resize(points, phase.empty() ? 0.0 : phase.back());
    // The rate follows from the bin spacing: 11.71875 Hz x 4096 is 48000.
    const int rate = int(std::lround(binHz * fftLength));
    // Segments are applied in turn to the same arrays, so where two overlap the later one smooths
    // the earlier one's result. Order therefore matters.
    for (size_t s = 0; s < count; ++s) {
        const double width = segments.widths[s];
        if (!(width > 0) || !(segments.stops[s] > segments.starts[s]))
            continue;
        Calcirra::fdSmoothing(magnitude, phase, magnitude, phase, std::min(width, 10.0), mode,
                              std::max(segments.starts[s], 0.0), segments.stops[s], rate, fftLength);
    }
}

} // namespace

void SmoothMagnitude(std::vector<double>& magnitude, double binHz, int fftLength, const Segments& segments)
{
    const size_t bins = magnitude.size();
    // The smoothing takes magnitude and phase together; this zero phase only fills the second
    // place and is thrown away. The padding point is cut off again at the end.
    std::vector<double> phase(static_cast<size_t>(fftLength / 2 + 2), 0.0);
    SmoothBySegments(magnitude, phase, binHz, fftLength, segments, Calcirra::SmoothPower);
    magnitude.resize(bins);
}

void SmoothPhase(std::vector<double>& phase, double binHz, int fftLength, const Segments& segments)
{
    const size_t bins = phase.size();
    // A flat magnitude of 1 gives every bin the same weight while only the phase result is kept.
    std::vector<double> magnitude(static_cast<size_t>(fftLength / 2 + 2), 1.0);
    SmoothBySegments(magnitude, phase, binHz, fftLength, segments, Calcirra::SmoothPower);
    phase.resize(bins);
}

namespace {

// Output j sits at input time j * down / up; its phase (j * down) mod up picks one row of a
// table of Kaiser-windowed sinc taps, cut off just below the lower of the two Nyquist rates.
std::vector<double> ResamplePolyphase(std::span<const double> x, long down, long up)
{
    constexpr int kHalf = 32;  // zero crossings each side (at the lower rate)
    // When the rate goes down, the cutoff drops and the filter grows in proportion. For 96 to 48
    // kHz (down 2, up 1) the ratio is 0.5, the cutoff 0.235 cycles per sample and half is 64, so
    // each output uses 128 taps.
    const double ratio = std::min(1.0, double(up) / double(down));
    const double cutoff = 0.5 * ratio * 0.94;  // cycles per input sample
    const int half = int(std::ceil(kHalf / ratio));
    const int width = 2 * half;
    const double beta = 8.0;
    // Sums the power series of the modified Bessel function of order 0, which shapes the Kaiser
    // window; each term is made from the one before.
    auto bessel0 = [](double v) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; ++k) {
            term *= (v / (2 * k)) * (v / (2 * k));
            sum += term;
        }
        return sum;
    };
    const double norm = bessel0(beta);
    std::vector<double> table(size_t(up) * size_t(width));
    for (long ph = 0; ph < up; ++ph) {
        const double frac = double(ph) / double(up);
        for (int t = 0; t < width; ++t) {
            const double d = double(t - half + 1) - frac;  // input offset from the output time
            const double r = d / half;
            const double window = std::fabs(r) < 1 ? bessel0(beta * std::sqrt(1 - r * r)) / norm : 0.0;
            const double arg = 2 * cutoff * d;
            // At the centre the quotient would be 0 / 0, so its limit of 1 is used.
            const double sinc = std::fabs(arg) < 1e-12 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
            table[size_t(ph) * size_t(width) + size_t(t)] = 2 * cutoff * sinc * window;
        }
    }
    const size_t length = size_t(std::ceil(double(x.size()) * double(up) / double(down)));
    std::vector<double> y(length);
    for (size_t j = 0; j < length; ++j) {
        // Whole-number positions keep long responses free of drift. For down 160 and up 147,
        // output 1 has pos 160, so it reads around input 1 with table row 13.
        const long long pos = (long long)j * down;
        const long long base = pos / up;
        const double* h = &table[size_t(pos % up) * size_t(width)];
        double acc = 0;
        for (int t = 0; t < width; ++t) {
            const long long k = base + t - half + 1;
            // Taps that reach past either end of the input count as zeros.
            if (k >= 0 && k < (long long)x.size())
                acc += h[t] * x[size_t(k)];
        }
        y[j] = acc;
    }
    return y;
}

} // namespace

namespace {

// The lengths of Resample's two transforms (0 and 0 where it takes the polyphase filter).
void ResampleSizes(size_t length, int fromRate, int toRate, long& n, long& m)
{
    // Both lengths are the same number of blocks, so the bins of the two transforms are equally
    // far apart. For 44100 to 48000 the steps are 147 and 160; 10000 samples need at least 12564,
    // so 128 blocks give n = 18816 and m = 20480, both with bins of 2.34375 Hz.
    const long g = std::gcd(long(fromRate), long(toRate));
    const long step = fromRate / g, outStep = toRate / g;
    // an input length that is a whole number of steps and leaves room for the tail
    long blocks = 1;
    while (blocks * step < long(length) * 5 / 4 + 64)
        blocks <<= 1;
    n = blocks * step;
    m = blocks * outStep;
    if (n > kMaxFftLength * 4L || m > kMaxFftLength * 4L)
        n = m = 0;
}

} // namespace

// Changes the rate by moving the spectrum from a transform of n points to one of m points covering
// the same time. Equal or invalid rates and empty input return the samples unchanged. When the
// transforms would be too long, the polyphase filter does the work instead.
std::vector<double> Resample(std::span<const double> samples, int fromRate, int toRate)
{
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || samples.empty())
        return std::vector<double>(samples.begin(), samples.end());
    long n = 0, m = 0;
    ResampleSizes(samples.size(), fromRate, toRate, n, m);
    if (n == 0) {
        const long g = std::gcd(long(fromRate), long(toRate));
        return ResamplePolyphase(samples, fromRate / g, toRate / g);
    }
    // A response is resampled once (as it is measured or read): the transforms' plans and
    // buffers, of lengths nothing else takes and tens of megabytes for a long response, are
    // freed with it, and what comes next (its spectrum) takes their memory.
    const auto in = RealFft::Once(int(n));
    std::copy(samples.begin(), samples.end(), in->Real());
    // The zero tail keeps the ringing at the end of the response from wrapping round onto its
    // start.
    std::fill(in->Real() + samples.size(), in->Real() + n, 0.0);
    in->Forward();
    const auto out = RealFft::Once(int(m));
    // Bins keep their index because their spacing is equal. Those from the lower of the two
    // Nyquist frequencies up are set to 0, which prevents aliasing when the rate goes down and
    // leaves the new top empty when it goes up.
    const long bins = m / 2 + 1, shared = std::min(n / 2, m / 2);
    for (long k = 0; k < bins; ++k)
        out->Spectrum()[k] = k < shared ? in->Spectrum()[k] : 0.0;
    out->Inverse();
    const size_t length = size_t(std::ceil(double(samples.size()) * toRate / fromRate));
    std::vector<double> result(length);
    // Divided by the input length n, not by m, so the waveform keeps its sample values at the new
    // rate.
    for (size_t i = 0; i < length; ++i)
        result[i] = out->Real()[i] / double(n);
    return result;
}

} // namespace AeqSignal
