/*
 * Answers the three sweep commands of an emulated amplifier and computes the recording they lead
 * to. What must last between frames is kept as byte arrays in amp.extra under the keys below. An
 * announcement stores its values and throws away the previous upload, recording and read position;
 * upload pieces then pile up until two bytes per announced sample are in, which triggers Record;
 * downloads walk through the stored result. The gain and tail are read at the moment of recording,
 * so Configure has to run before the last piece arrives.
 */
#include "tools/emulator/CalibrationSweep.h"

#include "platform/aeq/PeqMath.h"
#include "platform/aeq/SweepFile.h"
#include "tools/emulator/CommandHandlers.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

#include <cmath>

namespace Emulator::CalibrationSweep {

namespace {

constexpr int Rate = 96000;
constexpr int Piece = 384;
const QString SettingsKey = QStringLiteral("calSweep.settings");
const QString SeenKey = QStringLiteral("calSweep.seen");
const QString RecordingKey = QStringLiteral("calSweep.recording");
const QString ReadKey = QStringLiteral("calSweep.read");
const QString UploadKey = QStringLiteral("calSweep.uploaded");

// ResponseOf and Record use the same two sections, so the predicted curve and the recorded samples
// come from one filter.
const std::vector<PeqMath::Biquad>& Bells()
{
    static const std::vector<PeqMath::Biquad> bells{PeqMath::DesignPeaking(3000, 1.2, 5.0, Rate),
                                                    PeqMath::DesignPeaking(12000, 2.0, -4.0, Rate)};
    return bells;
}

Settings SettingsOf(AmpState& amp)
{
    Settings s;
    const auto it = amp.extra.find(SettingsKey);
    if (it != amp.extra.end()) {
        // The fields are read in the order Configure writes them; an amplifier that was never
        // configured keeps the defaults.
        QDataStream in(it->second);
        in >> s.gain >> s.tailSamples >> s.neverDone;
    }
    return s;
}

void Store(AmpState& amp, const Seen& seen)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << seen.samples << seen.output << seen.level << seen.mode;
    amp.extra[SeenKey] = bytes;
}

// The last sweep command's values (without the uploaded bytes).
Seen CommandOf(AmpState& amp)
{
    Seen seen;
    const auto it = amp.extra.find(SeenKey);
    if (it != amp.extra.end()) {
        QDataStream in(it->second);
        in >> seen.samples >> seen.output >> seen.level >> seen.mode;
    }
    return seen;
}

// Without a stored position, the lookup adds an empty entry, which converts to 0.
int ReadOffset(AmpState& amp) { return amp.extra[ReadKey].toInt(); }

std::optional<QByteArray> Playback(AmpState& amp, const Frame& frame)
{
    QByteArray reply = amp.Reply(CmdSweepPlayback, DeviceReply(CmdSweepPlayback).length);
    if (frame.param(1) == 0) {
        Seen seen;
        // The count is 24 bits, high byte first: 0x00, 0x12, 0xC0 announces 4800 samples.
        seen.samples = (frame.param(2) << 16) | (frame.param(3) << 8) | frame.param(4);
        seen.output = frame.param(5);
        seen.level = frame.param(6);
        seen.mode = frame.param(7);
        Store(amp, seen);
        amp.extra[UploadKey].clear();
        // The entry is erased, not emptied, because Upload and the status test for its presence:
        // left in place, it would keep the new sweep from being recorded.
        amp.extra.erase(RecordingKey);
        amp.extra[ReadKey] = "0";
        return reply;
    }
    // the status: the recorded samples once the recording is there
    const auto it = amp.extra.find(RecordingKey);
    // neverDone hides only the count; the recording is still made and can still be downloaded.
    if (it != amp.extra.end() && !SettingsOf(amp).neverDone) {
        // Two bytes make a sample: 4800 swept and 4800 of tail are 19200 bytes, so 9600 samples,
        // sent as 0x00, 0x25, 0x80.
        const int samples = int(it->second.size() / 2);
        reply[4] = char(samples >> 16);
        reply[5] = char(samples >> 8);
        reply[6] = char(samples);
    }
    return reply;
}

std::optional<QByteArray> Upload(AmpState& amp, const Frame& frame)
{
    QByteArray& uploaded = amp.extra[UploadKey];
    uploaded += frame.data();
    const Seen seen = CommandOf(amp);
    const int want = 2 * seen.samples;
    // Records once per announcement. Later pieces are still appended and answered but start
    // nothing, and bytes past the wanted length stay out of the sweep.
    if (seen.samples > 0 && uploaded.size() >= want && !amp.extra.count(RecordingKey)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(uploaded.constData());
        const auto sweep = SweepFile::Samples(std::span<const uint8_t>(bytes, size_t(want)), seen.samples);
        const auto recorded = Record(sweep, seen.level, SettingsOf(amp));
        const auto file = SweepFile::Encode(Rate, recorded);
        // The file header is cut off, so downloads and the sample count deal with sample bytes
        // alone.
        amp.extra[RecordingKey] = QByteArray(reinterpret_cast<const char*>(file.data()) + SweepFile::HeaderBytes,
                                             qsizetype(file.size()) - SweepFile::HeaderBytes);
        amp.extra[ReadKey] = "0";
    }
    return amp.Reply(CmdUploadData, DeviceReply(CmdUploadData).length);
}

std::optional<QByteArray> Download(AmpState& amp, const Frame&)
{
    QByteArray reply = amp.Reply(CmdDownloadData, DeviceReply(CmdDownloadData).length);
    const auto it = amp.extra.find(RecordingKey);
    const int from = ReadOffset(amp);
    // Near the end mid gives a shorter piece and past it an empty one, so only that many reply
    // bytes are replaced.
    const QByteArray piece = it != amp.extra.end() ? it->second.mid(from, Piece) : QByteArray();
    reply.replace(4, piece.size(), piece);
    // The position moves on even when nothing is recorded yet; Upload sets it back to 0 when it
    // stores a recording. A recording of 19200 bytes takes 50 downloads.
    amp.extra[ReadKey] = QByteArray::number(from + Piece);
    return reply;
}

const HandlerRegistration playback(CmdSweepPlayback, &Playback);
const HandlerRegistration upload(CmdUploadData, &Upload);
const HandlerRegistration download(CmdDownloadData, &Download);

} // namespace

void Configure(AmpState& amp, const Settings& settings)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << settings.gain << settings.tailSamples << settings.neverDone;
    amp.extra[SettingsKey] = bytes;
}

std::complex<double> ResponseOf(double hz)
{
    constexpr double Pi = 3.14159265358979323846;
    // One sample of delay at hz, as a point on the unit circle. Its 24th power is the pure delay:
    // at 3000 Hz one sample turns the phase by 11.25 degrees and the whole delay by 270.
    const std::complex<double> z1 = std::polar(1.0, -2 * Pi * hz / Rate);
    std::complex<double> h = std::pow(z1, ResponseDelay);
    for (const auto& s : Bells())
        h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.a1 * z1 - s.a2 * z1 * z1);
    return h;
}

std::vector<double> Record(const std::vector<double>& sweep, int level, const Settings& settings)
{
    // A negative tail counts as none. Without a tail the loop below stops early, and the last 24
    // sweep samples fall off the end.
    std::vector<double> y(sweep.size() + size_t(std::max(0, settings.tailSamples)), 0.0);
    for (size_t i = 0; i < sweep.size() && i + ResponseDelay < y.size(); ++i)
        y[i + ResponseDelay] = sweep[i];
    for (const auto& s : Bells()) {
        // Each section starts at rest and filters y in place, so the input must be saved in x1
        // before v is overwritten. The feedback terms are added here, which matches the minus
        // signs in the denominator of ResponseOf.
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
    // The step scales amplitude linearly: 8 gives half, 0 gives silence, and values above 16 count
    // as 16.
    const double gain = settings.gain * std::clamp(level, 0, 16) / 16.0;
    for (double& v : y)
        v *= gain;
    return y;
}

Seen LastSweep(AmpState& amp)
{
    Seen seen = CommandOf(amp);
    seen.uploaded = amp.extra[UploadKey];
    return seen;
}

} // namespace Emulator::CalibrationSweep
