/*
 * Plays a sweep through a sound card while recording an input, and for a measurement deconvolves
 * the recording into an impulse response. Start checks files, devices and format on the caller's
 * thread, then a worker thread runs Run::Play, which opens the streams, polls their progress and
 * closes them. PortAudio's callbacks move the samples and share atomic counters with that thread.
 * The engine reads state, peak and progress from the Run object it shares with the worker. Abort
 * ends a run and is called before each new one and on destruction.
 */
#include "platform/aeq/MeasureEngine.h"

#include "platform/aeq/AsioDeviceList.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/WavFile.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {
// The streams open at this rate and nothing is resampled, so the sweep files must have it too.
constexpr int kRate = 48000;
constexpr unsigned long kBlock = paFramesPerBufferUnspecified;  // the sound server's own period
constexpr double kTailSeconds = 1.0;  // recorded after the sweep, for the decay and the latency

const QString kStoppedText = QStringLiteral(
    "The sound card stopped during the measurement: its sound server ended or the card went away.");
const QString kLostText = QStringLiteral(
    "The sound card could not be released. Start its sound server again, then restart the program to measure.");
const QString kServerGoneText = QStringLiteral(
    "The JACK server has ended since the program started. Start it again, then restart the program to measure.");

// Set once a run's sound did not stop when asked: PortAudio still holds that stream, and no
// later stream of this process reaches a sound server.
std::atomic<bool> soundLost{false};
}

// What the engine and its worker share, owned by both through a shared_ptr so that a thread left
// behind by Abort still has valid memory. state is 0 when idle or failed, 1 while playing and
// recording, 2 while deconvolving and 3 once a result is there. The mutex guards over, result and
// error; the atomics are read without it.
struct MeasureEngine::Run {
    std::atomic<int> state{0};
    std::atomic<float> peak{0};
    std::atomic<int> progress{0};
    std::atomic<int> latency{0};
    std::atomic<bool> running{false};
    std::atomic<bool> abort{false};
    std::atomic<bool> processing{false};   // deconvolving, done with PortAudio's streams
    mutable std::mutex mutex;
    std::condition_variable ended;
    bool over = false;   // the thread is done with PortAudio and about to end
    std::vector<double> result;
    QString error;
    std::vector<double> sweep, inverse;
    bool measure = false;
    int irLengthMs = 1000;

    // The run ends without a result; why is "" when the engine stopped it.
    void Fail(const QString& why)
    {
        // The text is written and running cleared under one lock, so a caller who sees the run
        // ended and then asks for LastError gets this text.
        std::lock_guard<std::mutex> lock(mutex);
        error = why;
        state = 0;
        running = false;
    }
    void Play(int inDevice, int inChannel, int inChannels, int outDevice, int outChannel, int outChannels);
};

// A Run exists from the start, so the getters need no null check before the first measurement.
MeasureEngine::MeasureEngine() : run_(std::make_shared<Run>()) {}

// Destroying a std::thread that is still joinable ends the program; Abort leaves it either joined
// or detached.
MeasureEngine::~MeasureEngine()
{
    Abort();
}

int MeasureEngine::State() const { return run_->state; }
float MeasureEngine::Peak() const { return run_->peak; }
int MeasureEngine::Progress() const { return run_->progress; }
int MeasureEngine::Running() const { return run_->running ? 1 : 0; }
int MeasureEngine::LatencySamples() const { return run_->latency; }

// Asks the worker to stop and waits a limited time for it. A worker that finished by itself is
// still joinable, so it is collected here as well.
void MeasureEngine::Abort()
{
    if (!thread_.joinable())
        return;
    Run& run = *run_;
    run.abort = true;
    std::unique_lock<std::mutex> lock(run.mutex);
    // The predicate is tested under the mutex that guards over, so a worker that ended before this
    // call is noticed at once. Afterwards that thread has little left but to notify, and the join
    // is short.
    if (run.ended.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return run.over; })) {
        lock.unlock();
        thread_.join();
        return;
    }
    // The sound did not stop: the thread goes on alone with its share of the run.
    thread_.detach();
    // While deconvolving, the worker has already closed its streams, so leaving it behind costs no
    // sound device. Otherwise PortAudio is taken as stuck and later starts are refused. The
    // timed-out wait returns with the lock held, which covers the change to error.
    if (!run.processing) {
        soundLost = true;
        AsioDeviceList::KeepStarted();
        run.error = run.error.isEmpty() ? kLostText : run.error + QLatin1Char('\n') + kLostText;
    }
    // The engine reads as idle from here, even though the detached thread may still be running.
    run.state = 0;
    run.running = false;
}

std::vector<double> MeasureEngine::ResultIr() const
{
    std::lock_guard<std::mutex> lock(run_->mutex);
    // No result is given as a single 0.0, so the caller gets a non-empty array in either case.
    return run_->result.empty() ? std::vector<double>{0.0} : run_->result;
}

QString MeasureEngine::LastError() const
{
    std::lock_guard<std::mutex> lock(run_->mutex);
    return run_->error;
}

QString MeasureEngine::StartMeasure(int driver, int input, int output, int& rate, int irLengthMs, const QString& sweepPath,
                                    const QString& inverseSweepPath)
{
    rate = kRate;
    return Start(driver, input, output, sweepPath, &inverseSweepPath, irLengthMs);
}

QString MeasureEngine::StartMicTest(int driver, int input, int output, int& rate, const QString& sweepPath)
{
    rate = kRate;
    return Start(driver, input, output, sweepPath, nullptr, 0);
}

// Returns an empty string when the run has started, otherwise the reason for the user. A null
// inversePath means a microphone test: the sweep is played and the level watched, but nothing is
// deconvolved.
QString MeasureEngine::Start(int driver, int input, int output, const QString& sweepPath, const QString* inversePath,
                             int irLengthMs)
{
    // Has to come first: the previous thread must be joined or detached before thread_ is assigned
    // again. The fresh Run then keeps a thread left behind from writing into the new measurement.
    Abort();
    run_ = std::make_shared<Run>();
    if (soundLost)
        return kLostText;
    // The files are checked before PortAudio is acquired, so these refusals have nothing to give
    // back.
    WavFile::Audio sweep, inverse;
    std::string why;
    if (!WavFile::Read(sweepPath.toStdString(), sweep, &why) || sweep.samples.empty())
        return "The sweep file cannot be read: " + QString::fromStdString(why);
    if (inversePath && (!WavFile::Read(inversePath->toStdString(), inverse, &why) || inverse.samples.empty()))
        return "The inverse sweep file cannot be read: " + QString::fromStdString(why);
    if (sweep.rate != kRate || (inversePath && inverse.rate != kRate))
        return "The sweep files are not at 48000 Hz.";
    static_assert(kMaxSweepSeconds * kRate <= Sweep::kMaxSamples);
    if (sweep.samples.size() > size_t(kMaxSweepSeconds) * kRate)
        return QString("The sweep file is too long (%1 s): a measurement waits at most %2 s, so a sweep lasts at most %3 s.")
            .arg(QString::number(double(sweep.samples.size()) / kRate, 'f', 1))
            .arg(kWindowWaitSeconds)
            .arg(kMaxSweepSeconds);
    if (inverse.samples.size() > size_t(2 * Sweep::kMaxSamples))
        return QString("The inverse sweep file is too long: it lasts at most %1 s.").arg(2 * Sweep::kMaxSamples / kRate);
    QString paWhy;
    if (!AsioDeviceList::Acquire(&paWhy))
        return paWhy;
    // from here PortAudio is held: by this start until the thread runs, then by the thread
    const auto refuse = [](const QString& text) {
        // Each refusal after Acquire goes through here, which keeps acquire and release paired.
        AsioDeviceList::Release();
        return text;
    };
    if (AsioDeviceList::JackServerGone(driver))
        return refuse(kServerGoneText);
    AsioDeviceList::ChannelRef in, out;
    if (!AsioDeviceList::InputChannel(driver, input, in) || !AsioDeviceList::OutputChannel(driver, output, out))
        return refuse("The chosen sound card or channel is not available.");
    const PaDeviceInfo* inInfo = Pa_GetDeviceInfo(in.device);
    const PaDeviceInfo* outInfo = Pa_GetDeviceInfo(out.device);
    if (!inInfo || !outInfo)
        return refuse("The chosen sound card is not available.");
    // the format must open before the run is started, so a refusal reaches the user at once
    PaStreamParameters ip{in.device, in.deviceChannels, paFloat32, inInfo->defaultLowInputLatency, nullptr};
    PaStreamParameters op{out.device, out.deviceChannels, paFloat32, outInfo->defaultLowOutputLatency, nullptr};
    // Each direction is asked about separately. If the combined stream still fails to open, the
    // worker reports it through Fail.
    PaError e = Pa_IsFormatSupported(&ip, nullptr, kRate);
    if (e == paNoError)
        e = Pa_IsFormatSupported(nullptr, &op, kRate);
    if (e != paNoError)
        return refuse(QString("The sound card does not take 48000 Hz: ") + Pa_GetErrorText(e));
    Run& run = *run_;
    run.sweep = std::move(sweep.samples);
    run.inverse = std::move(inverse.samples);
    run.measure = inversePath != nullptr;
    // A microphone test passes 0 and gets 10, which it does not use.
    run.irLengthMs = std::clamp(irLengthMs, 10, 10000);
    // Set before the thread exists: set afterwards, it could overwrite the false of a run that has
    // already failed.
    run.running = true;
    // The lambda copies the shared_ptr, not the engine's this, so the worker does not depend on
    // the engine staying alive.
    thread_ = std::thread([run = run_, in, out] {
        run->Play(in.device, in.channel, in.deviceChannels, out.device, out.channel, out.deviceChannels);
        // Released before over is set, so when Abort has joined the thread, PortAudio has been
        // given back.
        AsioDeviceList::Release();
        {
            std::lock_guard<std::mutex> lock(run->mutex);
            // Changed under the mutex: otherwise a waiter that had just tested it could go to
            // sleep and miss the notification.
            run->over = true;
        }
        run->ended.notify_all();
    });
    return QString();
}

namespace {

using Audio = MeasureEngine::Audio;

// Fills one output block: silence on all channels first, then the sweep on the chosen one. Samples
// are interleaved, so with 2 channels and channel 1, frame 3 lands at index 3 * 2 + 1 = 7. Past
// the sweep's end the block stays silent, which gives the recorded tail.
void Play(Audio& a, float* out, unsigned long frames)
{
    const size_t from = a.played.load(std::memory_order_relaxed);
    const std::vector<double>& sweep = *a.sweep;
    std::fill(out, out + frames * size_t(a.outChannels), 0.0f);
    for (size_t i = 0; i < frames; ++i)
        if (from + i < sweep.size())
            out[i * size_t(a.outChannels) + size_t(a.outChannel)] = float(sweep[from + i]);
    a.played.store(from + frames, std::memory_order_release);
}

// Copies the chosen channel of one input block into the recording and raises the peak. It runs in
// the audio callback, so it neither locks nor allocates.
void Record(Audio& a, const float* in, unsigned long frames)
{
    const size_t from = a.recorded.load(std::memory_order_relaxed);
    // Room left, without wrapping below zero: with 1000 samples in all and 900 recorded, a block
    // of 256 gives 100, and later blocks give 0.
    const size_t count = std::min<size_t>(frames, a.recording.size() - std::min(from, a.recording.size()));
    float peak = a.peak->load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i) {
        // A block without input data is recorded as silence, so the time line keeps its length.
        const float v = in ? in[i * size_t(a.inChannels) + size_t(a.inChannel)] : 0.0f;
        a.recording[from + i] = v;
        peak = std::max(peak, std::fabs(v));
    }
    a.peak->store(peak, std::memory_order_relaxed);
    // Release order publishes the samples before the count; the worker's acquire load then sees
    // the samples the count covers.
    a.recorded.store(from + count, std::memory_order_release);
}

// Used when one device does both. The callbacks go on asking for more blocks; the worker decides
// when the streams end.
int Duplex(const void* in, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user)
{
    auto& a = *static_cast<Audio*>(user);
    Play(a, static_cast<float*>(out), frames);
    Record(a, static_cast<const float*>(in), frames);
    return paContinue;
}

int OutputOnly(const void*, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user)
{
    Play(*static_cast<Audio*>(user), static_cast<float*>(out), frames);
    return paContinue;
}

int InputOnly(const void* in, void*, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* user)
{
    Record(*static_cast<Audio*>(user), static_cast<const float*>(in), frames);
    return paContinue;
}

} // namespace

// The worker's part of a run: open and start the streams, wait until the recording is full, close
// them, then deconvolve if this is a measurement.
void MeasureEngine::Run::Play(int inDevice, int inChannel, int inChannels, int outDevice, int outChannel, int outChannels)
{
    // One device gets a single stream, so both directions share its callback; two devices need a
    // stream each.
    const bool duplex = inDevice == outDevice;
    const PaDeviceInfo* inInfo = Pa_GetDeviceInfo(inDevice);
    const PaDeviceInfo* outInfo = Pa_GetDeviceInfo(outDevice);
    PaStreamParameters ip{inDevice, inChannels, paFloat32, inInfo->defaultLowInputLatency, nullptr};
    PaStreamParameters op{outDevice, outChannels, paFloat32, outInfo->defaultLowOutputLatency, nullptr};
    // A 10 s sweep gives 480000 samples, plus 48000 for the tail of a measurement. A microphone
    // test stops with the sweep.
    const size_t total = sweep.size() + size_t(measure ? kTailSeconds * kRate : 0);
    Audio audio;
    audio.sweep = &sweep;
    // Sized in full before the streams open, since the callbacks must not allocate.
    audio.recording.assign(total, 0.0f);
    audio.inChannel = inChannel;
    audio.inChannels = inChannels;
    audio.outChannel = outChannel;
    audio.outChannels = outChannels;
    audio.peak = &peak;
    PaStream* inStream = nullptr;
    PaStream* outStream = nullptr;
    PaError e = duplex ? Pa_OpenStream(&inStream, &ip, &op, kRate, kBlock, paClipOff, Duplex, &audio)
                       : Pa_OpenStream(&inStream, &ip, nullptr, kRate, kBlock, paClipOff, InputOnly, &audio);
    if (e == paNoError && !duplex)
        e = Pa_OpenStream(&outStream, nullptr, &op, kRate, kBlock, paClipOff, OutputOnly, &audio);
    // With two streams the input starts first, so that recording is under way when the sweep
    // begins.
    if (e == paNoError)
        e = Pa_StartStream(inStream);
    if (e == paNoError && outStream)
        e = Pa_StartStream(outStream);
    // A stream whose stop fails (its server has gone) cannot be closed either: PortAudio's close
    // of it ends the program. It is left open, and PortAudio is kept for the rest of the
    // program, since ending it would close that stream.
    auto close = [&] {
        bool leftOpen = false;
        for (PaStream* s : {inStream, outStream})
            if (s) {
                // A stream that was opened but not started counts as stopped and is closed
                // directly. A running one is aborted, which does not wait for queued sound to play
                // out.
                if (Pa_IsStreamStopped(s) == 1 || Pa_AbortStream(s) == paNoError)
                    Pa_CloseStream(s);
                else
                    leftOpen = true;
            }
        if (leftOpen) {
            soundLost = true;
            AsioDeviceList::KeepStarted();
        }
    };
    if (e != paNoError) {
        Fail(QString("The sound card cannot be opened: ") + Pa_GetErrorText(e));
        close();
        return;
    }
    state = 1;
    // what the deconvolution needs besides the recording, made while the sweep plays
    std::unique_ptr<Sweep::Deconvolver> deconvolver;
    // Built for the full recording length, so the recording passed to it later must have exactly
    // that many samples.
    if (measure)
        deconvolver = std::make_unique<Sweep::Deconvolver>(inverse, long(total));
    while (!abort) {
        const size_t done = audio.recorded.load(std::memory_order_acquire);
        progress = int(100 * done / std::max<size_t>(total, 1));
        if (done >= total)
            break;
        // PortAudio answers 1 for active, 0 for ended and a negative code for an error, so
        // comparing with 1 catches both failures.
        if (Pa_IsStreamActive(inStream) != 1 || (outStream && Pa_IsStreamActive(outStream) != 1)) {
            // told before the streams are stopped, which may take long on a server that is gone
            Fail(kStoppedText);
            close();
            return;
        }
        // Sets the pace at which this loop notices an abort and refreshes progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (abort) {
        Fail(QString());
        close();
        return;
    }
    // The streams are closed before processing is set, which is what lets Abort leave a
    // deconvolving thread behind without declaring the sound lost.
    close();
    if (measure) {
        processing = true;
        state = 2;
        const std::vector<double> recording(audio.recording.begin(), audio.recording.end());
        int found = 0;
        auto ir = ImpulseFromRecording(recording, *deconvolver, int(sweep.size()), irLengthMs, &found);
        if (abort)
            return;   // the engine has given the run up
        latency = found;
        {
            std::lock_guard<std::mutex> lock(mutex);
            result = std::move(ir);
        }
        // Set after latency and result are stored, so a caller who sees 3 finds both.
        state = 3;
    }
    progress = 100;
    // A microphone test ends with state still 1, and its end shows in running alone.
    running = false;
}

// Cuts the response from 100 ms (4800 samples) before the peak to irLengthMs after it, at 48
// samples per millisecond: 1000 ms gives 48000. The length is held to 10 to 10000 ms here too, as
// this can be called without Start.
std::vector<double> MeasureEngine::ImpulseFromRecording(std::span<const double> recording, std::span<const double> inverse,
                                                        int sweepLength, int irLengthMs, int* latency)
{
    return Sweep::Deconvolve(recording, inverse, Sweep::Arrival(sweepLength), kRate / 10,
                             std::clamp(irLengthMs, 10, 10000) * (kRate / 1000), latency);
}

// The same cut with a deconvolver prepared in advance; the window must stay equal to that of the
// other overload for both to give responses of the same length.
std::vector<double> MeasureEngine::ImpulseFromRecording(std::span<const double> recording, Sweep::Deconvolver& deconvolver,
                                                        int sweepLength, int irLengthMs, int* latency)
{
    return deconvolver.Run(recording, Sweep::Arrival(sweepLength), kRate / 10,
                           std::clamp(irLengthMs, 10, 10000) * (kRate / 1000), latency);
}
