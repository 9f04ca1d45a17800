/*
 * Takes an amplifier output from a sweep measurement to a stored correction, or to a verification
 * result. ShowCalibrationWindow and ShowVerificationWindow fill the shared variables before the
 * window opens, and each flow's Load derives the Aeq indices from them. MeasureSweep leaves its
 * recording on disk, where LoadLastIr picks it up for the engine. The correction arrives through
 * DataAvailable, and WaitTick, driven by the view's timer, passes it to StoreCalibration.
 * CalibrationFlow::Load has to run before CalibrateClicked, because the engine's settings use the
 * frequency lists it fills.
 */
#include "control/speakers/CalibrationRun.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/SpeakerWindows.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/TickClock.h"
#include "platform/aeq/CalibrationEngine.h"
#include "platform/aeq/SweepFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace CalibrationRun {

namespace {

using namespace Dialogs;

const QString CalibrateTitle = QStringLiteral("CALIBRATE AMP");
const QString CalibrationError = QStringLiteral("Caliobration error, Please try again");
constexpr double ClipLevel = 0.85;
constexpr int StatusTimeoutMs = 10000;
constexpr int StatusPollMs = 50;
constexpr int PlaySteps = 20;

struct KindTexts {
    QString wrongFileTitle, clipText, clipTitle;
    // Goes out with PlaySweepCommand, so the amplifier is told which of the two measurements runs.
    uint8_t mode;
};

KindTexts TextsOf(Kind kind)
{
    if (kind == Kind::Calibration)
        return {QStringLiteral("Can't Calibrate Amp"),
                QStringLiteral("The recording is clipped\r\nPlease check the hardware"), QStringLiteral("Can't Calibrate"), 0};
    return {QStringLiteral("Can't Verify Amp"), QStringLiteral("The device's level is clipped\r\nPlease check the hardware"),
            QStringLiteral("Can't Verify"), 1};
}

bool Online(int16_t device)
{
    // ValidSlot has to come first: it keeps a negative device number from turning into a huge
    // index.
    return ModVar::ValidSlot(device) && ModVar::DeviceConn[size_t(device)].OnLine != 0;
}

// The measurement's progress bar, repainted through the window's view at each change.
struct WindowProgress : ModCalibrate::SweepProgress {
    explicit WindowProgress(ViewSlot<View>& w) : window(w) {}
    void Changed() override { window.Call(&View::ShowProgress, true, value, maximum); }
    void Restart(int max)
    {
        value = 0;
        maximum = max;
        Changed();
    }
    ViewSlot<View>& window;
};

// Milliseconds from now until 'at' on the wrapping tick count (0 when passed).
uint32_t Until(uint32_t at)
{
    // The signed difference stays right across the wrap of the counter while the two times lie
    // less than 2^31 ms apart: with 'at' = 5 and a count of 0xFFFFFFFB it gives 10, where a plain
    // comparison would call the moment passed.
    const int32_t left = int32_t(at - TickClock::Now());
    return left > 0 ? uint32_t(left) : 0;
}

bool Reached(uint32_t at) { return int32_t(TickClock::Now() - at) >= 0; }

// The recorded sample count, StatusFailed after a failed poll or the time-out.
int32_t WaitForRecording(int16_t device, int16_t output)
{
    const uint32_t deadline = TickClock::Now() + StatusTimeoutMs;
    uint32_t nextPoll = TickClock::Now() + StatusPollMs;
    int32_t status = 0;
    // Status 0 means that no result is there yet. StatusFailed and all values above it end the
    // wait, and MeasureSweep takes only a value above StatusFailed as a sample count.
    while (status < ModCalibrate::StatusFailed) {
        if (Reached(nextPoll)) {
            status = ModCalibrate::PollSweepStatus(device, output);
            nextPoll = TickClock::Now() + StatusPollMs;
        }
        // Tested after the poll, so a count that arrives in the last round still wins over the
        // time-out.
        if (status == 0 && Reached(deadline)) {
            MsgBox(QStringLiteral("Timeout"), Exclamation, QStringLiteral("Recording"));
            status = ModCalibrate::StatusFailed;
        }
        if (status == 0)
            TickClock::Sleep(std::min(Until(nextPoll), Until(deadline)));
    }
    return status;
}

} // namespace

void SetFrequencyLists()
{
    ThirdOctaveFrequencies = {20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                              800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    OctaveFrequencies = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
}

// The frequency lists go to zero here, not to their working values. Until SetFrequencyLists runs
// again, CalibrationSettings would place its target points at 0 Hz.
void Reset()
{
    SelectedDevice = 0;
    AeqDeviceIndex = 0;
    AeqChannelIndex = 8;
    AeqFirState = 0;
    AeqIirState = 8;
    OctaveFrequencies.fill(0);
    ThirdOctaveFrequencies.fill(0);
}
QTA_MODULE_RESET(CalibrationRun);

// ---- Files ---------------------------------------------------------------------------------------

SweepSamples ReadSweepFile(const QString& path)
{
    SweepSamples out;
    const QByteArray bytes = ModCalibrate::ReadFileBytes(path);
    SweepFile::Header header;
    // A view into bytes, not a copy: bytes has to live until the samples are converted.
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (ModCalibrate::FailedBytes(bytes) || !SweepFile::ReadHeader(file, header))
        return out;
    out.rate = header.rate;
    out.samples = header.samples;
    out.values = SweepFile::Samples(file.subspan(SweepFile::HeaderBytes), header.samples);
    // Set last, so that each early return hands back ok = false with no values.
    out.ok = true;
    return out;
}

QString SweepPath(const char* name)
{
    return AppPaths::Resolve(QStringLiteral("\\Sweep\\") + QLatin1String(name));
}

QString PlayedSweepPath(Kind kind, int16_t speakerKind)
{
    // The test for the measurement kind is needed because CalibrateClicked passes speaker kind 0,
    // which would otherwise select the full-range sweep for a calibration. Verification kinds 2
    // and 3 play the same sweep as a calibration.
    const bool fullRange = kind == Kind::Verification && speakerKind <= 1;
    return SweepPath(fullRange ? CalibrationSweeps::FullRangeSweepName : CalibrationSweeps::SweepName);
}

// ---- The measurement -------------------------------------------------------------------------------

bool RecordingClipped(const QByteArray& recording, int byteCount)
{
    // Uses the shorter of the announced and the received length, and whole two-byte samples only:
    // 7 bytes give 3 samples. An empty recording counts as not clipped.
    const int n = std::min<int>(byteCount, int(recording.size())) / 2;
    const auto* b = reinterpret_cast<const uint8_t*>(recording.constData());
    for (int i = 0; i < n; ++i)
        if (std::abs(SweepFile::SampleValue(b[2 * i], b[2 * i + 1])) > ClipLevel)
            return true;
    return false;
}

bool MeasureSweep(Kind kind, int16_t device, int16_t output, int16_t speakerKind, ViewSlot<View>& window)
{
    const KindTexts texts = TextsOf(kind);
    WindowProgress progress(window);
    // Each way out of the measurement goes through here, so the phase text and the progress bar
    // never outlive it. The result is passed through unchanged, which allows 'return end(false)'.
    const auto end = [&](bool ok) {
        window.Call(&View::ShowPhase, QString());
        window.Call(&View::ShowProgress, false, 0, 0);
        return ok;
    };
    ModCalibrate::ShowIdleMeters(device);
    const QByteArray file = ModCalibrate::ReadFileBytes(PlayedSweepPath(kind, speakerKind));
    SweepFile::Header header;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    // a file shorter than its header announces is refused before anything is sent
    if (ModCalibrate::FailedBytes(file) || !SweepFile::ReadHeader(bytes, header) || header.samples < 1 || header.rate <= 0) {
        MsgBox(QStringLiteral("Wrong File"), Exclamation, texts.wrongFileTitle);
        return end(false);
    }
    // nothing would be sent to an amplifier that is off-line, and no transaction would say so
    if (!Online(device)) {
        MsgBox(QStringLiteral("The amplifier is off-line"), Exclamation, texts.wrongFileTitle);
        return end(false);
    }
    const int n = header.samples;
    const double durationMs = double(n) / header.rate * 1000.0;
    const auto samples = bytes.subspan(SweepFile::HeaderBytes, size_t(n) * 2);
    // A clipped recording halves the level and repeats the whole round, upload included: 16, 8, 4,
    // 2, 1. If the fifth round clips too, the level becomes 0 and the clip message ends the
    // measurement.
    int level = 16;
    for (;;) {
        const int piece = ModCalibrate::UploadPiece(device);
        // The quotient counts the full pieces; the 2 adds room for a partial last piece and for
        // the play command. With 1000 samples and pieces of 300 bytes, 2000 / 300 gives 6, so the
        // maximum is 8.
        progress.Restart(2 * n / piece + 2);
        window.Call(&View::ShowPhase, QStringLiteral("Loading ..."));
        ModCalibrate::PlaySweepCommand(device, output, n, uint8_t(level), texts.mode);
        progress.Advance();
        if (!ModCalibrate::UploadSweep(&progress, device, samples))
            return end(false);
        // One twentieth of the sweep's length, so that PlaySteps sleeps span the playing time:
        // 96000 samples at 48000 per second last 2000 ms and give steps of 100 ms. Dropping the
        // fraction can end the loop up to 20 ms early, which the polling afterwards absorbs.
        const uint32_t step = uint32_t(durationMs * 0.05);
        progress.Restart(PlaySteps);
        window.Call(&View::ShowPhase, QStringLiteral("Playing ..."));
        for (int k = 0; k < PlaySteps; ++k) {
            TickClock::Sleep(step);
            progress.Advance();
        }
        const int32_t status = WaitForRecording(device, output);
        if (status <= ModCalibrate::StatusFailed)
            return end(false);
        // The status counts samples of two bytes each; all that follows works in bytes.
        const int32_t recordedBytes = 2 * status;
        progress.Restart(recordedBytes / ModCalibrate::RecordingPiece + 2);
        window.Call(&View::ShowPhase, QStringLiteral("Recording ..."));
        const QByteArray recording = ModCalibrate::DownloadRecording(&progress, device, recordedBytes);
        if (ModCalibrate::FailedBytes(recording))
            return end(false);
        if (RecordingClipped(recording, recordedBytes)) {
            level /= 2;
            if (level > 0)
                continue;
            MsgBox(texts.clipText, Exclamation, texts.clipTitle);
            return end(false);
        }
        // The saved file gets the played sweep's rate and the recorded length, and the data is cut
        // to that same length. Header and content therefore agree when ReadSweepFile reads the
        // file back.
        const auto head = SweepFile::HeaderBytesOf(header.rate, recordedBytes);
        QByteArray rec(reinterpret_cast<const char*>(head.data()), qsizetype(head.size()));
        rec += recording.left(recordedBytes);
        QString why;
        if (!AppPaths::WriteFileAtomically(SweepPath(CalibrationSweeps::RecordingName), rec, false, &why)) {
            MsgBox(QStringLiteral("The recording could not be saved: ") + why, Exclamation, texts.wrongFileTitle);
            return end(false);
        }
        return end(true);
    }
}

// ---- The engine ------------------------------------------------------------------------------------

AeqMainSettings CalibrationSettings()
{
    SmoothSettings smoothMagnitude, smoothPhase;
    for (SmoothSettings* s : {&smoothMagnitude, &smoothPhase}) {
        s->SetSegmentStarts({0.0});
        s->SetSegmentStops({24000.0});
        s->SetSegmentWidths({0.0});
    }
    TargetSettings target;
    target.SetEnabled(true);
    target.SetLevel(0.0);
    target.SetKind(0);
    target.SetSegmentStarts({-1.0});
    target.SetSegmentStops({0.0});
    target.SetSegmentSlopes({0.0});
    const auto point = [](double frequency) {
        PeqPointSettings p;
        p.SetEnabled(true);
        p.SetKind(0);
        p.SetFrequency(frequency);
        p.SetGain(0.0);
        p.SetQ(0.5);
        return p;
    };
    // These points have a gain of 0, like the level and the slope above, so they add no shape to
    // the target.
    for (double f : OctaveFrequencies)
        target.AddPeqPoint(point(f));
    PostTargetSettings post;
    // Places the points at 100, 300, 500 and so on up to 1900 Hz, again with a gain of 0.
    for (int k = 0; k < 10; ++k)
        post.AddPeqPoint(point(100.0 + 200.0 * k));
    IrWindowSettings window;
    window.SetAutoWindow(false);
    window.SetStartMode0(-0.01);
    window.SetEndMode0(0.05);
    window.SetStartMode1(-0.01);
    window.SetEndMode1(0.05);
    window.SetTaperPercent(100);
    CorrectionSettings magnitude, phase;
    // Magnitude and phase share one set of values but stay separate objects, each attached through
    // its own call below. A change meant for only one of them has to leave this loop.
    for (CorrectionSettings* c : {&magnitude, &phase}) {
        c->SetEnabled(true);
        c->SetAutoRange(false);
        c->SetAutoBands(false);
        c->SetMinFrequency(2000.0);
        c->SetMaxFrequency(42000.0);
        for (int k = 0; k < 10; ++k) {
            CorrectionBandSettings band;
            band.SetFrequency(1000.0);
            band.SetAmount(1.0);
            band.SetBandwidth(0.333);
            c->AddBand(band);
        }
    }
    FirSettings fir;
    fir.SetUpperFrequency(47000.0);
    // Has to match what CalibrationBlock can carry: taps beyond CheckedTaps are dropped there, so
    // a longer filter would be stored cut off.
    fir.SetTaps(480);
    fir.SetLatency(1.0);
    fir.SetMinimumPhase(false);
    fir.SetLinearPhase(false);
    fir.SetAutoLatency(false);
    fir.SetMinimizeLatency(true);
    fir.SetMinimizeError(true);
    IirSettings iir;
    iir.SetSampleRate(96000);
    iir.SetFilterCount(10);
    iir.SetMaxGain(15.0);
    iir.SetMinGain(-15.0);
    AeqMainSettings main;
    main.SetMode(1);
    main.SetCorrectionType(0);
    main.SetMaxBoost(6.0);
    main.AttachIrWindow(window);
    main.AttachMagnitudeSmoothing(smoothMagnitude);
    main.AttachPhaseSmoothing(smoothPhase);
    main.AttachTarget(target);
    main.AttachPostTarget(post);
    main.AttachMagnitudeCorrection(magnitude);
    main.AttachPhaseCorrection(phase);
    main.AttachFir(fir);
    main.AttachIir(iir);
    return main;
}

void ConfigureEngine(CalibrationEngine& engine)
{
    AeqMainSettings settings = CalibrationSettings();
    engine.ApplySettings(settings);
}

bool LoadLastIr(CalibrationEngine& engine)
{
    using namespace CalibrationSweeps;
    SweepSamples rec;
    // A recording takes precedence over the marker. With the marker alone the sweep stands in for
    // its own recording, and with neither there is nothing to load. The caller shows the same
    // message for each failure.
    if (QFileInfo::exists(SweepPath(RecordingName)))
        rec = ReadSweepFile(SweepPath(RecordingName));
    else if (QFileInfo::exists(SweepPath(MarkerName)))
        rec = ReadSweepFile(SweepPath(SweepName));
    else
        return false;
    if (!rec.ok || !QFileInfo::exists(SweepPath(InverseName)))
        return false;
    const SweepSamples inverse = ReadSweepFile(SweepPath(InverseName));
    // a recording without signal gives the engine nothing to work on: no result would come
    return inverse.ok && engine.SetIr(rec.values, inverse.values, Plan()) == 0;
}

// ---- Storing ---------------------------------------------------------------------------------------

QByteArray CalibrationBlock(const std::vector<double>& taps)
{
    using namespace SpeakerLayout;
    // Starting both extremes at 0 makes an empty or all-zero correction give a peak of 0 and a
    // scale of 1, so nothing is divided by zero.
    double mn = 0, mx = 0;
    for (double t : taps) {
        mn = std::min(mn, t);
        mx = std::max(mx, t);
    }
    const double peak = std::max(-mn, mx);
    // Scales down only. A peak of 5.0 gives 0.8, so a tap of 2.5 becomes 2.0 and is stored as
    // 4194304, while the peak itself becomes 4.0 and lands on the clamp at 8388607. A peak of 3.0
    // leaves all taps as they are.
    const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
    std::array<int32_t, CalibrationTaps> words{};
    // A shorter correction leaves the remaining words at zero.
    for (size_t i = 0; i < taps.size() && i < size_t(CheckedTaps); ++i) {
        // +4.0 does not fit the 24-bit word (-4.0 up to just below +4.0): it takes the largest
        const double w = std::nearbyint(taps[i] * scale * 2097152.0);
        words[i] = int32_t(std::clamp(w, -8388608.0, 8388607.0));
    }
    QByteArray block(BlockBytes, '\0');
    WriteTaps(words.data(), CalibrationTaps, reinterpret_cast<uint8_t*>(block.data()));
    // Clears the bytes behind the last checked tap, whatever WriteTaps made of the zero words
    // there.
    std::fill(block.begin() + CheckedTaps * TapBytes, block.end(), '\0');
    return block;
}

bool StoreCalibration(int16_t device, int16_t channel, int16_t entry, const std::vector<double>& taps,
                      const QString& name)
{
    using namespace SpeakerLayout;
    // Channels 8 to 15 are outputs 0 to 7: channel 10 is output 2. The range check below rejects
    // other channels before o is used as an index.
    const int16_t o = int16_t(channel - 8);
    // the entry and the name are checked before the output's calibration copy is touched
    if (entry < 1 || entry > Entries || name.trimmed().isEmpty() || !ModVar::ValidSlot(device)
        || o < 0 || o >= Outputs) {
        MsgBox(CalibrationError, Information, CalibrateTitle);
        return false;
    }
    const QByteArray block = CalibrationBlock(taps);
    auto& lib = ModCalibrate::Libraries[size_t(device)];
    // A reference into the device's parameters: assigning heldSpeaker to it further down restores
    // the stored index itself.
    uint8_t& speaker = ModVar::ParamByte(device, ParamField::SpeakerIndex, o);
    // What the copy held: each part the amplifier did not take gets it back, so that the copy
    // shows what the amplifier holds after a lost link.
    const ModCalibrate::Calibration heldTaps = lib.Calibrations[size_t(o)];
    const ModCalibrate::SpeakerRecord heldRecord = lib.Records[size_t(entry)];
    const QString heldName = lib.Names[size_t(entry)];
    const int16_t heldDelay = lib.Delays[size_t(entry)];
    const uint8_t heldSpeaker = speaker;

    // The copy is read back from the block, not taken from taps, so it holds the scaled and
    // rounded values that are sent to the amplifier.
    ReadTaps(reinterpret_cast<const uint8_t*>(block.constData()), CalibrationTaps, lib.Calibrations[size_t(o)].data());
    lib.Names[size_t(entry)] = name;
    // Scaling does not move the peak, so the unscaled taps give the right index.
    lib.Delays[size_t(entry)] = int16_t(ModCommon::PeakIndex(taps));

    // The amplifier never points at what it does not hold: the output's calibration goes first,
    // then the entry's record (with which the amplifier keeps that calibration as the entry's),
    // then the output's speaker index, and last the take-over. A step whose link was lost went
    // out and counts as taken; the steps after it are not sent.
    bool answered = Online(device);
    // Tells two results apart. A clean send returns true and leaves answered as it was. A link
    // lost during the send returns true but clears answered, so the data counts as taken and
    // nothing more is sent. A failed command on a live link, or a device that was already
    // off-line, returns false and clears answered.
    const auto step = [&](const auto& send) {
        const uint32_t failed = ModRxTx::FailedCommandCount();
        const bool online = Online(device);
        send();
        const bool ok = online && Online(device) && ModRxTx::FailedCommandCount() == failed;
        answered = answered && ok;
        return ok || (online && !Online(device));
    };
    int32_t written = 0;
    const bool calibrationTaken = step([&] {
        ModVar::WriteBlockChunked(device, ActiveCalibrationAddress(o), BlockBytes,
                                  reinterpret_cast<const uint8_t*>(block.constData()), &written);
    });
    // Puts the old taps back from the first one that was not written completely. With three-byte
    // taps, 301 written bytes keep the new taps 0 to 99 and restore the rest from tap 100; a
    // complete write restores none.
    std::copy(heldTaps.begin() + written / TapBytes, heldTaps.end(), lib.Calibrations[size_t(o)].begin() + written / TapBytes);
    // The order of the conditions matters: answered stops the record after a link lost in the
    // first step, although calibrationTaken is true then.
    const bool recordTaken = answered && calibrationTaken && step([&] { ModCalibrate::WriteLibraryRecord(device, o, entry); });
    if (!recordTaken) {
        lib.Records[size_t(entry)] = heldRecord;
        lib.Names[size_t(entry)] = heldName;
        lib.Delays[size_t(entry)] = heldDelay;
    }
    // The old index returns when the step was skipped or refused. If the link drops during this
    // very step, the new index stays, because answered was read before the send.
    if (!(answered && recordTaken && step([&] { ModCalibrate::SetOutputSpeaker(device, o, entry); })))
        speaker = heldSpeaker;
    // A failure here only clears answered: the failure message appears, but the copies keep their
    // new values, since the amplifier took those in the earlier steps.
    if (answered)
        step([&] { ModRxTx::RxTxCommand(device, CmdTakeOver, 2, uint8_t(o)); });
    // Runs for success and failure alike, so that the display follows the index that was kept or
    // restored.
    ModCalibrate::ShowChannelSpeaker(device, o);
    if (!answered) {
        MsgBox(QStringLiteral("The calibration could not be stored in the amplifier.\r\nPlease check the connection and try again."),
               Exclamation, CalibrateTitle);
        return false;
    }
    MsgBox(QStringLiteral("Calibrated successfully done"), Information, CalibrateTitle);
    return true;
}

// ---- The calibration window's logic -------------------------------------------------------------

CalibrationFlow::CalibrationFlow(CalibrationEngine& engine) : engine_(engine) {}

// Close may already have run; its closed_ flag makes the second call harmless, so the engine is
// closed once.
CalibrationFlow::~CalibrationFlow() { Close(); }

// Prepares what a later click relies on: the lists for the engine's settings, the target of
// StoreCalibration and a fresh tick count for the wait.
void CalibrationFlow::Load()
{
    SetFrequencyLists();
    AeqDeviceIndex = SelectedDevice;
    AeqChannelIndex = int16_t(LibraryOutput + 8);
    waitTicks_ = 0;
}

QString CalibrationFlow::Caption() const
{
    return QStringLiteral("AMP CALIBRATION FOR SPEAKER ") + CalibrationSpeakerName;
}

QString CalibrationFlow::OutputText() const
{
    // Channels start at 8 but the user counts outputs from 1: output index 2 is channel 10 and
    // reads as output 3.
    return QStringLiteral("The amplifier will play a sweep signal on output ") + QString::number(AeqChannelIndex - 7);
}

void CalibrationFlow::CalibrateClicked()
{
    // While a correction is pending, a second click would overwrite the recording and the engine's
    // input.
    if (waiting_)
        return;
    CalibrationWindow.Call(&View::ShowBusy, true);
    if (!MeasureSweep(Kind::Calibration, SelectedDevice, LibraryOutput, 0, CalibrationWindow)) {
        CalibrationWindow.Call(&View::ShowBusy, false);
        return;
    }
    // The previous correction has to go before the engine gets new input; otherwise WaitTick could
    // store the old one for this speaker.
    correction_ = {0.0};
    correctionReady_ = false;
    ConfigureEngine(engine_);
    if (!LoadLastIr(engine_)) {
        MsgBox(QStringLiteral("Sweep or Rec file not found"), Exclamation, CalibrateTitle);
        CalibrationWindow.Call(&View::ShowBusy, false);
        return;
    }
    // The busy state stays on from here; WaitTick releases it when the correction is stored or the
    // wait runs out.
    waiting_ = true;
}

// Only keeps the result and starts the timer; the storing and its messages are left to WaitTick.
// The timer also starts without a correction, so that the wait can run out and release the window.
void CalibrationFlow::DataAvailable()
{
    if (engine_.HasCorrection()) {
        correctionReady_ = true;
        correction_ = engine_.Correction();
    }
    CalibrationWindow.Call(&View::RunWaitTimer, true);
}

void CalibrationFlow::WaitTick()
{
    // Counting from 0, the first 1000 ticks look for a correction and the next one gives up. With
    // the 2 ms timer that is about two seconds.
    if (waitTicks_ >= MaxWaitTicks) {
        CalibrationWindow.Call(&View::RunWaitTimer, false);
        correctionReady_ = false;
        waiting_ = false;
        CalibrationVerifyFlag = 0;
        CalibrationWindow.Call(&View::ShowBusy, false);
        MsgBox(CalibrationError, Information, CalibrateTitle);
        CalibrationWindow.Call(&View::CloseWindow);
        return;
    }
    ++waitTicks_;
    if (!correctionReady_)
        return;
    // The timer stops before the storing: correctionReady_ is still true, so a tick arriving
    // during the transfer or its message would store the correction again.
    CalibrationWindow.Call(&View::RunWaitTimer, false);
    // The result is not needed here: StoreCalibration has shown its outcome, and the window closes
    // either way.
    StoreCalibration(AeqDeviceIndex, AeqChannelIndex, CalibrationSpeakerSlot, correction_, CalibrationSpeakerName);
    ModCalibrate::RefreshListLibrary(AeqDeviceIndex);
    correctionReady_ = false;
    waiting_ = false;
    CalibrationVerifyFlag = 0;
    CalibrationWindow.Call(&View::ShowBusy, false);
    CalibrationWindow.Call(&View::CloseWindow);
}

void CalibrationFlow::Close()
{
    if (closed_)
        return;
    closed_ = true;
    engine_.Close();
}

// ---- The verification window's logic -------------------------------------------------------------

void VerifyFlow::Load()
{
    AeqDeviceIndex = SelectedDevice;
    AeqChannelIndex = int16_t(LibraryOutput + 8);
    VerifySpeakerKind = 0;
}

QString VerifyFlow::Caption() const
{
    return QStringLiteral("VERIFY AMP CALIBRATION FOR SPEAKER ") + CalibrationSpeakerName;
}

QString VerifyFlow::OutputText() const
{
    return QStringLiteral("The amplifier will play a sweep signal on output ") + QString::number(AeqChannelIndex - 7)
           + QStringLiteral(" and measure the system response");
}

void VerifyFlow::KindClicked(int16_t kind)
{
    // A kind outside 0 to 3 leaves the previous choice in place.
    if (kind >= 0 && kind <= 3)
        VerifySpeakerKind = kind;
}

void VerifyFlow::VerifyClicked()
{
    AeqFirState = 0;
    AeqIirState = 8;
    VerifyWindow.Call(&View::ShowBusy, true);
    const bool ok = MeasureSweep(Kind::Verification, SelectedDevice, LibraryOutput, VerifySpeakerKind, VerifyWindow);
    // Released before the result window opens: that window is modal, and this one would otherwise
    // stay busy until it closes.
    VerifyWindow.Call(&View::ShowBusy, false);
    if (!ok)
        return;
    // Set again from the selection that was just measured, so the result window opens on that
    // output whatever the indices held meanwhile.
    AeqDeviceIndex = SelectedDevice;
    AeqChannelIndex = int16_t(LibraryOutput + 8);
    CalibrationVerifyFlag = -1;
    Windows.Call(&WindowHost::ShowVerificationResult, AeqDeviceIndex, AeqChannelIndex, VerifySpeakerKind,
                 CalibrationSpeakerName);
}

} // namespace CalibrationRun

// ---- Opened from the speaker library window -------------------------------------------------------

namespace ModCalibrate {

void ShowCalibrationWindow(int16_t device, int16_t output, int16_t entry, const QString& name)
{
    using namespace CalibrationRun;
    // The variables have to be set before the call below, which returns only when the window has
    // closed. The open flag is therefore -1 exactly while the window is shown.
    SelectedDevice = device;
    LibraryOutput = output;
    CalibrationSpeakerSlot = entry;
    CalibrationSpeakerName = name;
    CalibrationVerifyFlag = 0;
    CalibrationWindowOpen = -1;
    Windows.Call(&WindowHost::ShowCalibration);
    CalibrationWindowOpen = 0;
}

void ShowVerificationWindow(int16_t device, int16_t output, const QString& name)
{
    using namespace CalibrationRun;
    // Takes no library entry and leaves CalibrationSpeakerSlot as it is, because a verification
    // stores nothing.
    SelectedDevice = device;
    LibraryOutput = output;
    CalibrationSpeakerName = name;
    CalibrationVerifyFlag = -1;
    VerifyWindowOpen = -1;
    Windows.Call(&WindowHost::ShowVerification);
    VerifyWindowOpen = 0;
}

// Passes the change on to the calibration, verification and library windows; the device goes along
// so that each can tell whether it is concerned.
void EnableCalibrationWindows(int16_t device, bool enabled)
{
    using namespace CalibrationRun;
    CalibrationWindow.Call(&View::EnableFor, device, enabled);
    VerifyWindow.Call(&View::EnableFor, device, enabled);
    SpeakerWindows::Windows.Call(&SpeakerWindows::Host::EnableLibraryWindow, device, enabled);
}

} // namespace ModCalibrate
