#!/usr/bin/env python3
"""numpy side of the response benchmark: one channel's total from its second-order sections on
the response grid, in numpy's fastest form (the e^-jw and e^-2jw tables made once, numerators and
denominators multiplied up separately and one division: np.prod over a (sections, points) array
and a division per section are several times slower), magnitude in dB and phase in degrees.
Every array is made once and reused through numpy's out= arguments, as ours reuses its own: a
fresh 128 KiB array per operation would time the allocator, not the work.
Arguments: the sections ([b0 b1 b2 1 a1 a2] rows), the grid frequencies (Hz, 96 kHz rate) and the
file that gets the total once (magnitude, then phase, as float64), for the benchmark to compare.
Served to the benchmark by reference_server.serve as case "OutputTotal".
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_server import serve  # noqa: E402

sos = np.loadtxt(sys.argv[1], ndmin=2)
f = np.loadtxt(sys.argv[2])
w = 2 * np.pi * f / 96000.0
z1 = np.exp(-1j * w)
z2 = z1 * z1
rows = [tuple(r) for r in sos]
num = np.empty_like(z1)
den = np.empty_like(z1)
term = np.empty_like(z1)
factor = np.empty_like(z1)
h = np.empty_like(z1)
magnitude = np.empty(len(f))
phase = np.empty(len(f))
DEGREES = 180 / np.pi


def polynomial(c0, c1, c2, out):
    """out = c0 + c1 z1 + c2 z2, without a temporary array."""
    np.multiply(z1, c1, out=out)
    np.add(out, c0, out=out)
    np.multiply(z2, c2, out=term)
    np.add(out, term, out=out)


def total():
    num.fill(1)
    den.fill(1)
    for b0, b1, b2, _, a1, a2 in rows:
        polynomial(b0, b1, b2, factor)
        np.multiply(num, factor, out=num)
        polynomial(1, a1, a2, factor)
        np.multiply(den, factor, out=den)
    np.divide(num, den, out=h)
    np.abs(h, out=magnitude)
    np.maximum(magnitude, 1e-300, out=magnitude)
    np.log10(magnitude, out=magnitude)
    np.multiply(magnitude, 20, out=magnitude)
    np.arctan2(h.imag, h.real, out=phase)
    np.multiply(phase, DEGREES, out=phase)
    return magnitude, phase


np.concatenate(total()).tofile(sys.argv[3])
serve({"OutputTotal": total})
