#!/usr/bin/env python3
"""numpy/scipy side of DspBench: the same work as the C++ benchmarks, timed here, and the
scipy.signal.firwin designs the C++ designs are compared with.

Output, one item per line:
  time <name> <seconds per call>
  taps <case> <v0> <v1> ...
"""
import sys
import timeit

import numpy as np
import scipy.signal as ss

FS = 48000.0
rng = np.random.default_rng(7)


def best(fn, repeat=7):
    timer = timeit.Timer(fn)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=repeat, number=number)) / number


def report(name, seconds):
    print(f"time {name} {seconds:.9g}")


# --- FIR response on 32768 points --------------------------------------------------------------
taps512 = ss.firwin(512, 3000, fs=FS, window=("kaiser", ss.kaiser_beta(80)))


def analyze_32768():
    h = np.fft.rfft(taps512, 32768)
    return 20 * np.log10(np.maximum(np.abs(h), 1e-10)), np.angle(h)


report("AnalyzeFir32768", best(analyze_32768))

# The 96 kHz path: FIR at 48 kHz continued by its period, times the decimation filter G (zero
# phase here, a stand-in of the same cost), plus the full-band complement, delay removed.
N = 32768
half = N // 2
G = np.cos(np.linspace(0, np.pi / 2, half + 1)) ** 2
w = 2 * np.pi / N * np.arange(half + 1)
band = np.exp(-1j * w * 2 * 255)


def path_response():
    f = np.fft.rfft(taps512, half)
    core = np.concatenate([f, np.conj(f[-2::-1])])
    h = core * G + (1 - G) * band
    mag = 20 * np.log10(np.maximum(np.abs(h), 1e-10))
    ph = np.angle(h) - w * 30
    ph = ph - 2 * np.pi * np.floor((ph + np.pi) / (2 * np.pi))
    return np.concatenate([mag, mag[-2:0:-1]]), np.concatenate([ph, -ph[-2:0:-1]])


report("FirPathResponse32768", best(path_response))

# --- fractional-octave smoothing of a 32768-point magnitude ---------------------------------------
points = 32770
mag = 1 + 0.5 * np.abs(rng.standard_normal(points))
phase = np.cumsum(rng.standard_normal(points) * 0.01)
k = np.arange(points, dtype=float)
freqs = k * FS / 65536


def smooth(fraction=1 / 3):
    level = mag * mag
    sums = np.concatenate([[0.0], np.cumsum(level)])
    psums = np.concatenate([[0.0], np.cumsum(phase)])
    hw = (2 ** (fraction / 2) - 2 ** (-fraction / 2)) / 2
    halfw = np.minimum(np.minimum(np.maximum(k * hw, 0.5), k + 0.5), points - 0.5 - k)
    a, b = k - halfw, k + halfw

    def integral(x, v, s):
        u = x + 0.5
        i = np.minimum(np.floor(u).astype(int), points - 1)
        return s[i] + (u - i) * v[i]

    m = np.sqrt((integral(b, level, sums) - integral(a, level, sums)) / (b - a))
    p = (integral(b, phase, psums) - integral(a, phase, psums)) / (b - a)
    inside = (freqs >= 20) & (freqs <= 20000)
    return np.where(inside, m, mag), np.where(inside, p, phase)


report("Smoothing32768", best(smooth))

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
    def design():
        return ss.firwin(n, cutoff, window=window, pass_zero=pass_zero, fs=FS)
    report("DesignFir" + name, best(design))
    print("taps " + name + " " + " ".join(repr(float(v)) for v in design()))

sys.stdout.flush()
