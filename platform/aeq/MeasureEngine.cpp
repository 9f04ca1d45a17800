#include "platform/aeq/MeasureEngine.h"

#include "platform/aeq/AsioDeviceList.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/WavFile.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr int kRate = 48000;
constexpr unsigned long kBlock = paFramesPerBufferUnspecified;  // the sound server's own period
constexpr double kTailSeconds = 1.0;  // recorded after the sweep, for the decay and the latency
}

MeasureEngine::MeasureEngine() = default;

MeasureEngine::~MeasureEngine()
{
    Abort();
}

void MeasureEngine::Abort()
{
    abort_ = true;
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    if (paHeld_) {
        AsioDeviceList::Release();
        paHeld_ = false;
    }
}

std::vector<double> MeasureEngine::ResultIr() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return result_.empty() ? std::vector<double>{0.0} : result_;
}

QString MeasureEngine::LastError() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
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

QString MeasureEngine::Start(int driver, int input, int output, const QString& sweepPath, const QString* inversePath,
                             int irLengthMs)
{
    Abort();
    abort_ = false;
    state_ = 0;
    peak_ = 0;
    progress_ = 0;
    latency_ = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_.clear();
        error_.clear();
    }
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
    paHeld_ = true;
    AsioDeviceList::ChannelRef in, out;
    if (!AsioDeviceList::InputChannel(driver, input, in) || !AsioDeviceList::OutputChannel(driver, output, out)) {
        Abort();
        return "The chosen sound card or channel is not available.";
    }
    const PaDeviceInfo* inInfo = Pa_GetDeviceInfo(in.device);
    const PaDeviceInfo* outInfo = Pa_GetDeviceInfo(out.device);
    if (!inInfo || !outInfo) {
        Abort();
        return "The chosen sound card is not available.";
    }
    // the format must open before the run is started, so a refusal reaches the user at once
    PaStreamParameters ip{in.device, in.deviceChannels, paFloat32, inInfo->defaultLowInputLatency, nullptr};
    PaStreamParameters op{out.device, out.deviceChannels, paFloat32, outInfo->defaultLowOutputLatency, nullptr};
    PaError e = Pa_IsFormatSupported(&ip, nullptr, kRate);
    if (e == paNoError)
        e = Pa_IsFormatSupported(nullptr, &op, kRate);
    if (e != paNoError) {
        Abort();
        return QString("The sound card does not take 48000 Hz: ") + Pa_GetErrorText(e);
    }
    sweep_ = std::move(sweep.samples);
    inverse_ = std::move(inverse.samples);
    measure_ = inversePath != nullptr;
    irLengthMs_ = std::clamp(irLengthMs, 10, 10000);
    running_ = true;
    thread_ = std::thread([this, in, out] { Run(in.device, in.channel, in.deviceChannels, out.device, out.channel, out.deviceChannels); });
    return QString();
}

namespace {

using Audio = MeasureEngine::Audio;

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

void Record(Audio& a, const float* in, unsigned long frames)
{
    const size_t from = a.recorded.load(std::memory_order_relaxed);
    const size_t count = std::min<size_t>(frames, a.recording.size() - std::min(from, a.recording.size()));
    float peak = a.peak->load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i) {
        const float v = in ? in[i * size_t(a.inChannels) + size_t(a.inChannel)] : 0.0f;
        a.recording[from + i] = v;
        peak = std::max(peak, std::fabs(v));
    }
    a.peak->store(peak, std::memory_order_relaxed);
    a.recorded.store(from + count, std::memory_order_release);
}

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

void MeasureEngine::Run(int inDevice, int inChannel, int inChannels, int outDevice, int outChannel, int outChannels)
{
    auto fail = [&](const QString& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = why;
        state_ = 0;
        running_ = false;
    };
    const bool duplex = inDevice == outDevice;
    const PaDeviceInfo* inInfo = Pa_GetDeviceInfo(inDevice);
    const PaDeviceInfo* outInfo = Pa_GetDeviceInfo(outDevice);
    PaStreamParameters ip{inDevice, inChannels, paFloat32, inInfo->defaultLowInputLatency, nullptr};
    PaStreamParameters op{outDevice, outChannels, paFloat32, outInfo->defaultLowOutputLatency, nullptr};
    const size_t total = sweep_.size() + size_t(measure_ ? kTailSeconds * kRate : 0);
    Audio audio;
    audio.sweep = &sweep_;
    audio.recording.assign(total, 0.0f);
    audio.inChannel = inChannel;
    audio.inChannels = inChannels;
    audio.outChannel = outChannel;
    audio.outChannels = outChannels;
    audio.peak = &peak_;
    PaStream* inStream = nullptr;
    PaStream* outStream = nullptr;
    PaError e = duplex ? Pa_OpenStream(&inStream, &ip, &op, kRate, kBlock, paClipOff, Duplex, &audio)
                       : Pa_OpenStream(&inStream, &ip, nullptr, kRate, kBlock, paClipOff, InputOnly, &audio);
    if (e == paNoError && !duplex)
        e = Pa_OpenStream(&outStream, nullptr, &op, kRate, kBlock, paClipOff, OutputOnly, &audio);
    if (e == paNoError)
        e = Pa_StartStream(inStream);
    if (e == paNoError && outStream)
        e = Pa_StartStream(outStream);
    auto close = [&] {
        for (PaStream* s : {inStream, outStream})
            if (s) {
                Pa_AbortStream(s);
                Pa_CloseStream(s);
            }
    };
    if (e != paNoError) {
        close();
        fail(QString("The sound card cannot be opened: ") + Pa_GetErrorText(e));
        return;
    }
    state_ = 1;
    // what the deconvolution needs besides the recording, made while the sweep plays
    std::unique_ptr<Sweep::Deconvolver> deconvolver;
    if (measure_)
        deconvolver = std::make_unique<Sweep::Deconvolver>(inverse_, long(total));
    bool stopped = false;
    while (!abort_) {
        const size_t done = audio.recorded.load(std::memory_order_acquire);
        progress_ = int(100 * done / std::max<size_t>(total, 1));
        if (done >= total)
            break;
        if (Pa_IsStreamActive(inStream) != 1 || (outStream && Pa_IsStreamActive(outStream) != 1)) {
            stopped = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close();
    if (abort_) {
        fail("The measurement was stopped.");
        return;
    }
    if (stopped) {
        fail("The sound card stopped.");
        return;
    }
    if (measure_) {
        state_ = 2;
        const std::vector<double> recording(audio.recording.begin(), audio.recording.end());
        int latency = 0;
        auto ir = ImpulseFromRecording(recording, *deconvolver, int(sweep_.size()), irLengthMs_, &latency);
        latency_ = latency;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(ir);
        }
        state_ = 3;
    }
    progress_ = 100;
    running_ = false;
}

std::vector<double> MeasureEngine::ImpulseFromRecording(std::span<const double> recording, std::span<const double> inverse,
                                                        int sweepLength, int irLengthMs, int* latency)
{
    return Sweep::Deconvolve(recording, inverse, Sweep::Arrival(sweepLength), kRate / 10,
                             std::clamp(irLengthMs, 10, 10000) * (kRate / 1000), latency);
}

std::vector<double> MeasureEngine::ImpulseFromRecording(std::span<const double> recording, Sweep::Deconvolver& deconvolver,
                                                        int sweepLength, int irLengthMs, int* latency)
{
    return deconvolver.Run(recording, Sweep::Arrival(sweepLength), kRate / 10,
                           std::clamp(irLengthMs, 10, 10000) * (kRate / 1000), latency);
}
