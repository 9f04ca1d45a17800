// The equalizer's DSP core on known signals: band codes, cut window, smoothing, group delay,
// IIR fit of known bells, FIR correction of a known response, sweep deconvolution.
#include "platform/aeq/AeqFir.h"
#include "platform/aeq/AeqIir.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/PeqMath.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/MeasureEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <numbers>
#include <random>
#include <utility>

namespace {


// A stored response (0 .. 24000 Hz on the bins of a circle) of an impulse response.
AeqSignal::Spectrum Stored(const std::vector<double>& ir)
{
    return AeqSignal::ImpulseToSpectrum(ir);
}

// The impulse response of coded bells at 48 kHz (their 96 kHz response on a 48 kHz circle).
std::vector<double> BellsImpulse(const std::vector<AeqIir::Band>& bands, int n = 32768)
{
    std::vector<double> f(size_t(n / 2 + 1)), db(f.size()), deg(f.size());
    for (size_t k = 0; k < f.size(); ++k) {
        f[k] = double(k) * 48000 / n;
        std::complex<double> h = 1;
        for (const auto& b : bands) {
            double re = 0, im = 0;
            PeqMath::Response(PeqMath::DesignCodedPeaking(b.frequency, b.qCode, b.gainCode), f[k], 96000, re, im);
            h *= std::complex<double>(re, im);
        }
        db[k] = 20 * std::log10(std::abs(h));
        deg[k] = std::arg(h) * 180 / std::numbers::pi;
    }
    return AeqSignal::SpectrumToImpulse(f, db, deg);
}

double RmsOver(const std::vector<double>& grid, const std::vector<double>& v, double lo, double hi, double* meanOut = nullptr)
{
    double s = 0, s2 = 0;
    int n = 0;
    for (size_t i = 0; i < grid.size(); ++i)
        if (grid[i] >= lo && grid[i] <= hi) {
            s += v[i];
            s2 += v[i] * v[i];
            ++n;
        }
    const double mean = s / n;
    if (meanOut)
        *meanOut = mean;
    return std::sqrt(std::max(s2 / n - mean * mean, 0.0));
}

} // namespace

TEST(PeqMathTest, QuantisationRules)
{
    struct Case {
        double gain;
        int code;
    } gains[] = {{-15, 0}, {0, 30}, {15, 60}, {0.24, 30}, {0.26, 31}, {-20, 0}, {99, 60}};
    for (const auto& c : gains)
        EXPECT_EQ(PeqMath::NearestGainCode(c.gain), c.code) << c.gain;
    EXPECT_EQ(PeqMath::GainOfCode(31), 0.5);
    EXPECT_EQ(PeqMath::NearestQCode(0.4), 0);
    EXPECT_EQ(PeqMath::NearestQCode(128), 100);
    EXPECT_EQ(PeqMath::NearestQCode(1.0), 16);
    EXPECT_EQ(PeqMath::NearestQCode(1.02), 16);  // nearer to 1 than to 1.06 on a log scale
    EXPECT_EQ(PeqMath::NearestQCode(1.04), 17);
    EXPECT_EQ(PeqMath::QuantizeFrequency(19.2), 20);
    EXPECT_EQ(PeqMath::QuantizeFrequency(1000.5), 1000);  // halves to even
    EXPECT_EQ(PeqMath::QuantizeFrequency(25000), 20000);
    // a cut undoes the boost of the same frequency, Q code and opposite gain code exactly
    for (double f : {31.0, 1000.0, 12000.0}) {
        const auto boost = PeqMath::DesignCodedPeaking(int(f), 40, 50);
        const auto cut = PeqMath::DesignCodedPeaking(int(f), 40, 10);
        for (double x : {20.0, f, 3 * f, 20000.0})
            EXPECT_NEAR(PeqMath::MagnitudeDb(boost, x) + PeqMath::MagnitudeDb(cut, x), 0.0, 1e-7) << f << " " << x;
    }
    EXPECT_NEAR(PeqMath::MagnitudeDb(PeqMath::DesignCodedPeaking(1000, 16, 42), 1000), 6.0, 1e-6);
}

// The next power of two is never below what it is asked for, past the engine's own transform
// length too (the callers that must stay within it cap it themselves).
TEST(AeqSignalTest, NextPow2IsNeverBelowItsArgument)
{
    const std::pair<int, int> cases[] = {{0, 1},       {1, 1},       {3, 4},       {4096, 4096},
                                         {(1 << 20) + 1, 1 << 21}, {1 << 23, 1 << 23}, {(1 << 23) + 5, 1 << 24}};
    for (const auto& [n, want] : cases)
        EXPECT_EQ(AeqSignal::NextPow2(n), want) << n;
}

TEST(AeqSignalTest, FindPeakGivesTheFirstLargestMagnitude)
{
    // a measurement's response is searched block by block: the place must not depend on where the
    // blocks fall
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        size_t size;
        std::vector<std::pair<size_t, double>> values;
        int peak;
    };
    const Case cases[] = {
        {10000, {{4095, 2.0}, {4096, -2.0}}, 4095},   // a tie across a block's edge: the first
        {10000, {{9000, -3.0}, {100, 2.9}}, 9000},     // the largest magnitude, negative
        {10000, {{8192, 1.0}, {8193, 1.0}}, 8192},    // the first of a block
        {10000, {{5, nan}, {6000, 0.5}}, 6000},       // NaN passed over
        {9999, {{9998, 0.25}}, 9998},                 // the last, in a short last block
        {3, {{0, nan}, {1, nan}, {2, nan}}, 0},       // nothing to find
    };
    for (const Case& c : cases) {
        std::vector<double> x(c.size, 0.0);
        for (const auto& [at, v] : c.values)
            x[at] = v;
        EXPECT_EQ(AeqSignal::FindPeak(x), c.peak) << "size " << c.size;
    }
}

TEST(AeqSignalTest, CutWindowShapes)
{
    // taper 0: ones with zero end points
    auto w = AeqSignal::TukeyWindow(10, 20, 0);
    ASSERT_EQ(w.size(), 32u);
    EXPECT_EQ(w.front(), 0);
    EXPECT_EQ(w.back(), 0);
    EXPECT_EQ(w[1], 1);
    EXPECT_EQ(w[30], 1);
    // taper 100: rises over 1 .. NL, falls over NL + 1 .. NL + NR
    w = AeqSignal::TukeyWindow(480, 960, 100);
    ASSERT_EQ(w.size(), 1442u);
    EXPECT_DOUBLE_EQ(w[480], 1.0);
    EXPECT_NEAR(w[240], 0.5, 1e-9);
    EXPECT_NEAR(w[480 + 480], 0.5, 1e-2);
    EXPECT_LT(w[1], 1e-4);
    EXPECT_LT(w[1440], 1e-4);
    EXPECT_EQ(w[1441], 0);
    // a flank of no length leaves the caller's ones
    w = AeqSignal::TukeyWindow(0, 100, 50);
    for (double v : w)
        EXPECT_EQ(v, 1.0);
}

TEST(AeqSignalTest, StoredResponseRoundTripAndPureDelayGroupDelay)
{
    std::vector<double> ir(6000, 0.0);
    ir[100] = 1;        // the peak
    ir[148] = 0.5;      // 1 ms after it
    const auto stored = Stored(ir);
    EXPECT_EQ(stored.frequency.size(), 4097u);
    EXPECT_DOUBLE_EQ(stored.frequency.back(), 24000);
    const auto back = AeqSignal::SpectrumToImpulse(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    ASSERT_EQ(back.size(), 8192u);
    EXPECT_NEAR(back[0], 1.0, 1e-9);   // the peak at time 0
    EXPECT_NEAR(back[48], 0.5, 1e-9);

    // a pure delay of 48 samples has a group delay of 1 ms everywhere
    std::vector<double> grid = AeqSignal::DesignGrid(1024), phase(1024), unwrapped(1024), delay(1024);
    for (size_t i = 0; i < grid.size(); ++i)
        phase[i] = AeqSignal::WrapPhase(-2 * std::numbers::pi * grid[i] * 48 / 48000);
    AeqSignal::UnwrapPhase(phase, unwrapped);
    AeqSignal::GroupDelayMs(grid, unwrapped, delay);
    for (size_t i = 0; i < grid.size(); ++i)
        EXPECT_NEAR(delay[i], 1.0, 1e-6) << grid[i];
}

TEST(AeqSignalTest, OctaveSmoothingOfAComb)
{
    // |1 + a e^{-jwT}|^2 averaged over bands wide against the comb's period is 1 + a^2
    const int n = 65536;
    const double a = 0.7, delaySamples = 960;
    std::vector<double> magnitude(size_t(n / 2 + 1));
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs(1.0 + a * std::polar(1.0, -2 * std::numbers::pi * double(k) * delaySamples / n));
    AeqSignal::SmoothMagnitude(magnitude, 48000.0 / n, n, {{0}, {24000}, {1.0}});
    for (double f : {2000.0, 5000.0, 12000.0}) {
        const double v = magnitude[size_t(f * n / 48000)];
        EXPECT_NEAR(20 * std::log10(v), 10 * std::log10(1 + a * a), 0.1) << f;
    }
    // a segment of width 0 leaves its points alone
    std::vector<double> flat(magnitude.size(), 2.0);
    AeqSignal::SmoothMagnitude(flat, 48000.0 / n, n, {{0}, {24000}, {0}});
    EXPECT_EQ(flat[100], 2.0);
}

TEST(AeqIirTest, FitsKnownBellsWithinTolerance)
{
    // S1-like cases: the quantised inverse exists; the fit must find it (or as good)
    const std::vector<std::vector<AeqIir::Band>> cases = {
        {{100, 10, 20}, {1000, 50, 30}, {8000, 20, 10}},
        {{45, 40, 25}, {300, 12, 40}, {2500, 44, 18}, {6000, 22, 35}, {15000, 40, 8}},
        {{60, 5, 12}, {80, 52, 30}, {700, 35, 50}, {3200, 18, 22}},
    };
    for (const auto& bands : cases) {
        const auto ir = BellsImpulse(bands);
        const auto stored = Stored(ir);
        Aeq::Processor p;
        p.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::AeqParams params;
        params.mode = 1;  // a loudspeaker's own response: its narrow dips may be filled
        params.correctionType = Aeq::IirOnly;
        params.maxBoost = 15;
        params.magnitude.autoRange = false;
        params.magnitude.minFrequency = 20;
        params.magnitude.maxFrequency = 20000;
        params.iir.filterCount = 8;
        Aeq::Results r;
        p.Run(params, Aeq::AllStages, r);
        ASSERT_TRUE(r.aeqValid);
        ASSERT_GE(r.iirFreq.size(), bands.size() - 1);
        ASSERT_LE(r.iirFreq.size(), 8u);
        for (size_t b = 0; b < r.iirFreq.size(); ++b) {
            EXPECT_GE(r.iirFreq[b], 20);
            EXPECT_LE(r.iirFreq[b], 20000);
            EXPECT_GE(r.iirGain[b], 0);
            EXPECT_LE(r.iirGain[b], 60);
            EXPECT_GE(r.iirQ[b], 0);
            EXPECT_LE(r.iirQ[b], 100);
        }
        double mean = 0;
        const double rms = RmsOver(r.designFreqLin, r.irCsEqFreq.magnitude, 25, 18000, &mean);
        // the first bells of the last case nearly cancel: what they leave is half their size, and
        // answering it with their opposites would be bands fighting, which the fit refuses
        EXPECT_LT(rms, bands.size() == 4 ? 0.3 : 0.15) << "bands " << bands.size();
    }
}

// A room's wish on 1/28 octave from 20 Hz to 20 kHz, every point weighted alike, held at the boost
// limit: what a room's IIR design hands the fit (boosts no sharper than Q 3, a level of 3 dB).
namespace {
struct RoomWish {
    std::vector<double> f, desired, weight, shape;
    double limit;

    RoomWish(double (*wanted)(double hz), double boostLimit) : limit(boostLimit)
    {
        for (double hz = 20; hz <= 20000; hz *= std::exp2(1.0 / 28)) {
            f.push_back(hz);
            shape.push_back(wanted(hz));
            desired.push_back(std::min(shape.back(), limit));
            weight.push_back(1);
        }
    }
    AeqIir::FitResult Fit(int bands) const
    {
        AeqIir::FitInput in;
        in.frequency = f;
        in.desired = desired;
        in.weight = weight;
        in.shape = shape;
        in.bandCount = bands;
        in.maxBoost = limit;
        in.maxBoostQ = 3;
        in.maxLevel = 3;
        return AeqIir::Fit(in);
    }
};
} // namespace

// A dip deeper than the boost limit asks for all the limit allows, and it is heard against the rest:
// the level the bands leave the rest at counts there too. Cuts elsewhere that a lower level would
// make shallower must not leave the dip short of the limit against the rest (a loudspeaker's
// -25 dB dip with Max Boost 6 beside a room's bass hump).
TEST(AeqIirTest, ADipHeldAtTheLimitGetsTheLimitAgainstTheRest)
{
    const RoomWish wish([](double hz) {
        const double hump = std::log2(hz / 160) / 0.6, dip = std::log2(hz / 1000) / 0.35;
        return -12 * std::exp(-hump * hump) + 22 * std::exp(-dip * dip) - 2.5 * (hz > 5000);
    }, 6);
    // where the dip asks for more than the limit
    std::vector<double> held;
    for (size_t i = 0; i < wish.f.size(); ++i)
        if (wish.shape[i] >= wish.limit)
            held.push_back(wish.f[i]);
    for (int bands : {8, 10}) {
        const auto fit = wish.Fit(bands);
        const auto curve = AeqIir::CurveDb(fit.bands, held);
        const double lift = std::accumulate(curve.begin(), curve.end(), 0.0) / double(curve.size()) + fit.level;
        EXPECT_GE(lift, wish.limit - 0.9) << bands << " bands: the dip gets " << lift << " dB against the rest (level "
                                          << fit.level << " dB)";
    }
}

// The sum of the bands never passes the boost limit, so a band boosting past it only works where
// cuts on top of it take the excess back: bands fighting, whose skirts and cancellations hold at
// one microphone only. No band boosts past the limit, whatever the wanted curve's swing (a broad
// dip held at the limit with strong modal peaks inside it, at limits of 3 and 6 dB).
TEST(AeqIirTest, NoBandBoostsPastTheLimit)
{
    for (double limit : {3.0, 6.0}) {
        const RoomWish wish([](double hz) {
            const double broad = std::log2(hz / 280) / 0.5;
            double wanted = 16 * std::exp(-broad * broad);
            for (double mode : {190.0, 230.0, 270.0, 320.0, 370.0}) {
                const double d = std::log2(hz / mode) / 0.06;
                wanted -= 20 * std::exp(-d * d);
            }
            return wanted;
        }, limit);
        for (int bands : {8, 10})
            for (const AeqIir::Band& b : wish.Fit(bands).bands)
                EXPECT_LE(PeqMath::GainOfCode(b.gainCode), limit)
                    << bands << " bands, limit " << limit << " dB: " << b.frequency << " Hz";
    }
}

TEST(AeqFirTest, CorrectsAKnownMinimumPhaseResponse)
{
    // a loudspeaker-like response: a broad dip, a peak and a shelf, all minimum phase
    const std::vector<AeqIir::Band> bands = {{200, 20, 10}, {1500, 42, 20}, {6000, 38, 4}};
    const auto ir = BellsImpulse(bands);
    const auto stored = Stored(ir);
    Aeq::Processor p;
    p.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::AeqParams params;
    params.correctionType = Aeq::FirOnly;
    params.fir.minimumPhase = true;
    params.maxBoost = 10;
    params.magnitude.autoRange = false;
    params.magnitude.minFrequency = 100;
    params.magnitude.maxFrequency = 16000;
    params.smoothMagnitude.widths = {1.0 / 6};
    Aeq::Results r;
    p.Run(params, Aeq::AllStages, r);
    ASSERT_EQ(r.firTaps.size(), 512u);
    EXPECT_EQ(r.firValue, 0);
    const double before = RmsOver(r.designFreqLin, r.irCsFreq.magnitude, 150, 12000);
    const double after = RmsOver(r.designFreqLin, r.irCsEqFreq.magnitude, 150, 12000);
    EXPECT_GT(before, 2.0);
    EXPECT_LT(after, 0.4);

    // linear phase: the same magnitude with half the taps of latency
    params.fir.minimumPhase = false;
    params.fir.linearPhase = true;
    p.Run(params, Aeq::StageCorrection, r);
    EXPECT_EQ(r.firValue, 255);
    EXPECT_LT(RmsOver(r.designFreqLin, r.irCsEqFreq.magnitude, 300, 12000), 0.5);
}

TEST(SweepTest, DeconvolutionRecoversKnownResponses)
{
    const auto sweep = Sweep::MakeSweep();
    const auto inverse = Sweep::MakeInverse(sweep);
    // known systems: a delayed two-tap echo, and a bell
    std::vector<std::vector<double>> systems;
    std::vector<double> echo(2000, 0.0);
    echo[300] = 0.8;
    echo[700] = -0.3;
    systems.push_back(echo);
    auto bell = BellsImpulse({{1000, 48, 30}}, 8192);
    bell.resize(300);
    systems.push_back(bell);
    for (const auto& h : systems) {
        std::vector<double> recording(sweep.size() + h.size() + 48000, 0.0);
        for (size_t i = 0; i < sweep.size(); ++i)
            for (size_t j = 0; j < h.size(); ++j)
                if (h[j] != 0)
                    recording[i + j] += sweep[i] * h[j];
        const auto got = MeasureEngine::ImpulseFromRecording(recording, inverse, int(sweep.size()), 100);
        const int peakTrue = AeqSignal::FindPeak(h);
        const int peakGot = AeqSignal::FindPeak(got);
        ASSERT_EQ(peakGot, 4800);  // 100 ms before the peak
        // compare in the band the sweep covers: the magnitude of both at a few frequencies
        for (double f : {100.0, 1000.0, 5000.0, 15000.0}) {
            std::complex<double> a = 0, b = 0;
            for (size_t i = 0; i < h.size(); ++i)
                a += h[i] * std::polar(1.0, -2 * std::numbers::pi * f * double(int(i) - peakTrue) / 48000);
            for (size_t i = 0; i < got.size(); ++i)
                b += got[i] * std::polar(1.0, -2 * std::numbers::pi * f * double(int(i) - peakGot) / 48000);
            EXPECT_NEAR(20 * std::log10(std::abs(b)), 20 * std::log10(std::abs(a)), 0.1) << f;
        }
    }
}

// Proposed hold-back bands: where a deep or narrow boost or a fast phase turn lies inside the
// range, and one neutral band where nothing asks to be held back.
TEST(AeqProcessTest, ProposedBandsHoldBackWhereTheCorrectionWouldHarm)
{
    std::vector<double> grid;
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 48))
        grid.push_back(f);
    auto bump = [&](double centre, double octaves, double height) {
        std::vector<double> v(grid.size());
        for (size_t i = 0; i < grid.size(); ++i) {
            const double d = std::log2(grid[i] / centre) / octaves;
            v[i] = height * std::exp(-d * d);
        }
        return v;
    };
    // a phase turn of 'turns' full turns over 'octaves' around 'centre'
    auto turn = [&](double centre, double octaves, double turns) {
        std::vector<double> v(grid.size());
        for (size_t i = 0; i < grid.size(); ++i)
            v[i] = turns * std::numbers::pi * (1 + std::tanh(std::log2(grid[i] / centre) / (octaves / 4)));
        return v;
    };
    const Aeq::CorrectionBandParams neutral;

    // magnitude: a 12 dB boost 1/8 octave wide at 2 kHz with 6 dB allowed
    auto bands = Aeq::ProposeBands(grid, bump(2000, 0.08, 12), 100, 10000, 6);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_NEAR(bands[0].frequency, 2000, 30);
    EXPECT_LT(bands[0].amount, 1);
    EXPECT_DOUBLE_EQ(bands[0].bandwidth, 0.166);
    bands = Aeq::ProposeBands(grid, bump(2000, 1.5, 3), 100, 10000, 6);  // gentle: nothing to hold back
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].frequency, neutral.frequency);
    EXPECT_EQ(bands[0].amount, neutral.amount);
    // a narrow dip whose bottom ripples (a reflection's comb over it) is one place, proposed once;
    // a second dip an octave away is another
    for (const double second : {0.0, 14.0}) {
        auto wanted = bump(180, 0.1, 14);
        const auto other = bump(360, 0.1, second);
        for (size_t i = 0; i < grid.size(); ++i)
            wanted[i] += other[i] + std::sin(2 * std::numbers::pi * std::log2(grid[i] / 180) * 24);
        bands = Aeq::ProposeBands(grid, wanted, 40, 10000, 6);
        ASSERT_EQ(bands.size(), second > 0 ? 2u : 1u) << "second dip " << second << " dB";
        EXPECT_NEAR(bands[0].frequency, 180, 10);
    }

    // phase: a full turn over a fifth of an octave at 1 kHz inside the range ...
    bands = Aeq::ProposePhaseBands(grid, turn(1000, 0.2, 1), 100, 8000);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_NEAR(bands[0].frequency, 1000, 20);
    EXPECT_GE(bands[0].amount, 0);
    EXPECT_LT(bands[0].amount, 1);
    // ... a slow drift, or the same turn outside the range, proposes nothing
    for (const auto& residual : {turn(1000, 4, 0.5), turn(12000, 0.2, 1)}) {
        bands = Aeq::ProposePhaseBands(grid, residual, 100, 8000);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].frequency, neutral.frequency);
        EXPECT_EQ(bands[0].amount, neutral.amount);
    }
}
