#include "platform/FilterMath.h"

#include "platform/Calcirra.h"
#include "platform/FftPlans.h"
#include "platform/ResponseKernels.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>

namespace {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kFloorDb = Calcirra::kFloorDb;

// Modified Bessel function of the first kind, order 0 (power series; converges for every x the
// Kaiser windows use, beta up to about 16, well within its terms).
double BesselI0(double x)
{
    static const auto inverseSquares = [] {
        std::array<double, 96> t{};
        for (size_t k = 1; k < t.size(); ++k)
            t[k] = 1.0 / (double(k) * double(k));
        return t;
    }();
    const double q = x * x / 4;
    double term = 1, sum = 1;
    for (size_t k = 1; k < inverseSquares.size() && term > 1e-17 * sum; ++k) {
        term *= q * inverseSquares[k];
        sum += term;
    }
    return sum;
}

// Kaiser's rule for a filter whose stop band is to be attenuation dB down.
double KaiserBeta(double attenuation)
{
    if (attenuation > 50)
        return 0.1102 * (attenuation - 8.7);
    if (attenuation > 21)
        return 0.5842 * std::pow(attenuation - 21, 0.4) + 0.07886 * (attenuation - 21);
    return 0;
}

// The same rule read backwards: the stop band a Kaiser design of this beta reaches.
double KaiserAttenuation(double beta)
{
    if (beta >= KaiserBeta(50))
        return beta / 0.1102 + 8.7;
    double lo = 21, hi = 50;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (KaiserBeta(mid) < beta ? lo : hi) = mid;
    }
    return lo;
}

// The spectral-analysis rule: the Kaiser window whose own side lobes lie attenuation dB down.
// Its designs reach a deeper stop band than asked, over a wider transition.
double KaiserBesselBeta(double attenuation)
{
    if (attenuation > 60)
        return 0.12438 * (attenuation + 6.3);
    if (attenuation > 13.26)
        return 0.76609 * std::pow(attenuation - 13.26, 0.4) + 0.09834 * (attenuation - 13.26);
    return 0;
}

struct CosineTerms { double a0, a1, a2, a3; };
constexpr CosineTerms kHann{0.5, 0.5, 0, 0};
constexpr CosineTerms kHamming{0.54, 0.46, 0, 0};
constexpr CosineTerms kBlackman{0.42, 0.5, 0.08, 0};
constexpr CosineTerms kBlackmanHarris{0.35875, 0.48829, 0.14128, 0.01168};
constexpr CosineTerms kBlackmanNuttall{0.3635819, 0.4891775, 0.1365995, 0.0106411};
constexpr CosineTerms kNuttall{0.355768, 0.487396, 0.144232, 0.012604};

// Transition width (x sampleRate / taps) of the windows without a parameter: the main-lobe
// width of each shape.
double FixedTransitionBins(int window)
{
    switch (window) {
    case FilterMath::Rect: return 0.92;
    case FilterMath::Sinc: return 2.2;
    case FilterMath::Hanning: return 3.1;
    case FilterMath::Hamming: return 3.3;
    case FilterMath::Blackman: return 5.5;
    case FilterMath::BlackmanHarris:
    case FilterMath::BlackmanNuttal:
    case FilterMath::Nuttal: return 7.6;
    case FilterMath::Sine: return 2.2;
    default: return 0;
    }
}

bool IsKaiser(int window)
{
    return window == FilterMath::Kaiser || window == FilterMath::KaiserBessel;
}

// The worst level (dB below the unity pass band) of a design's stop band, which lies beyond half a
// transition from each cut-off; +infinity when that leaves no stop band. The response is sampled
// eight times finer than the taps resolve; the highest side lobes are then placed between the
// samples by a parabola through their three highest (within a thousandth of a dB), and next to
// the band edges, where the transition meets the stop band, the response is evaluated directly.
double StopBandDb(const std::vector<double>& h, int type, double f1, double f2, double transition, double rate)
{
    int m = 1024;
    while (size_t(m) < 8 * h.size())
        m <<= 1;
    const int half = m / 2;
    RealFft& fft = RealFft::Get(m);
    std::fill(fft.Real(), fft.Real() + m, 0.0);
    std::copy(h.begin(), h.end(), fft.Real());
    fft.Forward();
    std::vector<double> power(size_t(half) + 1);
    for (int k = 0; k <= half; ++k)
        power[size_t(k)] = std::norm(fft.Spectrum()[k]);

    const double lowEdge = f1 - transition / 2;
    const double highEdge = (type == FilterMath::BandPass ? f2 : f1) + transition / 2;
    struct Range { int from, to; };   // bins, inclusive
    std::vector<Range> ranges;
    if (type != FilterMath::LowPass && lowEdge >= 0)
        ranges.push_back({0, std::min(half, int(std::floor(lowEdge * m / rate)))});
    if (type != FilterMath::HighPass && highEdge <= rate / 2)
        ranges.push_back({std::max(0, int(std::ceil(highEdge * m / rate))), half});
    double worst = 0;
    bool any = false;
    for (const auto& r : ranges) {
        for (int k = r.from; k <= r.to; ++k) {
            worst = std::max(worst, power[size_t(k)]);
            any = true;
        }
    }
    if (!any)
        return std::numeric_limits<double>::infinity();
    // Side lobes near the worst: their peaks between the samples.
    double refined = worst;
    for (const auto& r : ranges) {
        for (int k = std::max(r.from, 1); k <= std::min(r.to, half - 1); ++k) {
            const double p = power[size_t(k)];
            // A sample lies at most a sixteenth of a lobe from its peak, 0.06 dB below it at most.
            if (p < worst * 0.95 || p < power[size_t(k - 1)] || p < power[size_t(k + 1)])
                continue;
            const double a = std::log(power[size_t(k - 1)] + 1e-300), b = std::log(p), c = std::log(power[size_t(k + 1)] + 1e-300);
            const double curve = a - 2 * b + c;
            if (curve < 0)
                refined = std::max(refined, std::exp(b - (a - c) * (a - c) / (8 * curve)));
        }
    }
    worst = std::sqrt(refined);
    auto levelAt = [&](double f) {   // Goertzel: one multiplication per tap
        const double c = 2 * std::cos(kTwoPi * f / rate);
        double s1 = 0, s2 = 0;
        for (double v : h) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
    };
    // From each edge to the second sample beyond it, where the transition's last lobe may peak
    // without a sample to show it.
    const double bin = rate / m;
    for (int j = 0; j <= 8; ++j) {
        if (type != FilterMath::LowPass && lowEdge > 0)
            worst = std::max(worst, levelAt(std::max(0.0, lowEdge - j * bin / 4)));
        if (type != FilterMath::HighPass && highEdge < rate / 2)
            worst = std::max(worst, levelAt(std::min(rate / 2, highEdge + j * bin / 4)));
    }
    return worst > 0 ? -20 * std::log10(worst) : std::numeric_limits<double>::infinity();
}

double SincPi(double x)
{
    return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}

// The symmetric window of n points (computed on one half and mirrored, so that equal taps of a
// linear-phase design are bit-identical).
std::vector<double> MakeWindow(int window, int n, double beta)
{
    std::vector<double> w(size_t(n), 1.0);
    if (n == 1)
        return w;
    const double span = n - 1;
    // cos(2 pi i / span) by rotation; cos 2x and cos 3x from cos x. The sine window's
    // sin(pi (i + 0.5) / n) is the same rotation at another rate.
    cplx turn = 1;
    const cplx step = std::polar(1.0, window == FilterMath::Sine ? kPi / n : kTwoPi / span);
    const cplx halfStep = std::polar(1.0, kPi * 0.5 / n);
    auto cosineSum = [&](const CosineTerms& t) {
        const double c = turn.real();
        return t.a0 - t.a1 * c + t.a2 * (2 * c * c - 1) - t.a3 * c * (4 * c * c - 3);
    };
    const double i0Beta = BesselI0(beta);
    for (int i = 0; i <= (n - 1) / 2; ++i, turn *= step) {
        double v = 1;
        switch (window) {
        case FilterMath::Kaiser:
        case FilterMath::KaiserBessel: {
            const double r = 2.0 * i / span - 1;
            v = BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0Beta;
            break;
        }
        case FilterMath::Sinc: v = SincPi(2.0 * i / span - 1); break;
        case FilterMath::Hanning: v = cosineSum(kHann); break;
        case FilterMath::Hamming: v = cosineSum(kHamming); break;
        case FilterMath::Blackman: v = cosineSum(kBlackman); break;
        case FilterMath::BlackmanHarris: v = cosineSum(kBlackmanHarris); break;
        case FilterMath::BlackmanNuttal: v = cosineSum(kBlackmanNuttall); break;
        case FilterMath::Nuttal: v = cosineSum(kNuttall); break;
        case FilterMath::Sine: v = (turn * halfStep).imag(); break;
        default: break;
        }
        w[size_t(i)] = v;
        w[size_t(n - 1 - i)] = v;
    }
    return w;
}

// Windowed-sinc design of n taps passing the band [left, right] (fractions of the Nyquist
// frequency), scaled to unity gain at 0 Hz, at Nyquist, or at the middle of the band.
std::vector<double> WindowedSinc(int n, double left, double right, const std::vector<double>& window)
{
    std::vector<double> h(static_cast<size_t>(n));
    const double centre = 0.5 * (n - 1);
    // sin(pi x m) for m = i - centre by rotation, one complex multiplication per tap.
    cplx rightTurn = std::polar(1.0, -kPi * right * centre), leftTurn = std::polar(1.0, -kPi * left * centre);
    const cplx rightStep = std::polar(1.0, kPi * right), leftStep = std::polar(1.0, kPi * left);
    for (int i = 0; i <= (n - 1) / 2; ++i) {
        const double m = i - centre;
        double v = m == 0 ? right : rightTurn.imag() / (kPi * m);
        if (left > 0)
            v -= m == 0 ? left : leftTurn.imag() / (kPi * m);
        v *= window[size_t(i)];
        h[size_t(i)] = v;
        h[size_t(n - 1 - i)] = v;
        rightTurn *= rightStep;
        leftTurn *= leftStep;
    }
    const double scaleAt = left == 0 ? 0.0 : right == 1 ? 1.0 : 0.5 * (left + right);
    double gain = 0;
    if (scaleAt == 0) {
        gain = std::accumulate(h.begin(), h.end(), 0.0);
    } else {
        // cos(pi (i - centre) scaleAt) by rotation, one multiplication per tap.
        cplx turn = std::polar(1.0, -kPi * centre * scaleAt);
        const cplx step = std::polar(1.0, kPi * scaleAt);
        for (int i = 0; i < n; ++i) {
            gain += h[size_t(i)] * turn.real();
            turn *= step;
        }
    }
    for (double& v : h)
        v /= gain;
    return h;
}

// The minimum-phase FIR of the same length with (nearly) the same magnitude: the folded real
// cepstrum of the log magnitude.
std::vector<double> MinimumPhase(const std::vector<double>& h)
{
    const int n = int(h.size());
    int m = 1;
    while (m < 32 * n)
        m <<= 1;
    RealFft& fft = RealFft::Get(m);
    std::fill(fft.Real(), fft.Real() + m, 0.0);
    std::copy(h.begin(), h.end(), fft.Real());
    fft.Forward();
    double peak = 0;
    for (int k = 0; k <= m / 2; ++k)
        peak = std::max(peak, std::abs(fft.Spectrum()[k]));
    const double floor = peak * 1e-10;
    for (int k = 0; k <= m / 2; ++k)
        fft.Spectrum()[k] = std::log(std::max(std::abs(fft.Spectrum()[k]), floor));
    fft.MinimumPhaseLog();
    for (int k = 0; k <= m / 2; ++k)
        fft.Spectrum()[k] = std::exp(fft.Spectrum()[k]);
    fft.Inverse();
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = fft.Real()[i] / m;
    return out;
}

// One biquad (textbook form: denominator 1 + a1 z^-1 + a2 z^-2) and its response at z^-1 = e^-jw.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    cplx At(cplx z1) const { return (b0 + z1 * (b1 + z1 * b2)) / (1.0 + z1 * (a1 + z1 * a2)); }
};

// Crossover sections by the bilinear transform, as the response curves of the channel draw them.
Biquad PassSection(int order, bool lowPass, double f, double q, double rate)
{
    Biquad s;
    if (order == 1) {
        const double k = std::tan(kPi * f / rate);
        const double c = (k - 1) / (k + 1);
        s.a1 = c;
        s.b0 = lowPass ? (1 + c) / 2 : (1 - c) / 2;
        s.b1 = lowPass ? s.b0 : -s.b0;
        return s;
    }
    const double w = kTwoPi * f / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double d = 1 + alpha;
    s.a1 = -2 * std::cos(w) / d;
    s.a2 = (1 - alpha) / d;
    const double edge = lowPass ? 1 - std::cos(w) : 1 + std::cos(w);
    s.b0 = s.b2 = edge / (2 * d);
    s.b1 = lowPass ? edge / d : -edge / d;
    return s;
}

Biquad AllPassSection(int order, double f, double q, double rate)
{
    Biquad s;
    if (order == 1) {
        const double k = std::tan(kPi * f / rate);
        const double c = (k - 1) / (k + 1);
        s.b0 = c;
        s.b1 = 1;
        s.a1 = c;
        return s;
    }
    const double w = kTwoPi * f / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double d = 1 + alpha;
    s.b0 = (1 - alpha) / d;
    s.b1 = -2 * std::cos(w) / d;
    s.b2 = 1;
    s.a1 = s.b1;
    s.a2 = s.b0;
    return s;
}

// One side of a crossover (slope code, frequency, section factor) as a response function.
class CrossoverSide {
public:
    bool flat = true;
    cplx At(cplx z1) const
    {
        if (flat)
            return 1.0;
        if (pair) {
            const cplx a = sections[0].At(z1), b = sections[1].At(z1);
            return lowPass ? 0.25 * (a + b) * (a + b) : -0.25 * (a - b) * (a - b);
        }
        cplx h = 1.0;
        for (const auto& s : sections)
            h *= s.At(z1);
        return h;
    }
    // false when the side needs sections but its frequency or factor cannot make them.
    bool Build(const SystemDataFile::SystemData& data, int code, double f, double factor, bool low, double rate)
    {
        lowPass = low;
        if (code < 0 || code >= int(data.slopes.size()) || data.slopes[size_t(code)].kind == SystemDataFile::SlopeKind::Flat)
            return true;
        if (!(f > 0) || !(f < 0.49 * rate))
            return false;
        const auto& entry = data.slopes[size_t(code)];
        flat = false;
        pair = entry.kind == SystemDataFile::SlopeKind::AllPassPair;
        for (const auto& s : entry.sections) {
            const double q = s.q > 0 ? s.q : factor;
            if (!(q > 0) || !std::isfinite(q))
                return false;
            sections.push_back(pair ? AllPassSection(s.order, f, q, rate) : PassSection(s.order, low, f, q, rate));
        }
        return true;
    }

private:
    bool pair = false;
    bool lowPass = false;
    std::vector<Biquad> sections;
};

double HalfHann(int i, int length)
{
    return 0.5 - 0.5 * std::cos(kPi * (i + 0.5) / length);
}

} // namespace

void FilterMath::SetSampleRate(int hz)
{
    if (hz > 0)
        sampleRate_ = hz;
}

int FilterMath::Refuse(const QString& why)
{
    lastError_ = why;
    return 1;
}

int FilterMath::LoadSystemData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = QStringLiteral("System data file not found: %1").arg(path);
        return FileMissing;
    }
    const QByteArray bytes = file.read(SystemDataFile::kMaxFileSize + 1);
    std::string why;
    SystemDataFile::SystemData parsed;
    if (!SystemDataFile::Parse({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, parsed, &why)) {
        lastError_ = QStringLiteral("System data file damaged (%1): %2").arg(QString::fromStdString(why), path);
        return FileDamaged;
    }
    systemData_ = std::move(parsed);
    hasSystemData_ = true;
    lastError_.clear();
    return Loaded;
}

int FilterMath::DesignFir(int taps, int type, double f1, double f2, int window, double attenuationDb, bool minimumPhase)
{
    const double nyquist = sampleRate_ / 2.0;
    if (taps < kMinDesignTaps || taps > kMaxDesignTaps)
        return Refuse(QStringLiteral("tap count %1 outside %2..%3").arg(taps).arg(kMinDesignTaps).arg(kMaxDesignTaps));
    if (window < 0 || window >= WindowCount)
        return Refuse(QStringLiteral("unknown design window %1").arg(window));
    if (!(attenuationDb >= kMinAttenuationDb && attenuationDb <= kMaxAttenuationDb))
        return Refuse(QStringLiteral("stop-band attenuation %1 dB outside 21..120").arg(attenuationDb));
    const bool bandOk = type == BandPass ? f1 > 0 && f1 < f2 && f2 < nyquist : f1 > 0 && f1 < nyquist;
    if (type < LowPass || type > Bypass)
        return Refuse(QStringLiteral("unknown filter type %1").arg(type));
    if (type != Bypass && !bandOk)
        return Refuse(QStringLiteral("frequencies %1 / %2 Hz do not fit below %3 Hz").arg(f1).arg(f2).arg(nyquist));

    std::vector<double> h;
    DesignFigures figures;
    if (type == Bypass) {
        h.assign(size_t(taps), 0.0);
        h[size_t((taps - 1) / 2)] = 1.0;
        figures.stopBandDb = std::numeric_limits<double>::infinity();
    } else {
        const int length = type == HighPass && taps % 2 == 0 ? taps - 1 : taps;
        const double left = type == LowPass ? 0.0 : f1 / nyquist;
        const double right = type == LowPass ? f1 / nyquist : type == HighPass ? 1.0 : f2 / nyquist;
        // Kaiser's rule misses the asked stop band by up to a few dB (more on short FIRs and deep
        // stop bands): the design starts half a dB deeper, is measured, and its window is made
        // stronger until it meets the asked attenuation.
        double designDb = attenuationDb + (IsKaiser(window) ? 0.5 : 0.0);
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (IsKaiser(window)) {
                figures.beta = window == Kaiser ? KaiserBeta(designDb) : KaiserBesselBeta(designDb);
                figures.transitionHz = (KaiserAttenuation(figures.beta) - 7.95) / (14.36 * (length - 1)) * sampleRate_;
            } else {
                figures.transitionHz = FixedTransitionBins(window) * sampleRate_ / length;
            }
            h = WindowedSinc(length, left, right, MakeWindow(window, length, figures.beta));
            figures.stopBandDb = StopBandDb(h, type, f1, f2, figures.transitionHz, sampleRate_);
            const double shortBy = attenuationDb + 0.05 - figures.stopBandDb;
            if (!IsKaiser(window) || shortBy <= 0)
                break;
            designDb += std::max(0.25, 1.5 * shortBy);
        }
        h.resize(size_t(taps), 0.0);
        if (minimumPhase)
            h = MinimumPhase(h);
    }
    lastDesign_ = figures;
    coefficients_ = std::move(h);
    lastError_.clear();
    return 0;
}

int FilterMath::DesignMir(int taps, int hpCode, double hpFrequency, double hpFactor, int lpCode, double lpFrequency,
                          double lpFactor, int lowLatency, int sampleRate)
{
    if (!hasSystemData_) {
        lastError_ = QStringLiteral("MIR design needs the system data file");
        return 0;
    }
    const auto& mir = systemData_.mir;
    if (taps < 16 || taps > int(mir.taps) || sampleRate < 8000 || sampleRate > 384000) {
        lastError_ = QStringLiteral("MIR design of %1 taps at %2 Hz is not possible").arg(taps).arg(sampleRate);
        return 0;
    }
    CrossoverSide high, low;
    if (!high.Build(systemData_, hpCode, hpFrequency, hpFactor, false, sampleRate)
        || !low.Build(systemData_, lpCode, lpFrequency, lpFactor, true, sampleRate)) {
        lastError_ = QStringLiteral("crossover section out of range");
        return 0;
    }
    if (high.flat && low.flat) {
        lastError_ = QStringLiteral("no crossover section to correct");
        return 0;
    }

    // Frequency sampling of the correction e^(-j phase(H)) delayed by the latency, on a grid fine
    // enough that the taps see no wrap-around, then tapered to the tap count.
    const int latency = int(std::lround(double(lowLatency ? mir.lowLatency : mir.latency) * taps / mir.taps));
    const int fadeIn = int(mir.fadeIn) * taps / mir.taps;
    const int fadeOut = int(mir.fadeOut) * taps / mir.taps;
    const int m = int(mir.designFftLength);
    const int half = m / 2;
    std::vector<double> phase(size_t(half) + 1, 0.0);
    std::vector<bool> known(size_t(half) + 1, false);
    for (int k = 0; k <= half; ++k) {
        const cplx z1 = std::polar(1.0, -kTwoPi * k / m);
        const cplx h = high.At(z1) * low.At(z1);
        if (std::abs(h) > 1e-9) {
            phase[size_t(k)] = std::arg(h);
            known[size_t(k)] = true;
        }
    }
    // Where the sections are silent (a zero of a pass section) the phase is taken from the nearest
    // point that has one; it does not matter there, but it keeps the correction smooth.
    int firstKnown = 0;
    while (firstKnown <= half && !known[size_t(firstKnown)])
        ++firstKnown;
    for (int k = 0; k <= half; ++k) {
        if (known[size_t(k)])
            continue;
        phase[size_t(k)] = k < firstKnown ? (firstKnown <= half ? phase[size_t(firstKnown)] : 0.0) : phase[size_t(k - 1)];
    }
    // A real FIR has a real response at 0 Hz and at Nyquist: 0 or pi, whichever lies nearer.
    for (int k : {0, half})
        phase[size_t(k)] = std::cos(phase[size_t(k)]) >= 0 ? 0.0 : kPi;

    RealFft& fft = RealFft::Get(m);
    for (int k = 0; k <= half; ++k)
        fft.Spectrum()[k] = std::polar(1.0 / m, -phase[size_t(k)] - kTwoPi * double(k) * latency / m);
    fft.Inverse();
    std::vector<double> h(fft.Real(), fft.Real() + taps);
    for (int i = 0; i < fadeIn; ++i)
        h[size_t(i)] *= HalfHann(i, fadeIn);
    for (int i = 0; i < fadeOut; ++i)
        h[size_t(taps - 1 - i)] *= HalfHann(i, fadeOut);
    coefficients_ = std::move(h);
    lastError_.clear();
    return latency;
}

int FilterMath::AnalyzeFir(std::span<const double> taps, int fftLength, int sampleRate)
{
    frequencies_.clear();
    responseFirst_.clear();
    responseSecond_.clear();
    const int rate = sampleRate > 0 ? sampleRate : sampleRate_;
    if (fftLength < 2 || fftLength > kMaxAnalysisLength || taps.empty() || taps.size() > size_t(fftLength))
        return Refuse(QStringLiteral("cannot analyse %1 taps with a %2-point transform").arg(taps.size()).arg(fftLength));

    RealFft& fft = RealFft::Get(fftLength);
    std::fill(fft.Real(), fft.Real() + fftLength, 0.0);
    std::copy(taps.begin(), taps.end(), fft.Real());
    fft.Forward();
    const int bins = fft.Bins();
    frequencies_.resize(size_t(bins));
    responseFirst_.resize(size_t(bins));
    responseSecond_.resize(size_t(bins));
    for (int k = 0; k < bins; ++k)
        frequencies_[size_t(k)] = double(k) * rate / fftLength;
    ResponseKernels::DbAndPhase(fft.Spectrum(), bins, kFloorDb, responseSecond_.data(), responseFirst_.data());
    lastError_.clear();
    return 0;
}

int FilterMath::GetPeakIndex(std::span<const double> frequencies, std::span<const double> responseDb)
{
    const size_t n = std::min(frequencies.size(), responseDb.size());
    if (n < 2)
        return 0;
    const double top = frequencies[n - 1];
    const double from = std::min(19000.0, 0.9 * top);
    double peak = -1e300, topLevel = -1e300;
    for (size_t k = 0; k < n; ++k) {
        if (!std::isfinite(responseDb[k]))
            continue;
        peak = std::max(peak, responseDb[k]);
        if (frequencies[k] >= from)
            topLevel = std::max(topLevel, responseDb[k]);
    }
    return topLevel < peak - 10 ? 1 : 0;
}
