#!/usr/bin/env python3
"""numpy/scipy side of DspBench: the same work as the C++ cases, each in the fastest form these
libraries offer (the transforms on FFTW itself as the C++ side runs them - fftw_reference: the same
lengths, planned alike, plans and aligned buffers made once; output arrays reused; every table
that does not change from call to call made once), served to the benchmark by
reference_server.serve so that both sides are timed in turn.

Argument: the folder the benchmark wrote its inputs to (fir_taps.txt, path_filter.txt holding
the path filter's response as (real, imaginary) rows, path.txt holding fftLength, pathDelay and
bandDelay, smooth_magnitude.f64 and smooth_phase.f64 the smoothing's input as raw little-endian
doubles). Written there before serving, for the benchmark to compare with its own:
analyze_magnitude.f64 and analyze_phase.f64 (the FIR's response), path_magnitude.txt and
path_phase.txt (the FIR path response of fir_taps), smoothed_magnitude.f64 and smoothed_phase.f64
(the smoothing's output), and design_<case>.txt (the scipy.signal.firwin designs the C++ designs
are compared with).
"""
import os
import sys

import numpy as np
import scipy.signal as ss

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fftw_reference import RealTransform  # noqa: E402
from reference_server import serve  # noqa: E402

FS = 48000.0
FLOOR_DB = -200.0
folder = sys.argv[1]
cases = {}


def save(name, values):
    values.astype("<f8").tofile(os.path.join(folder, name))


def norm_of(h, out, scratch):
    """|h|^2 into out (scratch: an array of out's size), without temporaries."""
    np.multiply(h.real, h.real, out=out)
    np.multiply(h.imag, h.imag, out=scratch)
    np.add(out, scratch, out=out)


# --- FIR response on 32768 points: magnitude in dB (floored at -200 dB) and phase ----------------
fir = np.loadtxt(os.path.join(folder, "fir_taps.txt"))
analysis = RealTransform(32768)
analyze_bins = 32768 // 2 + 1
analyze_mag = np.empty(analyze_bins)
analyze_phase = np.empty(analyze_bins)
analyze_square = np.empty(analyze_bins)


def analyze_32768():
    h = analysis.spectrum_of(fir)
    norm_of(h, analyze_mag, analyze_square)
    np.maximum(analyze_mag, 10 ** (FLOOR_DB / 10), out=analyze_mag)
    np.log10(analyze_mag, out=analyze_mag)
    np.multiply(analyze_mag, 10, out=analyze_mag)
    np.arctan2(h.imag, h.real, out=analyze_phase)
    return analyze_mag, analyze_phase


analyze_32768()
save("analyze_magnitude.f64", analyze_mag)
save("analyze_phase.f64", analyze_phase)
cases["AnalyzeFir32768"] = analyze_32768
cases["AnalyzeFir32768Transform"] = analysis.forward   # the part both sides spend in FFTW

# --- the 96 kHz path: FIR at 48 kHz continued by its period, times the path filter G, plus the
# full band (1 - G) delayed by bandDelay, the path delay removed; all 32768 points ----------------
N, path_delay, band_delay = (int(v) for v in np.loadtxt(os.path.join(folder, "path.txt")))
half, quarter = N // 2, N // 4
g_rows = np.loadtxt(os.path.join(folder, "path_filter.txt"))
G = g_rows[: half + 1, 0] + 1j * g_rows[: half + 1, 1]
w = 2 * np.pi / N * np.arange(half + 1)
rotation = np.exp(-1j * w * path_delay)
g_rotated = G * rotation                                      # made once: the arguments stay the same
band_rotated = (1 - G) * np.exp(-1j * w * band_delay) * rotation
core_fft = RealTransform(half)
core = np.empty(half + 1, complex)
h = np.empty(half + 1, complex)
norm = np.empty(half + 1)
square = np.empty(half + 1)
path_mag = np.empty(N)
path_phase = np.empty(N)


def path_response():
    f = core_fft.spectrum_of(fir)
    core[: quarter + 1] = f[: quarter + 1]
    np.conjugate(f[quarter - 1 :: -1], out=core[quarter + 1 :])
    np.multiply(core, g_rotated, out=h)
    np.add(h, band_rotated, out=h)
    norm_of(h, norm, square)
    np.log10(norm, out=path_mag[: half + 1])
    np.multiply(path_mag[: half + 1], 10, out=path_mag[: half + 1])
    np.arctan2(h.imag, h.real, out=path_phase[: half + 1])
    path_mag[half + 1 :] = path_mag[half - 1 : 0 : -1]
    np.negative(path_phase[half - 1 : 0 : -1], out=path_phase[half + 1 :])
    return path_mag, path_phase


path_response()
np.savetxt(os.path.join(folder, "path_magnitude.txt"), path_mag, fmt="%.17g")
np.savetxt(os.path.join(folder, "path_phase.txt"), path_phase, fmt="%.17g")
cases["FirPathResponse32768"] = path_response
cases["FirPathResponse32768Transform"] = core_fft.forward

# --- fractional-octave smoothing of a 32768-point magnitude --------------------------------------
points = 32770
mag = np.fromfile(os.path.join(folder, "smooth_magnitude.f64"), dtype="<f8")
phase = np.fromfile(os.path.join(folder, "smooth_phase.f64"), dtype="<f8")
k = np.arange(points, dtype=float)
# The band 20 Hz .. 20 kHz is smoothed, the rest copied; per-point tables of k alone made once,
# every other array made once and refilled through out= (as ours refills its work arrays), so
# that the allocator does not set the time.
band_first = int(np.ceil(20 / (FS / 65536)))
band_last = int(np.floor(20000 / (FS / 65536))) + 1
k_in = k[band_first:band_last]
k_centre = k_in + 0.5
k_room = points - 0.5 - k_in
level = np.empty(points)
level_sums = np.zeros(points + 1)
phase_sums = np.zeros(points + 1)
band_points = len(k_in)
half_width = np.empty(band_points)
ua, ub, fa, fb, s1, s2 = (np.empty(band_points) for _ in range(6))
ia, ib = np.empty(band_points, np.intp), np.empty(band_points, np.intp)
out_mag = np.empty(points)
out_phase = np.empty(points)


def band_mean(values, sums, out):
    """The mean of values over each point's band: two running-sum look-ups and the partial bins."""
    np.take(sums, ib, out=s1)
    np.take(values, ib, out=s2)
    np.multiply(s2, fb, out=s2)
    np.add(s1, s2, out=s1)
    np.take(sums, ia, out=s2)
    np.subtract(s1, s2, out=s1)
    np.take(values, ia, out=s2)
    np.multiply(s2, fa, out=s2)
    np.subtract(s1, s2, out=s1)
    np.divide(s1, half_width, out=out)
    np.multiply(out, 0.5, out=out)


def lower_bin(u, index, fraction_out):
    np.floor(u, out=fraction_out)
    np.copyto(index, fraction_out, casting="unsafe")
    np.minimum(index, points - 1, out=index)
    np.subtract(u, index, out=fraction_out)


def smooth(fraction=1 / 3):
    np.multiply(mag, mag, out=level)
    np.cumsum(level, out=level_sums[1:])
    np.cumsum(phase, out=phase_sums[1:])
    hw = (2 ** (fraction / 2) - 2 ** (-fraction / 2)) / 2
    np.multiply(k_in, hw, out=half_width)
    np.maximum(half_width, 0.5, out=half_width)
    np.minimum(half_width, k_centre, out=half_width)
    np.minimum(half_width, k_room, out=half_width)
    np.subtract(k_centre, half_width, out=ua)
    np.add(k_centre, half_width, out=ub)
    lower_bin(ua, ia, fa)
    lower_bin(ub, ib, fb)
    inside_mag = out_mag[band_first:band_last]
    band_mean(level, level_sums, inside_mag)
    np.maximum(inside_mag, 0, out=inside_mag)
    np.sqrt(inside_mag, out=inside_mag)
    band_mean(phase, phase_sums, out_phase[band_first:band_last])
    out_mag[:band_first] = mag[:band_first]
    out_mag[band_last:] = mag[band_last:]
    out_phase[:band_first] = phase[:band_first]
    out_phase[band_last:] = phase[band_last:]
    return out_mag, out_phase


smooth()
save("smoothed_magnitude.f64", out_mag)
save("smoothed_phase.f64", out_phase)
cases["Smoothing32768"] = smooth

# --- FIR design ------------------------------------------------------------------------------------
# case name, taps, cutoff(s), pass_zero, window (scipy form), attenuation for the Kaiser ones
designs = [
    ("LowPass512Kaiser80", 512, 3000, True, ("kaiser", ss.kaiser_beta(80))),
    ("LowPass512Hanning", 512, 3000, True, "hann"),
    ("HighPass511Blackman", 511, 1000, False, "blackman"),
    ("BandPass256Hamming", 256, [500, 5000], False, "hamming"),
    ("LowPass288BlackmanHarris", 288, 8000, True, "blackmanharris"),
    ("LowPass512Sine", 512, 12000, True, "cosine"),
]
for name, n, cutoff, pass_zero, window in designs:
    def design(n=n, cutoff=cutoff, pass_zero=pass_zero, window=window):
        return ss.firwin(n, cutoff, window=window, pass_zero=pass_zero, fs=FS)
    cases["DesignFir" + name] = design
    np.savetxt(os.path.join(folder, "design_" + name + ".txt"), design(), fmt="%.17g")

serve(cases)
