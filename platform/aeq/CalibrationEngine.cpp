#include "platform/aeq/CalibrationEngine.h"

#include "platform/aeq/AeqRate.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/Sweep.h"

#include <algorithm>
#include <cmath>

CalibrationEngine::CalibrationEngine(QObject* parent) : AeqEngine(SampleRate, parent) {}

AeqMainSettings& CalibrationEngine::ApplySettings(AeqMainSettings& settings)
{
    SetMainSettings(settings);
    return settings;
}

std::vector<double> CalibrationEngine::ImpulseResponse(std::span<const double> recording, std::span<const double> inverse)
{
    // the sweep's own length is not known here: the linear response is the largest peak of the
    // whole convolution (the distortion products before it are smaller)
    return Sweep::Deconvolve(recording, inverse, 0, PreSamples, PostSamples);
}

int CalibrationEngine::SetIr(const std::vector<double>& recording, const std::vector<double>& inverse)
{
    const auto signal = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x != 0.0; });
    };
    if (!signal(recording) || !signal(inverse))
        return -1;
    const auto ir = ImpulseResponse(recording, inverse);
    if (!signal(ir))
        return -1;
    // the samples as they stand: the core takes them at its own rate, and the stored response's
    // frequencies are brought to 96 kHz for the hand-over
    auto spectrum = AeqSignal::ImpulseToSpectrum(ir);
    AeqRate::ScaleFrequencies(spectrum.frequency, AeqRate::FactorOf(SampleRate));
    recordingGiven_ = true;
    return AeqEngine::SetIr(spectrum.frequency, spectrum.magnitudeDb, spectrum.phaseDeg);
}

bool CalibrationEngine::HasCorrection() const
{
    const auto& taps = FirTaps();
    return recordingGiven_ && AeqValid() && !taps.empty()
           && std::all_of(taps.begin(), taps.end(), [](double t) { return std::isfinite(t); });
}

std::vector<double> CalibrationEngine::Correction() const
{
    if (!HasCorrection())
        return {0.0};
    const auto& taps = FirTaps();
    return std::vector<double>(taps.begin(), taps.begin() + std::min<size_t>(taps.size(), 512));
}

void CalibrationEngine::Close()
{
    Shutdown();
}
