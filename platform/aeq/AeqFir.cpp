#include "platform/aeq/AeqFir.h"

#include "platform/FftPlans.h"
#include "platform/ParallelWork.h"
#include "platform/ResponseKernels.h"
#include "platform/aeq/AeqSignal.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace AeqFir {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr int kFft = 32768;          // design circle: 1.46 Hz bins
constexpr int kIterations = 6;       // feedback passes of the magnitude
constexpr double kJudgeOctaves = 1.0 / 6;
constexpr double kPhaseCostDb = 0.02;  // magnitude error (dB RMS) a phase correction may add
constexpr double kTopFallHz = 2000, kTopFallBins = 4;  // an even linear-phase design's fall to 24 kHz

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

// The taps' spectrum on the design circle's bins.
std::vector<cplx> TapsSpectrum(const std::vector<double>& taps)
{
    return AeqSignal::SpectrumOf(taps, 0, kFft);
}

// |H| in dB of taps of this spectrum at the design grid, seen through a power-averaged sixth of
// an octave.
std::vector<double> Achieved(const std::vector<cplx>& spectrum, std::span<const double> grid)
{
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

// The same, of the taps themselves.
std::vector<double> Achieved(const std::vector<double>& taps, std::span<const double> grid)
{
    return Achieved(TapsSpectrum(taps), grid);
}

// The taper of a cut of n taps: the first 'fadeIn' and the last 'fadeOut' ramp (made once for each
// shape of cut on the thread: a design cuts the same shape again and again).
const std::vector<double>& Taper(int n, int fadeIn, int fadeOut)
{
    struct Made {
        int n, fadeIn, fadeOut;
        std::vector<double> w;
    };
    thread_local std::vector<Made> made;
    for (const Made& m : made)
        if (m.n == n && m.fadeIn == fadeIn && m.fadeOut == fadeOut)
            return m.w;
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = 1;
        if (i < fadeIn)
            v = 0.5 * (1 - std::cos(kPi * (i + 0.5) / fadeIn));
        if (i >= n - fadeOut)
            v *= 0.5 * (1 - std::cos(kPi * (n - i - 0.5) / fadeOut));
        w[size_t(i)] = v;
    }
    if (made.size() >= 16)
        made.erase(made.begin());
    made.push_back({n, fadeIn, fadeOut, std::move(w)});
    return made.back().w;
}

// A tapered cut of n taps out of a circle: the first 'fadeIn' and the last 'fadeOut' taps ramp.
std::vector<double> Cut(const double* circle, int start, int n, int fft, int fadeIn, int fadeOut)
{
    const std::vector<double>& w = Taper(n, fadeIn, fadeOut);
    std::vector<double> taps(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        taps[size_t(i)] = circle[((start + i) % fft + fft) % fft] * w[size_t(i)];
    return taps;
}

struct Shape {
    Phase phase;
    int taps;
    int latency;                // samples (Mixed)
    std::vector<cplx> excess;   // the excess-phase correction on the bins, as unit turns (Mixed)
};

// Where the taps are asked to fall to nothing at 24 kHz (Hz; 24 kHz itself when they need not):
// an even count of linear-phase taps vanishes there, and asked for more it overshoots just below,
// so it is asked to fall smoothly over a width it can follow.
double FallFrom(const Shape& s)
{
    const double nyquist = AeqSignal::kRate / 2.0;
    if (s.phase != Phase::Linear || s.taps % 2 != 0)
        return nyquist;
    return std::max(nyquist / 2, nyquist - std::max(kTopFallHz, kTopFallBins * AeqSignal::kRate / s.taps));
}

// e^(-2 pi i m / kFft) for m = 0 .. kFft - 1: the turn of bin k delayed by d samples is entry
// k d mod kFft (made once, shared by the threads).
const std::vector<cplx>& Turns()
{
    static const std::vector<cplx> turns = [] {
        std::vector<cplx> t(kFft);
        for (int m = 0; m < kFft; ++m)
            t[size_t(m)] = std::polar(1.0, -2 * kPi * m / kFft);
        return t;
    }();
    return turns;
}

// The turns of bins first, first + 1, ... delayed by 'samples', one after the other (stepping
// through the table instead of dividing for every bin).
class Delays {
public:
    Delays(int samples, int first = 0)
        : turns_(Turns().data()), step_(size_t((samples % kFft + kFft) % kFft)),
          at_(size_t((int64_t(first) * samples % kFft + kFft) % kFft))
    {
    }
    cplx Next()
    {
        const cplx t = turns_[at_];
        at_ += step_;
        if (at_ >= size_t(kFft))
            at_ -= size_t(kFft);
        return t;
    }

private:
    const cplx* turns_;
    size_t step_, at_;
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

// The minimum-phase spectrum of a wanted dB on the bins.
std::vector<cplx> MinimumPhaseOf(const std::vector<double>& wantedDb)
{
    RealFft& fft = RealFft::Get(kFft);
    MinimumPhaseLog(wantedDb, fft);
    ResponseKernels::Exp(fft.Spectrum(), fft.Bins());
    return std::vector<cplx>(fft.Spectrum(), fft.Spectrum() + fft.Bins());
}

// What every design of one input starts from: the wanted magnitude on the bins and, for mixed
// phase, the minimum-phase spectrum of it (the first synthesis of every latency tried starts
// from it, and the excess phase the taps reach is judged against it).
struct Wanted {
    std::vector<double> db;
    std::vector<cplx> minimum;
};

// The first n samples of the transform's circle after an inverse, scaled back.
std::vector<double> Head(RealFft& fft, int n)
{
    std::vector<double> head(fft.Real(), fft.Real() + n);
    for (double& v : head)
        v /= fft.Size();
    return head;
}

// Taps for a wanted dB on the bins; 'minimum' is the minimum-phase spectrum of that dB
// when the caller has it already (Mixed).
std::vector<double> Synthesize(const std::vector<double>& wantedDb, const Shape& s,
                               const std::vector<cplx>* minimum = nullptr)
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
        std::vector<double> magnitude = LinearMagnitude(wantedDb);
        const double from = FallFrom(s), nyquist = AeqSignal::kRate / 2.0;
        const double binHz = double(AeqSignal::kRate) / kFft;
        for (int k = 0; k < bins; ++k)
            if (k * binHz > from)
                magnitude[size_t(k)] *= 0.5 * (1 + std::cos(kPi * (k * binHz - from) / (nyquist - from)));
        RealFft& fft = RealFft::Get(kFft);
        const double delay = (s.taps - 1) / 2.0;
        for (int k = 0; k < bins; ++k)
            fft.Spectrum()[k] = std::polar(magnitude[size_t(k)], -2 * kPi * k * delay / kFft);
        fft.Inverse();
        return Cut(Head(fft, s.taps).data(), 0, s.taps, s.taps, fadeOut, fadeOut);
    }
    // Mixed: the minimum phase of the magnitude, the excess-phase correction and the latency, in
    // one turn of each bin.
    const std::vector<cplx> computed = minimum ? std::vector<cplx>{} : MinimumPhaseOf(wantedDb);
    const std::vector<cplx>& m = minimum ? *minimum : computed;
    RealFft& fft = RealFft::Get(kFft);
    Delays delay(s.latency);
    for (int k = 0; k < bins; ++k) {
        const cplx h = m[size_t(k)] * delay.Next();
        fft.Spectrum()[k] = s.excess.empty() ? h : h * s.excess[size_t(k)];
    }
    fft.Spectrum()[bins - 1] = {fft.Spectrum()[bins - 1].real(), 0.0};
    fft.Inverse();
    const int fadeIn = std::clamp(s.latency / 2, 1, std::max(1, s.taps / 8));
    return Cut(Head(fft, s.taps).data(), 0, s.taps, s.taps, s.excess.empty() ? 0 : fadeIn, fadeOut);
}

// How much of the wanted complex response taps of this spectrum miss within the band (relative
// error energy, in dB above -60).
double MissedEnergyDb(const std::vector<cplx>& got, const Wanted& wanted, const Shape& shape, double lowHz, double highHz)
{
    const double binHz = double(AeqSignal::kRate) / kFft;
    double missed = 0, total = 0;
    const int first = int(std::max(lowHz, 0.0) / binHz);
    Delays delay(shape.latency, first);
    for (size_t k = size_t(first); k < got.size() && k * binHz < highHz; ++k) {
        const cplx want = wanted.minimum[k] * shape.excess[k] * delay.Next();
        const double w = 1.0 / double(k);  // even weight per octave
        missed += w * std::norm(got[k] - want);
        total += w * std::norm(want);
    }
    return total > 0 ? std::max(10 * std::log10(missed / total + 1e-6) + 60, 0.0) * 0.1 : 0.0;
}

// The part of a wanted excess-phase correction (on the bins, as unit turns) that taps can hold:
// its all-pass response, delayed by the latency, is cut to the taps and its phase taken back,
// twice over, so that what remains turns no faster than the taps can follow. Cutting the wanted
// phase as it stands would leave notches in the magnitude where it turns fast.
std::vector<cplx> RealisableTurns(std::vector<cplx> turns, int latency, int taps)
{
    const int bins = kFft / 2 + 1;
    RealFft& fft = RealFft::Get(kFft);
    const int fadeIn = std::clamp(latency / 2, 1, std::max(1, taps / 8)), fadeOut = std::max(2, taps / 8);
    std::vector<double> window(size_t(taps), 1.0 / kFft);
    for (int n = 0; n < taps; ++n) {
        if (n < fadeIn)
            window[size_t(n)] *= 0.5 * (1 - std::cos(kPi * (n + 0.5) / fadeIn));
        if (n >= taps - fadeOut)
            window[size_t(n)] *= 0.5 * (1 - std::cos(kPi * (taps - n - 0.5) / fadeOut));
    }
    for (int pass = 0; pass < 2; ++pass) {
        Delays delay(latency);
        for (int k = 0; k < bins; ++k)
            fft.Spectrum()[k] = turns[size_t(k)] * delay.Next();
        fft.Spectrum()[bins - 1] = {fft.Spectrum()[bins - 1].real(), 0.0};
        fft.Inverse();
        double* x = fft.Real();
        for (int n = 0; n < taps; ++n)
            x[n] *= window[size_t(n)];
        std::fill(x + taps, x + kFft, 0.0);
        fft.Forward();
        Delays back(latency, 1);
        for (int k = 1; k < bins - 1; ++k) {
            const cplx v = fft.Spectrum()[k];
            const double size = std::abs(v);
            const cplx turn = back.Next();
            if (size > 1e-6)
                turns[size_t(k)] = v / size * std::conj(turn);
        }
    }
    return turns;
}

// Unit turns of a phase (radians on the bins) taken 'amount' times.
std::vector<cplx> TurnsOf(std::span<const double> phase, double amount)
{
    std::vector<cplx> out(phase.size());
    for (size_t k = 0; k < phase.size(); ++k)
        out[k] = std::polar(1.0, amount * phase[k]);
    return out;
}

double RmsDb(const std::vector<double>& a, std::span<const double> b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / std::max<size_t>(a.size(), 1));
}

// The first synthesis of a shape (of the wanted dB as it stands) and the magnitude it reaches at
// the design grid, where a caller has them already.
struct FirstPass {
    std::vector<double> taps, reached;
};

// Designs one shape with the magnitude fed back; returns the taps and their error (dB RMS).
std::vector<double> DesignShape(const Input& in, const Wanted& want, const Shape& shape, double* errorOut,
                                const FirstPass* first = nullptr)
{
    const std::vector<double>& wanted = want.db;
    std::vector<double> drive = wanted;
    std::vector<double> taps = first ? first->taps : Synthesize(drive, shape, want.minimum.empty() ? nullptr : &want.minimum),
                        best = taps;
    double bestError = 1e300;
    for (int it = 0; it < kIterations; ++it) {
        const auto reached = it == 0 && first ? first->reached : Achieved(taps, in.frequency);
        // fed back only where the judge's sixth of an octave does not reach into where the shape
        // must fall: pushed against its fall, the taps would peak just below it
        const double fall = FallFrom(shape);
        const double top = fall < AeqSignal::kRate / 2.0 ? fall * std::exp2(-kJudgeOctaves) : fall;
        std::vector<double> miss(reached.size(), 0.0);
        for (size_t i = 0; i < miss.size(); ++i)
            if (in.frequency[i] <= top)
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
    const int maxLatency = std::max(0, taps - 48);
    Wanted wanted;
    wanted.db = OnBins(in.frequency, in.magnitudeDb, kFft);
    if (in.phase == Phase::Linear) {
        shape.latency = (taps - 1) / 2;
        r.taps = DesignShape(in, wanted, shape, nullptr);
    } else if (in.phase == Phase::Minimum || (in.phaseRad.empty() && in.autoLatency)) {
        // with no phase to take out, a latency only takes taps from the magnitude
        shape.phase = Phase::Minimum;
        r.taps = DesignShape(in, wanted, shape, nullptr);
    } else if (in.phaseRad.empty()) {
        wanted.minimum = MinimumPhaseOf(wanted.db);
        shape.latency = std::clamp(int(std::lround(in.latencyMs * 48)), 0, maxLatency);
        r.taps = DesignShape(in, wanted, shape, nullptr);
    } else {
        wanted.minimum = MinimumPhaseOf(wanted.db);
        const auto wantedPhase = OnBins(in.frequency, in.phaseRad, kFft);
        const auto wantedTurns = TurnsOf(wantedPhase, 1);
        std::vector<int> latencies;
        if (!in.autoLatency) {
            latencies.push_back(std::clamp(int(std::lround(in.latencyMs * 48)), 0, maxLatency));
        } else {
            for (int eighths : {1, 2, 3, 5, 8})
                latencies.push_back(maxLatency * eighths / 8);
        }
        // Side by side where the processor has threads: the same design without the phase
        // correction (what the correction may not make worse), and each latency with what of the
        // phase it can hold, judged on one synthesis: the magnitude it reaches and the share of
        // the wanted complex response it misses.
        Shape plain{Phase::Mixed, taps, in.autoLatency ? 0 : latencies.front(), {}};
        double plainError = 0;
        std::vector<double> plainTaps;
        std::vector<Shape> shapes(latencies.size());
        std::vector<FirstPass> firsts(latencies.size());
        std::vector<double> errors(latencies.size());
        ParallelWork::For(int(latencies.size()) + 1, [&](int j) {
            if (j == 0) {
                plainTaps = DesignShape(in, wanted, plain, &plainError);
                return;
            }
            const size_t t = size_t(j - 1);
            Shape trial{Phase::Mixed, taps, latencies[t], RealisableTurns(wantedTurns, latencies[t], taps)};
            // the one synthesis judged is the one the design of this latency would start from
            FirstPass& once = firsts[t];
            once.taps = Synthesize(wanted.db, trial, &wanted.minimum);
            const auto spectrum = TapsSpectrum(once.taps);
            once.reached = Achieved(spectrum, in.frequency);
            errors[t] = RmsDb(once.reached, in.magnitudeDb) + MissedEnergyDb(spectrum, wanted, trial, in.bandLowHz, in.bandHighHz);
            shapes[t] = std::move(trial);
        });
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
                trial.excess = RealisableTurns(TurnsOf(wantedPhase, amount), trial.latency, taps);
            double error = 0;
            auto designed = DesignShape(in, wanted, trial, &error, amount < 1 ? nullptr : &firsts[pick]);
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
