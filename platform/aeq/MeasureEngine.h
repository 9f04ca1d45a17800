// Sweep measurement and microphone test through a sound card (PortAudio, 48 kHz): plays the
// sweep on one output channel, records one input channel, and for a measurement deconvolves the
// recording with the inverse sweep into the impulse response. The windows poll it: State (1
// recording, 2 processing, 3 result ready, 0 before the sound starts or after a failure), Peak,
// Progress, Running, ResultIr. A start that cannot run returns the reason as text (""
// when started); a run that fails on the way ends with State 0 and Running 0 and its reason in
// LastError. Abort stops a run at once; the windows call it on every way out.
//
// The sound runs in PortAudio's callbacks: with input and output on one device a single duplex
// stream plays and records in the same periods, so the way's latency comes out the same in
// every run (LatencySamples); on two devices two streams run side by side.
//
// A sound server that goes away under a running stream leaves PortAudio unable to stop it: the
// stop waits minutes for a server that is gone and then fails, and closing the stream after
// that ends the program. So Abort waits for the sound to stop only for kStopWaitMs; a run that
// has not stopped by then is left to end on its own (it keeps its own share of the state and
// touches nothing of the engine), the run counts as failed with why, and every later start is
// refused with the same words, since PortAudio cannot reach a sound server again until the
// program starts anew. A stream whose stop failed is never closed, and PortAudio is never ended
// after a run was left (AsioDeviceList::KeepStarted). A start on a JACK server that has ended since PortAudio started (even one started
// again since) is refused the same way (AsioDeviceList::JackServerGone).
#pragma once

#include "platform/aeq/Sweep.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

class MeasureEngine {
public:
    MeasureEngine();
    ~MeasureEngine();
    MeasureEngine(const MeasureEngine&) = delete;
    MeasureEngine& operator=(const MeasureEngine&) = delete;

    // The measurement windows wait this long for a run before they give up (their time-out). A
    // sweep, the second recorded after it and the deconvolution fit in it while the sweep lasts
    // at most kMaxSweepSeconds: a longer sweep is refused at the start, with its length and the
    // limit, instead of being played until the window's time-out cuts it off.
    static constexpr int kWindowWaitSeconds = 50;
    static constexpr int kMaxSweepSeconds = 45;
    // How long Abort waits for a run's sound to stop (a stop takes a period or two).
    static constexpr int kStopWaitMs = 2000;

    // irLengthMs: length of the impulse response after its peak (the measurement window passes
    // 1000). rate is set to the rate used (48000).
    QString StartMeasure(int driver, int input, int output, int& rate, int irLengthMs, const QString& sweepPath,
                         const QString& inverseSweepPath);
    QString StartMicTest(int driver, int input, int output, int& rate, const QString& sweepPath);

    int State() const;
    float Peak() const;
    int Progress() const;
    int Running() const;
    std::vector<double> ResultIr() const;
    // Samples between the sweep leaving and its response's peak arriving, of the last measurement.
    int LatencySamples() const;
    QString LastError() const;
    void Abort();

    // The processing step alone (what a measurement does after recording), for a recording made
    // elsewhere with a sweep of sweepLength samples and its inverse as Sweep::MakeInverse makes
    // it: 100 ms before the peak and irLengthMs after it; latency from the sweep leaving to the
    // peak.
    static std::vector<double> ImpulseFromRecording(std::span<const double> recording, std::span<const double> inverse,
                                                    int sweepLength, int irLengthMs, int* latency = nullptr);
    // The same with the inverse's deconvolver made beforehand (a run makes it while the sweep plays).
    static std::vector<double> ImpulseFromRecording(std::span<const double> recording, Sweep::Deconvolver& deconvolver,
                                                    int sweepLength, int irLengthMs, int* latency = nullptr);

    // What the audio callbacks share with the run (public for the callbacks only).
    struct Audio {
        const std::vector<double>* sweep = nullptr;
        std::vector<float> recording;
        std::atomic<size_t> played{0}, recorded{0};
        int inChannel = 0, inChannels = 1, outChannel = 0, outChannels = 1;
        std::atomic<float>* peak = nullptr;
    };

private:
    // What one run's thread shares with the engine (MeasureEngine.cpp).
    struct Run;

    QString Start(int driver, int input, int output, const QString& sweepPath, const QString* inversePath, int irLengthMs);

    std::shared_ptr<Run> run_;
    std::thread thread_;
};
