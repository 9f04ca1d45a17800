/*
 * Turns a sweep recording and the sweep's stored inverse into an impulse response, then into a
 * spectrum, and has the equalizer core design correction taps from it. SetIr hands the spectrum to
 * the base engine, after which HasCorrection and Correction read what that engine delivered.
 * ComputeCorrection takes the same steps at once with its own processor and leaves the object's
 * state alone. Both ways start from ImpulseResponse.
 */
#include "platform/aeq/CalibrationEngine.h"

#include "platform/aeq/AeqRate.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/SweepFile.h"

#include <algorithm>
#include <cmath>

CalibrationEngine::CalibrationEngine(QObject* parent) : AeqEngine(SampleRate, parent)
{
    SetBandLimits(BandLowHz, BandHighHz);
}

AeqMainSettings& CalibrationEngine::ApplySettings(AeqMainSettings& settings)
{
    SetMainSettings(settings);
    return settings;
}

std::vector<double> CalibrationEngine::ImpulseResponse(std::span<const double> recording, std::span<const double> inverse,
                                                       const Sweep::Plan& plan)
{
    // the stored inverse is scaled to fit 16-bit words: the known sweep tells by how much
    const double gain = CalibrationSweeps::InverseGain(inverse, plan);
    // Written as a negated comparison so that a NaN gain is caught along with zero and negative
    // ones; the single zero returned here is then refused by SetIr's second signal check.
    if (!(gain > 0))
        return {0.0};
    // the linear response is the largest peak of the whole convolution (the distortion products
    // before it are smaller)
    auto ir = Sweep::Deconvolve(recording, inverse, 0, PreSamples, PostSamples);
    for (double& v : ir)
        v /= gain;
    return ir;
}

int CalibrationEngine::SetIr(const std::vector<double>& recording, const std::vector<double>& inverse,
                             const Sweep::Plan& plan)
{
    // One finite, non-zero sample is enough; an empty array has none and fails.
    const auto signal = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x != 0.0; });
    };
    if (!signal(recording) || !signal(inverse))
        return -1;
    const auto ir = ImpulseResponse(recording, inverse, plan);
    if (!signal(ir))
        return -1;
    // the samples as they stand: the core takes them at its own rate, and the stored response's
    // frequencies are brought to 96 kHz for the hand-over
    auto spectrum = AeqSignal::ImpulseToSpectrum(ir);
    AeqRate::ScaleFrequencies(spectrum.frequency, AeqRate::FactorOf(SampleRate));
    // Set after the checks, so a refused recording does not count as given.
    recordingGiven_ = true;
    return AeqEngine::SetIr(spectrum.frequency, spectrum.magnitudeDb, spectrum.phaseDeg);
}

std::vector<double> CalibrationEngine::ComputeCorrection(std::span<const double> recording, std::span<const double> inverse,
                                                        const Sweep::Plan& plan, const AeqMainSettings& settings)
{
    const auto ir = ImpulseResponse(recording, inverse, plan);
    const auto spectrum = AeqSignal::ImpulseToSpectrum(ir);
    // The spectrum stays at the core's own rate here, so the settings are converted to it instead,
    // by ToCore below.
    Aeq::Processor processor;
    processor.SetIr(spectrum.frequency, spectrum.magnitudeDb, spectrum.phaseDeg);
    Aeq::Results results;
    Aeq::AeqParams params = settings.Params();
    // Given in real Hz, and therefore set before ToCore converts the parameters.
    params.band = {BandLowHz, BandHighHz};
    processor.Run(AeqRate::ToCore(params, AeqRate::FactorOf(SampleRate)), Aeq::AllStages, results);
    if (results.firTaps.size() > 512)
        results.firTaps.resize(512);
    return results.firTaps;
}

bool CalibrationEngine::HasCorrection() const
{
    // A single tap that is not finite rejects the whole correction, so Correction returns finite
    // taps or the lone zero.
    const auto& taps = FirTaps();
    return recordingGiven_ && AeqValid() && !taps.empty()
           && std::all_of(taps.begin(), taps.end(), [](double t) { return std::isfinite(t); });
}

std::vector<double> CalibrationEngine::Correction() const
{
    if (!HasCorrection())
        return {0.0};
    const auto& taps = FirTaps();
    // Cut to the same 512 taps as in ComputeCorrection.
    return std::vector<double>(taps.begin(), taps.begin() + std::min<size_t>(taps.size(), 512));
}

void CalibrationEngine::Close()
{
    Shutdown();
}
