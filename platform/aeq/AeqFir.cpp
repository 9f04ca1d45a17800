#include "platform/aeq/AeqFir.h"

#include "platform/FftPlans.h"
#include "platform/aeq/AeqSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace AeqFir {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kFft = 32768;          // design circle: 1.46 Hz bins
constexpr int kIterations = 6;       // feedback passes of the magnitude
constexpr double kJudgeOctaves = 1.0 / 6;
constexpr double kPhaseCostDb = 0.02;  // magnitude error (dB RMS) a phase correction may add

// Wanted dB on the bins, from the design grid (held flat beyond its ends).
std::vector<double> OnBins(std::span<const double> f, std::span<const double> db, int fft)
{
    const int bins = fft / 2 + 1;
    std::vector<double> out(static_cast<size_t>(bins));
    const double binHz = double(AeqSignal::kRate) / fft;
    // the logarithms of the bins and of the grid, kept from call to call
    thread_local std::vector<double> logBins, logGrid;
    if (int(logBins.size()) != bins) {
        logBins.resize(size_t(bins));
        for (int k = 1; k < bins; ++k)
            logBins[size_t(k)] = std::log(k * binHz);
    }
    logGrid.resize(f.size());
    for (size_t i = 0; i < f.size(); ++i)
        logGrid[i] = std::log(f[i]);
    size_t j = 0;
    for (int k = 0; k < bins; ++k) {
        const double fk = k * binHz;
        if (fk <= f.front()) {
            out[size_t(k)] = db.front();
            continue;
        }
        if (fk >= f.back()) {
            out[size_t(k)] = db.back();
            continue;
        }
        while (j + 1 < f.size() && f[j + 1] < fk)
            ++j;
        const double t = (logBins[size_t(k)] - logGrid[j]) / (logGrid[j + 1] - logGrid[j]);
        out[size_t(k)] = db[j] + t * (db[j + 1] - db[j]);
    }
    return out;
}

// |H| in dB of the taps at the design grid, seen through a power-averaged sixth of an octave;
// 'binsDb', when given, gets |H| in dB on the bins as it is.
std::vector<double> Achieved(const std::vector<double>& taps, std::span<const double> grid,
                             std::vector<double>* binsDb = nullptr)
{
    const auto spectrum = AeqSignal::SpectrumOf(taps, 0, kFft);
    std::vector<double> magnitude(spectrum.size());
    for (size_t k = 0; k < spectrum.size(); ++k)
        magnitude[k] = std::abs(spectrum[k]);
    if (binsDb) {
        binsDb->resize(magnitude.size());
        for (size_t k = 0; k < magnitude.size(); ++k)
            (*binsDb)[k] = 20 * std::log10(std::max(magnitude[k], 1e-12));
    }
    const double binHz = double(AeqSignal::kRate) / kFft;
    AeqSignal::SmoothMagnitude(magnitude, binHz, kFft, AeqSignal::Segments{{0}, {24000}, {kJudgeOctaves}});
    std::vector<double> db(magnitude.size());
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = 20 * std::log10(std::max(magnitude[k], 1e-12));
    std::vector<double> out(grid.size());
    AeqSignal::SampleBins(db, binHz, grid, out);
    return out;
}

// A tapered cut of n taps out of a circle: the first 'fadeIn' and the last 'fadeOut' taps ramp.
std::vector<double> Cut(const double* circle, int start, int n, int fft, int fadeIn, int fadeOut)
{
    std::vector<double> taps(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double w = 1;
        if (i < fadeIn)
            w = 0.5 * (1 - std::cos(kPi * (i + 0.5) / fadeIn));
        if (i >= n - fadeOut)
            w *= 0.5 * (1 - std::cos(kPi * (n - i - 0.5) / fadeOut));
        taps[size_t(i)] = circle[((start + i) % fft + fft) % fft] * w;
    }
    return taps;
}

struct Shape {
    Phase phase;
    int taps;
    int latency;                      // samples (Mixed)
    std::vector<double> excessPhase;  // on the bins (Mixed)
};

std::vector<double> Synthesize(const std::vector<double>& wantedDb, const Shape& s)
{
    const int bins = kFft / 2 + 1;
    std::vector<double> magnitude(static_cast<size_t>(bins));
    for (int k = 0; k < bins; ++k)
        magnitude[size_t(k)] = std::pow(10.0, std::clamp(wantedDb[size_t(k)], -80.0, 40.0) / 20);
    if (s.phase == Phase::Minimum) {
        const auto h = MinimumPhaseImpulse(magnitude, kFft);
        return Cut(h.data(), 0, s.taps, kFft, 0, std::max(2, s.taps / 8));
    }
    RealFft& fft = RealFft::Get(kFft);
    if (s.phase == Phase::Linear) {
        const double delay = (s.taps - 1) / 2.0;
        for (int k = 0; k < bins; ++k)
            fft.Spectrum()[k] = std::polar(magnitude[size_t(k)], -2 * kPi * k * delay / kFft);
        fft.Inverse();
        std::vector<double> circle(fft.Real(), fft.Real() + kFft);
        for (double& v : circle)
            v /= kFft;
        return Cut(circle.data(), 0, s.taps, kFft, std::max(2, s.taps / 8), std::max(2, s.taps / 8));
    }
    // Mixed: the minimum phase of the magnitude, the excess-phase correction, the latency.
    const auto h = MinimumPhaseImpulse(magnitude, kFft);
    const auto minimum = AeqSignal::SpectrumOf(h, 0, kFft);
    for (int k = 0; k < bins; ++k) {
        const double extra = s.excessPhase.empty() ? 0.0 : s.excessPhase[size_t(k)];
        fft.Spectrum()[k] = minimum[size_t(k)] * std::polar(1.0, extra - 2 * kPi * double(k) * s.latency / kFft);
    }
    fft.Spectrum()[bins - 1] = {fft.Spectrum()[bins - 1].real(), 0.0};
    fft.Inverse();
    std::vector<double> circle(fft.Real(), fft.Real() + kFft);
    for (double& v : circle)
        v /= kFft;
    const int fadeIn = std::clamp(s.latency / 2, 1, std::max(1, s.taps / 8));
    return Cut(circle.data(), 0, s.taps, kFft, s.excessPhase.empty() ? 0 : fadeIn, std::max(2, s.taps / 8));
}

// How much of the wanted complex response the taps miss (relative error energy, in dB above -60):
// 'minimum' is the wanted magnitude's minimum-phase spectrum.
double MissedEnergyDb(const std::vector<double>& taps, std::span<const cplx> minimum, const Shape& shape)
{
    const auto got = AeqSignal::SpectrumOf(taps, 0, kFft);
    const double binHz = double(AeqSignal::kRate) / kFft;
    double missed = 0, total = 0;
    for (size_t k = size_t(20 / binHz); k < got.size() && k * binHz < 20000; ++k) {
        const cplx want = minimum[k] * std::polar(1.0, shape.excessPhase[k] - 2 * kPi * double(k) * shape.latency / kFft);
        const double w = 1.0 / double(k);  // even weight per octave
        missed += w * std::norm(got[k] - want);
        total += w * std::norm(want);
    }
    return total > 0 ? std::max(10 * std::log10(missed / total + 1e-6) + 60, 0.0) * 0.1 : 0.0;
}

// The part of a wanted excess-phase correction (on the bins) that taps can hold: its all-pass
// response, delayed by the latency, is cut to the taps and its phase taken back, a few times over,
// so that what remains turns no faster than the taps can follow. Cutting the wanted phase as it
// stands would leave notches in the magnitude where it turns fast.
std::vector<double> RealisablePhase(std::span<const double> wanted, int latency, int taps)
{
    const int bins = kFft / 2 + 1;
    std::vector<double> phase(wanted.begin(), wanted.end());
    RealFft& fft = RealFft::Get(kFft);
    const int fadeIn = std::clamp(latency / 2, 1, std::max(1, taps / 8)), fadeOut = std::max(2, taps / 8);
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < bins; ++k)
            fft.Spectrum()[k] = std::polar(1.0, phase[size_t(k)] - 2 * kPi * double(k) * latency / kFft);
        fft.Spectrum()[bins - 1] = {fft.Spectrum()[bins - 1].real(), 0.0};
        fft.Inverse();
        double* x = fft.Real();
        for (int n = 0; n < kFft; ++n) {
            double w = 0;
            if (n < taps) {
                w = 1;
                if (n < fadeIn)
                    w = 0.5 * (1 - std::cos(kPi * (n + 0.5) / fadeIn));
                if (n >= taps - fadeOut)
                    w *= 0.5 * (1 - std::cos(kPi * (taps - n - 0.5) / fadeOut));
            }
            x[n] *= w / kFft;
        }
        fft.Forward();
        for (int k = 1; k < bins - 1; ++k) {
            const cplx v = fft.Spectrum()[k];
            if (std::abs(v) > 1e-6)
                phase[size_t(k)] = std::arg(v) + 2 * kPi * double(k) * latency / kFft;
        }
    }
    return phase;
}

std::vector<double> Scaled(std::span<const double> v, double factor)
{
    std::vector<double> out(v.begin(), v.end());
    for (double& x : out)
        x *= factor;
    return out;
}

double RmsDb(const std::vector<double>& a, std::span<const double> b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / std::max<size_t>(a.size(), 1));
}

// Designs one shape with the magnitude fed back; returns the taps and their error (dB RMS).
// How far (dB) the taps' exact response passes the ceiling about each grid point: the most over
// the bins of its cell, spread a sixth of an octave either way, and at low frequencies as far as
// the taps resolve (a few hundred taps cannot narrow their response to a ceiling stepping up at a
// roll-off).
std::vector<double> OverCeiling(std::span<const double> binsDb, std::span<const double> ceilingBins,
                                std::span<const double> grid, int taps)
{
    const double resolution = 2.0 * AeqSignal::kRate / std::max(taps, 1);  // Hz
    const double binHz = double(AeqSignal::kRate) / kFft;
    std::vector<double> cell(grid.size(), -1e300);
    size_t j = 0;
    for (size_t k = 1; k < binsDb.size(); ++k) {
        const double f = double(k) * binHz;
        while (j + 1 < grid.size() && grid[j + 1] * grid[j] < f * f)  // nearest on a log scale
            ++j;
        cell[j] = std::max(cell[j], binsDb[k] - ceilingBins[k]);
    }
    std::vector<double> over(grid.size(), 0.0);
    for (size_t i = 0, lo = 0, hi = 0; i < grid.size(); ++i) {
        const double half = std::max(grid[i] * (std::exp2(1.0 / 6) - 1), resolution);
        while (grid[lo] < grid[i] - half)
            ++lo;
        while (hi < grid.size() && grid[hi] <= grid[i] + half)
            ++hi;
        for (size_t m = lo; m < hi; ++m)
            over[i] = std::max(over[i], cell[m]);
    }
    return over;
}

// Designs one shape with the magnitude fed back; returns the taps and their error (dB RMS). Where
// the taps' own response passes the ceiling, what they are asked for there is lowered by as much,
// pass by pass.
std::vector<double> DesignShape(const Input& in, const Shape& shape, double* errorOut)
{
    std::vector<double> wanted = OnBins(in.frequency, in.magnitudeDb, kFft);
    const bool capped = in.ceilingDb.size() >= in.frequency.size();
    const std::vector<double> ceilingBins = capped ? OnBins(in.frequency, in.ceilingDb, kFft) : std::vector<double>{};
    std::vector<double> lowered(in.frequency.size(), 0.0), binsDb;
    std::vector<double> drive = wanted;
    std::vector<double> taps = Synthesize(drive, shape), best = taps;
    double bestScore = 1e300, bestError = 1e300;
    for (int it = 0; it < kIterations; ++it) {
        const auto reached = Achieved(taps, in.frequency, capped ? &binsDb : nullptr);
        const double error = RmsDb(reached, in.magnitudeDb);
        std::vector<double> over;
        double worst = 0;
        if (capped) {
            over = OverCeiling(binsDb, ceilingBins, in.frequency, shape.taps);
            worst = *std::max_element(over.begin(), over.end());
        }
        const double score = error + 4 * std::max(worst - 0.05, 0.0);
        if (score < bestScore) {
            bestScore = score;
            bestError = error;
            best = taps;
        }
        if (it + 1 == kIterations || (error < 0.01 && worst <= 0.05))
            break;
        std::vector<double> miss(reached.size());
        for (size_t i = 0; i < miss.size(); ++i) {
            if (capped && over[i] > 0)
                lowered[i] += over[i] + 0.1;
            miss[i] = in.magnitudeDb[i] - lowered[i] - reached[i];
        }
        const auto missBins = OnBins(in.frequency, miss, kFft);
        const auto loweredBins = capped ? OnBins(in.frequency, lowered, kFft) : std::vector<double>(drive.size(), 0.0);
        for (size_t k = 0; k < drive.size(); ++k)
            drive[k] = std::clamp(drive[k] + missBins[k], wanted[k] - loweredBins[k] - 12, wanted[k] - loweredBins[k] + 12);
        taps = Synthesize(drive, shape);
    }
    if (errorOut)
        *errorOut = bestError;
    return best;
}

} // namespace

std::vector<double> MinimumPhaseImpulse(std::span<const double> magnitude, int fftLength)
{
    RealFft& fft = RealFft::Get(fftLength);
    const int bins = fftLength / 2 + 1;
    for (int k = 0; k < bins; ++k) {
        const double m = k < int(magnitude.size()) ? magnitude[size_t(k)] : magnitude.back();
        fft.Spectrum()[k] = std::log(std::max(m, 1e-9));
    }
    fft.Inverse();  // real cepstrum (times fftLength)
    std::vector<double> cep(fft.Real(), fft.Real() + fftLength);
    double* c = fft.Real();
    c[0] = cep[0] / fftLength;
    for (int n = 1; n < fftLength / 2; ++n)
        c[n] = 2 * cep[size_t(n)] / fftLength;
    c[fftLength / 2] = cep[size_t(fftLength / 2)] / fftLength;
    for (int n = fftLength / 2 + 1; n < fftLength; ++n)
        c[n] = 0;
    fft.Forward();
    for (int k = 0; k < bins; ++k)
        fft.Spectrum()[k] = std::exp(fft.Spectrum()[k]);
    fft.Inverse();
    std::vector<double> h(fft.Real(), fft.Real() + fftLength);
    for (double& v : h)
        v /= fftLength;
    return h;
}

Result Design(const Input& in)
{
    Result r;
    const int taps = std::clamp(in.taps, 8, 4096);
    if (in.frequency.size() < 2 || in.magnitudeDb.size() < in.frequency.size()) {
        r.taps.assign(size_t(taps), 0.0);
        r.taps[0] = 1;
        return r;
    }
    Shape shape{in.phase, taps, 0, {}};
    const int maxLatency = std::max(0, taps - 48);
    if (in.phase == Phase::Linear) {
        shape.latency = (taps - 1) / 2;
        r.taps = DesignShape(in, shape, nullptr);
    } else if (in.phase == Phase::Minimum || (in.phaseRad.empty() && in.autoLatency)) {
        // with no phase to take out, a latency only takes taps from the magnitude
        shape.phase = Phase::Minimum;
        r.taps = DesignShape(in, shape, nullptr);
    } else if (in.phaseRad.empty()) {
        shape.latency = std::clamp(int(std::lround(in.latencyMs * 48)), 0, maxLatency);
        r.taps = DesignShape(in, shape, nullptr);
    } else {
        // The same design without the phase correction: what the correction may not make worse.
        Shape plain{Phase::Mixed, taps, in.autoLatency ? 0 : std::clamp(int(std::lround(in.latencyMs * 48)), 0, maxLatency), {}};
        double plainError = 0;
        const auto plainTaps = DesignShape(in, plain, &plainError);
        const auto wantedPhase = OnBins(in.frequency, in.phaseRad, kFft);
        std::vector<int> latencies;
        if (!in.autoLatency) {
            latencies.push_back(plain.latency);
        } else {
            constexpr int kTrials = 8;
            for (int j = 1; j <= kTrials; ++j)
                latencies.push_back(maxLatency * j / kTrials);
        }
        // Each latency with what of the phase it can hold, judged on one synthesis: the magnitude
        // it reaches and the share of the wanted complex response it misses.
        const auto wantedDb = OnBins(in.frequency, in.magnitudeDb, kFft);
        std::vector<double> magnitude(wantedDb.size());
        for (size_t k = 0; k < magnitude.size(); ++k)
            magnitude[k] = std::pow(10.0, std::clamp(wantedDb[k], -80.0, 40.0) / 20);
        const auto minimum = AeqSignal::SpectrumOf(MinimumPhaseImpulse(magnitude, kFft), 0, kFft);
        std::vector<Shape> shapes;
        std::vector<double> errors;
        for (int latency : latencies) {
            Shape trial{Phase::Mixed, taps, latency, RealisablePhase(wantedPhase, latency, taps)};
            const auto once = Synthesize(wantedDb, trial);
            errors.push_back(RmsDb(Achieved(once, in.frequency), in.magnitudeDb) + MissedEnergyDb(once, minimum, trial));
            shapes.push_back(std::move(trial));
        }
        size_t pick = size_t(std::min_element(errors.begin(), errors.end()) - errors.begin());
        const double least = errors[pick];
        if (in.autoLatency && in.minimizeLatency) {
            const double allowed = in.minimizeError ? least * 1.2 + 0.02 : least * 2 + 0.05;
            for (size_t j = 0; j < errors.size(); ++j)
                if (errors[j] <= allowed) {
                    pick = j;
                    break;
                }
        }
        // The phase correction may not cost magnitude: halved once if it does, then left out.
        shape = plain;
        r.taps = plainTaps;
        for (double amount : {1.0, 0.5}) {
            Shape trial = shapes[pick];
            if (amount < 1)
                trial.excessPhase = RealisablePhase(Scaled(wantedPhase, amount), trial.latency, taps);
            double error = 0;
            auto designed = DesignShape(in, trial, &error);
            if (error <= plainError + kPhaseCostDb) {
                shape = std::move(trial);
                r.taps = std::move(designed);
                break;
            }
        }
    }
    r.latencySamples = shape.latency;
    r.latencyMs = shape.latency / 48.0;
    return r;
}

} // namespace AeqFir
