#!/usr/bin/env python3
"""numpy/scipy side of CalibrationBench: a sweep recording at 96 kHz turned into the 480 taps of
an amplifier calibration, the steps CalibrationEngine takes: the recording deconvolved with the
sweep's inverse by FFT (scipy.fft at its own fastest length for the whole linear convolution,
plans cached in this resident process, the inverse's spectrum made once), the response cut
around its peak with the calibration's window (-10 .. +50 ms, full taper), its magnitude and
excess phase on a 1024-point log grid, the correction wanted between 2 and 42 kHz (flat target
at the response's level, 6 dB most boost), and the mixed-phase FIR (minimum phase of the
magnitude by cepstrum, the excess phase, 1 ms of latency) designed with six passes of magnitude
feedback judged at a sixth of an octave. Served by reference_server.serve;
the allocator keeps its memory between calls (reference_server.keep_memory), as the C++ side
keeps its work buffers.

Arguments: the folder holding recording.f64 and inverse.f64 (raw little-endian doubles).
"""
import os
import sys

import numpy as np
import scipy.fft as sf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_server import keep_memory, serve  # noqa: E402

RATE = 96000
PRE, POST = 4096, 12288
TAPS, LATENCY = 480, 96
DESIGN_FFT = 32768
LOW, HIGH, BOOST = 2000.0, 42000.0, 6.0

keep_memory()
folder = sys.argv[1]
recording = np.fromfile(os.path.join(folder, "recording.f64"), dtype="<f8")
inverse = np.fromfile(os.path.join(folder, "inverse.f64"), dtype="<f8")
full = len(recording) + len(inverse) - 1
n = sf.next_fast_len(full, real=True)
inverse_spectrum = sf.rfft(inverse, n)   # kept for every recording, as on the C++ side
grid = 10.0 * (48000.0 / 10.0) ** (np.arange(1024) / 1023.0)
bins_hz = np.arange(DESIGN_FFT // 2 + 1) * RATE / DESIGN_FFT
# a sixth-octave window per bin, as index bounds into the cumulative power
lo_idx = np.clip(np.searchsorted(bins_hz, bins_hz * 2 ** (-1 / 12)), 0, len(bins_hz) - 1)
hi_idx = np.clip(np.searchsorted(bins_hz, bins_hz * 2 ** (1 / 12), side="right"), 1, len(bins_hz))
weight = np.clip(np.minimum(np.log2(grid / (LOW / 2 ** (1 / 3))), np.log2(HIGH * 2 ** (1 / 3) / grid)) * 3, 0, 1)


def minimum_phase_spectrum(magnitude, length):
    cep = sf.irfft(np.log(np.maximum(magnitude, 1e-9)), length)
    fold = np.zeros(length)
    fold[0] = cep[0]
    fold[1:length // 2] = 2 * cep[1:length // 2]
    fold[length // 2] = cep[length // 2]
    return np.exp(sf.rfft(fold))


def smoothed_db(taps):
    power = np.abs(sf.rfft(taps, DESIGN_FFT)) ** 2
    c = np.concatenate(([0.0], np.cumsum(power)))
    mean = (c[hi_idx] - c[lo_idx]) / np.maximum(hi_idx - lo_idx, 1)
    return np.interp(grid, bins_hz, 10 * np.log10(np.maximum(mean, 1e-24)))


def calibrate():
    spectrum = sf.rfft(recording, n)
    spectrum *= inverse_spectrum
    y = sf.irfft(spectrum, n, overwrite_x=True)[:full]
    peak = int(np.argmax(np.abs(y)))
    ir = y[max(0, peak - PRE):peak + POST]
    at = min(PRE, peak)
    nl, nr = 960, 4800
    w = np.concatenate((0.5 - 0.5 * np.cos(np.pi * np.arange(nl + 1) / nl), 0.5 + 0.5 * np.cos(np.pi * np.arange(1, nr + 2) / (nr + 1))))
    cut = ir[at - nl - 1:at + nr + 1] * w[:len(ir[at - nl - 1:at + nr + 1])]
    length = max(16384, 1 << int(np.ceil(np.log2(2 * len(cut)))))
    spectrum = sf.rfft(np.roll(np.pad(cut, (0, length - len(cut))), -(nl + 1)))
    cut_hz = np.arange(len(spectrum)) * RATE / length
    magnitude = np.abs(spectrum)
    response_db = np.interp(grid, cut_hz, 20 * np.log10(np.maximum(magnitude, 1e-12)))
    phase = np.unwrap(np.angle(spectrum))
    excess_bins = phase - np.unwrap(np.angle(minimum_phase_spectrum(magnitude, length)))
    excess = np.interp(grid, cut_hz, excess_bins)
    inside = (grid >= LOW) & (grid <= HIGH)
    slope, offset = np.polyfit(grid[inside], excess[inside], 1)
    excess -= slope * grid + offset
    level = np.mean(response_db[inside])
    wanted = np.minimum(weight * (level - response_db), BOOST)
    excess_on_bins = np.interp(bins_hz, grid, -weight * excess)
    target = np.interp(bins_hz, grid, wanted)
    drive = target.copy()
    ramp = 0.5 - 0.5 * np.cos(np.pi * (np.arange(TAPS // 8) + 0.5) / (TAPS // 8))
    best, best_error = None, np.inf
    for _ in range(6):
        h = minimum_phase_spectrum(10 ** (np.clip(drive, -80, 40) / 20), DESIGN_FFT)
        h *= np.exp(1j * (excess_on_bins - 2 * np.pi * np.arange(len(h)) * LATENCY / DESIGN_FFT))
        taps = sf.irfft(h, DESIGN_FFT)[:TAPS]
        taps[:LATENCY // 2] *= 0.5 - 0.5 * np.cos(np.pi * (np.arange(LATENCY // 2) + 0.5) / (LATENCY // 2))
        taps[-len(ramp):] *= ramp[::-1]
        reached = smoothed_db(taps)
        error = np.sqrt(np.mean((reached - wanted) ** 2))
        if error < best_error:
            best, best_error = taps, error
        drive = np.clip(drive + np.interp(bins_hz, grid, wanted - reached), target - 12, target + 12)
    return best


serve({"calibrate": calibrate})
