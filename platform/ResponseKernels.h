// The per-point parts of frequency responses: from complex points to magnitude in dB and phase,
// and from a log spectrum (ln |H| + j phase) to the spectrum. They are most of a response's cost
// (a logarithm and an arc tangent, or an exponential, a sine and a cosine, per point), so they
// run on the widest vector unit the processor has, through glibc's vector maths library where it
// is present (within 4 ulp of the scalar functions), and one point at a time elsewhere.
#pragma once

#include <complex>

namespace ResponseKernels {

// magnitudeDb[k] = 20 log10 |h[k]| (floorDb where |h[k]| is not above 10^(floorDb / 20), NaN
// included), phase[k] = arg h[k] (-pi .. pi), for k = 0 .. count - 1.
void DbAndPhase(const std::complex<double>* h, int count, double floorDb, double* magnitudeDb, double* phase);

// out[k] = log10(in[k]) for k = 0 .. count - 1 (in and out may be the same array): the levels of
// a long time response and the logarithmic axis of a long spectrum.
void Log10(const double* in, int count, double* out);

// h[k] = e^(h[k]) for k = 0 .. count - 1, taken as e^re (cos im + j sin im): a log spectrum
// (ln |H| + j phase) turned into its spectrum in place.
void Exp(std::complex<double>* h, int count);

// The amplifier's 96 kHz path around a response at 48 kHz (see Calcirra::fdComputeFir48kFreqRes96k).
struct PathArgs {
    const std::complex<double>* core;   // 48 kHz response continued by its period, points 0 .. half
    const double* pathFilter;           // path filter without its delay, (real, imaginary) pairs, 0 .. half
    bool fullBand;                      // the band above the path filter passes beside the core
    int bandDelay;                      // ... with this delay (96 kHz samples)
    int pathDelay;                      // delay counted for the path filter (96 kHz samples)
    int fftLength;                      // points of the whole transform (a multiple of 4)
    double floorDb;                     // as in DbAndPhase
};

// H(k) = e^(-jw pathDelay) [core(k) G(k) + fullBand (1 - G(k)) e^(-jw bandDelay)], w = 2 pi k / fftLength:
// magnitudeDb[k] = 20 log10 |H(k)|, phase[k] = arg H(k) in -pi .. pi, for k = 0 .. fftLength - 1
// (the upper half mirrors the lower one: a real system).
void PathResponse(const PathArgs& args, double* magnitudeDb, double* phase);

// Which code the kernels take on this processor ("avx512", "avx2" or "scalar"), for benchmark output.
const char* VectorUnit();

} // namespace ResponseKernels
