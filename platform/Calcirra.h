// DSP functions on arrays of doubles: phase wrapping and unwrapping, dB conversion,
// interpolation of a measured transfer function onto an FFT grid, fractional-octave smoothing,
// and the response of the amplifier's FIR path (FIR taps at 48 kHz between the decimation and
// interpolation filter of the 96 kHz signal path).
//
// The argument orders are the callers' (the sample rate comes before the FFT length in
// fdSmoothing and after it in fdInterpolateMeasure). Every array is a span; every function checks
// the lengths it needs before it writes anything and returns Calcirra::Ok (0) or an error code,
// so a short array is an error result, never a write past its end. Output arrays may be the input
// arrays in the wrap, unwrap, dB conversion and smoothing functions.
#pragma once

#include <span>

namespace Calcirra {

enum Result : int {
    Ok = 0,
    ErrShortArray = -1,   // an array holds fewer values than the call needs
    ErrArgument = -2,     // a count, length, rate or frequency out of range
};

// out[k] = k x sampleRate / fftLength for k = 0 .. count - 1.
int fdGetFreqBuf(std::span<double> out, int count, int fftLength, double sampleRate);

// Builds the data of the 96 kHz decimation and interpolation filter from its count taps:
// outTaps (2 x count - 1 values) the filter applied twice, scaled to unity gain at 0 Hz;
// outResponse (fftLength + 2 values) its response at k x fs / fftLength, k = 0 .. fftLength / 2,
// with its own centre delay removed, as (real, imaginary) pairs. The response functions below
// take both back, with the path delay their callers count for it.
int fdComputeDecInt(std::span<const double> taps, std::span<double> outTaps, int count, std::span<double> outResponse,
                    int fftLength);

// Magnitude (dB) and phase (radians, -pi..pi) of FIR taps at 48 kHz heard through the 96 kHz path,
// at k x 96000 / fftLength for k = 0 .. fftLength - 1 (so point k of 0 .. fftLength / 4 is point k of
// the response grid). decIntTaps / decIntResponse / decIntCount come from fdComputeDecInt and
// decIntDelay is the delay the callers count for that filter in 96 kHz samples. The taps used are
// taps[0 .. min(lastTap, taps.size() - 1)]. peakIndex is the FIR's latency in 48 kHz samples; with
// fullBand = 1 the band above the decimation filter passes beside the FIR with that latency
// (the amplifier's full-band FIR mode), with 0 it is cut.
int fdComputeFir48kFreqRes96k(std::span<const double> decIntTaps, std::span<const double> decIntResponse, int decIntCount,
                              int decIntDelay, std::span<const double> taps, int lastTap, int peakIndex, int fullBand,
                              std::span<double> magnitudeDb, std::span<double> phase, int fftLength);

// The whole MIR crossover: IIR sections (iirMagnitudeDb / iirPhase on the 48 kHz response grid,
// fftLength / 4 + 1 points, dB and radians) followed by the tapCount MIR taps of latency 'latency'
// (48 kHz samples), through the same 96 kHz path; fullBand as above. Output as fdComputeFir48kFreqRes96k.
int fdComputeMir48kFreqRes96k(std::span<const double> decIntTaps, std::span<const double> decIntResponse, int decIntCount,
                              int decIntDelay, std::span<const double> taps, int tapCount, int latency,
                              std::span<const double> iirMagnitudeDb, std::span<const double> iirPhase, int fullBand,
                              std::span<double> magnitudeDb, std::span<double> phase, int fftLength);

// out = in with its jumps of more than 'discontinuity' radians between neighbouring points removed
// by whole turns (discontinuity below pi, 0 included, means pi). count points.
int fdUnwrapPhase(std::span<const double> in, std::span<double> out, double discontinuity, int count);

// out = in moved by whole turns into -pi <= out < pi. count points.
int fdWrapPhase(std::span<const double> in, std::span<double> out, int count);

// Measured transfer function (rows of frequency in Hz, magnitude in dB, phase in degrees, in any
// order) onto the grid k x sampleRate / fftLength, k = 0 .. fftLength / 2 + 1: outMagnitude linear,
// outPhase continuous radians. Magnitude is interpolated in dB over log frequency, phase
// (unwrapped along the rows) over frequency; beyond the rows the end values are held. Rows with a
// value that is not a finite number, or a negative frequency, are left out.
int fdInterpolateMeasure(std::span<const double> frequency, std::span<const double> magnitudeDb,
                         std::span<const double> phaseDeg, int rowCount, std::span<double> outMagnitude,
                         std::span<double> outPhase, int fftLength, int sampleRate);

// How fdSmoothing averages magnitude.
enum SmoothingMode : int { SmoothPower = -1, SmoothMagnitude = 0, SmoothDecibel = 1 };

// Fractional-octave smoothing of fftLength / 2 + 2 points on the grid k x sampleRate / fftLength:
// each point between lowHz and highHz becomes the average over a band as wide as
// f x 2^(-fraction / 2) .. f x 2^(fraction / 2), centred on f (so a linear phase stays linear) and
// never narrower than its own bin; the other points are copied. Magnitude
// is linear in and out, averaged as 'mode' says; phase is continuous radians in and out, averaged
// as it is. fraction 0 copies everything.
int fdSmoothing(std::span<const double> inMagnitude, std::span<const double> inPhase, std::span<double> outMagnitude,
                std::span<double> outPhase, double fraction, int mode, double lowHz, double highHz, int sampleRate,
                int fftLength);

// 20 x log10 of the absolute value; 0 gives the floor kFloorDb. count points.
inline constexpr double kFloorDb = -200.0;
int fdMagnToMagndB(std::span<const double> in, std::span<double> out, int count);
int LinTodB(std::span<const double> in, std::span<double> out, int count);

} // namespace Calcirra
