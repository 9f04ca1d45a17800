/*
 * Checks filter design and analysis by measuring the resulting taps with a separate, direct
 * evaluation instead of trusting the figures the class reports. DesignFir leaves its taps in the
 * object, AnalyzeFir turns taps into frequency, phase and decibel arrays, and DesignMir builds
 * taps that straighten the phase of a crossover. DesignMir needs system data loaded first, which
 * the MIR fixture does from a temporary file. Return values differ: DesignFir, AnalyzeFir and
 * LoadSystemData give 0 for success, while DesignMir gives the latency in samples and 0 for
 * failure.
 */
#include "support/TestPaths.h"
#include "platform/FilterMath.h"

#include "DspTestHelpers.h"
#include "platform/SystemDataFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>

using DspTest::DtftDb;
using DspTest::kPi;

namespace {

// The arguments of one DesignFir call plus the sample rate, filled by position in DesignCases, so
// the field order must match the rows there.
struct DesignCase {
    int taps;
    int type;
    double f1, f2;
    int window;
    double attenuation;
    int rate;
};

// Builds the test name from the parameters. GoogleTest accepts only letters, digits and
// underscores and wants each name unique, hence the attenuation cut to an integer. The band edges
// are not part of the name, so two cases that differ only in them would clash.
std::string Name(const DesignCase& c)
{
    return "taps" + std::to_string(c.taps) + "_type" + std::to_string(c.type) + "_win" + std::to_string(c.window) + "_att"
        + std::to_string(int(c.attenuation)) + "_rate" + std::to_string(c.rate);
}

std::vector<DesignCase> DesignCases()
{
    std::vector<DesignCase> cases;
    // Runs each window through a low-pass, a high-pass and a band-pass. The low-pass and high-pass
    // checks use f1 alone, so the 20000 in those rows takes no part in them.
    for (int window = 0; window < FilterMath::WindowCount; ++window) {
        cases.push_back({512, FilterMath::LowPass, 3000, 20000, window, 80, 48000});
        cases.push_back({288, FilterMath::HighPass, 1000, 20000, window, 60, 48000});
        cases.push_back({256, FilterMath::BandPass, 500, 5000, window, 40, 48000});
    }
    // 21 and 120 sit just inside the accepted range: the refusal test below expects 20.9 and 121
    // to be turned down.
    for (double att : {21.0, 50.0, 100.0, 120.0}) {
        cases.push_back({512, FilterMath::LowPass, 200, 20000, FilterMath::Kaiser, att, 48000});
        // An odd length, so the high-pass can use all its taps; the 288-tap rows above cover the
        // even case.
        cases.push_back({511, FilterMath::HighPass, 15000, 20000, FilterMath::Kaiser, att, 48000});
        cases.push_back({400, FilterMath::BandPass, 2000, 8000, FilterMath::KaiserBessel, att, 48000});
    }
    cases.push_back({32, FilterMath::LowPass, 18000, 18000, FilterMath::Kaiser, 80, 96000});   // start-up design
    return cases;
}

class DesignFirTest : public testing::TestWithParam<DesignCase> {};

// Every design: the asked length, linear phase, unity gain in the pass band, and a stop band at
// least as deep as the design reports (and as asked, for the Kaiser windows), checked against a
// direct evaluation of the taps.
TEST_P(DesignFirTest, MeetsItsBands)
{
    const DesignCase c = GetParam();
    FilterMath math;
    math.SetSampleRate(c.rate);
    ASSERT_EQ(math.DesignFir(c.taps, c.type, c.f1, c.f2, c.window, c.attenuation), 0) << math.LastError().toStdString();
    const auto& h = math.GetCoefficients();
    ASSERT_EQ(int(h.size()), c.taps);

    // A symmetric filter of even length has a forced zero at Nyquist, which a high-pass cannot
    // have. An even high-pass is therefore one tap shorter and padded: of 288 taps the first 287
    // are symmetric, tap 0 matching tap 286, and tap 287 is exactly zero.
    const int length = c.type == FilterMath::HighPass && c.taps % 2 == 0 ? c.taps - 1 : c.taps;
    for (int i = 0; i < length / 2; ++i)
        ASSERT_EQ(h[size_t(i)], h[size_t(length - 1 - i)]) << "tap " << i;
    if (length < c.taps) {
        EXPECT_EQ(h.back(), 0.0);
    }

    const auto figures = math.LastDesign();
    // Only these two windows are held to the asked attenuation. For the others the stop band is
    // checked against the depth the design reports.
    if (c.window == FilterMath::Kaiser || c.window == FilterMath::KaiserBessel) {
        EXPECT_GE(figures.stopBandDb, c.attenuation);
    }
    // The transition band is taken as centred on the edge, half to each side. Frequencies inside
    // it belong to neither band and are not checked.
    const double half = figures.transitionHz / 2;
    const double nyquist = c.rate / 2.0;
    const double upper = c.type == FilterMath::BandPass ? c.f2 : c.f1;
    auto inStop = [&](double f) {
        switch (c.type) {
        case FilterMath::LowPass: return f >= c.f1 + half;
        case FilterMath::HighPass: return f <= c.f1 - half;
        default: return f <= c.f1 - half || f >= c.f2 + half;
        }
    };
    auto inPass = [&](double f) {
        switch (c.type) {
        case FilterMath::LowPass: return f <= c.f1 - half;
        case FilterMath::HighPass: return f >= c.f1 + half;
        default: return f >= c.f1 + half && f <= upper - half;
        }
    };
    // The pass band ripples about as much as the stop band, twice where two edges are near.
    const double ripple = 20 * std::log10(1 + 2 * std::pow(10.0, -figures.stopBandDb / 20));
    // Sixteen points for each rate/taps of bandwidth, about the spacing of the side lobes, so that
    // their peaks are not stepped over. For 512 taps at 48000 Hz the step is about 5.86 Hz.
    const double step = c.rate / (16.0 * c.taps);
    for (double f = 0; f <= nyquist; f += step) {
        const double db = DtftDb(h, f, c.rate);
        if (inStop(f)) {
            ASSERT_LE(db, -figures.stopBandDb + 0.02) << f << " Hz";
        }
        if (inPass(f)) {
            // The floor of 0.002 dB takes over for deep designs: a 40 dB stop band allows a ripple
            // of about 0.17 dB, but 120 dB would allow only about 0.00002 dB.
            ASSERT_NEAR(db, 0.0, std::max(ripple, 0.002)) << f << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignFirTest, testing::ValuesIn(DesignCases()),
                         [](const auto& info) { return Name(info.param); });

TEST(FilterMath, RefusesWhatItCannotDesignAndKeepsTheLastDesign)
{
    FilterMath math;
    ASSERT_EQ(math.DesignFir(256, FilterMath::LowPass, 1000, 20000, FilterMath::Kaiser, 80), 0);
    const auto kept = math.GetCoefficients();
    // Each row breaks one rule: length, window, attenuation, an edge at 0 or 24000 Hz, band edges
    // in reverse order, an unknown type, or a NaN. The NaN rows matter because every ordered
    // comparison with NaN is false, so a check written as "too small or too large" would let it
    // pass.
    const struct { int taps, type; double f1, f2; int window; double att; } refused[] = {
        {7, 0, 1000, 20000, 1, 80},      {513, 0, 1000, 20000, 1, 80},   {256, 0, 1000, 20000, -1, 80},
        {256, 0, 1000, 20000, 11, 80},   {256, 0, 1000, 20000, 1, 20.9}, {256, 0, 1000, 20000, 1, 121},
        {256, 0, 0, 20000, 1, 80},       {256, 1, 24000, 20000, 1, 80},  {256, 2, 5000, 500, 1, 80},
        {256, 2, 500, 24000, 1, 80},     {256, 4, 1000, 20000, 1, 80},   {256, 5, 0, 0, 1, 80},
        {256, 0, std::nan(""), 0, 1, 80}, {256, 0, 1000, 20000, 1, std::nan("")},
    };
    for (const auto& r : refused) {
        EXPECT_NE(math.DesignFir(r.taps, r.type, r.f1, r.f2, r.window, r.att), 0) << r.taps << " " << r.type << " " << r.f1;
        EXPECT_FALSE(math.LastError().isEmpty());
        // Compared after every refusal, so a design that overwrites the taps before it has checked
        // all its arguments is caught.
        EXPECT_EQ(math.GetCoefficients(), kept);
    }
}

TEST(FilterMath, BypassIsAUnitImpulseAtTheMiddleTap)
{
    FilterMath math;
    for (int taps : {256, 257, 512}) {
        // The edges are 0 here, which a low-pass refuses: a bypass does not look at them.
        ASSERT_EQ(math.DesignFir(taps, FilterMath::Bypass, 0, 0, FilterMath::Kaiser, 80), 0);
        const auto& h = math.GetCoefficients();
        ASSERT_EQ(int(h.size()), taps);
        EXPECT_EQ(std::accumulate(h.begin(), h.end(), 0.0), 1.0);
        // For an even length the middle falls between two taps and the lower one is used: tap 127
        // of 256, but tap 128 of 257.
        EXPECT_EQ(h[size_t((taps - 1) / 2)], 1.0);
    }
}

TEST(FilterMath, MinimumPhaseKeepsTheMagnitudeAndMovesTheEnergyForward)
{
    FilterMath math;
    ASSERT_EQ(math.DesignFir(256, FilterMath::LowPass, 2000, 20000, FilterMath::Kaiser, 60), 0);
    const auto linear = math.GetCoefficients();
    // Same design as above with the last argument set, which asks for minimum phase, so any
    // difference between the two sets of taps comes from that step alone.
    ASSERT_EQ(math.DesignFir(256, FilterMath::LowPass, 2000, 20000, FilterMath::Kaiser, 60, true), 0);
    const auto minimum = math.GetCoefficients();
    ASSERT_EQ(minimum.size(), linear.size());
    for (double f = 0; f < 1700; f += 50)
        EXPECT_NEAR(DtftDb(minimum, f, 48000), DtftDb(linear, f, 48000), 0.05) << f;
    // The limit is 10 dB looser than the 60 dB asked of the design, leaving the conversion some
    // loss in depth.
    for (double f = 3000; f < 24000; f += 500)
        EXPECT_LE(DtftDb(minimum, f, 48000), -50) << f;
    // The energy's centre of gravity moves from the middle tap to the first few.
    auto centre = [](const std::vector<double>& h) {
        // The mean tap index weighted by each tap's energy. For symmetric taps it is the middle,
        // (256 - 1) / 2 = 127.5.
        double total = 0, moment = 0;
        for (size_t i = 0; i < h.size(); ++i) {
            total += h[i] * h[i];
            moment += double(i) * h[i] * h[i];
        }
        return moment / total;
    };
    EXPECT_NEAR(centre(linear), 127.5, 1e-6);
    EXPECT_LT(centre(minimum), 40);
}

TEST(FilterMath, AnalysisOfAUnitImpulseIsTheFlatResponseGrid)
{
    FilterMath math;
    std::vector<double> impulse(512, 0.0);
    impulse[0] = 1.0;
    ASSERT_EQ(math.AnalyzeFir(impulse, 16384, 48000), 0);
    // A transform of 16384 points gives 16384 / 2 + 1 = 8193 bins, counting both 0 Hz and Nyquist.
    ASSERT_EQ(math.Frequencies().size(), 8193u);
    ASSERT_EQ(math.ResponseFirst().size(), 8193u);
    ASSERT_EQ(math.ResponseSecond().size(), 8193u);
    for (size_t k = 0; k < 8193; ++k) {
        // The spacing, 96000 / 32768 = 2.9296875 Hz, is exact in binary, so the grid can be
        // compared without a tolerance. It equals 48000 / 16384.
        ASSERT_EQ(math.Frequencies()[k], double(k) * 96000 / 32768);
        ASSERT_NEAR(math.ResponseSecond()[k], 0.0, 1e-12);
        ASSERT_NEAR(math.ResponseFirst()[k], 0.0, 1e-12);
    }
    EXPECT_EQ(FilterMath::GetPeakIndex(math.Frequencies(), math.ResponseSecond()), 0);
}

TEST(FilterMath, AnalysisOfADelayedImpulseHasLinearPhase)
{
    FilterMath math;
    math.SetSampleRate(44100);
    std::vector<double> impulse(300, 0.0);
    // Late and negative on purpose: the delay shows in the slope of the phase and the sign as a
    // constant offset of pi, while the level stays flat at about -6 dB.
    impulse[37] = -0.5;
    ASSERT_EQ(math.AnalyzeFir(impulse, 4096, 0), 0);   // 0: the object's own rate
    ASSERT_EQ(math.Frequencies().size(), 2049u);
    for (size_t k = 0; k < 2049; ++k) {
        const double f = math.Frequencies()[k];
        ASSERT_DOUBLE_EQ(f, double(k) * 44100 / 4096);
        ASSERT_NEAR(math.ResponseSecond()[k], 20 * std::log10(0.5), 1e-9);
        // -0.5 at 37 samples: a delay of 37 samples and a sign.
        ASSERT_NEAR(DspTest::PhaseDiff(math.ResponseFirst()[k], kPi - 2 * kPi * f * 37 / 44100), 0.0, 1e-9) << k;
    }
}

TEST(FilterMath, AnalysisRefusesTapsItCannotTransform)
{
    FilterMath math;
    std::vector<double> taps(600, 0.1);
    // 600 taps do not fit a 512-point transform and must be refused, not cut short. An empty
    // filter and a transform of one point are refused as well.
    EXPECT_NE(math.AnalyzeFir(taps, 512, 48000), 0);
    EXPECT_NE(math.AnalyzeFir({}, 512, 48000), 0);
    EXPECT_NE(math.AnalyzeFir(taps, 1, 48000), 0);
    EXPECT_TRUE(math.Frequencies().empty());
    EXPECT_TRUE(math.ResponseSecond().empty());
}

TEST(FilterMath, FirModeFollowsWhetherTheTopOfTheBandIsUsed)
{
    FilterMath design;
    // Separate objects, so the analysis sees only the taps and cannot draw on anything the design
    // object remembers.
    FilterMath analysis;
    struct Case { int type; double f1, f2; int expected; } cases[] = {
        {FilterMath::LowPass, 2000, 20000, 1},
        {FilterMath::LowPass, 21500, 20000, 0},
        {FilterMath::HighPass, 1000, 20000, 0},
        {FilterMath::BandPass, 100, 5000, 1},
        {FilterMath::Bypass, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(design.DesignFir(512, c.type, c.f1, c.f2, FilterMath::Kaiser, 80), 0);
        ASSERT_EQ(analysis.AnalyzeFir(design.GetCoefficients(), 16384, 48000), 0);
        // For these designs the result is 0 or 1, not a position in the arrays: 1 where the top of
        // the band is cut off, 0 where it is passed. A low-pass at 21500 Hz still counts as
        // passing it.
        EXPECT_EQ(FilterMath::GetPeakIndex(analysis.Frequencies(), analysis.ResponseSecond()), c.expected)
            << c.type << " " << c.f1;
    }
    EXPECT_EQ(FilterMath::GetPeakIndex({}, {}), 0);
}

// --- system data --------------------------------------------------------------------------------

QString WriteFile(const QTemporaryDir& dir, const std::vector<uint8_t>& bytes)
{
    // The name is fixed, so a second call in the same folder replaces the first file. That suits
    // the tests, which load one file after another.
    const QString path = dir.filePath("sysdata.bin");
    QFile file(path);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

TEST(FilterMath, LoadsTheSystemDataFileAndItsGrid)
{
    QTemporaryDir dir;
    FilterMath math;
    ASSERT_EQ(math.LoadSystemData(WriteFile(dir, SystemDataFile::Serialize(SystemDataFile::Standard()))), 0)
        << math.LastError().toStdString();
    EXPECT_TRUE(math.HasSystemData());
    ASSERT_EQ(math.GridFrequencies().size(), 8193u);
    for (size_t k = 0; k < 8193; ++k)
        ASSERT_EQ(math.GridFrequencies()[k], double(k) * 96000 / 32768);
}

TEST(FilterMath, TheBuildInstallsALoadableSystemDataFile)
{
    FilterMath math;
    // Loads the file the build put in place rather than one serialized by the test, which covers
    // the build step as well as the format.
    EXPECT_EQ(math.LoadSystemData(TestPaths::Binary("data/sysdata.bin")), 0) << math.LastError().toStdString();
}

TEST(FilterMath, RefusesAMissingOrDamagedSystemDataFileAndKeepsWhatItHad)
{
    QTemporaryDir dir;
    FilterMath math;
    // The refusals before the first good load show that a failure leaves the object without data;
    // the ones after it show that a failure does not drop data already loaded.
    EXPECT_EQ(math.LoadSystemData(dir.filePath("nothing.bin")), FilterMath::FileMissing);
    EXPECT_TRUE(math.LastError().contains("not found"));
    EXPECT_NE(math.LoadSystemData(dir.path()), 0);   // a folder
    EXPECT_FALSE(math.HasSystemData());

    const auto good = SystemDataFile::Serialize(SystemDataFile::Standard());
    ASSERT_EQ(math.LoadSystemData(WriteFile(dir, good)), 0);
    auto damaged = good;
    // Flips a single bit in the middle and leaves the size alone, so a check of the length would
    // not notice it.
    damaged[damaged.size() / 2] ^= 0x40;
    EXPECT_EQ(math.LoadSystemData(WriteFile(dir, damaged)), FilterMath::FileDamaged);
    EXPECT_TRUE(math.LastError().contains("damaged"));
    // An empty file is there to be opened, so it counts as damaged and not as missing.
    EXPECT_EQ(math.LoadSystemData(WriteFile(dir, {})), FilterMath::FileDamaged);
    EXPECT_TRUE(math.HasSystemData());
    EXPECT_EQ(math.GridFrequencies().size(), 8193u);
}

// --- MIR ----------------------------------------------------------------------------------------

class MirTest : public testing::Test {
protected:
    // Loads the system data anew for each test, because DesignMir refuses to work without it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        math.SetSampleRate(48000);
        ASSERT_EQ(math.LoadSystemData(WriteFile(dir, SystemDataFile::Serialize(SystemDataFile::Standard()))), 0);
    }
    QTemporaryDir dir;
    FilterMath math;
};

// Response of a biquad cascade given as (b0, b1, b2, a1, a2) with textbook denominator signs,
// built here from the bilinear-transform formulas, independently of the code under test.
std::complex<double> SectionAt(double f, const std::array<double, 5>& s)
{
    // One sample of delay at this frequency. Numerator and denominator are evaluated as nested
    // polynomials in it, with the leading 1 of the denominator written out because the array
    // leaves it out.
    const auto z1 = std::polar(1.0, -2 * kPi * f / 48000);
    return (s[0] + z1 * (s[1] + z1 * s[2])) / (1.0 + z1 * (s[3] + z1 * s[4]));
}

std::array<double, 5> SecondOrder(bool lowPass, double f, double q)
{
    const double w = 2 * kPi * f / 48000, alpha = std::sin(w) / (2 * q), d = 1 + alpha;
    // The two shapes share a denominator and differ only in the numerator: 1 - cos for the
    // low-pass, 1 + cos with a negated middle term for the high-pass. At 0 Hz the low-pass
    // numerator and denominator are both 2 (1 - cos w) / d, a gain of 1.
    const double e = lowPass ? 1 - std::cos(w) : 1 + std::cos(w);
    return {e / (2 * d), (lowPass ? e : -e) / d, e / (2 * d), -2 * std::cos(w) / d, (1 - alpha) / d};
}

TEST_F(MirTest, LinearisesTheCrossoverPhase)
{
    // High-pass 12 dB/oct Butterworth at 100 Hz (code 2), low-pass 24 dB/oct Linkwitz-Riley at 2 kHz (code 7).
    const int latency = math.DesignMir(256, 2, 100, 1.0, 7, 2000, 1.0, 0, 48000);
    ASSERT_EQ(latency, 224) << math.LastError().toStdString();
    const auto& fir = math.GetCoefficients();
    ASSERT_EQ(fir.size(), 256u);
    // The 24 dB/oct slope is two identical 12 dB/oct sections in a row, which is why lp is
    // multiplied in twice below.
    const auto hp = SecondOrder(false, 100, 0.707), lp = SecondOrder(true, 2000, 0.707);
    // Steps by 5 percent, so the points are even on a logarithmic scale. The sweep starts at 500
    // Hz, well above the 100 Hz high-pass edge.
    for (double f = 500; f <= 6000; f *= 1.05) {
        const auto iir = SectionAt(f, hp) * SectionAt(f, lp) * SectionAt(f, lp);
        const auto total = iir * DspTest::Dtft(fir, f, 48000);
        // What remains is the magnitude of the sections and a delay of the latency.
        EXPECT_NEAR(20 * std::log10(std::abs(total)), 20 * std::log10(std::abs(iir)), 0.5) << f;
        EXPECT_NEAR(DspTest::PhaseDiff(std::arg(total), -2 * kPi * f * latency / 48000), 0.0, 0.1) << f;
    }
}

TEST_F(MirTest, LowLatencyHalvesTheLatency)
{
    // With the low-latency flag set, the same 256 taps give 224 / 2 = 112 samples.
    EXPECT_EQ(math.DesignMir(256, 0, 1000, 1.0, 7, 2000, 1.0, 1, 48000), 112);
    EXPECT_EQ(math.GetCoefficients().size(), 256u);
    // An all-pass pair takes its second section's Q from the factor.
    EXPECT_EQ(math.DesignMir(256, 15, 1000, 1.39, 0, 0, 1.0, 0, 48000), 224);
}

TEST_F(MirTest, DesignsNothingWithoutSectionsOrWithBadValues)
{
    // Zero means failure here, and both section codes are 0, so there is no phase to correct.
    EXPECT_EQ(math.DesignMir(256, 0, 1000, 1.0, 0, 2000, 1.0, 0, 48000), 0);
    EXPECT_EQ(math.DesignMir(256, 13, 1000, 1.0, 14, 2000, 1.0, 0, 48000), 0);   // codes without sections
    EXPECT_EQ(math.DesignMir(256, 2, 30000, 1.0, 0, 0, 1.0, 0, 48000), 0);        // above Nyquist
    EXPECT_EQ(math.DesignMir(256, 15, 1000, 0.0, 0, 0, 1.0, 0, 48000), 0);        // no factor for the pair
    EXPECT_EQ(math.DesignMir(257, 2, 100, 1.0, 0, 0, 1.0, 0, 48000), 0);
    // A rate of 0 is refused, whereas AnalyzeFir takes it to mean the object's own rate.
    EXPECT_EQ(math.DesignMir(256, 2, 100, 1.0, 0, 0, 1.0, 0, 0), 0);
    // Asks for the design that succeeds in the crossover test, but on an object without system
    // data, so the missing data is the only possible cause of the failure.
    FilterMath empty;
    EXPECT_EQ(empty.DesignMir(256, 2, 100, 1.0, 7, 2000, 1.0, 0, 48000), 0);
    EXPECT_FALSE(empty.LastError().isEmpty());
}

} // namespace
