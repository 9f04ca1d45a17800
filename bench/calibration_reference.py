#!/usr/bin/env python3
"""numpy/scipy side of CalibrationBench: the whole of CalibrationEngine::ComputeCorrection with the
calibration's settings (CalibrationRun::CalibrationSettings, in the equalizer engine's units: the
engine runs a 96 kHz calibration as if at 48 kHz, frequencies halved, times doubled), step by
step as the C++ side takes it, so that both sides do the same work and give the same taps:

  the recording deconvolved with the sweep's inverse (the whole linear convolution by FFT, the
  inverse's spectrum kept), cut 4096 samples before its peak to 12288 after it and brought to
  its true level (the stored sweep and the inverse at the middle of the flat band); the response
  stored (peak at time 0, its spectrum in dB and degrees) and read back into its circle; the
  response's families (time trace, spectrum, unwrapped phase, group delay, automatic windows);
  the cut window (-10 .. +50 ms, full taper) and the cut's spectrum; its families on the design
  grid, unsmoothed; the target's level (the loudspeaker's roll-offs, the median level between
  them); the correction's ranges, proposals, weights, boost ceiling and wanted response with the
  residual excess phase; the mixed-phase FIR of 480 taps at 1 ms of latency (the design without
  the phase correction, the excess phase the taps can hold judged on one synthesis, the design
  with it and, if that costs magnitude, with half of it; each with six passes of magnitude
  feedback judged at a sixth of an octave); the taps turned down where they pass the ceiling;
  and the correction's responses (alone, on the cut, on the smoothed response).

FFTW does the transforms as on the C++ side (fftw_reference: Debian's libfftw3 through ctypes, the
same lengths, planned with FFTW_ESTIMATE, plans and aligned buffers made once for each length in
this resident process); what does not change from call to call is made once (the deconvolution's
inverse spectrum, the table of turns for the inverse's level, the tables that depend on the design
grid or the latency alone). Served by reference_server.serve;
the allocator keeps its memory between calls (reference_server.keep_memory), as the C++ side
keeps its work buffers.

Arguments: the folder holding recording.f64, inverse.f64 and sweep.f64 (the stored sweep; raw
little-endian doubles), the sweep's rate, start, end and fade-start frequencies. Written there
before serving: taps.f64, the correction.
"""
import functools
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fftw_reference as fftw  # noqa: E402
from reference_server import keep_memory, serve  # noqa: E402

PI = math.pi
CORE = 48000                  # the engine's rate; the calibration's 96 kHz is brought to it
PRE, POST = 4096, 12288       # the deconvolution's cut about the peak
FLOOR_DB = -200.0
MAX_FFT = 1 << 20
GRID_POINTS, GRID_LOW, GRID_HIGH = 1024, 5.0, 24000.0
MIN_CUT_FFT = 16384
AEQ_TIME_SAMPLES = 4096
# the calibration's settings in the engine's units
WINDOW_START, WINDOW_END = -0.01 * 2, 0.05 * 2
RANGE_LOW, RANGE_HIGH = 2000.0 / 2, 42000.0 / 2
MAX_BOOST = 6.0
TAPS, LATENCY_MS, UPPER_HZ = 480, 1.0 * 2, 47000.0 / 2
# the FIR design
FIR_FFT, PASSES, PHASE_COST_DB = 32768, 6, 0.02


# ---- plumbing -------------------------------------------------------------------------------

def per_grid(fn):
    """fn(grid, *args) depends on the grid and its other arguments alone: a table made once for
    each (the grid kept with it, so that its identity stays its own)."""
    cache = {}

    def made_once(grid, *args):
        key = (id(grid),) + args
        hit = cache.get(key)
        if hit is None or hit[0] is not grid:
            hit = cache[key] = (grid, fn(grid, *args))
        return hit[1]
    return made_once


def next_pow2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def find_peak(x):
    """The first place of the largest magnitude."""
    high, low = int(np.argmax(x)), int(np.argmin(x))
    return high if x[high] > -x[low] or (x[high] == -x[low] and high < low) else low


def db_of(a):
    return np.where(a > 1e-10, 20 * np.log10(np.maximum(a, 1e-300)), -200.0)


def ramp(x):
    x = np.asarray(x, dtype=float)
    return np.where(x <= 0, 0.0, np.where(x >= 1, 1.0, 0.5 - 0.5 * np.cos(PI * np.clip(x, 0, 1))))


def unwrap(wrapped):
    out = wrapped.copy()
    out[1:] -= 2 * PI * np.cumsum(np.rint(np.diff(wrapped) / (2 * PI)))
    return out


def wrap(x):
    return x - 2 * PI * np.floor((x + PI) / (2 * PI))


def group_delay_ms(f, phase):
    n = len(f)
    a = np.maximum(np.arange(n) - 1, 0)
    b = np.minimum(np.arange(n) + 1, n - 1)
    df = f[b] - f[a]
    return np.where(df != 0, -(phase[b] - phase[a]) / (2 * PI * np.where(df != 0, df, 1)) * 1000.0, 0.0)


def time_trace(samples, first_time):
    t = first_time + np.arange(len(samples)) / CORE
    peak = np.max(np.abs(samples)) if len(samples) else 0.0
    a = np.abs(samples)
    db = np.where((a > 0) & (peak > 0), np.maximum(20 * np.log10(np.maximum(a, 1e-300) / max(peak, 1e-300)), -150.0),
                  -150.0)
    return t, samples, db


def between(grid, bin_hz, bins):
    """For each grid point the bin below it and the fraction towards the next."""
    x = np.clip(grid / bin_hz, 0.0, bins - 1.0)
    k = np.minimum(x.astype(int), bins - 1)
    return k, x - k


def sample_bins(values, bin_hz, grid):
    k, t = between(grid, bin_hz, len(values))
    nxt = np.minimum(k + 1, len(values) - 1)
    return np.where(k + 1 < len(values), values[k] + t * (values[nxt] - values[k]), values[k])


def grid_db(magnitude_of, bins, bin_hz, grid, db=db_of):
    k, t = between(grid, bin_hz, bins)
    nxt = np.minimum(k + 1, bins - 1)
    a, b = db(magnitude_of(k)), db(magnitude_of(nxt))
    return np.where(k + 1 < bins, a + t * (b - a), a)


def phase_family(unwrapped, bin_hz, grid):
    u = sample_bins(unwrapped, bin_hz, grid)
    return wrap(u), u, group_delay_ms(grid, u)


def trace_from_bins(spectrum, bin_hz, grid):
    mag = grid_db(lambda k: np.abs(spectrum[k]), len(spectrum), bin_hz, grid)
    return (mag,) + phase_family(unwrap(np.angle(spectrum)), bin_hz, grid)


def spectrum_of(samples, first, length):
    x = np.zeros(length)
    x[(first + np.arange(len(samples))) % length] = samples
    return fftw.rfft(x)


def log_min_phase(log_magnitude, length):
    """ln|H| + j phase of the minimum-phase response of ln|H| on the bins (folded cepstrum)."""
    cep = fftw.irfft(log_magnitude, length)
    cep[1:length // 2] *= 2
    cep[length // 2 + 1:] = 0
    return fftw.rfft(cep)


@per_grid
def rollover_bounds(grid, octaves):
    lo = np.searchsorted(grid, grid * np.exp2(-octaves / 2), side="left")
    hi = np.searchsorted(grid, grid * np.exp2(octaves / 2), side="right")
    return lo, hi


def octave_average(grid, db, octaves):
    sums = np.concatenate(([0.0], np.cumsum(db)))
    lo, hi = rollover_bounds(grid, octaves)
    return (sums[hi] - sums[lo]) / np.maximum(hi - lo, 1)


def median_at_half(values):
    """The element at size / 2 in order (what nth_element gives)."""
    m = len(values) // 2
    return np.partition(values, m)[m]


@per_grid
def sixth_bounds(grid):
    """For each grid point one past the sixth of an octave above it, and the first inside the
    sixth below it."""
    return (np.searchsorted(grid, grid * np.exp2(1 / 6), side="right"),
            np.searchsorted(grid, grid * np.exp2(-1 / 6), side="left"))


def roll_offs(grid, response, drop):
    low, high = 20.0, 20000.0
    n = len(grid)
    smooth = octave_average(grid, response, 0.5)
    mid = response[(grid >= 200) & (grid <= 2000)]
    if len(mid) == 0:
        return low, high
    floor = median_at_half(mid) - drop
    bad = np.concatenate(([0], np.cumsum(smooth < floor)))
    # within the drop here and for the next sixth of an octave towards the middle
    up_end, down_end = sixth_bounds(grid)
    idx = np.arange(n)
    holds_up = bad[np.maximum(up_end, idx + 1)] - bad[idx] == 0
    holds_down = bad[idx + 1] - bad[np.minimum(down_end, idx)] == 0
    first = True
    for i in np.nonzero((grid >= 20) & (grid < 200))[0]:
        if holds_up[i]:
            low = 0.0 if first else float(grid[i])
            break
        first = False
    first = True
    for i in np.nonzero((grid > 2000) & (grid <= 20000))[0][::-1]:
        if holds_down[i]:
            high = math.inf if first else float(grid[i])
            break
        first = False
    return low, high


def auto_range(grid, response):
    low, high = roll_offs(grid, response, 10)
    return float(np.rint(max(low, 20.0))), float(np.rint(min(high, 20000.0)))


def boost_ceiling(grid, response, max_boost):
    low, high = roll_offs(grid, response, 6)
    with np.errstate(divide="ignore"):
        inside = np.minimum(np.log2(grid / low), np.log2(high / grid)) / (1 / 3)
    return max_boost * ramp(inside)


def correction_weight(grid, low, high, bands):
    v = np.ones(len(grid))
    v = np.where(grid < low, ramp(1 - np.log2(low / grid) / (1 / 3)), v)
    v = np.where(grid > high, ramp(1 - np.log2(grid / high) / (1 / 3)), v)
    for frequency, amount, width in bands:
        amount = min(max(amount, 0.0), 1.0)
        if not (frequency > 0 and width > 0) or amount >= 1:
            continue
        d = np.abs(np.log2(grid / frequency))
        inside = np.where(d <= width / 2, 1.0, ramp(1 - (d - width / 2) / (width / 4)))
        v = np.minimum(v, 1 - inside * (1 - amount))
    return v


def snap_width(width):
    w = max(width, 0.05)
    return min((1, 0.5, 0.333, 0.166), key=lambda c: abs(math.log(c / w)))


def half_height_octaves(grid, values, at):
    half = values[at] / 2
    lo = hi = at
    while lo > 0 and values[lo - 1] > half:
        lo -= 1
    while hi + 1 < len(values) and values[hi + 1] > half:
        hi += 1
    return math.log2(grid[hi] / grid[lo])


def strongest(places):
    places = sorted(places, key=lambda p: -p[0])[:10]
    return sorted((p[1] for p in places), key=lambda b: b[0]) or [(1000.0, 1.0, 0.333)]


def propose_bands(grid, wanted, low, high, max_boost):
    limit = min(max(max_boost, 0.0), 6.0)
    h = wanted[1:-1]
    at = np.nonzero((grid[1:-1] >= low) & (grid[1:-1] <= high) & (h > max(limit, 3.0)) & (h >= wanted[:-2])
                    & (h >= wanted[2:]))[0] + 1
    dips = []
    for i in at:
        width = half_height_octaves(grid, wanted, i)
        if wanted[i] > max_boost or (width < 0.4 and wanted[i] > 6):
            amount = min(max(math.floor(limit / wanted[i] * 20) / 20, 0.0), 1.0)
            dips.append((wanted[i] * width, (float(np.rint(grid[i])), amount, snap_width(width))))
    return strongest(dips)


def propose_phase_bands(grid, excess, low, high):
    turn = 2 * PI
    rate = np.zeros(len(grid))
    octaves = np.log2(grid[2:] / grid[:-2])
    rate[1:-1] = np.where(octaves > 0, np.abs(excess[2:] - excess[:-2]) / np.where(octaves > 0, octaves, 1), 0.0)
    r = rate[1:-1]
    at = np.nonzero((grid[1:-1] >= low) & (grid[1:-1] <= high) & (r > turn) & (r >= rate[:-2]) & (r >= rate[2:]))[0] + 1
    places = []
    for i in at:
        if rate[i] == rate[i - 1] and i > 1 and rate[i - 2] <= rate[i]:
            continue
        width = half_height_octaves(grid, rate, i)
        amount = min(max(math.floor(turn / rate[i] * 20) / 20, 0.0), 1.0)
        places.append((rate[i] * max(width, 0.05), (float(np.rint(grid[i])), amount, snap_width(width))))
    return strongest(places)


# ---- the FIR design ---------------------------------------------------------------------------

FIR_BINS = FIR_FFT // 2 + 1
FIR_BIN_HZ = CORE / FIR_FFT
FIR_LOG_BINS = np.log(np.maximum(np.arange(FIR_BINS), 1) * FIR_BIN_HZ)
TURN_TABLE = np.exp(-2j * PI * np.arange(FIR_FFT) / FIR_FFT)
FIR_K = np.arange(FIR_BINS)
HALF_WIDTH = (2 ** (1 / 12) - 2 ** (-1 / 12)) / 2   # a sixth of an octave about each bin
POINTS = FIR_FFT // 2 + 2
_k = np.arange(POINTS - 1, dtype=float)       # bins 0 .. 24000 Hz
_half = np.minimum(np.minimum(np.maximum(_k * HALF_WIDTH, 0.5), _k + 0.5), POINTS - 0.5 - _k)
_ua, _ub = _k - _half + 0.5, _k + _half + 0.5
SMOOTH_IA = np.minimum(_ua.astype(int), POINTS - 1)
SMOOTH_IB = np.minimum(_ub.astype(int), POINTS - 1)
SMOOTH_FA, SMOOTH_FB = _ua - SMOOTH_IA, _ub - SMOOTH_IB
SMOOTH_SCALE = 1 / (2 * _half)


@functools.lru_cache(maxsize=None)
def delays(samples):
    """The turns of the bins delayed by 'samples' (made once for each delay, read only)."""
    d = TURN_TABLE[(FIR_K * samples) % FIR_FFT]
    d.flags.writeable = False
    return d


@per_grid
def bin_places(f):
    """For each bin of the FIR's transform the grid point below it and the log fraction towards
    the next, and the bins below and above the grid."""
    fk = FIR_K * FIR_BIN_HZ
    j = np.clip(np.searchsorted(f, fk, side="left") - 1, 0, len(f) - 2)
    lg = np.log(f)
    return j, (FIR_LOG_BINS - lg[j]) / (lg[j + 1] - lg[j]), fk <= f[0], fk >= f[-1]


def on_bins(f, db):
    j, t, below, above = bin_places(f)
    out = db[j] + t * (db[j + 1] - db[j])
    return np.where(below, db[0], np.where(above, db[-1], out))


def achieved(taps, grid):
    spectrum = fftw.rfft(taps, FIR_FFT)
    level = np.empty(POINTS)
    level[:-1] = spectrum.real ** 2 + spectrum.imag ** 2
    level[-1] = level[-2]
    sums = np.concatenate(([0.0], np.cumsum(level)))
    mean = (sums[SMOOTH_IB] + SMOOTH_FB * level[SMOOTH_IB] - sums[SMOOTH_IA] - SMOOTH_FA * level[SMOOTH_IA]) * SMOOTH_SCALE
    smoothed = np.sqrt(np.maximum(mean, 0.0))
    return grid_db(lambda k: smoothed[k], len(smoothed), FIR_BIN_HZ, grid,
                   db=lambda m: 20 * np.log10(np.maximum(m, 1e-12)))


def minimum_phase_of(db):
    return np.exp(log_min_phase(np.clip(db, -80.0, 40.0) * (math.log(10) / 20), FIR_FFT))


def fades(n, fade_in, fade_out):
    i = np.arange(n)
    w = np.ones(n)
    if fade_in > 0:
        w = np.where(i < fade_in, 0.5 * (1 - np.cos(PI * (i + 0.5) / fade_in)), w)
    return w * np.where(i >= n - fade_out, 0.5 * (1 - np.cos(PI * (n - i - 0.5) / fade_out)), 1.0)


def synthesize(db, latency, excess, minimum=None):
    m = minimum if minimum is not None else minimum_phase_of(db)
    h = m * delays(latency)
    if excess is not None:
        h = h * excess
    h[-1] = h[-1].real
    head = fftw.irfft(h, FIR_FFT)[:TAPS]
    fade_in = min(max(latency // 2, 1), max(1, TAPS // 8)) if excess is not None else 0
    return head * fades(TAPS, fade_in, max(2, TAPS // 8))


def rms_db(a, b):
    return math.sqrt(np.mean((a - b) ** 2))


def design_shape(grid, goal, wanted_db, latency, excess, minimum):
    drive = wanted_db.copy()
    taps = synthesize(drive, latency, excess, minimum)
    best, best_error = taps, math.inf
    for it in range(PASSES):
        reached = achieved(taps, grid)
        error = rms_db(reached, goal)
        if error < best_error:
            best, best_error = taps, error
        if it + 1 == PASSES or error < 0.01:
            break
        drive = np.clip(drive + on_bins(grid, goal - reached), wanted_db - 12, wanted_db + 12)
        taps = synthesize(drive, latency, excess)
    return best, best_error


def missed_energy_db(taps, minimum, excess, latency):
    got = fftw.rfft(taps, FIR_FFT)
    k = np.arange(int(20 / FIR_BIN_HZ), FIR_BINS)
    k = k[k * FIR_BIN_HZ < 20000]
    want = minimum[k] * excess[k] * delays(latency)[k]
    w = 1.0 / k
    missed, total = np.sum(w * np.abs(got[k] - want) ** 2), np.sum(w * np.abs(want) ** 2)
    return max(10 * math.log10(missed / total + 1e-6) + 60, 0.0) * 0.1 if total > 0 else 0.0


def realisable_turns(turns, latency):
    fade_in, fade_out = min(max(latency // 2, 1), max(1, TAPS // 8)), max(2, TAPS // 8)
    window = fades(TAPS, fade_in, fade_out)
    turns = turns.copy()
    d = delays(latency)
    for _ in range(2):
        h = turns * d
        h[-1] = h[-1].real
        x = fftw.irfft(h, FIR_FFT)
        x[:TAPS] *= window
        x[TAPS:] = 0
        v = fftw.rfft(x)[1:-1]
        size = np.abs(v)
        turns[1:-1] = np.where(size > 1e-6, v / np.maximum(size, 1e-300) * np.conj(d[1:-1]), turns[1:-1])
    return turns


def design_fir(grid, goal, phase):
    wanted_db = on_bins(grid, goal)
    minimum = minimum_phase_of(wanted_db)
    wanted_phase = on_bins(grid, phase)
    latency = min(max(int(math.floor(LATENCY_MS * 48 + 0.5)), 0), max(0, TAPS - 48))
    plain, plain_error = design_shape(grid, goal, wanted_db, latency, None, minimum)
    trial = realisable_turns(np.exp(1j * wanted_phase), latency)
    once = synthesize(wanted_db, latency, trial, minimum)
    _ = rms_db(achieved(once, grid), goal) + missed_energy_db(once, minimum, trial, latency)   # the latency's judgement
    for amount in (1.0, 0.5):
        if amount < 1:
            trial = realisable_turns(np.exp(1j * amount * wanted_phase), latency)
        designed, error = design_shape(grid, goal, wanted_db, latency, trial, minimum)
        if error <= plain_error + PHASE_COST_DB:
            return designed
    return plain


EXCESS_FFT = 65536


@per_grid
def excess_places(grid):
    """For each bin of the correction's check (but DC) the grid point below it and the log
    fraction towards the next, and the bins above and inside the grid."""
    f = np.arange(1, EXCESS_FFT // 2 + 1) * (CORE / EXCESS_FFT)
    j = np.clip(np.searchsorted(grid, f, side="left") - 1, 0, len(grid) - 2)
    return j, np.log(f / grid[j]) / np.log(grid[j + 1] / grid[j]), f >= grid[-1], f > grid[0]


def correction_excess(taps, grid, ceiling):
    h = fftw.rfft(taps, EXCESS_FFT)[1:]
    j, t, above, inside = excess_places(grid)
    limit = np.where(above, ceiling[-1], np.where(inside, ceiling[j] + t * (ceiling[j + 1] - ceiling[j]), ceiling[0]))
    return float(np.max(10 * np.log10(np.maximum(h.real ** 2 + h.imag ** 2, 1e-30)) - limit))


# ---- the steps ----------------------------------------------------------------------------------

keep_memory()
folder, rate = sys.argv[1], int(sys.argv[2])
start_hz, end_hz, fade_hz = float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
recording = np.fromfile(os.path.join(folder, "recording.f64"), dtype="<f8")
inverse = np.fromfile(os.path.join(folder, "inverse.f64"), dtype="<f8")
stored_sweep = np.fromfile(os.path.join(folder, "sweep.f64"), dtype="<f8")
full = len(recording) + len(inverse) - 1
# the deconvolution's transform, its plans, buffers and the inverse's spectrum made once, as the
# C++ side's Sweep::Deconvolver makes them (the same length, GoodSize of the whole convolution)
deconvolution = fftw.RealTransform(fftw.good_size(full))   # its own: its circle's tail stays zero
deconvolution.real[:len(inverse)] = inverse
deconvolution.forward()
inverse_spectrum = deconvolution.spectrum / deconvolution.n
deconvolution.real[:] = 0
flat_hz = math.sqrt(2 * start_hz * (fade_hz if fade_hz > 0 else end_hz))
# the turns at the flat band's middle, for the sweep (kept per plan, as on the C++ side) and the
# inverse: a table made once, the dot product taken per call
sweep_at_flat = np.dot(stored_sweep, np.exp(-2j * PI * flat_hz / rate * np.arange(len(stored_sweep))))
INVERSE_TURNS = np.exp(-2j * PI * flat_hz / rate * np.arange(len(inverse)))
GRID = GRID_LOW * (GRID_HIGH / GRID_LOW) ** (np.arange(GRID_POINTS) / (GRID_POINTS - 1))


def impulse_response():
    gain = abs(sweep_at_flat * np.dot(inverse, INVERSE_TURNS))
    t = deconvolution
    np.multiply(t.spectrum_of(recording), inverse_spectrum, out=t.spectrum)
    t.inverse()
    y = t.output[:full]
    peak = find_peak(y)
    start = max(0, peak - PRE)
    out = np.zeros(peak - start + POST)
    part = y[start:start + len(out)]
    out[:len(part)] = part
    return out / gain


def stored_response(ir):
    """The response as a measurement stores it (Hz, dB, degrees) and its circle read back."""
    length = min(len(ir), MAX_FFT // 2)
    peak = find_peak(ir[:length])
    n = max(4096, next_pow2(length))
    while peak > n // 4 and n < MAX_FFT:
        n <<= 1
    x = np.zeros(n)
    x[(np.arange(length) - peak) % n] = np.where(np.isfinite(ir[:length]), ir[:length], 0.0)
    v = fftw.rfft(x)
    db, deg = db_of(np.abs(v)), np.angle(v) * 180 / PI
    magnitude = np.where(db <= FLOOR_DB, 0.0, 10 ** (db / 20))
    return fftw.irfft(magnitude * np.exp(1j * deg * PI / 180), n)


def calibrate():
    circle = stored_response(impulse_response())
    n = len(circle)
    pre = n // 4
    # the response's families
    samples = np.concatenate((circle[n - pre:], circle[:n - pre]))
    peak = find_peak(samples) - pre
    ir_trace = time_trace(samples, -pre / CORE)
    spectrum = fftw.rfft(circle)
    wrapped = np.angle(spectrum)
    unwrapped = unwrap(wrapped)
    bin_hz = CORE / n
    f = np.arange(1, n // 2 + 1) * bin_hz
    ir_freq = (f, np.log10(f), db_of(np.abs(spectrum[1:])), wrapped[1:], unwrapped[1:],
               group_delay_ms(f, unwrapped[1:]))
    # the automatic windows
    post = n - pre
    blocks = post // (CORE // 1000)
    energy = np.mean(circle[:blocks * 48].reshape(blocks, 48) ** 2, axis=1)
    noise = max(median_at_half(energy[blocks - max(1, blocks // 5):]), circle[0] ** 2 * 1e-12)
    loud = np.nonzero(energy > noise * 10)[0]
    auto_end = min(max(((loud[-1] if len(loud) else 0) + 1) / 1000.0, 0.05), 0.5)
    running, reflection = math.inf, -1
    for b in range(1, min(blocks, 60)):
        if b >= 2 and energy[b] > max(running * 8, circle[0] ** 2 * 1e-3) and energy[b] > noise * 100:
            reflection = b
            break
        running = min(running, energy[b])
    auto_end_speaker = min(max(reflection / 1000.0 - 0.0005, 0.003), 0.05) if reflection > 0 else auto_end
    # the cut window and the cut's families
    nl = min(max(int(np.rint(peak - WINDOW_START * CORE)), 0), (n - 2) // 2)
    nr = min(max(int(np.rint(WINDOW_END * CORE - peak)), 0), n - 2 - nl)
    d = nl + nr
    w = np.ones(d + 2)
    if nl > 0 and nr > 0:   # else no flank to shape
        w[0] = w[-1] = 0
        w[1:nl + 1] = 0.5 * (1 + np.cos(np.arange(1, nl + 1) * (PI / nl) - PI))
        w[d - np.arange(nr)] = 0.5 * (1 + np.cos((np.arange(nr) + 1) * (PI / nr) - PI))
    first = peak - nl - 1
    cut = circle[(first + np.arange(len(w))) % n] * w
    cut_trace = time_trace(cut, first / CORE)
    length = max(MIN_CUT_FFT, min(next_pow2(2 * len(cut)), MAX_FFT))
    cut_spectrum = spectrum_of(cut, first, length)
    cut_hz = CORE / length
    grid = GRID
    cut_freq = trace_from_bins(cut_spectrum, cut_hz, grid)
    # unsmoothed: the cut's magnitude as of the complex point, its phase as it is
    magnitude = np.abs(cut_spectrum)
    phase = unwrap(np.angle(cut_spectrum))
    smooth_freq = (grid_db(lambda k: np.abs(magnitude[k] * np.exp(1j * phase[k])), len(magnitude), cut_hz, grid),) \
        + phase_family(phase, cut_hz, grid)
    design_db = smooth_freq[0]
    # the target at the median level where the loudspeaker plays
    auto_range(grid, design_db)
    plays_low, plays_high = roll_offs(grid, design_db, 6)
    plays_low, plays_high = max(plays_low, RANGE_LOW), min(plays_high, RANGE_HIGH)
    if not plays_high > plays_low * 2:
        plays_low, plays_high = RANGE_LOW, RANGE_HIGH
    level = median_at_half(design_db[(grid >= plays_low) & (grid <= plays_high)])
    target = np.full(len(grid), level)
    # the correction's ranges, proposals and plan
    auto_low, auto_high = auto_range(grid, design_db)
    wanted = target - design_db
    propose_bands(grid, wanted, RANGE_LOW, RANGE_HIGH, MAX_BOOST)
    minimum = np.exp(log_min_phase(np.log(np.maximum(magnitude, 1e-9)), length))
    excess = sample_bins(phase - unwrap(np.angle(minimum)), cut_hz, grid)
    inside = (grid >= RANGE_LOW) & (grid <= RANGE_HIGH)
    m, sf_, sp = inside.sum(), grid[inside].sum(), excess[inside].sum()
    den = m * (grid[inside] ** 2).sum() - sf_ * sf_
    slope = (m * (grid[inside] * excess[inside]).sum() - sf_ * sp) / den if m > 2 and den != 0 else 0.0
    residual = excess - (slope * grid + ((sp - slope * sf_) / m if m else 0.0))
    propose_phase_bands(grid, residual, RANGE_LOW, RANGE_HIGH)
    bands = [(1000.0 / 2, 1.0, 0.333)] * 10
    weight = correction_weight(grid, RANGE_LOW, RANGE_HIGH, bands)
    phase_weight = correction_weight(grid, RANGE_LOW, RANGE_HIGH, bands)
    ceiling = boost_ceiling(grid, design_db, MAX_BOOST)
    desired = np.minimum(weight * wanted, ceiling)
    # the taps
    fade = np.where(grid <= UPPER_HZ, 1.0, ramp(1 - np.log2(grid / UPPER_HZ) / 0.5))
    taps = design_fir(grid, np.minimum(desired, ceiling) * fade, -phase_weight * residual)
    over = correction_excess(taps, grid, ceiling)
    shift = 0.0
    if over > -0.005:
        shift = over + 0.005
        taps = taps * 10 ** (-shift / 20)
    # the correction's responses
    correction = fftw.rfft(taps, length)
    aeq_freq = trace_from_bins(correction, cut_hz, grid)

    def time_of(s, start, count):
        x = fftw.irfft(s, length)
        return x[(start + np.arange(count)) % length]

    aeq_trace = time_trace(time_of(correction, 0, min(AEQ_TIME_SAMPLES, length // 2)), 0.0)
    equalized = cut_spectrum * correction
    eq_trace = time_trace(time_of(equalized, first, min(len(cut) + AEQ_TIME_SAMPLES, length)), first / CORE)
    eq_freq = trace_from_bins(equalized, cut_hz, grid)
    eq_smooth_unwrapped = smooth_freq[2] + aeq_freq[2]
    eq_smooth = (design_db + aeq_freq[0], wrap(eq_smooth_unwrapped), eq_smooth_unwrapped, smooth_freq[3] + aeq_freq[3])
    target_shown = target - shift
    _ = (ir_trace, ir_freq, auto_end_speaker, cut_trace, cut_freq, auto_low, auto_high, aeq_trace, eq_trace, eq_freq,
         eq_smooth, target_shown)
    return taps[:512]


calibrate().astype("<f8").tofile(os.path.join(folder, "taps.f64"))
serve({"calibrate": calibrate})
