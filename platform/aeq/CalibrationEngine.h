// The engine of an amplifier calibration: the equalizer engine's core run at the amplifier's
// 96 kHz. It takes a sweep recording made through the amplifier and the sweep's inverse filter,
// deconvolves them into the output's impulse response, and designs with the settings last
// applied (cut window, smoothing, target, magnitude and phase correction) the FIR correction the
// amplifier stores as the speaker's calibration. Everything else (settings, results, events,
// helpers) is the equalizer engine's, in real units at 96 kHz, so the equalizer window's
// control-program build runs on it as on an AeqEngine.
#pragma once

#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/Sweep.h"

#include <span>
#include <vector>

class CalibrationEngine : public AeqEngine {
    Q_OBJECT
public:
    static constexpr int SampleRate = 96000;
    // The impulse response kept around the deconvolution's peak (samples at 96 kHz).
    static constexpr int PreSamples = 4096;
    static constexpr int PostSamples = 12288;
    // The audio band a calibration keeps to (Hz): the core's low end scaled by the rate, and up
    // to the top of the range a calibration corrects, 42 kHz (past the 40 kHz the core's own
    // band would give; the FIR frequency of 47 kHz fades the taps out above).
    static constexpr double BandLowHz = 40, BandHighHz = 42000;

    explicit CalibrationEngine(QObject* parent = nullptr);

    // The main settings with their nine sub-settings; the object itself comes back.
    AeqMainSettings& ApplySettings(AeqMainSettings& settings);
    // A recording and the stored inverse of the plan's sweep (both at 96 kHz, full scale 1.0):
    // the impulse response is computed at once, the correction on the worker, and DataAvailable
    // follows. 0, or -1 when either array is empty or holds no signal (nothing computed then).
    using AeqEngine::SetIr;
    int SetIr(const std::vector<double>& recording, const std::vector<double>& inverse, const Sweep::Plan& plan);
    // True when the last delivery carries a correction for the last recording given.
    bool HasCorrection() const;
    // The correction's taps, linear (1.0 = unity), at most 512; one 0.0 without a correction.
    std::vector<double> Correction() const;
    // The worker stops; results stay readable.
    void Close();

    // The deconvolution alone: recording (x) inverse, cut from PreSamples before its peak to
    // PostSamples after it, at the system's true level: divided by the scale the inverse was
    // stored with (what the plan's sweep (x) inverse gives). {0.0} when that scale is none.
    static std::vector<double> ImpulseResponse(std::span<const double> recording, std::span<const double> inverse,
                                               const Sweep::Plan& plan);

    // The whole computation at once on the calling thread, as SetIr and the worker do it: the
    // correction's taps for a recording, the inverse sweep and the settings.
    static std::vector<double> ComputeCorrection(std::span<const double> recording, std::span<const double> inverse,
                                                 const Sweep::Plan& plan, const AeqMainSettings& settings);

private:
    bool recordingGiven_ = false;
};
