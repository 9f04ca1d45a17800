#!/usr/bin/env python3
"""numpy side of the response benchmark: one channel's total from its second-order sections on
the response grid, in numpy's fastest form (the e^-jw and e^-2jw tables made once, numerators and
denominators multiplied up separately and one division: np.prod over a (sections, points) array
and a division per section are several times slower), magnitude in dB and phase in degrees.
Arguments: the sections ([b0 b1 b2 1 a1 a2] rows) and the grid frequencies (Hz, 96 kHz rate).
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


def total():
    num = np.ones_like(z1)
    den = np.ones_like(z1)
    for b0, b1, b2, _, a1, a2 in rows:
        num *= b0 + b1 * z1 + b2 * z2
        den *= 1 + a1 * z1 + a2 * z2
    h = num / den
    return 20 * np.log10(np.maximum(np.abs(h), 1e-300)), np.angle(h, deg=True)


serve({"OutputTotal": total})
