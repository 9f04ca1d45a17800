#!/usr/bin/env python3
"""numpy side of MeasureBench: the recording of a sweep deconvolved with the sweep's inverse by
FFT - the work MeasureEngine does after a measurement's recording, with Sweep::Deconvolver made
beforehand - done with numpy around FFTW itself (fftw_reference, Debian's libfftw3 through ctypes): the
transforms of the same length as the C++ side's, planned the same way, with their plans, aligned
buffers and the inverse's spectrum made once; then the recording copied in (the rest of the
circle kept zero), the forward transform, the product with the inverse's spectrum, the inverse
transform, the response's peak looked for from the arrival on, and the response cut 100 ms before
the peak to irLengthMs after it (the case "deconvolve"); and the two transforms alone (the case
"transforms"), the part both sides spend in the same library. Served to the benchmark by
reference_server.serve so that both sides are timed in turn.

Arguments: the folder holding recording.f64 and inverse.f64 (raw little-endian doubles), the
arrival (where a response without latency peaks) in samples, irLengthMs, the transform's length.
Written there before serving: ir.f64, the cut response.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fftw_reference import RealTransform  # noqa: E402
from reference_server import serve  # noqa: E402

folder, arrival, ir_ms, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
recording = np.fromfile(os.path.join(folder, "recording.f64"), dtype="<f8")
inverse = np.fromfile(os.path.join(folder, "inverse.f64"), dtype="<f8")
full = len(recording) + len(inverse) - 1
pre, length = 48000 // 10, ir_ms * 48

fft = RealTransform(n)
real_in, spectrum, real_out = fft.real, fft.spectrum, fft.output
real_in[:len(inverse)] = inverse
fft.forward()
inverse_spectrum = spectrum / n   # the same inverse for every recording, as on the C++ side
real_in[:] = 0


def deconvolve():
    np.multiply(fft.spectrum_of(recording), inverse_spectrum, out=spectrum)
    fft.inverse()
    start = min(max(arrival, 0), full - 1)
    # the largest magnitude from the largest and the smallest value (no array of magnitudes made);
    # the earlier of two equal ones, as the C++ side takes it
    y = real_out[start:full]
    high, low = int(np.argmax(y)), int(np.argmin(y))
    peak = start + (high if y[high] > -y[low] or (y[high] == -y[low] and high < low) else low)
    return real_out[max(0, peak - pre):min(full, peak + length)].copy()


def transforms():
    """The two transforms alone, as the deconvolution runs them: what both sides share."""
    fft.forward()
    fft.inverse()


deconvolve().astype("<f8").tofile(os.path.join(folder, "ir.f64"))
serve({"deconvolve": deconvolve, "transforms": transforms})
