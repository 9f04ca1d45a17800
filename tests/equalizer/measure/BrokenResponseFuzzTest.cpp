// Damaged, silent and non-finite responses thrown at the IR import and the engine, a few hundred
// of them from a fixed seed: each is either refused (the import changes nothing, the engine
// gives -1 and no stored response) or taken, and a response taken is one the engine designs a
// finite correction for.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/measure/IrImport.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/WorkspaceRecords.h"
#include "platform/FilterMath.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"
#include "support/ResponseFiles.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

class BrokenResponseFuzzTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        QDir(root.path()).mkpath("AEQ/Tmp");
        ModMeasure::UseAeq(&engine);
    }
    AeqEngine engine;
};

using Rng = std::mt19937;

double Uniform(Rng& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

size_t Pick(Rng& rng, size_t n)
{
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

// A plausible response: a peak somewhere, a few reflections and a decaying tail, at a random level.
std::vector<double> Response(Rng& rng)
{
    std::vector<double> x(size_t(1) << (3 + Pick(rng, 10)), 0.0);
    const double level = std::pow(10.0, Uniform(rng, -6, 3));
    const size_t peak = Pick(rng, x.size());
    x[peak] = level;
    for (size_t i = peak + 1; i < x.size(); ++i)
        x[i] = level * Uniform(rng, -0.3, 0.3) * std::exp(-double(i - peak) / 200);
    return x;
}

// One kind of damage done to values (samples, or the magnitudes of a stored response).
void Damage(std::vector<double>& x, Rng& rng)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    switch (Pick(rng, 9)) {
    case 0: break;                                                          // none
    case 1: std::fill(x.begin(), x.end(), 0.0); break;                      // silent
    case 2: std::fill(x.begin(), x.end(), nan); break;                      // all NaN
    case 3: std::fill(x.begin(), x.end(), Pick(rng, 2) ? inf : -inf); break; // all infinite
    case 4: x[Pick(rng, x.size())] = nan; break;                            // one NaN among good values
    case 5: x[Pick(rng, x.size())] = -inf; break;
    case 6:                                                                 // finite, but overflowing
        for (int k = 0; k < 3; ++k)
            x[Pick(rng, x.size())] = std::pow(10.0, Uniform(rng, 150, 308)) * (Pick(rng, 2) ? 1 : -1);
        break;
    case 7:                                                                 // nearly silent
        for (double& v : x)
            v *= 1e-300;
        break;
    default: x.resize(Pick(rng, 3)); break;                                 // cut to almost nothing
    }
}

QByteArray SampleText(const std::vector<double>& samples)
{
    QByteArray text = "FREQUENCY,VALUES\r\n";
    for (size_t i = 0; i < samples.size(); ++i)
        text += QByteArray::number(double(i) * 1000.0 / 48000, 'g', 10) + "," + QByteArray::number(samples[i], 'g', 17) + "\r\n";
    return text;
}

QByteArray TabText(const AeqSignal::Spectrum& s)
{
    QByteArray text = "h\r\nh\r\n";
    for (size_t i = 0; i < s.frequency.size(); i += 7)
        text += QByteArray::number(s.frequency[i], 'g', 17) + "\t" + QByteArray::number(s.magnitudeDb[i], 'g', 17) + "\t"
              + QByteArray::number(s.phaseDeg[i], 'g', 17) + "\r\n";
    return text;
}

bool AllFinite(const std::vector<double>& v)
{
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

} // namespace

TEST_F(BrokenResponseFuzzTest, EveryResponseIsRefusedOrDesignedForFinitely)
{
    const WorkspaceRecords::IrImage before{{10, 20, 30}, {1, 2, 3}, {4, 5, 6}, "before"};
    Rng rng(20531);
    int taken = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<double> samples = Response(rng);
        AeqSignal::Spectrum stored = AeqSignal::ImpulseToSpectrum(samples);
        // the engine's own conversion of damaged samples
        std::vector<double> damaged = samples;
        Damage(damaged, rng);
        std::vector<double> f(1), m(1), p(1);
        if (engine.StoreIr(damaged, f, m, p, 48000) == 0)
            EXPECT_TRUE(AeqSignal::SpectrumProblem(f, m, p).empty());
        else
            EXPECT_TRUE(f.empty() && m.empty() && p.empty());

        // the same damage through a file of each kind Eqorra imports
        QByteArray bytes;
        const char* name = "";
        switch (Pick(rng, 4)) {
        case 0: name = "fuzz.irw"; bytes = IrwBytes(std::vector<double>(damaged.begin(), damaged.begin() + std::min<size_t>(damaged.size(), 32768))); break;
        case 1: name = "fuzz.txt"; bytes = SampleText(std::vector<double>(damaged.begin(), damaged.begin() + std::min<size_t>(damaged.size(), 2048))); break;
        case 2: {
            name = Pick(rng, 2) ? "fuzz.air" : "fuzz.txt";
            Damage(Pick(rng, 3) == 0 ? stored.frequency : Pick(rng, 2) ? stored.magnitudeDb : stored.phaseDeg, rng);
            if (QByteArray(name).endsWith("air"))
                bytes = WorkspaceRecords::Encode(WorkspaceRecords::IrImage{stored.frequency, stored.magnitudeDb, stored.phaseDeg, "x"});
            else if (!stored.frequency.empty() && stored.magnitudeDb.size() == stored.frequency.size()
                     && stored.phaseDeg.size() == stored.frequency.size())
                bytes = TabText(stored);
            break;
        }
        default: {
            name = "fuzz.air";
            bytes = WorkspaceRecords::Encode(WorkspaceRecords::IrImage{stored.frequency, stored.magnitudeDb, stored.phaseDeg, "x"});
            bytes = bytes.left(qsizetype(Pick(rng, size_t(bytes.size()) + 1)));  // cut anywhere
            break;
        }
        }
        const QString path = root.path() + "/" + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(ModAEQProject::SaveIrTmp(before.name, before.array1, before.array2, before.array3));
        FilterMath math;
        math.SetSampleRate(48000);
        int kind = 0;
        const bool ok = IrImport::ImportFile(path, "imported", math, kind) == IrImport::Outcome::Done;
        const auto now = ModAEQProject::LoadIrFile(ModAEQProject::TmpPath("Ir.tmp"));
        ASSERT_TRUE(now);
        if (!ok) {
            ++refused;
            EXPECT_EQ(*now, before);
            continue;
        }
        ++taken;
        ASSERT_TRUE(AeqSignal::SpectrumProblem(now->array1, now->array2, now->array3).empty());
        // what is taken gets a finite correction of every kind
        Aeq::Processor processor;
        processor.SetIr(now->array1, now->array2, now->array3);
        Aeq::AeqParams params;
        params.correctionType = Aeq::FirAndIir;
        params.mode = int(Pick(rng, 2));
        params.fir.taps = 128;
        Aeq::Results r;
        processor.Run(params, Aeq::AllStages, r);
        EXPECT_TRUE(AllFinite(r.firTaps) && !r.firTaps.empty());
        EXPECT_TRUE(AllFinite(r.aeqFreq.magnitude) && AllFinite(r.irCsEqFreq.magnitude));
        for (size_t b = 0; b < r.iirFreq.size(); ++b) {
            EXPECT_TRUE(r.iirFreq[b] >= 20 && r.iirFreq[b] <= 20000) << r.iirFreq[b];
            EXPECT_TRUE(r.iirGain[b] >= 0 && r.iirGain[b] <= 60) << r.iirGain[b];
            EXPECT_TRUE(r.iirQ[b] >= 0 && r.iirQ[b] <= 100) << r.iirQ[b];
        }
    }
    // the seed gives both outcomes plenty of cases
    EXPECT_GT(taken, 30);
    EXPECT_GT(refused, 100);
}
