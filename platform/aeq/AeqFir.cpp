#include "platform/aeq/AeqFir.h"

#include "platform/FftPlans.h"
#include "platform/ParallelWork.h"
#include "platform/ResponseKernels.h"
#include "platform/aeq/AeqSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace AeqFir {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kFft = 32768;          // design circle: 1.46 Hz bins
constexpr int kIterations = 6;       // feedback passes of the magnitude
constexpr double kJudgeOctaves = 1.0 / 6;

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

// |H| in dB of the taps at the design grid, seen through a power-averaged sixth of an octave.
std::vector<double> Achieved(const std::vector<double>& taps, std::span<const double> grid)
{
    const auto spectrum = AeqSignal::SpectrumOf(taps, 0, kFft);
    // the plain root of the power: the smoothing averages powers, and the taps' spectrum is far
    // from where the library's careful magnitude guards against overflow
    std::vector<double> magnitude(spectrum.size());
    for (size_t k = 0; k < spectrum.size(); ++k)
        magnitude[k] = std::sqrt(std::norm(spectrum[k]));
    const double binHz = double(AeqSignal::kRate) / kFft;
    AeqSignal::SmoothMagnitude(magnitude, binHz, kFft, AeqSignal::Segments{{0}, {24000}, {kJudgeOctaves}});
    // dB of the two bins each grid point lies between, not of every bin (as SampleBins reads them)
    const auto db = [&](size_t k) { return 20 * std::log10(std::max(magnitude[k], 1e-12)); };
    std::vector<double> out(grid.size());
    const double last = double(magnitude.size()) - 1;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double x = std::clamp(grid[i] / binHz, 0.0, last);
        const size_t k = std::min(size_t(x), magnitude.size() - 1);
        const double a = db(k);
        out[i] = k + 1 < magnitude.size() ? a + (x - double(k)) * (db(k + 1) - a) : a;
    }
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

// The linear magnitude the taps are synthesised from, of a wanted dB on the bins (held to
// -80 .. +40 dB), and its natural logarithm (what the minimum phase is taken from).
std::vector<double> LinearMagnitude(const std::vector<double>& wantedDb)
{
    std::vector<double> magnitude(wantedDb.size());
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::pow(10.0, std::clamp(wantedDb[k], -80.0, 40.0) / 20);
    return magnitude;
}

double LogMagnitude(double wantedDb)
{
    return std::clamp(wantedDb, -80.0, 40.0) * (std::numbers::ln10 / 20);
}

// The transform's spectrum holds ln |H| + j phase: the impulse response (times the length) is
// left in its circle.
void ExpToCircle(RealFft& fft)
{
    ResponseKernels::Exp(fft.Spectrum(), fft.Bins());
    fft.Inverse();
}

// ln |H| + j phase of the minimum-phase response of a wanted dB on the bins, left in the
// transform's spectrum.
void MinimumPhaseLog(const std::vector<double>& wantedDb, RealFft& fft)
{
    for (int k = 0; k < fft.Bins(); ++k)
        fft.Spectrum()[k] = LogMagnitude(wantedDb[size_t(k)]);
    fft.MinimumPhaseLog();
}

std::vector<cplx> MinimumPhaseLogOf(const std::vector<double>& wantedDb)
{
    RealFft& fft = RealFft::Get(kFft);
    MinimumPhaseLog(wantedDb, fft);
    return std::vector<cplx>(fft.Spectrum(), fft.Spectrum() + fft.Bins());
}

// What every design of one input starts from: the wanted magnitude on the bins and, for mixed
// phase, the minimum-phase log spectrum of it (the first synthesis of every latency tried starts
// from it, and the excess phase the taps reach is judged against it).
struct Wanted {
    std::vector<double> db;
    std::vector<cplx> minimumLog;
};

// The first n samples of the transform's circle after an inverse, scaled back.
std::vector<double> Head(RealFft& fft, int n)
{
    std::vector<double> head(fft.Real(), fft.Real() + n);
    for (double& v : head)
        v /= fft.Size();
    return head;
}

// Taps for a wanted dB on the bins; 'minimumLog' is the minimum-phase log spectrum of that dB
// when the caller has it already (Mixed).
std::vector<double> Synthesize(const std::vector<double>& wantedDb, const Shape& s,
                               const std::vector<cplx>* minimumLog = nullptr)
{
    const int bins = kFft / 2 + 1;
    const int fadeOut = std::max(2, s.taps / 8);
    if (s.phase == Phase::Minimum) {
        RealFft& fft = RealFft::Get(kFft);
        MinimumPhaseLog(wantedDb, fft);
        ExpToCircle(fft);
        return Cut(Head(fft, s.taps).data(), 0, s.taps, s.taps, 0, fadeOut);
    }
    if (s.phase == Phase::Linear) {
        const std::vector<double> magnitude = LinearMagnitude(wantedDb);
        RealFft& fft = RealFft::Get(kFft);
        const double delay = (s.taps - 1) / 2.0;
        for (int k = 0; k < bins; ++k)
            fft.Spectrum()[k] = std::polar(magnitude[size_t(k)], -2 * kPi * k * delay / kFft);
        fft.Inverse();
        return Cut(Head(fft, s.taps).data(), 0, s.taps, s.taps, fadeOut, fadeOut);
    }
    // Mixed: the minimum phase of the magnitude, the excess-phase correction and the latency, in
    // one turn of each bin.
    const std::vector<cplx> computed = minimumLog ? std::vector<cplx>{} : MinimumPhaseLogOf(wantedDb);
    const std::vector<cplx>& logH = minimumLog ? *minimumLog : computed;
    RealFft& fft = RealFft::Get(kFft);
    for (int k = 0; k < bins; ++k) {
        const double extra = s.excessPhase.empty() ? 0.0 : s.excessPhase[size_t(k)];
        fft.Spectrum()[k] = {logH[size_t(k)].real(), logH[size_t(k)].imag() + extra - 2 * kPi * double(k) * s.latency / kFft};
    }
    ResponseKernels::Exp(fft.Spectrum(), bins);
    fft.Spectrum()[bins - 1] = {fft.Spectrum()[bins - 1].real(), 0.0};
    fft.Inverse();
    const int fadeIn = std::clamp(s.latency / 2, 1, std::max(1, s.taps / 8));
    return Cut(Head(fft, s.taps).data(), 0, s.taps, s.taps, s.excessPhase.empty() ? 0 : fadeIn, fadeOut);
}

// How much of the wanted complex response the taps miss (relative error energy, in dB above -60).
double MissedEnergyDb(const std::vector<double>& taps, const Wanted& wanted, const Shape& shape)
{
    const auto got = AeqSignal::SpectrumOf(taps, 0, kFft);
    const auto& logH = wanted.minimumLog;
    const double binHz = double(AeqSignal::kRate) / kFft;
    double missed = 0, total = 0;
    for (size_t k = size_t(20 / binHz); k < got.size() && k * binHz < 20000; ++k) {
        const cplx want = std::polar(std::exp(logH[k].real()),
                                     logH[k].imag() + shape.excessPhase[k] - 2 * kPi * double(k) * shape.latency / kFft);
        const double w = 1.0 / double(k);  // even weight per octave
        missed += w * std::norm(got[k] - want);
        total += w * std::norm(want);
    }
    return total > 0 ? std::max(10 * std::log10(missed / total + 1e-6) + 60, 0.0) * 0.1 : 0.0;
}

double RmsDb(const std::vector<double>& a, std::span<const double> b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / std::max<size_t>(a.size(), 1));
}

// Designs one shape with the magnitude fed back; returns the taps and their error (dB RMS).
std::vector<double> DesignShape(const Input& in, const Wanted& want, const Shape& shape, double* errorOut)
{
    const std::vector<double>& wanted = want.db;
    std::vector<double> drive = wanted;
    std::vector<double> taps = Synthesize(drive, shape, want.minimumLog.empty() ? nullptr : &want.minimumLog),
                        best = taps;
    double bestError = 1e300;
    for (int it = 0; it < kIterations; ++it) {
        const auto reached = Achieved(taps, in.frequency);
        std::vector<double> miss(reached.size());
        for (size_t i = 0; i < miss.size(); ++i)
            miss[i] = in.magnitudeDb[i] - reached[i];
        const double error = RmsDb(reached, in.magnitudeDb);
        if (error < bestError) {
            bestError = error;
            best = taps;
        }
        if (it + 1 == kIterations || error < 0.01)
            break;
        const auto missBins = OnBins(in.frequency, miss, kFft);
        for (size_t k = 0; k < drive.size(); ++k)
            drive[k] = std::clamp(drive[k] + missBins[k], wanted[k] - 12, wanted[k] + 12);
        taps = Synthesize(drive, shape);
    }
    if (errorOut)
        *errorOut = bestError;
    return best;
}

} // namespace

namespace {

// The minimum-phase log spectrum of a linear magnitude on the bins, left in the transform's spectrum.
void MinimumPhaseLogOfMagnitude(std::span<const double> magnitude, RealFft& fft)
{
    for (int k = 0; k < fft.Bins(); ++k) {
        const double m = k < int(magnitude.size()) ? magnitude[size_t(k)] : magnitude.back();
        fft.Spectrum()[k] = std::log(std::max(m, 1e-9));
    }
    fft.MinimumPhaseLog();
}

} // namespace

std::vector<double> MinimumPhaseImpulse(std::span<const double> magnitude, int fftLength)
{
    RealFft& fft = RealFft::Get(fftLength);
    MinimumPhaseLogOfMagnitude(magnitude, fft);
    ExpToCircle(fft);
    std::vector<double> h(fft.Real(), fft.Real() + fftLength);
    for (double& v : h)
        v /= fftLength;
    return h;
}

std::vector<std::complex<double>> MinimumPhaseSpectrum(std::span<const double> magnitude, int fftLength)
{
    RealFft& fft = RealFft::Get(fftLength);
    MinimumPhaseLogOfMagnitude(magnitude, fft);
    ResponseKernels::Exp(fft.Spectrum(), fft.Bins());
    return std::vector<cplx>(fft.Spectrum(), fft.Spectrum() + fft.Bins());
}

void PrepareThread()
{
    RealFft::Prepare({kFft});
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
    Wanted wanted;
    wanted.db = OnBins(in.frequency, in.magnitudeDb, kFft);
    if (in.phase == Phase::Linear) {
        shape.latency = (taps - 1) / 2;
        r.taps = DesignShape(in, wanted, shape, nullptr);
    } else if (in.phase == Phase::Minimum) {
        r.taps = DesignShape(in, wanted, shape, nullptr);
    } else {
        wanted.minimumLog = MinimumPhaseLogOf(wanted.db);
        if (!in.phaseRad.empty())
            shape.excessPhase = OnBins(in.frequency, in.phaseRad, kFft);
        const int maxLatency = std::max(0, taps - 48);
        if (!in.autoLatency) {
            shape.latency = std::clamp(int(std::lround(in.latencyMs * 48)), 0, maxLatency);
            r.taps = DesignShape(in, wanted, shape, nullptr);
        } else {
            // Try latencies across the range and keep the least (or the shortest good enough).
            // Each latency is designed on its own, side by side where the processor has threads.
            constexpr int kTrials = 8;
            std::vector<std::vector<double>> designs(kTrials + 1);
            std::vector<double> errors(kTrials + 1);
            std::vector<int> latencies(kTrials + 1);
            ParallelWork::For(kTrials + 1, [&](int j) {
                Shape trial = shape;
                trial.latency = maxLatency * j / kTrials;
                double e = 0;
                designs[size_t(j)] = DesignShape(in, wanted, trial, &e);
                // the excess phase the taps reach counts too: what the cut leaves out of the
                // wanted complex response, as a share of its energy, in dB terms
                double phaseError = 0;
                if (!trial.excessPhase.empty())
                    phaseError = MissedEnergyDb(designs[size_t(j)], wanted, trial);
                errors[size_t(j)] = e + phaseError;
                latencies[size_t(j)] = trial.latency;
            });
            size_t pick = size_t(std::min_element(errors.begin(), errors.end()) - errors.begin());
            const double least = errors[pick];
            if (in.minimizeLatency) {
                const double allowed = in.minimizeError ? least * 1.2 + 0.02 : least * 2 + 0.05;
                for (size_t j = 0; j < errors.size(); ++j)
                    if (errors[j] <= allowed) {
                        pick = j;
                        break;
                    }
            }
            r.taps = designs[pick];
            shape.latency = latencies[pick];
        }
    }
    r.latencySamples = shape.latency;
    r.latencyMs = shape.latency / 48.0;
    return r;
}

} // namespace AeqFir
