/*
 * Turns the bytes of a response file into frequency, magnitude and phase, and puts the result in
 * use. ImportFile reads the file, ReadResponse picks a parser by extension (and, for text, by the
 * first line), sample kinds are transformed to a spectrum, and HandOver writes the workspace file
 * and feeds the engine. ExportFile goes the other way, from the workspace file to a chosen path.
 * The parsers hold no state; the FilterMath passed in is shared with the caller, so its rate is
 * changed only for the length of one analysis.
 */
#include "equalizer/measure/IrImport.h"

#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/WorkspaceRecords.h"
#include "equalizer/measure/ModMeasure.h"
#include "platform/Calcirra.h"
#include "platform/FilterMath.h"
#include "platform/TextLines.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace IrImport {

namespace {

constexpr int MaxLines = 32767;
constexpr int MaxIrwIndex = 32767;

std::optional<double> Number(QByteArray field)
{
    field = field.trimmed();
    field.replace(',', '.');
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

Outcome HandOver(const QString& name, const Spectrum& s)
{
    AeqEngine* engine = ModMeasure::Aeq();
    if (s.frequency.empty() || s.magnitude.size() != s.frequency.size() || s.phase.size() != s.frequency.size())
        return Outcome::NotRead;
    // the engine designs for the response while it is written to the workspace (a long one's
    // write waits some tens of ms for the disk) where the workspace keeps a response to go back
    // to if the write fails; without one, the engine waits for the write
    const QString keptPath = ModAEQProject::TmpPath(QStringLiteral("Ir.tmp"));
    const bool early = engine && QFileInfo::exists(keptPath);
    if (early)
        engine->SetIr(s.frequency, s.magnitude, s.phase);
    if (!ModAEQProject::SaveIrTmp(name, s.frequency, s.magnitude, s.phase)) {
        // The engine already holds the new response here, so the kept file is loaded back into it;
        // otherwise engine and workspace would disagree after a failed write.
        if (early)
            if (const auto kept = ModAEQProject::LoadIrFile(keptPath))
                engine->SetIr(kept->array1, kept->array2, kept->array3);
        return Outcome::NotWritten;
    }
    if (engine && !early)
        engine->SetIr(s.frequency, s.magnitude, s.phase);
    return Outcome::Done;
}

} // namespace

bool IsSampleText(const QByteArray& bytes)
{
    const QByteArray first = TextLines::Split(bytes.left(4096), 0).value(0);
    return first.toUpper().contains("FREQUENCY,VALUES");
}

std::optional<Spectrum> ReadSpectrumText(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const QList<QByteArray> lines = TextLines::Split(bytes, MaxLines);
    Spectrum s;
    // Holds the latest good value of each column, which is how gaps are filled: after 100, -3, 10
    // a line with 200, an empty field and 20 gives the point 200, -3, 20.
    std::array<double, 4> last{1, 0, 0, 1};
    const qsizetype end = std::min<qsizetype>(lines.size(), MaxLines);
    for (qsizetype i = 2; i < end; ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        for (size_t k = 0; k < 4; ++k)
            if (const auto v = Number(fields.value(qsizetype(k))))
                last[k] = *v;
        s.frequency.push_back(last[0]);
        s.magnitude.push_back(last[1]);
        s.phase.push_back(last[2]);
    }
    if (s.frequency.empty())
        return std::nullopt;
    return s;
}

std::optional<Samples> ReadSampleText(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    std::vector<double> times, values;
    const QList<QByteArray> lines = TextLines::Split(bytes, MaxLines);
    for (qsizetype i = 1; i < lines.size() && i < MaxLines; ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        const auto t = Number(fields.value(0));
        const auto v = Number(fields.value(1));
        // One bad line refuses the whole file. Only the first two times are used for the rate, so
        // a dropped sample would silently shift all that follow it.
        if (!t || !v)
            return std::nullopt;
        times.push_back(*t);
        values.push_back(*v);
    }
    if (values.size() < 2 || !(times[1] > times[0]))
        return std::nullopt;
    Samples s;
    // Times are in ms: a step of 0.0208333 gives 48000.08, rounded to 48000. The test above has
    // ruled out a step of zero or less.
    s.rate = std::nearbyint(1000.0 / (times[1] - times[0]));
    if (!(s.rate >= 1000 && s.rate <= 384000))
        return std::nullopt;
    s.samples = std::move(values);
    return s;
}

std::optional<std::vector<double>> ReadIrw(const QByteArray& bytes)
{
    if (bytes.size() < 10)
        return std::nullopt;
    const int32_t n = qFromLittleEndian<int32_t>(bytes.constData());
    if (n < 0 || n > MaxIrwIndex)
        return std::nullopt;
    std::vector<double> samples(size_t(n) + 1, 0.0);
    // Only whole doubles present in the file are read: n = 99 in a file of 404 bytes gives 50
    // stored samples and 50 zeros.
    const qsizetype stored = std::min<qsizetype>(qsizetype(n) + 1, (bytes.size() - 4) / 8);
    for (qsizetype i = 0; i < stored; ++i)
        samples[size_t(i)] = qFromLittleEndian<double>(bytes.constData() + 4 + 8 * i);
    return samples;
}

// One pass keeps the first largest and first smallest value, since equal later ones do not replace
// them. With 0.4 at index 50 and -0.9 at index 48, 0.45 exceeds 0.4 and 50 >= 48, so 48 is
// returned; were the negative value at index 60, the answer would be 50. Empty or all-zero input
// gives 0.
int FindIrPeakIndex(std::span<const double> x)
{
    double maxPos = 0, minNeg = 0;
    int iMax = 0, iMin = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] > maxPos) {
            maxPos = x[i];
            iMax = int(i);
        } else if (x[i] < minNeg) {
            minNeg = x[i];
            iMin = int(i);
        }
    }
    return -minNeg * 0.5 > maxPos && iMax >= iMin ? iMin : iMax;
}

std::optional<Spectrum> SampleTextSpectrum(const Samples& text, FilterMath& math)
{
    if (text.samples.size() < 2)
        return std::nullopt;
    const int peak = FindIrPeakIndex(text.samples);
    const int highest = int(text.samples.size()) - 1;
    // The length always exceeds the highest index, so every sample fits: 1000 samples give 1024,
    // and 1025 samples give 2048.
    const int n = 1 << (int(std::floor(std::log2(double(highest)))) + 1);
    const int rate = int(std::nearbyint(text.rate));
    const int before = math.SampleRate();
    if (rate != 48000)
        math.SetSampleRate(rate);
    const int failed = math.AnalyzeFir(text.samples, n, rate);
    Spectrum s;
    s.frequency = math.Frequencies();
    s.magnitude = math.ResponseSecond();
    const std::vector<double> phase = math.ResponseFirst();
    // Put back before the failure test so that a refused analysis leaves the caller's rate alone
    // too. The results are already in vectors of their own by now.
    math.SetSampleRate(before);
    if (failed || s.frequency.empty() || s.magnitude.size() != s.frequency.size() || phase.size() != s.frequency.size())
        return std::nullopt;
    // the phase referred to the peak: the delay of its samples taken out
    std::vector<double> unwrapped(phase.size()), wrapped(phase.size());
    Calcirra::fdUnwrapPhase(phase, unwrapped, 0, int(phase.size()));
    // A delay of peak samples turns the phase by -2 pi f peak / rate, so the same amount is added.
    // At 48000 per second a peak at index 48 is 1 ms late, which adds pi at 500 Hz.
    for (size_t i = 0; i < unwrapped.size(); ++i)
        unwrapped[i] += 2 * std::numbers::pi * s.frequency[i] * peak / text.rate;
    Calcirra::fdWrapPhase(unwrapped, wrapped, int(wrapped.size()));
    s.phase.resize(wrapped.size());
    for (size_t i = 0; i < wrapped.size(); ++i)
        s.phase[i] = wrapped[i] * 57.2957795130823;
    return s;
}

// Sets kind before parsing, so it is filled in even when the content is then refused. Sample kinds
// have their samples tested before the transform, which lets the reason speak of the recording
// itself; every kind then passes the spectrum test at the end.
std::optional<Spectrum> ReadResponse(const QByteArray& bytes, const QString& suffix, FilterMath& math, int& kind,
                                     std::string* why)
{
    const auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString upper = suffix.toUpper();
    std::optional<Spectrum> spectrum;
    kind = 0;
    if (upper == QLatin1String("TXT")) {
        if (IsSampleText(bytes)) {
            kind = 2;
            if (const auto text = ReadSampleText(bytes)) {
                if (const std::string problem = AeqSignal::ImpulseProblem(text->samples); !problem.empty())
                    return refuse(problem);
                spectrum = SampleTextSpectrum(*text, math);
            }
        } else {
            kind = 1;
            spectrum = ReadSpectrumText(bytes);
        }
    } else if (upper == QLatin1String("IRW")) {
        kind = 3;
        if (const auto samples = ReadIrw(bytes)) {
            if (const std::string problem = AeqSignal::ImpulseProblem(*samples); !problem.empty())
                return refuse(problem);
            auto s = AeqSignal::ImpulseToSpectrum(*samples);
            spectrum = Spectrum{std::move(s.frequency), std::move(s.magnitudeDb), std::move(s.phaseDeg)};
        }
    } else if (upper == QLatin1String("AIR")) {
        kind = 4;
        if (auto ir = WorkspaceRecords::DecodeIr(bytes))
            spectrum = Spectrum{std::move(ir->array1), std::move(ir->array2), std::move(ir->array3)};
    } else {
        return refuse("not a response file of a kind read (.txt, .irw, .air)");
    }
    if (!spectrum)
        return refuse("the file is damaged or of another kind");
    if (const std::string problem = AeqSignal::SpectrumProblem(spectrum->frequency, spectrum->magnitude, spectrum->phase);
        !problem.empty())
        return refuse(problem);
    return spectrum;
}

Outcome ImportFile(const QString& path, const QString& name, FilterMath& math, int& filterIndex, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return Outcome::NotRead;
    }
    int kind = 0;
    std::string refused;
    const auto spectrum = ReadResponse(file.readAll(), QFileInfo(path).suffix(), math, kind, &refused);
    if (!spectrum) {
        if (why)
            *why = QString::fromStdString(refused);
        return Outcome::NotRead;
    }
    const Outcome handed = HandOver(name, *spectrum);
    // The caller's index changes only after the response is written, so a refused or failed import
    // leaves the earlier choice standing.
    if (handed == Outcome::Done)
        filterIndex = kind;
    return handed;
}

Outcome ExportFile(const QString& path, const QString& name)
{
    auto ir = ModAEQProject::LoadIrFile(ModAEQProject::TmpPath(QStringLiteral("Ir.tmp")));
    if (!ir)
        return Outcome::NotRead;
    // Only the copy in memory is renamed; the workspace file keeps its own name.
    ir->name = name;
    return ModAEQProject::WriteFile(path, WorkspaceRecords::Encode(*ir)) ? Outcome::Done : Outcome::NotWritten;
}

} // namespace IrImport
