"""FFTW itself for the numpy references (Debian's libfftw3, called through ctypes), run the way
the C++ side's RealFft runs it: real-input transforms of one length planned with FFTW_ESTIMATE
on FFTW's own aligned buffers, out of place both ways, each length's plans and buffers made once
and kept for the process. numpy or scipy's own FFT would time another library's transforms
where both sides mean to time the same ones.
"""
import ctypes

import numpy as np

FFTW_ESTIMATE = 1 << 6

_fftw = ctypes.CDLL("libfftw3.so.3")
_fftw.fftw_malloc.restype = ctypes.c_void_p
_fftw.fftw_malloc.argtypes = [ctypes.c_size_t]
_fftw.fftw_plan_dft_r2c_1d.restype = ctypes.c_void_p
_fftw.fftw_plan_dft_r2c_1d.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
_fftw.fftw_plan_dft_c2r_1d.restype = ctypes.c_void_p
_fftw.fftw_plan_dft_c2r_1d.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
_fftw.fftw_execute.argtypes = [ctypes.c_void_p]


def good_size(n):
    """RealFft::GoodSize: the smallest even length from n on whose only prime factors are 2, 3
    and 5."""
    n = max(n, 2)
    best = 1
    while best < n:
        best <<= 1
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            v = 2 * p35
            while v < n:
                v <<= 1
            best = min(best, v)
            p35 *= 3
        p5 *= 5
    return best


def aligned(count, dtype):
    """A numpy array on FFTW's own (aligned) memory, kept for the process."""
    size = count * np.dtype(dtype).itemsize
    address = _fftw.fftw_malloc(size)
    if not address:
        raise MemoryError("fftw_malloc")
    return np.frombuffer((ctypes.c_char * size).from_address(address), dtype=dtype)


class RealTransform:
    """The transforms of one length: real -> spectrum (forward) and spectrum -> output (inverse,
    unnormalised; the spectrum is scratch afterwards, real keeps what was written in it)."""

    def __init__(self, n):
        self.n = n
        self.real = aligned(n, np.float64)
        self.spectrum = aligned(n // 2 + 1, np.complex128)
        self.output = aligned(n, np.float64)
        self._forward = _fftw.fftw_plan_dft_r2c_1d(n, self.real.ctypes.data, self.spectrum.ctypes.data,
                                                   FFTW_ESTIMATE)
        self._inverse = _fftw.fftw_plan_dft_c2r_1d(n, self.spectrum.ctypes.data, self.output.ctypes.data,
                                                   FFTW_ESTIMATE)
        if not self._forward or not self._inverse:
            raise RuntimeError(f"FFTW could not plan {n} points")
        self.real[:] = 0

    def forward(self):
        _fftw.fftw_execute(self._forward)

    def spectrum_of(self, x):
        """The forward transform of x written at the circle's start (past it the circle keeps what
        it held: zero while nothing longer was written); the spectrum, this transform's own."""
        self.real[:len(x)] = x
        self.forward()
        return self.spectrum

    def inverse(self):
        _fftw.fftw_execute(self._inverse)


_transforms = {}


def transform(n):
    """The process's transforms of length n, made on first use."""
    t = _transforms.get(n)
    if t is None:
        t = _transforms[n] = RealTransform(n)
    return t


def rfft(x, n=None):
    """scipy.fft.rfft(x, n) on FFTW: x cut or zero-padded to n points; a new array."""
    n = len(x) if n is None else n
    t = transform(n)
    m = min(len(x), n)
    t.real[:m] = x[:m]
    t.real[m:] = 0
    t.forward()
    return t.spectrum.copy()


def irfft(spectrum, n):
    """scipy.fft.irfft(spectrum, n) on FFTW (divided by n); a new array."""
    t = transform(n)
    m = min(len(spectrum), n // 2 + 1)
    t.spectrum[:m] = spectrum[:m]
    t.spectrum[m:] = 0
    t.inverse()
    return t.output / n
