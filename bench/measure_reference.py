#!/usr/bin/env python3
"""numpy side of MeasureBench: the recording of a sweep deconvolved with the sweep's inverse by
FFT - the work MeasureEngine does after a measurement's recording, with Sweep::Deconvolver made
beforehand - done with numpy around FFTW itself (Debian's libfftw3, called through ctypes): the
transforms of the same length as the C++ side's, planned the same way, with their plans, aligned
buffers and the inverse's spectrum made once; then the recording copied in (the rest of the
circle kept zero), the forward transform, the product with the inverse's spectrum, the inverse
transform, the response's peak looked for from the arrival on, and the response cut 100 ms before
the peak to irLengthMs after it. Served to the benchmark by reference_server.serve so that both
sides are timed in turn.

Arguments: the folder holding recording.f64 and inverse.f64 (raw little-endian doubles), the
arrival (where a response without latency peaks) in samples, irLengthMs, the transform's length.
Written there before serving: ir.f64, the cut response.
"""
import ctypes
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_server import serve  # noqa: E402

FFTW_ESTIMATE = 1 << 6

folder, arrival, ir_ms, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
recording = np.fromfile(os.path.join(folder, "recording.f64"), dtype="<f8")
inverse = np.fromfile(os.path.join(folder, "inverse.f64"), dtype="<f8")
full = len(recording) + len(inverse) - 1
pre, length = 48000 // 10, ir_ms * 48

fftw = ctypes.CDLL("libfftw3.so.3")
fftw.fftw_malloc.restype = ctypes.c_void_p
fftw.fftw_malloc.argtypes = [ctypes.c_size_t]
fftw.fftw_plan_dft_r2c_1d.restype = ctypes.c_void_p
fftw.fftw_plan_dft_r2c_1d.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
fftw.fftw_plan_dft_c2r_1d.restype = ctypes.c_void_p
fftw.fftw_plan_dft_c2r_1d.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
fftw.fftw_execute.argtypes = [ctypes.c_void_p]


def aligned(count, dtype):
    """A numpy array on FFTW's own (aligned) memory, kept for the process."""
    size = count * np.dtype(dtype).itemsize
    address = fftw.fftw_malloc(size)
    return np.frombuffer((ctypes.c_char * size).from_address(address), dtype=dtype)


real_in = aligned(n, np.float64)
spectrum = aligned(n // 2 + 1, np.complex128)
real_out = aligned(n, np.float64)
forward = fftw.fftw_plan_dft_r2c_1d(n, real_in.ctypes.data, spectrum.ctypes.data, FFTW_ESTIMATE)
backward = fftw.fftw_plan_dft_c2r_1d(n, spectrum.ctypes.data, real_out.ctypes.data, FFTW_ESTIMATE)

real_in[:] = 0
real_in[:len(inverse)] = inverse
fftw.fftw_execute(forward)
inverse_spectrum = spectrum / n   # the same inverse for every recording, as on the C++ side
real_in[:] = 0


def deconvolve():
    real_in[:len(recording)] = recording
    fftw.fftw_execute(forward)
    np.multiply(spectrum, inverse_spectrum, out=spectrum)
    fftw.fftw_execute(backward)
    start = min(max(arrival, 0), full - 1)
    # the largest magnitude from the largest and the smallest value (no array of magnitudes made);
    # the earlier of two equal ones, as the C++ side takes it
    y = real_out[start:full]
    high, low = int(np.argmax(y)), int(np.argmin(y))
    peak = start + (high if y[high] > -y[low] or (y[high] == -y[low] and high < low) else low)
    return real_out[max(0, peak - pre):min(full, peak + length)].copy()


deconvolve().astype("<f8").tofile(os.path.join(folder, "ir.f64"))
serve({"deconvolve": deconvolve})
