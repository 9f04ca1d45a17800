// What a correction may do beyond fitting: the boost limit on the exact response of what the
// amplifier runs, no boost below the loudspeaker's roll-off, the automatic range past a notch; the
// inputs it is designed from (WAV files, resampling); and the same design however it is reached
// (a rerun from the edited stage, latencies tried side by side).
#include "platform/ParallelWork.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/PeqMath.h"
#include "platform/aeq/WavFile.h"

#include "support/FullDisk.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;

struct Section {
    double b0, b1, b2, a1, a2;  // a1, a2 as in y += -a1 y[-1] - a2 y[-2]
};

// RBJ high-pass at 48 kHz.
Section HighPass(double f, double q)
{
    const double w = 2 * std::numbers::pi * f / 48000, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// RBJ peaking section at 48 kHz.
Section Peak(double f, double q, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * f / 48000, alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w), a0 = 1 + alpha / a;
    return {(1 + alpha * a) / a0, -2 * c / a0, (1 - alpha * a) / a0, -2 * c / a0, (1 - alpha / a) / a0};
}

void Filter(std::vector<double>& x, const Section& s)
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
        const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

// A loudspeaker (4th-order high-pass at 'highPass', resonances and narrow dips) in a room (early
// reflections, two modes, a decaying noise tail), 1 s at 48 kHz.
std::vector<double> Room(double highPass, const std::vector<Section>& extra, unsigned seed)
{
    std::vector<double> ir(48000, 0.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 1);
    ir[200] = 1;
    for (int r = 0; r < 8; ++r)
        ir[size_t(200 + 90 + r * 110)] += (r % 2 ? -0.35 : 0.4) / (1 + r * 0.4);
    for (size_t i = 1200; i < ir.size(); ++i)
        ir[i] += 0.03 * noise(rng) * std::exp(-6.91 * double(i) / (0.4 * 48000));
    for (size_t i = 200; i < ir.size(); ++i) {
        const double t = double(i - 200) / 48000;
        ir[i] += 0.002 * std::exp(-t * 14) * std::sin(2 * std::numbers::pi * 47 * t) + 0.0015 * std::exp(-t * 18) * std::sin(2 * std::numbers::pi * 77 * t);
    }
    Filter(ir, HighPass(highPass, 0.541));
    Filter(ir, HighPass(highPass, 1.307));
    for (const Section& s : extra)
        Filter(ir, s);
    return ir;
}

Aeq::Results Design(const std::vector<double>& ir, int type, double maxBoost, bool autoRange, int mode = 0)
{
    Aeq::AeqParams p;
    p.mode = mode;
    p.correctionType = type;
    p.maxBoost = maxBoost;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    p.fir.minimumPhase = true;
    p.magnitude.autoRange = autoRange;
    p.magnitude.minFrequency = 20;
    p.magnitude.maxFrequency = 20000;
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results r;
    processor.Run(p, Aeq::AllStages, r);
    return r;
}

// The exact gain (dB) of a result's correction at 'f': the amplifier's bells as it runs them at
// 96 kHz, times the FIR taps' own response there.
std::vector<double> ExactGainDb(const Aeq::Results& r, int type, const std::vector<double>& f)
{
    std::vector<double> out(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        cplx h = 1;
        if (type != Aeq::FirOnly)
            for (size_t b = 0; b < r.iirFreq.size(); ++b) {
                double re = 0, im = 0;
                PeqMath::Response(PeqMath::DesignCodedPeaking(r.iirFreq[b], r.iirQ[b], r.iirGain[b]), f[i], 96000, re, im);
                h *= cplx(re, im);
            }
        if (type != Aeq::IirOnly) {
            cplx t = 0;
            const cplx step = std::polar(1.0, -2 * std::numbers::pi * f[i] / 48000);
            cplx z = 1;
            for (double tap : r.firTaps) {
                t += tap * z;
                z *= step;
            }
            h *= t;
        }
        out[i] = 20 * std::log10(std::abs(h));
    }
    return out;
}

// The response a result was designed on (dB) at 'f' (the design grid's point at or below each).
std::vector<double> DesignedDb(const Aeq::Results& r, const std::vector<double>& f)
{
    std::vector<double> out(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        size_t k = 0;
        while (k + 1 < r.designFreqLin.size() && r.designFreqLin[k + 1] <= f[i])
            ++k;
        out[i] = r.irCsFreq.magnitude[k];
    }
    return out;
}

// 1/384 octave from 10 Hz to 24 kHz, and the bands' centres.
std::vector<double> DenseGrid(const Aeq::Results& r)
{
    std::vector<double> f;
    for (double hz = 10; hz < 24000; hz *= std::exp2(1.0 / 384))
        f.push_back(hz);
    for (int c : r.iirFreq)
        f.push_back(c);
    return f;
}

const char* TypeName(int type)
{
    return type == Aeq::FirOnly ? "FIR" : type == Aeq::IirOnly ? "IIR" : "FIR+IIR";
}

// FNV-1a over every result the correction stage writes, each number rounded to single precision:
// a change of the computation shows, the last bits of another machine's vector maths do not.
class OutputHash {
public:
    void Add(const void* data, size_t size)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const std::vector<T>& v)
    {
        const uint64_t n = v.size();
        Add(&n, sizeof n);
        for (const T x : v)
            Add(double(x));
    }
    void Add(double v)
    {
        const float single = float(v);
        Add(&single, sizeof single);
    }
    void Add(const Aeq::FreqTrace& t)
    {
        Add(t.magnitude);
        Add(t.phase);
        Add(t.unwrapped);
        Add(t.groupDelay);
    }
    void Add(const Aeq::TimeTrace& t)
    {
        Add(t.time);
        Add(t.linear);
        Add(t.db);
    }
    void Add(const Aeq::CorrectionResult& c)
    {
        Add(c.autoMinFrequency);
        Add(c.autoMaxFrequency);
        for (const auto& b : c.bands) {
            Add(b.frequency);
            Add(b.amount);
            Add(b.bandwidth);
        }
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

uint64_t CorrectionHash(const Aeq::Results& r)
{
    OutputHash h;
    h.Add(r.magnitudeCorrection);
    h.Add(r.phaseCorrection);
    h.Add(r.aeqScaleMagn);
    h.Add(r.aeqScalePhase);
    h.Add(r.iirFreq);
    h.Add(r.iirGain);
    h.Add(r.iirQ);
    h.Add(r.firTaps);
    h.Add(double(r.firValue));
    h.Add(r.firLatencyMs);
    h.Add(r.aeqFreq);
    h.Add(r.aeq);
    h.Add(r.irCEq);
    h.Add(r.irCEqFreq);
    h.Add(r.irCsEqFreq);
    return h.Value();
}

} // namespace

// The boost limit holds on every frequency of what the amplifier runs, not only where the fit
// judged: a table of rooms (one with narrow deep dips that tempt narrow boosts), every correction
// type, limits 0, 6 and 15 dB.
TEST(AeqCorrectionTest, ExactResponseNeverPassesTheMaximumBoost)
{
    const std::vector<std::vector<double>> rooms = {
        Room(45, {Peak(2500, 2, -5), Peak(700, 4, 4)}, 1),
        Room(35, {Peak(120, 20, -15), Peak(950, 25, -14), Peak(4300, 18, -12), Peak(9000, 1, -6)}, 2),
    };
    for (size_t room = 0; room < rooms.size(); ++room)
        for (int type : {Aeq::IirOnly, Aeq::FirOnly, Aeq::FirAndIir})
            for (double maxBoost : {0.0, 6.0, 15.0}) {
                const auto r = Design(rooms[room], type, maxBoost, false);
                const auto f = DenseGrid(r);
                const auto gain = ExactGainDb(r, type, f);
                size_t worst = 0;
                for (size_t i = 1; i < f.size(); ++i)
                    if (gain[i] > gain[worst])
                        worst = i;
                EXPECT_LE(gain[worst], maxBoost + 0.005)
                    << "room " << room << ", " << TypeName(type) << ", limit " << maxBoost << " dB: " << gain[worst]
                    << " dB at " << f[worst] << " Hz";
            }
}

// The taps stay within what the correction asks over the whole band the amplifier plays, up to
// 24 kHz: for a flat response every shape and tap count, an even linear-phase one among them
// (which must vanish at 24 kHz), stays flat within a tenth of a dB and never rises above it.
TEST(AeqCorrectionTest, TapsForAFlatResponseStayFlatUpTo24kHz)
{
    std::vector<double> flat(9600, 0.0);
    flat[100] = 1;
    const auto stored = AeqSignal::ImpulseToSpectrum(flat);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    for (int mode : {0, 1})
        for (int shape : {0, 1, 2})  // mixed, minimum, linear
            for (int taps : {512, 511, 128, 64}) {
                Aeq::AeqParams p;
                p.mode = mode;
                p.fir.minimumPhase = shape == 1;
                p.fir.linearPhase = shape == 2;
                p.fir.taps = taps;
                Aeq::Results r;
                processor.Run(p, Aeq::AllStages, r);
                const auto h = AeqSignal::SpectrumOf(r.firTaps, 0, 65536);
                double highest = -1e9, lowest = 1e9, at = 0;
                for (size_t k = 1; k < h.size(); ++k) {
                    const double db = 20 * std::log10(std::abs(h[k])), f = double(k) * 48000 / 65536;
                    if (db > highest) {
                        highest = db;
                        at = f;
                    }
                    if (f >= 20 && f <= 18000)
                        lowest = std::min(lowest, db);
                }
                const std::string what = "mode " + std::to_string(mode) + ", shape " + std::to_string(shape) + ", "
                                       + std::to_string(taps) + " taps";
                EXPECT_LE(highest, 0.1) << what << ": " << highest << " dB at " << at << " Hz";
                EXPECT_GE(lowest, -0.1) << what;
            }
}

// A room's taps correct the broad course of what is asked in full and only half of the narrow
// detail about it (a step away the detail is another): a narrow 8 dB peak at 1 kHz is cut by
// about half its height in the response designed for, while a broad lift below 300 Hz is cut
// nearly in full.
TEST(AeqCorrectionTest, ARoomsTapsCorrectHalfOfItsNarrowDetail)
{
    const auto ir = Room(40, {Peak(1000, 8, 8), Peak(150, 0.5, 6)}, 4);
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::AeqParams p;
    p.maxBoost = 6;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.fir.minimumPhase = true;
    p.magnitude.autoRange = false;
    p.magnitude.minFrequency = 20;
    p.magnitude.maxFrequency = 20000;
    Aeq::Results r;
    processor.Run(p, Aeq::AllStages, r);
    const std::vector<double> at = {700, 1000, 1400, 100, 2500};
    const auto response = DesignedDb(r, at);
    const auto gain = ExactGainDb(r, Aeq::FirOnly, at);
    const double peak = response[1] - (response[0] + response[2]) / 2, cut = (gain[0] + gain[2]) / 2 - gain[1];
    const double lift = response[3] - response[4], shelf = gain[4] - gain[3];
    EXPECT_GT(peak, 5.0);
    EXPECT_GT(cut, 0.4 * peak);
    EXPECT_LT(cut, 0.7 * peak);
    EXPECT_GT(shelf, 0.7 * lift);
}

// In a room the microphone sees each mode at its own height, and a step away the same mode stands
// a few dB higher or lower: the bands take back most of a modal peak but not all of it, and of a
// strong one all but those few dB; all of a peak well above the modes. A loudspeaker's own
// response is the same wherever it is heard: its bands take back all of every peak. (Peaks of 10
// and 18 dB at 100 Hz, 7 and 12 dB as designed at a sixth of an octave, and of 10 dB at 2 kHz;
// 10 bands, boost up to 6 dB.)
TEST(AeqCorrectionTest, ARoomsBandsTakeBackMostOfAModeButNotAll)
{
    for (const double modeDb : {10.0, 18.0}) {
        std::vector<double> ir(48000, 0.0);
        ir[200] = 1;
        for (const Section& s : {HighPass(30, 0.7), Peak(100, 2, modeDb), Peak(2000, 2, 10)})
            Filter(ir, s);
        for (int mode : {0, 1}) {
            const auto r = Design(ir, Aeq::IirOnly, 6, false, mode);
            for (const double hz : {100.0, 2000.0}) {
                // the peak over its surroundings, in the response designed on and in the correction
                const std::vector<double> at = {hz / 1.5, hz, hz * 1.5};
                const auto response = DesignedDb(r, at);
                const auto gain = ExactGainDb(r, Aeq::IirOnly, at);
                const double peak = response[1] - (response[0] + response[2]) / 2;
                const double left = peak - ((gain[0] + gain[2]) / 2 - gain[1]);
                const std::string what = std::string(mode ? "a loudspeaker's " : "a room's ") + std::to_string(modeDb)
                                       + " dB peak at " + std::to_string(hz) + " Hz: " + std::to_string(left)
                                       + " dB left of " + std::to_string(peak);
                ASSERT_GT(peak, 5.0) << what;
                if (mode == 0 && hz < 300) {
                    EXPECT_GT(left, 0.5) << what;
                    EXPECT_LT(left, std::min(0.4 * peak, 2.5)) << what;
                } else {
                    EXPECT_LT(left, 0.35) << what;
                }
            }
        }
    }
}

// Below the loudspeaker's low roll-off a boost only drives the woofer: a speaker falling off
// below 80 Hz (-6 dB near 70 Hz), corrected over 20 Hz .. 20 kHz with room to boost, gets no
// boost below 55 Hz from either correction, while it does get its broad boosts above.
TEST(AeqCorrectionTest, NoBoostBelowTheLoudspeakersRollOff)
{
    const auto ir = Room(80, {Peak(1500, 1, -6)}, 3);
    for (int type : {Aeq::IirOnly, Aeq::FirOnly}) {
        const auto r = Design(ir, type, 12, false);
        std::vector<double> low, mid = {1500};
        for (double hz = 10; hz <= 55; hz *= std::exp2(1.0 / 96))
            low.push_back(hz);
        for (double v : ExactGainDb(r, type, low))
            ASSERT_LE(v, 0.01) << TypeName(type);
        EXPECT_GT(ExactGainDb(r, type, mid)[0] - ExactGainDb(r, type, {5000})[0], 2.0) << TypeName(type);
    }
    double low = 0, high = 0;
    const auto grid = AeqSignal::DesignGrid();
    Aeq::Processor processor;
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::AeqParams p;
    p.smoothMagnitude.widths = {1.0 / 6};
    Aeq::Results r;
    processor.Run(p, Aeq::AllStages, r, Aeq::StageSmooth);
    Aeq::RollOffs(grid, r.irCsFreq.magnitude, 6, low, high);
    EXPECT_GT(low, 55);
    EXPECT_LT(low, 90);
}

// A bell's skirt reaches every frequency: a broad boost more than an octave above the roll-off
// keeps its gain although its skirt reaches under the roll-off by a few hundredths of a dB, and the
// skirt stays within a tenth of a dB there (a loudspeaker falling off below 40 Hz, a broad 9 dB dip
// at 110 Hz, boost up to 6 dB).
TEST(AeqCorrectionTest, ABroadBoostAboveTheRollOffIsNotUndoneByItsSkirt)
{
    const auto r = Design(Room(40, {Peak(110, 1, -9)}, 3), Aeq::IirOnly, 6, false);
    std::vector<double> low;
    for (double hz = 10; hz <= 30; hz *= std::exp2(1.0 / 96))
        low.push_back(hz);
    for (double v : ExactGainDb(r, Aeq::IirOnly, low))
        ASSERT_LE(v, 0.1);
    EXPECT_GT(ExactGainDb(r, Aeq::IirOnly, {110})[0], 5.0);
}

// One notch does not end the automatic range: a response from a 40 Hz to a 16 kHz roll-off with a
// 30 dB notch a tenth of an octave wide at 3 kHz is corrected from its low roll-off to its high
// one, across the notch.
TEST(AeqCorrectionTest, AutomaticRangeRunsFromRollOffToRollOffAcrossANotch)
{
    const auto grid = AeqSignal::DesignGrid();
    std::vector<double> db(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        const double f = grid[i];
        const double hp = 1 / std::sqrt(1 + std::pow(40 / f, 8)), lp = 1 / std::sqrt(1 + std::pow(f / 16000, 8));
        const double octaves = std::log2(f / 3000);
        db[i] = 20 * std::log10(hp * lp) - 30 * std::exp(-octaves * octaves / (2 * 0.03 * 0.03));
    }
    double low = 0, high = 0;
    Aeq::AutoRange(grid, db, 0, low, high);
    EXPECT_GE(low, 20);
    EXPECT_LE(low, 40);
    EXPECT_GE(high, 15000);
    EXPECT_LE(high, 20000);
}

// The automatic range keeps to the audio band given: a response flat over the whole grid plays at
// both of the band's ends, so the range is the band itself (the core's own, 20 Hz .. 20 kHz, when
// none is given); a roll-off ends it where it falls by 10 dB (21.9 kHz here) inside the band, at the
// band's end beyond it.
TEST(AeqCorrectionTest, AutomaticRangeKeepsToTheBandGiven)
{
    const auto grid = AeqSignal::DesignGrid();
    const std::vector<double> flat(grid.size(), 0.0);
    std::vector<double> rolled(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        rolled[i] = 20 * std::log10(1 / std::sqrt(1 + std::pow(grid[i] / 16000, 8)));
    const struct {
        const char* name;
        const std::vector<double>& db;
        Aeq::BandParams band;
        double low, high;
    } cases[] = {
        {"flat, the core's band", flat, {}, 20, 20000},
        {"flat, to 23 kHz", flat, {10, 23000}, 10, 23000},
        {"flat, a narrow band", flat, {100, 8000}, 100, 8000},
        {"a 16 kHz roll-off, the core's band", rolled, {}, 20, 20000},
        {"a 16 kHz roll-off, to 23 kHz", rolled, {20, 23000}, 20, 21900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double low = 0, high = 0;
        Aeq::AutoRange(grid, c.db, 1, low, high, c.band);
        EXPECT_EQ(low, c.low);
        EXPECT_NEAR(high, c.high, c.high * 0.02);   // the grid's step
    }
}

// Valid files other tools write: a streamed WAV (data size 0xFFFFFFFF, read to the end of the
// file) and 8-bit PCM (unsigned samples about 128).
TEST(WavFileTest, ReadsStreamedFilesAndEightBitPcm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, int bits, uint32_t dataSize, const std::string& data) {
        auto le = [](uint32_t v, int bytes) {
            std::string s;
            for (int i = 0; i < bytes; ++i)
                s.push_back(char((v >> (8 * i)) & 0xFF));
            return s;
        };
        const int bytesPer = bits / 8;
        std::string s = "RIFF" + le(dataSize == 0xFFFFFFFFu ? 0xFFFFFFFFu : 36 + dataSize, 4) + "WAVEfmt " + le(16, 4)
                        + le(1, 2) + le(1, 2) + le(44100, 4) + le(44100 * bytesPer, 4) + le(bytesPer, 2)
                        + le(bits, 2) + "data" + le(dataSize, 4) + data;
        const std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary).write(s.data(), std::streamsize(s.size()));
        return path;
    };
    WavFile::Audio audio;
    std::string why;
    const std::string pcm16 = {char(0x00), char(0x40), char(0x00), char(0xC0), char(0xFF), char(0x7F)};
    ASSERT_TRUE(WavFile::Read(write("streamed.wav", 16, 0xFFFFFFFFu, pcm16), audio, &why)) << why;
    EXPECT_EQ(audio.rate, 44100);
    ASSERT_EQ(audio.samples.size(), 3u);
    EXPECT_DOUBLE_EQ(audio.samples[0], 0.5);
    EXPECT_DOUBLE_EQ(audio.samples[1], -0.5);

    const std::string pcm8 = {char(128), char(255), char(0), char(192)};
    ASSERT_TRUE(WavFile::Read(write("eight.wav", 8, 4, pcm8), audio, &why)) << why;
    ASSERT_EQ(audio.samples.size(), 4u);
    EXPECT_DOUBLE_EQ(audio.samples[0], 0.0);
    EXPECT_DOUBLE_EQ(audio.samples[1], 127.0 / 128);
    EXPECT_DOUBLE_EQ(audio.samples[2], -1.0);
    EXPECT_DOUBLE_EQ(audio.samples[3], 0.5);

    // a data size past the end of a file that is not streamed is still a cut file
    EXPECT_FALSE(WavFile::Read(write("cut.wav", 16, 100, pcm16), audio, &why));

    // a sample that is not a number is damage, not silence: the file is refused, raw or WAV
    const std::string damaged = dir.filePath("nan.wav").toStdString();
    ASSERT_TRUE(WavFile::WriteFloat(damaged, {48000, {0.5, std::nan(""), 0.25}}));
    why.clear();
    EXPECT_FALSE(WavFile::Read(damaged, audio, &why));
    EXPECT_NE(why.find("not a finite number"), std::string::npos) << why;
    const float raw[] = {0.5f, 0.0f, -std::numeric_limits<float>::infinity()};
    const std::string rawPath = dir.filePath("inf.f32").toStdString();
    std::ofstream(rawPath, std::ios::binary).write(reinterpret_cast<const char*>(raw), sizeof raw);
    std::vector<double> samples;
    EXPECT_FALSE(WavFile::ReadRawFloat(rawPath, samples, &why));
}

// A save on a full disk fails and leaves the file it was to replace as it was, whether the
// samples fit in the stream's buffer (the failure shows only at the flush) or not.
TEST(WavFileTest, AFullDiskFailsTheSaveAndKeepsThePreviousFile)
{
    for (const size_t samples : {size_t(4), size_t(100000)}) {
        FullDisk disk;
        const WavFile::Audio previous{44100, {0.25, -0.5}};
        const std::string path = disk.filePath("SW.wav").toStdString();
        ASSERT_TRUE(WavFile::WriteFloat(path, previous));
        const QByteArray before = disk.Contents("SW.wav");
        disk.Fill();
        std::string why;
        EXPECT_FALSE(WavFile::WriteFloat(path, {48000, std::vector<double>(samples, 0.125)}, &why)) << samples;
        EXPECT_FALSE(why.empty()) << samples;
        EXPECT_EQ(disk.Contents("SW.wav"), before) << samples;
        EXPECT_EQ(QDir(disk.filePath(".")).entryList(QDir::Files | QDir::Hidden).size(), disk.Mounted() ? 2 : 1)
            << "a temporary file was left beside the target";
    }
}

// A long recording is resampled whole: 50 s of a 1 kHz tone at 44.1 kHz become 50 s at 48 kHz
// with the tone where it was.
TEST(AeqSignalTest, ResamplesInputsOfAnyLength)
{
    const size_t n = 44100 * 50;
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = std::sin(2 * std::numbers::pi * 1000 * double(i) / 44100);
    const auto y = AeqSignal::Resample(x, 44100, 48000);
    ASSERT_EQ(y.size(), size_t(48000) * 50);
    double worst = 0;
    for (size_t i = 48000 * 20; i < size_t(48000) * 20 + 4800; ++i)
        worst = std::max(worst, std::fabs(y[i] - std::sin(2 * std::numbers::pi * 1000 * double(i) / 48000)));
    EXPECT_LT(worst, 1e-3);
}

// A long response is seen whole: 44 s whose peak lies 21 s in (past half the largest circle) is
// stored about its peak, not as the silence before it.
TEST(AeqSignalTest, ALongResponseIsStoredAboutThePeakOfTheWhole)
{
    std::vector<double> x(size_t(48000) * 44, 0.0);
    x[1000000] = 1;
    x[1000048] = 0.5;
    const auto s = AeqSignal::ImpulseToSpectrum(x);
    const auto [low, high] = std::minmax_element(s.magnitudeDb.begin(), s.magnitudeDb.end());
    EXPECT_NEAR(*high, 20 * std::log10(1.5), 0.01);
    EXPECT_NEAR(*low, 20 * std::log10(0.5), 0.01);
    EXPECT_TRUE(AeqSignal::SpectrumProblem(s.frequency, s.magnitudeDb, s.phaseDeg).empty());
}

// The correction stage's every output, to single precision, on settings that take each of its paths
// (types, room and loudspeaker, FIR phase shapes with and without phase correction, fixed and
// automatic ranges and bands, boost limits, band counts): a rearrangement of the stage must not
// change one of them.
TEST(AeqCorrectionTest, CorrectionOutputsArePinned)
{
    const std::vector<double> ir = Room(60, {Peak(180, 8, -12), Peak(2500, 2, 5)}, 7);
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    struct Case {
        int type, mode;
        double maxBoost;
        int firShape;   // 0 mixed, 1 minimum, 2 linear
        bool phase, autoRange, autoBands;
        int taps, bands;
        uint64_t hash;
    };
    const Case cases[] = {
        {Aeq::FirOnly, 0, 6, 0, true, true, true, 512, 10, 12728802686835562276ull},
        {Aeq::FirOnly, 0, 6, 1, true, true, true, 512, 10, 18195679028536790782ull},
        {Aeq::FirOnly, 0, 6, 2, true, true, true, 256, 10, 16014079003042558576ull},
        {Aeq::FirOnly, 1, 0, 0, true, true, false, 512, 10, 1343152116454061907ull},
        {Aeq::FirOnly, 1, 15, 0, false, false, true, 128, 10, 2320843303390613917ull},
        {Aeq::FirOnly, 0, 20, 0, true, false, false, 64, 10, 4222862450039955148ull},
        {Aeq::IirOnly, 0, 6, 0, true, true, true, 512, 10, 7625262276350767456ull},
        {Aeq::IirOnly, 1, 6, 0, true, true, true, 512, 4, 7236125366149903913ull},
        {Aeq::IirOnly, 0, 0, 0, false, false, false, 512, 20, 1702354092895938866ull},
        {Aeq::IirOnly, 1, 15, 1, true, true, false, 512, 1, 7532301666960915982ull},
        {Aeq::FirAndIir, 0, 6, 0, true, true, true, 512, 10, 15420432261111056082ull},
        {Aeq::FirAndIir, 1, 6, 0, true, true, true, 512, 10, 12732082553958084831ull},
        {Aeq::FirAndIir, 0, 6, 1, false, true, true, 512, 6, 5691001850152103455ull},
        {Aeq::FirAndIir, 1, 0, 2, true, false, true, 256, 12, 4344694828737308238ull},
        {Aeq::FirAndIir, 0, 15, 0, true, false, false, 512, 10, 12019558671454889571ull},
        {Aeq::FirAndIir, 1, 20, 0, false, true, false, 32, 8, 2061515306883171359ull},
    };
    for (const Case& c : cases) {
        Aeq::AeqParams p;
        p.correctionType = c.type;
        p.mode = c.mode;
        p.maxBoost = c.maxBoost;
        p.smoothMagnitude.widths = {1.0 / 6};
        p.smoothPhase.widths = {1.0 / 6};
        p.fir.minimumPhase = c.firShape == 1;
        p.fir.linearPhase = c.firShape == 2;
        p.fir.taps = c.taps;
        p.phase.enabled = c.phase;
        p.magnitude.autoRange = p.phase.autoRange = c.autoRange;
        p.magnitude.autoBands = p.phase.autoBands = c.autoBands;
        p.magnitude.minFrequency = 40;
        p.magnitude.maxFrequency = 12000;
        p.magnitude.bands = {{180, 0.5, 0.5}, {2500, 1.0, 1.0}};
        p.phase.minFrequency = 50;
        p.phase.maxFrequency = 600;
        p.iir.filterCount = c.bands;
        p.postPoints = {{true, 0, 100, 2, 1}, {true, 0, 8000, -3, 1}};
        Aeq::Results r;
        processor.Run(p, Aeq::AllStages, r);
        EXPECT_EQ(CorrectionHash(r), c.hash) << TypeName(c.type) << " mode " << c.mode << " boost " << c.maxBoost
                                            << " shape " << c.firShape << " taps " << c.taps;
    }
}

// A processor keeps what the stages before an edit computed (the smoothed response's excess
// phase among it): rerun from the edited stage, it gives exactly what a fresh processor gives
// for the edited settings, for edits of each stage in turn. A mixed-phase FIR with the phase
// correction on, beside the IIR bands, reads every kept part.
TEST(AeqCorrectionTest, ARunFromTheEditedStageGivesWhatAFreshRunGives)
{
    const auto stored = AeqSignal::ImpulseToSpectrum(Room(60, {Peak(180, 8, -12), Peak(2500, 2, 5)}, 7));
    Aeq::AeqParams p;
    p.correctionType = Aeq::FirAndIir;
    p.maxBoost = 6;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    p.iir.filterCount = 6;
    p.fir.taps = 256;
    Aeq::Processor kept;
    kept.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results r;
    kept.Run(p, Aeq::AllStages, r);
    struct Edit {
        const char* what;
        unsigned stage;
        void (*change)(Aeq::AeqParams&);
    };
    const Edit edits[] = {
        {"correction band", Aeq::StageTarget, [](Aeq::AeqParams& q) { q.magnitude.bands = {{1250, 0.5, 0.333}}; }},
        {"smoothing", Aeq::StageSmooth, [](Aeq::AeqParams& q) { q.smoothMagnitude.widths = q.smoothPhase.widths = {1.0 / 3}; }},
        {"window", Aeq::StageWindow, [](Aeq::AeqParams& q) { q.window.taperPercent = 50; }},
        {"FIR taps", Aeq::StageCorrection, [](Aeq::AeqParams& q) { q.fir.taps = 384; }},
    };
    for (const Edit& e : edits) {
        e.change(p);
        kept.Run(p, e.stage, r);
        Aeq::Processor fresh;
        fresh.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::Results f;
        fresh.Run(p, Aeq::AllStages, f);
        EXPECT_EQ(r.firTaps, f.firTaps) << e.what;
        EXPECT_EQ(r.firValue, f.firValue) << e.what;
        EXPECT_EQ(r.iirFreq, f.iirFreq) << e.what;
        EXPECT_EQ(r.iirGain, f.iirGain) << e.what;
        EXPECT_EQ(r.iirQ, f.iirQ) << e.what;
        EXPECT_EQ(r.aeqScalePhase, f.aeqScalePhase) << e.what;
        EXPECT_EQ(CorrectionHash(r), CorrectionHash(f)) << e.what;
    }
}

// A processor told to leave the plots' families unmade (AeqCli) designs exactly what one making
// them designs: the same peak and windows, bands, taps, ranges and proposals, for a room and a
// loudspeaker, stored responses whose peak lies after time 0 or before it (at the circle's end),
// and a mixed-phase FIR with the phase correction that reads the smoothed response's phase.
TEST(AeqCorrectionTest, ADesignWithoutThePlotFamiliesIsTheSameDesign)
{
    struct Case {
        std::vector<double> ir;
        double delay;   // s, given the stored response as a phase
        int type, mode;
        bool mixed;
    };
    const auto room = Room(60, {Peak(180, 8, -12), Peak(2500, 2, 5)}, 7);
    const Case cases[] = {{room, 0, Aeq::IirOnly, 0, false},
                          {room, 0.0625, Aeq::FirAndIir, 0, true},
                          {Room(90, {Peak(900, 4, 6)}, 3), -0.02, Aeq::FirOnly, 1, false}};
    for (const Case& c : cases) {
        auto stored = AeqSignal::ImpulseToSpectrum(c.ir);
        for (size_t k = 0; k < stored.phaseDeg.size(); ++k)
            stored.phaseDeg[k] = std::remainder(stored.phaseDeg[k] - 360 * stored.frequency[k] * c.delay, 360.0);
        Aeq::AeqParams p;
        p.correctionType = c.type;
        p.mode = c.mode;
        p.maxBoost = 6;
        p.iir.filterCount = 8;
        p.smoothMagnitude.widths = p.smoothPhase.widths = {1.0 / 6};
        p.fir.minimumPhase = !c.mixed;
        p.phase.enabled = c.mixed;
        Aeq::Results with, without;
        Aeq::Processor plots, design;
        design.SetPlotFamilies(false);
        for (auto [processor, r] : {std::pair{&plots, &with}, std::pair{&design, &without}}) {
            processor->SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
            processor->Run(p, Aeq::AllStages, *r);
        }
        const std::string what = TypeName(c.type) + std::string(" delay ") + std::to_string(c.delay);
        EXPECT_EQ(with.irPeakIndex, int(std::lround(c.delay * 48000))) << what;
        EXPECT_FALSE(without.irValid || without.irCValid) << what;
        EXPECT_TRUE(without.ir.linear.empty() && without.irFreq.magnitude.empty() && without.irC.linear.empty()
                    && without.irCFreq.magnitude.empty() && without.aeqFreq.magnitude.empty())
            << what;
        EXPECT_EQ(with.irCsFreq.magnitude, without.irCsFreq.magnitude) << what;
        EXPECT_EQ(with.irPeakIndex, without.irPeakIndex) << what;
        EXPECT_EQ(with.window.start, without.window.start) << what;
        EXPECT_EQ(with.window.end, without.window.end) << what;
        EXPECT_EQ(with.iirFreq, without.iirFreq) << what;
        EXPECT_EQ(with.iirGain, without.iirGain) << what;
        EXPECT_EQ(with.iirQ, without.iirQ) << what;
        EXPECT_EQ(with.firTaps, without.firTaps) << what;
        EXPECT_EQ(with.firValue, without.firValue) << what;
        EXPECT_EQ(with.targetMagn, without.targetMagn) << what;
        EXPECT_EQ(with.aeqScalePhase, without.aeqScalePhase) << what;
        EXPECT_EQ(with.magnitudeCorrection.autoMinFrequency, without.magnitudeCorrection.autoMinFrequency) << what;
        EXPECT_EQ(with.magnitudeCorrection.autoMaxFrequency, without.magnitudeCorrection.autoMaxFrequency) << what;
    }
}

namespace {

// The design of 'stored' with the work pool's threads sharing it, and the same design inside a
// piece of work, where every nested call runs its pieces one after the other.
std::pair<Aeq::Results, Aeq::Results> SharedAndInTurn(const AeqSignal::Spectrum& stored, const Aeq::AeqParams& p)
{
    auto design = [&] {
        Aeq::Processor processor;
        processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        Aeq::Results r;
        processor.Run(p, Aeq::AllStages, r);
        return r;
    };
    std::pair<Aeq::Results, Aeq::Results> out;
    out.first = design();
    ParallelWork::For(2, [&](int i) {
        if (i == 0)
            out.second = design();
    });
    return out;
}

} // namespace

// The FIR's latencies are tried side by side on the work pool's threads: the design is the one
// they give one after the other (inside a piece of work, a nested call runs them in turn).
TEST(AeqCorrectionTest, LatenciesTriedSideBySideGiveTheDesignTriedInTurn)
{
    ParallelWork::Start();
    const auto stored = AeqSignal::ImpulseToSpectrum(Room(60, {Peak(180, 8, -12), Peak(2500, 2, 5)}, 7));
    Aeq::AeqParams p;
    p.correctionType = Aeq::FirOnly;
    p.maxBoost = 6;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    const auto [sideBySide, inTurn] = SharedAndInTurn(stored, p);
    EXPECT_EQ(sideBySide.firTaps, inTurn.firTaps);
    EXPECT_EQ(sideBySide.firValue, inTurn.firValue);
    EXPECT_EQ(CorrectionHash(sideBySide), CorrectionHash(inTurn));
}

// A long response's per-point work (its impulse from the stored spectrum, its time and frequency
// families) is cut into runs the pool's threads share: every family and the design are the bits
// the runs give one after the other.
TEST(AeqCorrectionTest, ALongResponsesFamiliesSharedAmongThreadsAreTheFamiliesTakenInTurn)
{
    ParallelWork::Start();
    auto ir = Room(50, {Peak(120, 6, 9), Peak(3000, 3, -6)}, 11);
    ir.resize(5 * 48000 + 123, 0.0);   // a 5-second take: a 2^18-point circle
    const auto stored = AeqSignal::ImpulseToSpectrum(ir);
    ASSERT_EQ(stored.frequency.size(), size_t(131073));
    Aeq::AeqParams p;
    p.correctionType = Aeq::FirAndIir;
    const auto [shared, inTurn] = SharedAndInTurn(stored, p);
    ASSERT_TRUE(shared.irValid && inTurn.irValid);
    for (const auto& [a, b] : {std::pair{&shared.ir, &inTurn.ir}, {&shared.irC, &inTurn.irC}, {&shared.aeq, &inTurn.aeq}}) {
        EXPECT_EQ(a->time, b->time);
        EXPECT_EQ(a->linear, b->linear);
        EXPECT_EQ(a->db, b->db);
    }
    EXPECT_EQ(shared.irPeakIndex, inTurn.irPeakIndex);
    EXPECT_EQ(shared.irFreqLin, inTurn.irFreqLin);
    EXPECT_EQ(shared.irFreqLog, inTurn.irFreqLog);
    for (const auto& [a, b] : {std::pair{&shared.irFreq, &inTurn.irFreq}, {&shared.irCFreq, &inTurn.irCFreq},
                               {&shared.irCsFreq, &inTurn.irCsFreq}, {&shared.aeqFreq, &inTurn.aeqFreq}}) {
        EXPECT_EQ(a->magnitude, b->magnitude);
        EXPECT_EQ(a->phase, b->phase);
        EXPECT_EQ(a->unwrapped, b->unwrapped);
        EXPECT_EQ(a->groupDelay, b->groupDelay);
    }
    EXPECT_EQ(shared.firTaps, inTurn.firTaps);
    EXPECT_EQ(CorrectionHash(shared), CorrectionHash(inTurn));
}

namespace {

// A stored response from a magnitude shape over log2(f / 1 kHz) (and a short delay's phase).
AeqSignal::Spectrum ShapedResponse(double (*db)(double octaves))
{
    AeqSignal::Spectrum s;
    const int n = 4097;
    for (int i = 0; i < n; ++i) {
        const double f = 24000.0 * i / (n - 1);
        s.frequency.push_back(f);
        s.magnitudeDb.push_back(db(std::log2(std::max(f, 1.0) / 1000)));
        s.phaseDeg.push_back(std::remainder(-360 * f * 0.0004, 360.0));
    }
    return s;
}

// The responses a correction is judged on: shaped ones (a bass hump, a presence dip and a falling
// top; a loudspeaker stepping up a baffle shelf above its roll-off), and loudspeakers in rooms.
struct TestRoom {
    const char* name;
    AeqSignal::Spectrum stored;
};

std::vector<TestRoom> TestRooms()
{
    const auto gallery = [](double o) {
        return 7 * std::exp(-std::pow(o + 3.6, 2) / 0.4) - 5 * std::exp(-std::pow(o - 1.6, 2) / 0.2)
             - (o > 3.5 ? 6 * (o - 3.5) : 0) - (o < -5 ? 12 * (-5 - o) : 0);
    };
    const auto shelf = [](double o) {
        return 5 / (1 + std::exp(-(o + 0.7) * 3)) - 4 * std::exp(-std::pow(o - 1.3, 2) / 0.05)
             - 10 * std::log10(1 + std::pow(2.0, -4 * (o + 4.4)));
    };
    return {{"hump, dip and falling top", ShapedResponse(gallery)},
            {"baffle shelf over a roll-off", ShapedResponse(shelf)},
            {"room", AeqSignal::ImpulseToSpectrum(Room(45, {Peak(2500, 2, -5), Peak(700, 4, 4)}, 1))},
            {"room with a deep dip", AeqSignal::ImpulseToSpectrum(Room(60, {Peak(180, 8, -12), Peak(3100, 3, 6)}, 5))}};
}

// The page's defaults (smoothing off, phase correction on, mixed-phase FIR, boost up to 20 dB) with
// the correction type and band count given.
Aeq::Results DesignWithDefaults(const AeqSignal::Spectrum& stored, int type, int bands = 8,
                                void (*change)(Aeq::AeqParams&) = nullptr)
{
    Aeq::AeqParams p;
    p.correctionType = type;
    p.iir.filterCount = bands;
    if (change)
        change(p);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results r;
    processor.Run(p, Aeq::AllStages, r);
    return r;
}

// v over the design grid, power-averaged over a sixth of an octave (dB).
std::vector<double> SixthOctave(const std::vector<double>& grid, const std::vector<double>& db)
{
    std::vector<double> out(grid.size());
    for (size_t i = 0; i < grid.size(); ++i) {
        double sum = 0;
        int count = 0;
        for (size_t j = 0; j < grid.size(); ++j)
            if (std::fabs(std::log2(grid[j] / grid[i])) <= 1.0 / 12) {
                sum += std::pow(10.0, db[j] / 10);
                ++count;
            }
        out[i] = 10 * std::log10(sum / count);
    }
    return out;
}

// Where a correction can work: from a third of an octave above the loudspeaker's low roll-off (no
// boost below it) to 16 kHz.
void PlayedBand(const std::vector<double>& grid, const std::vector<double>& response, double& lo, double& hi)
{
    Aeq::RollOffs(grid, response, 6, lo, hi);
    lo = std::max(lo * std::exp2(1.0 / 3), 40.0);
    hi = std::min(hi, 16000.0);
}

// The median and the RMS (about zero) of a - b over lo .. hi on the design grid.
void Deviation(const std::vector<double>& grid, const std::vector<double>& a, const std::vector<double>& b, double lo,
               double hi, double& median, double& rms)
{
    std::vector<double> d;
    double s2 = 0;
    for (size_t i = 0; i < grid.size(); ++i)
        if (grid[i] >= lo && grid[i] <= hi) {
            d.push_back(a[i] - b[i]);
            s2 += d.back() * d.back();
        }
    std::nth_element(d.begin(), d.begin() + long(d.size() / 2), d.end());
    median = d[d.size() / 2];
    rms = std::sqrt(s2 / double(d.size()));
}

} // namespace

// What the page shows corrected sits on the target it shows, in IIR and FIR+IIR modes, for a room
// and for a loudspeaker: no level left between them (bands alone cannot lift everything, so the
// target is shown where they leave the response); no two neighbouring bands answer a feature
// with opposite swings larger than the feature; and every band returned does something.
TEST(AeqCorrectionTest, EqualizedResponseSitsOnTheTargetWithoutFightingBands)
{
    for (const TestRoom& room : TestRooms())
        for (int mode : {0, 1})
        for (int type : {Aeq::IirOnly, Aeq::FirAndIir}) {
            SCOPED_TRACE(std::string(room.name) + ", " + TypeName(type) + (mode ? ", loudspeaker" : ", room"));
            void (*loudspeaker)(Aeq::AeqParams&) = [](Aeq::AeqParams& p) { p.mode = 1; };
            const auto r = DesignWithDefaults(room.stored, type, 8, mode ? loudspeaker : nullptr);
            const auto& grid = r.designFreqLin;
            const auto response = SixthOctave(grid, r.irCsFreq.magnitude);
            double lo = 0, hi = 0;
            PlayedBand(grid, response, lo, hi);
            const auto equalized = SixthOctave(grid, r.irCsEqFreq.magnitude);
            double median = 0, rms = 0;
            Deviation(grid, equalized, r.targetMagn, lo, hi, median, rms);
            EXPECT_LT(std::fabs(median), 0.5) << "equalized minus target, median over " << lo << " .. " << hi << " Hz";
            EXPECT_LT(rms, 2.5);

            // neighbouring bands of opposite signs: the smaller swing no larger than the swing of
            // the response between them (and a third of an octave beyond)
            ASSERT_FALSE(r.iirFreq.empty());
            for (size_t b = 0; b < r.iirGain.size(); ++b)
                EXPECT_NE(r.iirGain[b], 30) << "band " << b << " at " << r.iirFreq[b] << " Hz does nothing";
            for (size_t b = 0; b + 1 < r.iirFreq.size(); ++b) {
                const double g1 = PeqMath::GainOfCode(r.iirGain[b]), g2 = PeqMath::GainOfCode(r.iirGain[b + 1]);
                if (g1 * g2 >= 0)
                    continue;
                double highest = -1e9, lowest = 1e9;
                for (size_t i = 0; i < grid.size(); ++i)
                    if (grid[i] >= r.iirFreq[b] * std::exp2(-1.0 / 3) && grid[i] <= r.iirFreq[b + 1] * std::exp2(1.0 / 3)) {
                        highest = std::max(highest, response[i]);
                        lowest = std::min(lowest, response[i]);
                    }
                const double feature = highest - lowest;
                EXPECT_LE(std::min(std::fabs(g1), std::fabs(g2)), feature + 0.5)
                    << r.iirFreq[b] << " Hz " << g1 << " dB against " << r.iirFreq[b + 1] << " Hz " << g2 << " dB";
            }
        }
}

// The phase correction (on by default) may take out only what the taps can hold: the magnitude
// it leaves is never worse than the same design without it.
TEST(AeqCorrectionTest, PhaseCorrectionNeverCostsMagnitude)
{
    for (const TestRoom& room : TestRooms())
        for (int type : {Aeq::FirOnly, Aeq::FirAndIir}) {
            SCOPED_TRACE(std::string(room.name) + ", " + TypeName(type));
            double error[2] = {};
            for (bool phase : {false, true}) {
                void (*off)(Aeq::AeqParams&) = [](Aeq::AeqParams& p) { p.phase.enabled = false; };
                const auto r = DesignWithDefaults(room.stored, type, 8, phase ? nullptr : off);
                const auto& grid = r.designFreqLin;
                double median = 0, lo = 0, hi = 0;
                PlayedBand(grid, SixthOctave(grid, r.irCsFreq.magnitude), lo, hi);
                Deviation(grid, SixthOctave(grid, r.irCsEqFreq.magnitude), r.targetMagn, lo, hi, median, error[phase]);
            }
            EXPECT_LE(error[1], error[0] + 0.05) << "with the phase correction " << error[1] << " dB, without " << error[0];
        }
}

// Whatever the correction range (down to a hertz wide, anywhere from 20 Hz to 20 kHz), the level
// of the stored response (from far below to the float's top) and the other settings, the combined
// correction keeps the boost limit on every frequency, no FIR tap passes what a tap holds (the
// whole filter would be scaled down as it is sent) and no two IIR bands stack on one frequency
// (closer than a 24th of an octave). Random settings from a fixed seed, a few hundred of them.
TEST(AeqCorrectionTest, AnyRangeAndLevelKeepsTheLimits)
{
    const auto room = AeqSignal::ImpulseToSpectrum(Room(45, {Peak(2500, 2, -5), Peak(700, 4, 4), Peak(64, 6, 15)}, 1));
    std::mt19937 rng(53);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    Aeq::Processor processor;
    for (int level = 0; level < 6; ++level) {
        // the stored response's level in dB: far below, at and far above full scale, and the float's top
        const double offset = level == 5 ? 770 - *std::max_element(room.magnitudeDb.begin(), room.magnitudeDb.end())
                                         : uniform(-300, 700);
        std::vector<double> db = room.magnitudeDb;
        for (double& v : db)
            v += offset;
        processor.SetIr(room.frequency, db, room.phaseDeg);
        for (int run = 0; run < 40; ++run) {
            Aeq::AeqParams p;
            p.correctionType = std::array{Aeq::IirOnly, Aeq::FirOnly, Aeq::FirAndIir}[size_t(run % 3)];
            p.maxBoost = run % 7 == 0 ? 0.0 : uniform(0, 30);
            p.iir.filterCount = int(uniform(1, 11));
            p.fir.taps = int(uniform(64, 513));
            p.fir.minimumPhase = run % 4 == 1;
            p.fir.linearPhase = run % 4 == 2;
            p.smoothMagnitude.widths = {run % 2 ? 1.0 / 6 : 0.0};
            // a range a hertz to a tenth of an octave wide, or a wide one, anywhere
            const double low = std::exp(uniform(std::log(20.0), std::log(19999.0)));
            const double width = run % 5 == 0 ? uniform(0.1, 8) : run % 5 == 1 ? uniform(0.003, 0.1) : 0.0;
            p.magnitude.autoRange = run % 10 == 9;
            p.magnitude.minFrequency = low;
            p.magnitude.maxFrequency = width > 0 ? std::min(low * std::exp2(width), 20000.0) : std::min(low + 1, 20000.0);
            Aeq::Results r;
            processor.Run(p, Aeq::AllStages, r);
            SCOPED_TRACE(testing::Message() << TypeName(p.correctionType) << ", response at " << offset << " dB, range "
                                            << p.magnitude.minFrequency << " .. " << p.magnitude.maxFrequency
                                            << " Hz, limit " << p.maxBoost << " dB, " << p.iir.filterCount << " bands");
            const auto f = DenseGrid(r);
            const auto gain = ExactGainDb(r, p.correctionType, f);
            const auto top = std::max_element(gain.begin(), gain.end());
            EXPECT_LE(*top, p.maxBoost + 0.01) << "at " << f[size_t(top - gain.begin())] << " Hz";
            for (double t : r.firTaps)
                ASSERT_LE(std::fabs(t), 4.0);
            for (size_t a = 0; a < r.iirFreq.size(); ++a)
                for (size_t b = a + 1; b < r.iirFreq.size(); ++b)
                    EXPECT_GE(std::fabs(std::log2(double(r.iirFreq[a]) / r.iirFreq[b])), 1.0 / 24 - 1e-9)
                        << r.iirFreq[a] << " and " << r.iirFreq[b] << " Hz";
        }
    }
}
