#!/usr/bin/env python3
"""numpy/scipy side of MeasureBench: the recording of a sweep deconvolved with the sweep's inverse
by FFT (scipy.fft at its own fastest length for the whole linear convolution, its plans cached in
this resident process; the inverse's spectrum made once, as the C++ side keeps it from one
measurement to the next), the response's peak looked for from the arrival on, and the response
cut 100 ms before the peak to irLengthMs after it - the work MeasureEngine::ImpulseFromRecording
does. Served to the benchmark by reference_server.serve so that both sides are timed in turn;
the allocator keeps its memory between calls (reference_server.keep_memory), as the C++ side
keeps its work buffers.

Arguments: the folder holding recording.f64 and inverse.f64 (raw little-endian doubles), the
arrival (where a response without latency peaks) in samples, irLengthMs. Written there before
serving: ir.f64, the cut response.
"""
import os
import sys

import numpy as np
import scipy.fft as sf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_server import keep_memory, serve  # noqa: E402

keep_memory()
folder, arrival, ir_ms = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
recording = np.fromfile(os.path.join(folder, "recording.f64"), dtype="<f8")
inverse = np.fromfile(os.path.join(folder, "inverse.f64"), dtype="<f8")
full = len(recording) + len(inverse) - 1
n = sf.next_fast_len(full, real=True)
pre, length = 48000 // 10, ir_ms * 48


inverse_spectrum = sf.rfft(inverse, n)   # the same inverse for every recording, as on the C++ side


def deconvolve():
    spectrum = sf.rfft(recording, n)
    spectrum *= inverse_spectrum
    y = sf.irfft(spectrum, n, overwrite_x=True)
    start = min(max(arrival, 0), full - 1)
    peak = start + int(np.argmax(np.abs(y[start:full])))
    return y[max(0, peak - pre):min(full, peak + length)]


deconvolve().astype("<f8").tofile(os.path.join(folder, "ir.f64"))
serve({"deconvolve": deconvolve})
