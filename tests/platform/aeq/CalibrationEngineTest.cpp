// The calibration engine against a known amplifier response: a sweep played through two bells
// and a delay, recorded, deconvolved and corrected to 480 taps at 96 kHz. The correction must
// flatten what the bells did where the calibration corrects: the magnitude, spanning 10.5 dB over
// 2.5 .. 30 kHz, to within 1 dB, and the phase's distance from a pure delay to under half.
#include "platform/aeq/CalibrationEngine.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/PeqMath.h"
#include "platform/aeq/SweepFile.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Rate = 96000;
constexpr int DelaySamples = 37;

// The settings a calibration applies: a flat target, magnitude and phase corrected from 2 kHz to
// 42 kHz with at most 6 dB of boost, 480 mixed-phase taps with 1 ms of latency (or the magnitude's
// range chosen by the engine).
AeqMainSettings CalibrationSettings(bool automaticMagnitudeRange = false)
{
    AeqMainSettings main;
    main.SetMode(1);
    main.SetCorrectionType(0);
    main.SetMaxBoost(6.0);
    IrWindowSettings window;
    window.SetAutoWindow(false);
    window.SetStartMode0(-0.01);
    window.SetEndMode0(0.05);
    window.SetStartMode1(-0.01);
    window.SetEndMode1(0.05);
    window.SetTaperPercent(100);
    main.AttachIrWindow(window);
    CorrectionSettings magnitude, phase;
    for (CorrectionSettings* c : {&magnitude, &phase}) {
        c->SetEnabled(true);
        c->SetAutoRange(c == &magnitude && automaticMagnitudeRange);
        c->SetMinFrequency(2000.0);
        c->SetMaxFrequency(42000.0);
    }
    main.AttachMagnitudeCorrection(magnitude);
    main.AttachPhaseCorrection(phase);
    FirSettings fir;
    fir.SetUpperFrequency(47000.0);
    fir.SetTaps(480);
    fir.SetLatency(1.0);
    fir.SetMinimumPhase(false);
    fir.SetLinearPhase(false);
    fir.SetAutoLatency(false);
    main.AttachFir(fir);
    return main;
}

// The amplifier's way: +6 dB at 6 kHz, -5 dB at 18 kHz, a delay.
struct Amplifier {
    std::vector<PeqMath::Biquad> bells{PeqMath::DesignPeaking(6000, 1.4, 6.0, Rate),
                                      PeqMath::DesignPeaking(18000, 1.5, -5.0, Rate)};

    std::vector<double> Play(const std::vector<double>& in) const
    {
        std::vector<double> y(in.size() + Rate / 10, 0.0);
        std::copy(in.begin(), in.end(), y.begin() + DelaySamples);
        for (const auto& s : bells) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : y) {
                const double out = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = out;
                v = out;
            }
        }
        return y;
    }
    std::complex<double> Response(double hz) const
    {
        const std::complex<double> z1 = std::polar(1.0, -2 * Pi * hz / Rate);
        std::complex<double> h = std::pow(z1, DelaySamples);
        for (const auto& s : bells)
            h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.a1 * z1 - s.a2 * z1 * z1);
        return h;
    }
};

std::complex<double> TapsResponse(const std::vector<double>& taps, double hz)
{
    std::complex<double> h = 0;
    for (size_t i = 0; i < taps.size(); ++i)
        h += taps[i] * std::polar(1.0, -2 * Pi * hz * double(i) / Rate);
    return h;
}

// What the amplifier hands back: 16-bit words, as the sweep files and recordings carry them.
std::vector<double> Quantized(const std::vector<double>& v)
{
    return SweepFile::Read(SweepFile::Encode(Rate, v));
}

// The largest distance (rad) of a response's unwrapped phase over 4 .. 30 kHz from its best
// straight line (a pure delay).
template <typename Fn>
double ExcessPhase(Fn response)
{
    std::vector<double> f, p;
    double previous = 0, turns = 0;
    for (double hz = 4000; hz <= 30000; hz += 10) {
        const double a = std::arg(response(hz));
        if (!p.empty()) {
            if (a - previous > Pi)
                turns -= 2 * Pi;
            else if (a - previous < -Pi)
                turns += 2 * Pi;
        }
        previous = a;
        f.push_back(hz);
        p.push_back(a + turns);
    }
    const double n = double(f.size());
    double sf = 0, sp = 0, sff = 0, sfp = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        sf += f[i];
        sp += p[i];
        sff += f[i] * f[i];
        sfp += f[i] * p[i];
    }
    const double slope = (n * sfp - sf * sp) / (n * sff - sf * sf), offset = (sp - slope * sf) / n;
    double worst = 0;
    for (size_t i = 0; i < f.size(); ++i)
        worst = std::max(worst, std::abs(p[i] - (offset + slope * f[i])));
    return worst;
}

bool WaitForCorrection(CalibrationEngine& engine)
{
    QSignalSpy data(&engine, &AeqEngine::DataAvailable);
    for (int i = 0; i < 400 && !engine.HasCorrection(); ++i)
        data.wait(50);
    return engine.HasCorrection();
}

} // namespace

TEST(CalibrationEngineTest, CorrectsAKnownAmplifierResponseInMagnitudeAndPhase)
{
    const Sweep::Plan plan = CalibrationSweeps::Plan();
    const auto sweep = Quantized(Sweep::MakeSweep(plan));
    const auto inverse = Quantized(CalibrationSweeps::StoredInverse(sweep, plan));
    const Amplifier amp;

    CalibrationEngine engine;
    EXPECT_EQ(engine.Rate(), Rate);
    auto settings = CalibrationSettings();
    EXPECT_EQ(&engine.ApplySettings(settings), &settings);
    EXPECT_FALSE(engine.HasCorrection());
    ASSERT_EQ(engine.SetIr(Quantized(amp.Play(sweep)), inverse, plan), 0);
    ASSERT_TRUE(WaitForCorrection(engine));
    const auto taps = engine.Correction();
    ASSERT_EQ(taps.size(), 480u);

    // the results speak 96 kHz: the design grid reaches 48 kHz, the cut window is the one applied
    EXPECT_NEAR(engine.DesignFreqLin().back(), 48000.0, 1.0);
    EXPECT_NEAR(engine.IrWindowResult().EndMode1(), 0.05, 1e-12);

    double rawLow = 1e9, rawHigh = -1e9, lo = 1e9, hi = -1e9;
    for (double hz = 2500; hz <= 30000; hz *= std::exp2(1.0 / 24)) {
        const auto raw = amp.Response(hz);
        const double rawDb = 20 * std::log10(std::abs(raw));
        const double db = 20 * std::log10(std::abs(raw * TapsResponse(taps, hz)));
        rawLow = std::min(rawLow, rawDb);
        rawHigh = std::max(rawHigh, rawDb);
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    EXPECT_GT(rawHigh - rawLow, 10.0);
    EXPECT_LT(hi - lo, 1.0) << "corrected from " << lo << " to " << hi << " dB";
    // phase: what is left after the best pure delay, before and after the correction
    const double rawExcess = ExcessPhase([&](double hz) { return amp.Response(hz); });
    const double excess = ExcessPhase([&](double hz) { return amp.Response(hz) * TapsResponse(taps, hz); });
    EXPECT_GT(rawExcess, 0.3);
    EXPECT_LT(excess, rawExcess / 2) << "excess phase " << rawExcess << " rad before, " << excess << " after";
    engine.Close();
}

// The calibration keeps to its range's top of 42 kHz, past the 40 kHz the core's own band would
// give at 96 kHz: the automatic range proposed for a system that plays flat to 48 kHz runs from the
// band's low end to 42 kHz; with the calibration's own range a peak of the amplifier's at 36 kHz is
// corrected with full weight as far as 42 kHz, the weight fading out above it.
TEST(CalibrationEngineTest, CorrectsUpTo42kHz)
{
    {
        CalibrationEngine engine;
        auto settings = CalibrationSettings(true);
        engine.ApplySettings(settings);
        std::vector<double> hz, db, deg;
        for (int k = 0; k <= 4800; ++k) {
            hz.push_back(10.0 * k);
            db.push_back(0);
            deg.push_back(0);
        }
        ASSERT_EQ(engine.SetIr(hz, db, deg), 0);
        QSignalSpy data(&engine, &AeqEngine::DataAvailable);
        ASSERT_TRUE(data.wait(20000));
        EXPECT_EQ(engine.MagnCorrectionResult().AutoMinFrequency(), 40.0);
        EXPECT_EQ(engine.MagnCorrectionResult().AutoMaxFrequency(), 42000.0);
        engine.Close();
    }

    const Sweep::Plan plan = CalibrationSweeps::Plan();
    const auto sweep = Quantized(Sweep::MakeSweep(plan));
    const auto inverse = Quantized(CalibrationSweeps::StoredInverse(sweep, plan));
    Amplifier amp;
    amp.bells = {PeqMath::DesignPeaking(36000, 1.5, 5.0, Rate)};
    CalibrationEngine engine;
    auto settings = CalibrationSettings();
    engine.ApplySettings(settings);
    ASSERT_EQ(engine.SetIr(Quantized(amp.Play(sweep)), inverse, plan), 0);
    ASSERT_TRUE(WaitForCorrection(engine));
    const auto& f = engine.DesignFreqLin();
    const auto& weight = engine.AeqScaleMagn();
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] >= 2000 && f[i] <= 42000)
            ASSERT_EQ(weight.at(i), 1.0) << f[i] << " Hz";
        else if (f[i] > 42000 * std::exp2(1.0 / 3))
            ASSERT_EQ(weight.at(i), 0.0) << f[i] << " Hz";
    const auto taps = engine.Correction();
    double rawLow = 1e9, rawHigh = -1e9, lo = 1e9, hi = -1e9;
    for (double hz = 30000; hz <= 42000; hz += 250) {
        const double raw = 20 * std::log10(std::abs(amp.Response(hz)));
        const double db = 20 * std::log10(std::abs(amp.Response(hz) * TapsResponse(taps, hz)));
        rawLow = std::min(rawLow, raw);
        rawHigh = std::max(rawHigh, raw);
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    EXPECT_GT(rawHigh - rawLow, 4.0);
    EXPECT_LT(hi - lo, (rawHigh - rawLow) / 2) << "corrected from " << lo << " to " << hi << " dB";
    engine.Close();
}

TEST(CalibrationEngineTest, RefusesArraysWithoutSignal)
{
    CalibrationEngine engine;
    const Sweep::Plan plan = CalibrationSweeps::Plan();
    EXPECT_EQ(engine.SetIr({}, {1.0}, plan), -1);
    EXPECT_EQ(engine.SetIr({0.0, 0.0}, {1.0}, plan), -1);
    EXPECT_EQ(engine.SetIr({1.0}, {0.0}, plan), -1);
    EXPECT_FALSE(engine.HasCorrection());
    EXPECT_EQ(engine.Correction(), std::vector<double>{0.0});
}

// A flat system (the recording is the sweep, delayed) through the full-range sweep's stored
// inverse: the response is flat from 25 Hz up at the system's true level, with nothing before
// its peak. Both for the sweep as stored and as computed (the inverse made from either).
TEST(CalibrationEngineTest, AFlatSystemReadsFlatAndAtItsLevelFromTheLowEnd)
{
    const Sweep::Plan plan = CalibrationSweeps::FullRangePlan();
    for (const bool stored : {true, false}) {
        const auto sweep = stored ? CalibrationSweeps::StoredSweep(plan) : Sweep::MakeSweep(plan);
        const auto inverse = Quantized(CalibrationSweeps::StoredInverse(sweep, plan));
        for (const double level : {1.0, 0.1}) {
            std::vector<double> recording(sweep.size() + Rate / 10, 0.0);
            for (size_t i = 0; i < sweep.size(); ++i)
                recording[i + DelaySamples] = level * sweep[i];
            const auto ir = CalibrationEngine::ImpulseResponse(Quantized(recording), inverse, plan);
            ASSERT_EQ(ir.size(), size_t(CalibrationEngine::PreSamples + CalibrationEngine::PostSamples));
            const double levelDb = 20 * std::log10(level);
            // the inverse fades in over 20 .. 25 Hz; the cut's 170 ms blur the lowest a little
            for (double hz : {25.0, 30.0, 40.0, 60.0, 100.0, 1000.0, 10000.0, 40000.0}) {
                const double db = 20 * std::log10(std::abs(TapsResponse(ir, hz)));
                EXPECT_NEAR(db, levelDb, hz < 30 ? 2.0 : 1.0) << hz << " Hz, stored sweep " << stored << ", level " << level;
            }
            const int peak = CalibrationEngine::PreSamples;
            EXPECT_EQ(AeqSignal::FindPeak(ir), peak);
            double before = 0;
            for (int i = 0; i < peak - 50; ++i)
                before = std::max(before, std::abs(ir[size_t(i)]));
            EXPECT_LT(20 * std::log10(before / std::abs(ir[size_t(peak)])), -50.0) << stored << " " << level;
        }
    }
    // an inverse of nothing in the sweep's band gives no response
    const std::vector<double> recording{1.0, 0.5}, silent(64, 0.0);
    EXPECT_EQ(CalibrationEngine::ImpulseResponse(recording, silent, plan), std::vector<double>{0.0});
}

// The results speak 96 kHz all the way up: a system whose one-pole low-pass is -4.25 dB at
// 20 kHz reads that curve on the delivered axis, and a correction fades out above the FIR's
// upper frequency as given in Hz (flat to the target below it, back on the response above it).
TEST(CalibrationEngineTest, ResponsesAndTheFirTopAreInRealHertz)
{
    const Sweep::Plan plan = CalibrationSweeps::FullRangePlan();
    const auto sweep = CalibrationSweeps::StoredSweep(plan);
    const auto inverse = Quantized(CalibrationSweeps::StoredInverse(sweep, plan));
    std::vector<double> recording(sweep.size() + Rate / 10, 0.0);
    double state = 0;
    for (size_t i = 0; i < sweep.size(); ++i) {
        state += 0.6 * (sweep[i] - state);
        recording[i + DelaySamples] = state;
    }
    const auto onePoleDb = [](double hz) {
        return 20 * std::log10(0.6 / std::abs(1.0 - 0.4 * std::polar(1.0, -2 * Pi * hz / Rate)));
    };

    CalibrationEngine engine;
    auto settings = CalibrationSettings();
    FirSettings fir;
    fir.SetUpperFrequency(18000.0);
    fir.SetTaps(480);
    fir.SetLatency(1.0);
    settings.AttachFir(fir);
    CorrectionSettings magnitude, phase;
    magnitude.SetEnabled(true);
    magnitude.SetAutoRange(false);
    magnitude.SetMinFrequency(100.0);
    magnitude.SetMaxFrequency(38000.0);
    phase.SetEnabled(false);
    settings.AttachMagnitudeCorrection(magnitude);
    settings.AttachPhaseCorrection(phase);
    engine.ApplySettings(settings);
    ASSERT_EQ(engine.SetIr(Quantized(recording), inverse, plan), 0);
    ASSERT_TRUE(WaitForCorrection(engine));

    const auto& f = engine.DesignFreqLin();
    const auto at = [&](const std::vector<double>& v, double hz) {
        const size_t i = size_t(std::lower_bound(f.begin(), f.end(), hz) - f.begin());
        return std::pair{f[i], v.at(i)};
    };
    for (double hz : {1000.0, 15000.0, 20000.0, 25000.0, 30000.0, 40000.0}) {
        const auto [x, cut] = at(engine.IrCMagn(), hz);
        EXPECT_NEAR(cut, onePoleDb(x), 0.1) << x << " Hz, IR-C";
        EXPECT_NEAR(at(engine.IrCsMagn(), hz).second, onePoleDb(x), 0.1) << x << " Hz, IR-CS";
    }
    // the FIR's fade runs over half an octave above 18 kHz: to 25.5 kHz
    for (double hz : {1000.0, 10000.0, 15000.0})
        EXPECT_NEAR(at(engine.IrCsEqMagn(), hz).second, at(engine.TargetMagn(), hz).second, 0.3) << hz << " Hz, equalized";
    for (double hz : {26000.0, 30000.0})
        EXPECT_NEAR(at(engine.IrCsEqMagn(), hz).second, at(engine.IrCsMagn(), hz).second, 0.2) << hz << " Hz, equalized";
    engine.Close();
}
