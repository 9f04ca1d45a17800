// The design page's correction under what a user types into its boxes: Max Boost from 0 to 20 dB
// on rooms whose worst errors are modal peaks, a correction range a hertz wide on a response stored
// far above full scale.
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignWindowFixture.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/e2e/SoundPath.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/PeqMath.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

namespace DP = DesignPage;
namespace CO = DesignPage::CorrectionOptions;
using SoundPath::Kind;

// RBJ peaking section at 48 kHz, in the amplifier's convention.
PeqMath::Biquad Peak(double f, double q, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * f / SoundPath::Rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha / a;
    return {2 * c / a0, -(1 - alpha / a) / a0, (1 + alpha * a) / a0, -2 * c / a0, (1 - alpha * a) / a0};
}

struct Echo {
    int delay;
    double gain;
};

// A loudspeaker (its sections, modal peaks among them) heard with a few reflections, 1 s at 48 kHz,
// its samples in single precision.
AeqSignal::Spectrum Room(const std::vector<PeqMath::Biquad>& sections, const std::vector<Echo>& echoes)
{
    std::vector<double> ir(48000, 0.0);
    ir[0] = 1;
    for (const auto& s : sections)
        ir = SoundPath::Filter(s, ir);
    std::vector<double> heard = ir;
    for (const Echo& e : echoes)
        for (size_t i = 0; i + size_t(e.delay) < heard.size(); ++i)
            heard[i + size_t(e.delay)] += e.gain * ir[i];
    // as a measurement stores it, in single precision
    for (double& v : heard)
        v = float(v);
    return AeqSignal::ImpulseToSpectrum(heard);
}

// The exact gain (dB) of coded bands and FIR taps at f: the bells as the amplifier runs them at
// 96 kHz, the taps at 48 kHz.
double CorrectionDb(const std::vector<int32_t>& hz, const std::vector<int32_t>& gain, const std::vector<int32_t>& q,
                    const std::vector<double>& taps, double f)
{
    std::complex<double> h = 1;
    for (size_t b = 0; b < hz.size() && b < gain.size() && b < q.size(); ++b) {
        if (hz[b] <= 0)
            continue;
        double re = 0, im = 0;
        PeqMath::Response(PeqMath::DesignCodedPeaking(hz[b], q[b], gain[b]), f, 96000, re, im);
        h *= std::complex<double>(re, im);
    }
    std::complex<double> t = 0, z = 1;
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * f / 48000);
    for (double tap : taps) {
        t += tap * z;
        z *= step;
    }
    return 20 * std::log10(std::abs(h * (taps.empty() ? 1.0 : t)));
}

class DesignLimitsTest : public DesignPageWindowTest {
protected:
    void SelectType(int type)
    {
        if (DP::MainSettings.CorrectionType() == type)
            return;
        const int before = results;
        CO::LabelSelCorr_Click(int16_t(type));
        ASSERT_TRUE(Await(before));
    }
    void Type(const char* box, const QString& text) { DesignPageWindowTest::Type(QString::fromLatin1(box), text); }
};

// A limit on boosts never takes a cut from the room's peaks, and the bands it frees go to the
// other errors: on rooms with modal peaks below 120 Hz, at every Max Boost typed from 0 to 20 dB,
// the eight IIR bands are all used and every peak standing 6 dB or more above the target (at a
// sixth of an octave) is cut by at least half its height.
TEST_F(DesignLimitsTest, EveryMaxBoostCutsTheModalPeaksWithAllItsBands)
{
    const struct {
        const char* name;
        AeqSignal::Spectrum stored;
        std::vector<double> peaks;  // Hz
    } rooms[] = {
        {"peaks at 42 and 97 Hz",
         Room({SoundPath::Section(Kind::HighPass, 45.75136318857636, 0.707),
               SoundPath::Section(Kind::HighPass, 46.56424609292887, 0.9),
               SoundPath::Section(Kind::HighShelf, 413.5188519696239, 0.6, 4.519671685856245),
               Peak(2970.752713661431, 1.9035758743561797, -5.884374398132931),
               SoundPath::Section(Kind::LowPass, 21000, 0.707), Peak(1565.8447524653793, 2.372168014744285, -3.051549394704057),
               Peak(1621.203943356445, 3.4617575722691676, 2.6808348077844473),
               Peak(151.48871123585636, 4.203482592773333, -0.6972107432632342),
               Peak(97.1730232373168, 5.000609660616991, 12.122604488337135),
               Peak(42.44157339629903, 5.859312437939991, 11.066951046284146),
               Peak(42.03990719672859, 9.9942328054555, 8.390061685817344)},
              {{1541, 0.12189528927039017}, {1440, -0.052041958219886386}, {491, 0.37934895460740437},
               {387, 0.27538483008699277}, {1711, -0.08607626853217748}}),
         {42.2, 97.2}},
        {"a 15 dB mode at 64 Hz", Room({SoundPath::Section(Kind::HighPass, 40, 0.541), SoundPath::Section(Kind::HighPass, 40, 1.307),
                                        Peak(64, 6, 15), Peak(110, 4, 8), Peak(180, 3, -6), Peak(2500, 2, -4)},
                                       {{260, 0.3}, {610, -0.25}, {1300, 0.15}}),
         {64, 110}},
    };
    for (const auto& room : rooms) {
        Load(room.stored);
        SelectType(1);
        const auto& r0 = DesignEngine::Engine().Delivered();
        std::vector<double> height;
        for (double hz : room.peaks) {
            // the peak's height over the target as a sixth of an octave shows it (what a room's
            // correction is designed from)
            double sum = 0;
            int count = 0;
            for (size_t i = 0; i < r0.designFreqLin.size(); ++i)
                if (std::fabs(std::log2(r0.designFreqLin[i] / hz)) <= 1.0 / 12) {
                    sum += r0.irCsFreq.magnitude[i] - r0.targetMagn[i];
                    ++count;
                }
            height.push_back(count ? sum / count : 0.0);
        }
        for (int limit : {0, 3, 4, 6, 8, 10, 12, 20}) {
            SCOPED_TRACE(std::string(room.name) + ", Max Boost " + std::to_string(limit) + " dB");
            const int before = results;
            Type("TextBoost", QString::number(limit));
            ASSERT_TRUE(Await(before));
            ASSERT_EQ(DP::MainSettings.MaxBoost(), limit);
            EXPECT_EQ(CO::AeqIirFrequencies.size(), 8u) << "bands used";
            for (size_t k = 0; k < room.peaks.size(); ++k) {
                if (height[k] < 6)
                    continue;
                const double cut = CorrectionDb(CO::AeqIirFrequencies, CO::AeqIirGains, CO::AeqIirQs, {}, room.peaks[k]);
                EXPECT_LE(cut, -height[k] / 2) << "the peak at " << room.peaks[k] << " Hz, " << height[k] << " dB high";
            }
        }
    }
}

// A correction range typed a hertz wide, at 10 kHz and at the top of the band, on a response
// stored far above full scale: the FIR+IIR correction keeps the Max Boost on every frequency, its
// taps within what a tap holds (4) and its bands apart (no two within a 24th of an octave).
TEST_F(DesignLimitsTest, AHertzWideRangeKeepsTheCorrectionWithinItsLimits)
{
    AeqSignal::Spectrum loud = Room({SoundPath::Section(Kind::HighPass, 45, 0.707), Peak(700, 4, 4), Peak(2500, 2, -5)},
                                    {{300, 0.4}, {900, -0.3}});
    for (double& db : loud.magnitudeDb)
        db += 700;
    Load(loud);
    SelectType(2);
    for (const auto& range : {std::pair{"10000", "10001"}, std::pair{"19999", "20000"}}) {
        SCOPED_TRACE(std::string(range.first) + " .. " + range.second + " Hz");
        const int before = results;
        Type("TextFreqMinMax(1)", "20000");
        Type("TextFreqMinMax(0)", range.first);
        Type("TextFreqMinMax(1)", range.second);
        ASSERT_TRUE(Await(before));
        const double limit = DP::MainSettings.MaxBoost();
        double worst = -1e300, at = 0;
        std::vector<double> f;
        for (double hz = 10; hz < 24000; hz *= std::exp2(1.0 / 96))
            f.push_back(hz);
        f.insert(f.end(), CO::AeqIirFrequencies.begin(), CO::AeqIirFrequencies.end());
        for (double hz : f) {
            const double db = CorrectionDb(CO::AeqIirFrequencies, CO::AeqIirGains, CO::AeqIirQs, CO::AeqFirTaps, hz);
            if (db > worst) {
                worst = db;
                at = hz;
            }
        }
        EXPECT_LE(worst, limit + 0.01) << "at " << at << " Hz";
        for (double t : CO::AeqFirTaps)
            ASSERT_LE(std::fabs(t), 4.0);
        for (size_t a = 0; a < CO::AeqIirFrequencies.size(); ++a)
            for (size_t b = a + 1; b < CO::AeqIirFrequencies.size(); ++b)
                EXPECT_GE(std::fabs(std::log2(double(CO::AeqIirFrequencies[a]) / CO::AeqIirFrequencies[b])), 1.0 / 24 - 1e-9)
                    << CO::AeqIirFrequencies[a] << " and " << CO::AeqIirFrequencies[b] << " Hz";
    }
}

} // namespace
