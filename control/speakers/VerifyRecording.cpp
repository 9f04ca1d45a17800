/*
 * Finds the recording or sweep and the inverse sweep for a speaker kind, decodes them into sample
 * arrays, and derives the caption, plot range and channel capabilities. ReadArrays drives the file
 * side: ChooseFiles settles both paths, ReadSweepFile decodes each, and a failure at any step
 * gives nothing instead of half a result. The other functions depend only on their arguments.
 */
#include "control/speakers/VerifyRecording.h"

#include "platform/AppPaths.h"
#include "platform/aeq/SweepFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VerifyRecording {

namespace {

// A path below the application folder without creating anything on the way (a look-up, never
// an open); an existing component is matched case-insensitively.
QString Below(const QString& appFolder, const QString& folder, const QString& name)
{
    // When the folder or file is not found the path is still returned, spelled as asked, so
    // callers have to test it with Exists.
    QDir base(appFolder);
    for (const QString& entry : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(folder, Qt::CaseInsensitive) == 0) {
            QDir sub(base.filePath(entry));
            for (const QString& file : sub.entryList(QDir::Files))
                if (file.compare(name, Qt::CaseInsensitive) == 0)
                    return sub.filePath(file);
            return sub.filePath(name);
        }
    return base.filePath(folder + QLatin1Char('/') + name);
}

bool Exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

std::optional<std::vector<double>> ReadSweepFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();
    // A view into bytes, not a copy, so bytes must stay alive until the samples have been decoded.
    const auto data = std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    SweepFile::Header header;
    // A rate with its top bit set reads as negative and marks the file as damaged, although the
    // rate is otherwise unused.
    if (!SweepFile::ReadHeader(data, header) || header.rate < 0)
        return std::nullopt;
    return SweepFile::Samples(data.subspan(SweepFile::HeaderBytes), header.samples);
}

Sweep::Plan PlanOf(int speakerKind)
{
    return speakerKind <= 1 ? CalibrationSweeps::FullRangePlan() : CalibrationSweeps::Plan();
}

std::optional<Files> ChooseFiles(const QString& appFolder, int speakerKind)
{
    const QString folder = QStringLiteral("Sweep");
    const bool fullRange = speakerKind <= 1;
    using namespace CalibrationSweeps;
    const auto name = [](const char* n) { return QString::fromLatin1(n); };
    Files files;
    // The recording has one name for all kinds and wins over the sweeps. Without it the marker
    // file decides, and the sweep itself is not looked for here: if it is missing, ReadSweepFile
    // fails later.
    const QString recording = Below(appFolder, folder, name(RecordingName));
    if (Exists(recording))
        files.first = recording;
    else if (Exists(Below(appFolder, folder, name(fullRange ? FullRangeMarkerName : MarkerName))))
        files.first = Below(appFolder, folder, name(fullRange ? FullRangeSweepName : SweepName));
    else
        return std::nullopt;
    // Needed in both cases, so a recording without its inverse sweep still gives nothing.
    files.inverse = Below(appFolder, folder, name(fullRange ? FullRangeInverseName : InverseName));
    if (!Exists(files.inverse))
        return std::nullopt;
    return files;
}

std::optional<Arrays> ReadArrays(const QString& appFolder, int speakerKind)
{
    const auto files = ChooseFiles(appFolder, speakerKind);
    if (!files)
        return std::nullopt;
    auto first = ReadSweepFile(files->first);
    if (!first)
        return std::nullopt;
    auto inverse = ReadSweepFile(files->inverse);
    if (!inverse)
        return std::nullopt;
    return Arrays{std::move(*first), std::move(*inverse)};
}

QString WindowCaption(const QString& speakerName, int speakerKind, const QString& outputName)
{
    static const char* const kinds[] = {" - FULL-RANGE : ", " - WOOFER : ", " - TWEETER : ", " - MID-RANGE : "};
    // The range test keeps the index inside the four-entry table.
    const QString kind = speakerKind >= 0 && speakerKind <= 3 ? QString::fromLatin1(kinds[speakerKind]) : QString();
    return QStringLiteral("VERIFY AMP CALIBRATION FOR SPEAKER ") + speakerName + kind + QStringLiteral("OUT ") + outputName;
}

std::pair<double, double> PlotFrequencyRange(bool verifying, int speakerKind)
{
    if (!verifying)
        return {10, 48000};
    return speakerKind >= 2 ? std::pair{1001.95, 39996.09} : std::pair{20.5, 39999.02};
}

ChannelCaps Capabilities(int channel, int firState, int iirState)
{
    ChannelCaps caps;
    if (channel >= 0 && channel <= 7) {
        caps.peqBands = 12 - iirState;
        caps.firTaps = firState == 255 ? 0 : 512;
        // An iirState of 12 rules out correction whatever the FIR state is. Channel 0 with
        // firState 255 and iirState 4 gets 12 - 4 = 8 bands, no taps and correction 1; with any
        // other firState it gets 512 taps and correction 2.
        caps.correction = iirState == 12 ? 0 : firState != 255 ? 2 : 1;
    } else if (channel >= 8 && channel <= 15) {
        // Unlike the inputs, the band count is all or nothing: an iirState of 3 still gives 8
        // bands.
        caps.peqBands = iirState == 8 ? 0 : 8;
        caps.firTaps = 480;
    }
    return caps;
}

} // namespace VerifyRecording
