#include "platform/aeq/MeasureEngine.h"

#include "platform/aeq/AsioDeviceList.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/WavFile.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRate = 48000;
constexpr unsigned long kBlock = 1024;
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
    PaStream* inStream = nullptr;
    PaStream* outStream = nullptr;
    PaError e = duplex ? Pa_OpenStream(&inStream, &ip, &op, kRate, kBlock, paClipOff, nullptr, nullptr)
                       : Pa_OpenStream(&inStream, &ip, nullptr, kRate, kBlock, paClipOff, nullptr, nullptr);
    if (e == paNoError && !duplex)
        e = Pa_OpenStream(&outStream, nullptr, &op, kRate, kBlock, paClipOff, nullptr, nullptr);
    if (e == paNoError)
        e = Pa_StartStream(inStream);
    if (e == paNoError && outStream)
        e = Pa_StartStream(outStream);
    if (e != paNoError) {
        if (inStream)
            Pa_CloseStream(inStream);
        if (outStream)
            Pa_CloseStream(outStream);
        fail(QString("The sound card cannot be opened: ") + Pa_GetErrorText(e));
        return;
    }
    PaStream* playStream = duplex ? inStream : outStream;
    const size_t total = sweep_.size() + size_t(measure_ ? kTailSeconds * kRate : 0);
    std::vector<double> recording;
    recording.reserve(total);
    std::vector<float> outBlock(kBlock * size_t(outChannels)), inBlock(kBlock * size_t(inChannels));
    state_ = 1;
    float peak = 0;
    size_t done = 0;
    while (done < total && !abort_) {
        const size_t frames = std::min<size_t>(kBlock, total - done);
        std::fill(outBlock.begin(), outBlock.end(), 0.0f);
        for (size_t i = 0; i < frames; ++i)
            if (done + i < sweep_.size())
                outBlock[i * size_t(outChannels) + size_t(outChannel)] = float(sweep_[done + i]);
        e = Pa_WriteStream(playStream, outBlock.data(), frames);
        if (e == paNoError || e == paOutputUnderflowed)
            e = Pa_ReadStream(inStream, inBlock.data(), frames);
        if (e != paNoError && e != paInputOverflowed) {
            fail(QString("The sound card stopped: ") + Pa_GetErrorText(e));
            break;
        }
        for (size_t i = 0; i < frames; ++i) {
            const float v = inBlock[i * size_t(inChannels) + size_t(inChannel)];
            recording.push_back(v);
            peak = std::max(peak, std::fabs(v));
        }
        peak_ = peak;
        done += frames;
        progress_ = int(100 * done / total);
    }
    Pa_AbortStream(inStream);
    Pa_CloseStream(inStream);
    if (outStream) {
        Pa_AbortStream(outStream);
        Pa_CloseStream(outStream);
    }
    if (abort_ || done < total) {
        if (abort_)
            fail("The measurement was stopped.");
        return;
    }
    if (measure_) {
        state_ = 2;
        auto ir = ImpulseFromRecording(recording, inverse_, int(sweep_.size()), irLengthMs_);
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
                                                        int sweepLength, int irLengthMs)
{
    return Sweep::Deconvolve(recording, inverse, sweepLength, kRate / 10, std::clamp(irLengthMs, 10, 10000) * (kRate / 1000));
}
