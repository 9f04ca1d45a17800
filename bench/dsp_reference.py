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
(the smoothing's output), and for each design case design_<case>.txt (the taps of the lean
design), design_<case>_figures.txt (its stop band in dB, transition in Hz and Kaiser beta, as the
stop-band check found them) and design_<case>_firwin.txt (scipy.signal.firwin's taps of the same
window and beta, which the lean design must equal).
"""
import os
import sys

import numpy as np
import scipy.signal as ss
from scipy.special import i0

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fftw_reference import RealTransform, transform  # noqa: E402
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

# --- FIR design --------------------------------------------------------------------------------
# The window method as ours designs: the windowed sinc of the band, scaled to unity gain at 0 Hz,
# at Nyquist or at the middle of the band (the design scipy.signal.firwin makes, which it equals
# to rounding: written beside it for the benchmark to compare), in lean numpy - firwin spends most
# of its time checking its arguments. Each design is followed by the same stop-band check as ours:
# the worst level beyond half a transition from each cut-off, on a transform eight times finer
# than the taps (FFTW, as ours), its highest side lobes placed between the samples by a parabola
# and the response next to each band edge evaluated directly; a Kaiser design that misses the
# asked attenuation is made again with a stronger window until it meets it, as ours is.
ATTENUATION = 80.0
TRANSITION_BINS = {"hann": 3.1, "hamming": 3.3, "blackman": 5.5, "blackmanharris": 7.6, "cosine": 2.2}


def cosine_window(*terms):
    def window(n):
        x = 2 * np.pi / (n - 1) * np.arange(n)
        w = np.full(n, terms[0])
        for k, a in enumerate(terms[1:], 1):
            w += (-1) ** k * a * np.cos(k * x)
        return w
    return window


WINDOWS = {"hann": cosine_window(0.5, 0.5), "hamming": cosine_window(0.54, 0.46),
           "blackman": cosine_window(0.42, 0.5, 0.08),
           "blackmanharris": cosine_window(0.35875, 0.48829, 0.14128, 0.01168),
           "cosine": lambda n: np.sin(np.pi / n * (np.arange(n) + 0.5))}


def kaiser_window(n, beta):
    """np.kaiser's window through scipy.special.i0 (numpy's own i0 is several times slower)."""
    r = np.arange(n) * (2 / (n - 1)) - 1
    return i0(beta * np.sqrt(np.maximum(0.0, 1 - r * r))) / i0(beta)


def kaiser_beta(attenuation):
    if attenuation > 50:
        return 0.1102 * (attenuation - 8.7)
    if attenuation > 21:
        return 0.5842 * (attenuation - 21) ** 0.4 + 0.07886 * (attenuation - 21)
    return 0.0


def kaiser_attenuation(beta):
    """Kaiser's rule read backwards: the stop band a design of this beta reaches."""
    if beta >= kaiser_beta(50):
        return beta / 0.1102 + 8.7
    lo, hi = 21.0, 50.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if kaiser_beta(mid) < beta:
            lo = mid
        else:
            hi = mid
    return lo


def stop_band_db(h, low, high, transition):
    """The worst level (dB below the unity pass band) of the stop band of a design passing low to
    high Hz (None: from 0 Hz, up to Nyquist); inf when there is none."""
    m = 1024
    while m < 8 * len(h):
        m <<= 1
    half = m // 2
    t = transform(m)
    t.real[:] = 0
    spectrum = t.spectrum_of(h)
    power = spectrum.real * spectrum.real + spectrum.imag * spectrum.imag
    low_edge = None if low is None else low - transition / 2      # the stop bands lie beyond these
    high_edge = None if high is None else high + transition / 2
    ranges = []   # bins, inclusive
    if low_edge is not None and low_edge >= 0:
        ranges.append((0, min(half, int(np.floor(low_edge * m / FS)))))
    if high_edge is not None and high_edge <= FS / 2:
        ranges.append((max(0, int(np.ceil(high_edge * m / FS))), half))
    ranges = [(a, b) for a, b in ranges if a <= b]
    if not ranges:
        return np.inf
    worst = max(power[a:b + 1].max() for a, b in ranges)
    refined = worst
    for a, b in ranges:
        lo, hi = max(a, 1), min(b, half - 1)
        if lo > hi:
            continue
        p, before, after = power[lo:hi + 1], power[lo - 1:hi], power[lo + 1:hi + 2]
        peak = (p >= worst * 0.95) & (p >= before) & (p >= after)
        if peak.any():
            x, y, z = np.log(before[peak] + 1e-300), np.log(p[peak]), np.log(after[peak] + 1e-300)
            curve = x - 2 * y + z
            bent = curve < 0
            if bent.any():
                refined = max(refined, float(np.exp(y[bent] - (x[bent] - z[bent]) ** 2 / (8 * curve[bent])).max()))
    worst = np.sqrt(refined)
    # From each edge to the second sample beyond it (nine points a quarter bin apart), where the
    # transition's last lobe may peak without a sample to show it; points past 0 Hz or Nyquist
    # are taken there.
    quarter = FS / m / 4
    if low_edge is not None and low_edge > 0:
        inside = min(9, int(np.floor(low_edge / quarter)) + 1)
        worst = max(worst, levels_at(h, low_edge, -quarter, inside), abs(h.sum()) if inside < 9 else 0.0)
    if high_edge is not None and high_edge < FS / 2:
        inside = min(9, int(np.floor((FS / 2 - high_edge) / quarter)) + 1)
        worst = max(worst, levels_at(h, high_edge, quarter, inside), abs(h[::2].sum() - h[1::2].sum()) if inside < 9 else 0.0)
    return -20 * np.log10(worst) if worst > 0 else np.inf


def turns(f, count):
    """e^(-j 2 pi f n / FS) for n < count, multiplied up."""
    z = np.full(count, np.exp(-2j * np.pi * f / FS))
    z[0] = 1
    return np.cumprod(z, out=z)


def levels_at(h, first, step, count):
    """The largest |H| at first + k step, k < count: h turned to the first frequency, then a step
    further each time (numpy's own complex exponentials over every tap and frequency take several
    times as long)."""
    turned = h * turns(first, len(h))
    rotation = turns(step, len(h))
    worst = abs(turned.sum())
    for _ in range(count - 1):
        np.multiply(turned, rotation, out=turned)
        worst = max(worst, abs(turned.sum()))
    return worst


def lean_design(n, cutoff, pass_zero, window, attenuation=ATTENUATION):
    """(taps, stop band dB, transition Hz, beta) of ours' design: a high-pass of an even count is
    designed one tap shorter with a final 0."""
    # the band passed, None standing for 0 Hz and Nyquist
    low, high = (None, cutoff) if pass_zero else (cutoff, None) if np.isscalar(cutoff) else cutoff
    length = n - 1 if high is None and n % 2 == 0 else n
    left = 0.0 if low is None else low / (FS / 2)
    right = 1.0 if high is None else high / (FS / 2)
    m = np.arange(length) - (length - 1) / 2
    band = right * np.sinc(right * m)
    if left > 0:
        band -= left * np.sinc(left * m)
    scale_at = 0.0 if left == 0 else 1.0 if right == 1 else (left + right) / 2
    kaiser = window == "kaiser"
    design_db = attenuation + (0.5 if kaiser else 0.0)
    beta = 0.0
    for _ in range(40):
        if kaiser:
            beta = kaiser_beta(design_db)
            transition = (kaiser_attenuation(beta) - 7.95) / (14.36 * (length - 1)) * FS
            h = band * kaiser_window(length, beta)
        else:
            transition = TRANSITION_BINS[window] * FS / length
            h = band * WINDOWS[window](length)
        h /= h.sum() if scale_at == 0 else h @ np.cos(np.pi * scale_at * m)
        stop = stop_band_db(h, low, high, transition)
        short_by = attenuation + 0.05 - stop
        if not kaiser or short_by <= 0:
            break
        design_db += max(0.25, 1.5 * short_by)
    if length < n:
        h = np.append(h, 0.0)
    return h, stop, transition, beta


# case name, taps, cutoff(s), pass_zero, window
designs = [
    ("LowPass512Kaiser80", 512, 3000, True, "kaiser"),
    ("LowPass512Hanning", 512, 3000, True, "hann"),
    ("HighPass511Blackman", 511, 1000, False, "blackman"),
    ("BandPass256Hamming", 256, [500, 5000], False, "hamming"),
    ("LowPass288BlackmanHarris", 288, 8000, True, "blackmanharris"),
    ("LowPass512Sine", 512, 12000, True, "cosine"),
]
for name, n, cutoff, pass_zero, window in designs:
    def design(n=n, cutoff=cutoff, pass_zero=pass_zero, window=window):
        return lean_design(n, cutoff, pass_zero, window)
    cases["DesignFir" + name] = design
    taps, stop, transition, beta = design()
    np.savetxt(os.path.join(folder, "design_" + name + ".txt"), taps, fmt="%.17g")
    np.savetxt(os.path.join(folder, "design_" + name + "_figures.txt"), [stop, transition, beta], fmt="%.17g")
    firwin = ss.firwin(n, cutoff, window=("kaiser", beta) if window == "kaiser" else window, pass_zero=pass_zero, fs=FS)
    np.savetxt(os.path.join(folder, "design_" + name + "_firwin.txt"), firwin, fmt="%.17g")

serve(cases)
