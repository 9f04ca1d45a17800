#!/usr/bin/env python3
"""Auto-equalizer benchmark: our engine (through tools/AeqCli), the AutoEq-method reference
(bench/autoeq_reference.py) and DRC, on the same inputs, judged by one metric code path.

  bench/aeq_benchmark.py --cli BUILD/AeqCli [--rs PATH/rs.pcm] [--no-drc] [--quick] [--seeds N]
                        [--only S2,S3,A,B/SIZE] [--bands 8,10] [--jobs N] [--out FILE] [--json FILE]
  bench/aeq_benchmark.py --reference-bands IR.f32 [--bands 8] [--max-boost 6]

The measured room response M1 is read from --rs or $AEQ_BENCH_RS (default: shared/aeq/rs.pcm
in the checkout's parent folder or the nearest folder above it that has one); it is benchmark
input only. DRC comes from Debian's package 'drc'
(scripts/install-bench-deps.sh); without it its rows are left out. Run it with the system's python
(/usr/bin/python3), which carries numpy and scipy.
Inputs (48 kHz): S1 known answer (3 to 8 random amplifier bells, 10 seeds; a self-test of our fit,
since its bells pass the method's Q limit), S2 loudspeaker model, S3 the loudspeaker in a shoebox
room (20 seeds), S4 rooms of 3 to 9 m (modes, the six first reflections, scatterers, a diffuse
tail) simulated at 3 to 5 microphone positions 0.3 to 1 m apart (designed on the first, scored on
the others), M1 the measured room; and the harder room families, each a shoebox room of 4 to 7 m
with its own difficulty (FAMILIES: strong modes over a smooth top, a narrow null of the first
position, a hard wall's comb, a steep top roll-off, a deep dip; 10 seeds each), scored as S4 is.
Held out: the engine's constants were tuned on S3, S4 and the families, so their scores are
in-sample. Two sets of rooms from seeds no tuning has used (HELD_OUT_SEEDS: set A from 300000 on,
set B from 400000 on) are scored as S4 is and reported beside them, where the goals are judged:
rooms of S4 and of each family with loudspeakers of their own, and rooms unlike them (HELD_OUT:
small rooms and halls, treated and bare rooms, a loudspeaker in a corner, a microphone against the
back wall or at a desk, loudspeakers unlike S2's). They must not be tuned on: a change to the
engine is reasoned from what a step from the microphone does, checked on A and verified on B, which
is not looked at while changing.
Every IIR tool runs with each band count (8, an output's; 10, the page's default). Our engine runs
twice where a range matters: with the range set by hand (20 Hz to 20 kHz) and with its defaults
(automatic range); and once more as the design page starts (its defaults: smoothing off, mixed
phase with the phase correction on, boost up to 20 dB; FIR+IIR with an output's 8 bands).
The headline is the played band (from the loudspeaker's own low -6 dB point to 18 kHz; for the LP
family, whose model loudspeaker itself falls off at 6-8 kHz, to that model's own high -6 dB
point): beyond the roll-offs no tool should boost, so that band is nobody's to win. 20 Hz-18 kHz
is reported beside it.
The AutoEq-method reference runs as the method does (its EQ curve clipped at the maximum boost,
the sum of its filters free to pass it: counted as its violation) and, beside it, held to the
limit as every other tool is ("held").
Our engine and the AutoEq-method reference are timed the same way, both ways: each runs as a
process of its own (AeqCli; this script with --reference-bands), whose whole run (start, reading,
design, writing: wall, and CPU of the process) is taken from outside, and each reports its own
design time from the response in memory to the bands (ours: resampling, spectrum and design;
the reference: its analysis of the response and its fit). On the measured room each tool's start
alone is timed too, from outside as the whole run (AeqCli --help; python with this script's
imports, --imports-only), since python's start and imports are most of the reference's whole
run: there every tool's whole run and its start-up are run in turns, TIMING_RUNS rounds, and the
medians over the rounds are reported (the design, the whole run, the start-up), which
bench/bench_table.py shows side by side. No figure takes the start-up out of the whole run: a
start timed alone is not the start inside a whole run (python's, alone, costs some tens of ms
more than the whole run less its design), so the difference is no measure of the rest.
"""
import argparse
import concurrent.futures
import json
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import types

import numpy as np
import scipy.signal as ss

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import autoeq_reference  # noqa: E402

FS = 48000
GAIN_LIMIT = 15.0

# ---------------------------------------------------------------------------------------------
# The amplifier's bell band, as it runs it at 96 kHz (the judge applies every tool's bands so).
BELL_Q = [0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89,
          0.94, 1, 1.06, 1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2, 2.1,
          2.2, 2.4, 2.5, 2.7, 2.8, 3, 3.2, 3.4, 3.6, 3.8, 4, 4.2, 4.5, 4.8, 5,
          5.3, 5.7, 6, 6.3, 6.7, 7.1, 7.6, 8, 8.5, 9, 9.5, 10.1, 10.7, 11.3, 12,
          12.7, 13.5, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 29,
          30, 32, 34, 36, 38, 40, 43, 45, 48, 51, 54, 57, 60, 64, 68,
          72, 76, 81, 85, 91, 96, 102, 108, 114, 121, 128]


def q_correction(q, g):
    p = 1.9799 + (g - 3) * (-0.19327634 + (g - 6) * (0.01610636 + (g - 9) * (-0.00052378412 + (g - 12) * -3.2736507e-5)))
    return p * q if p <= 1.9799 else 1.9799 * q


def amp_bell(f, q, g, rate=96000.0):
    """(b, a) of the amplifier's bell, a[0] = 1."""
    if g == 0:
        return np.array([1.0, 0, 0]), np.array([1.0, 0, 0])
    K = np.tan(f * np.pi / rate)
    V = 10 ** (abs(g) / 20)
    k = K / q_correction(q, abs(g))
    K2 = K * K
    if g > 0:
        d = 1 + k + K2
        b = [(1 + V * k + K2) / d, 2 * (K2 - 1) / d, (1 - V * k + K2) / d]
        a = [1, 2 * (K2 - 1) / d, (1 - k + K2) / d]
    else:
        d = 1 + V * k + K2
        b = [(1 + k + K2) / d, 2 * (K2 - 1) / d, (1 - k + K2) / d]
        a = [1, 2 * (K2 - 1) / d, (1 - V * k + K2) / d]
    return np.array(b), np.array(a)


def coded_response(bands, freqs):
    """Complex response of coded bands (frequency, gain code, Q code) at freqs (Hz), 96 kHz."""
    h = np.ones(len(freqs), dtype=complex)
    w = 2 * np.pi * np.asarray(freqs) / 96000.0
    for f, gc, qc in bands:
        b, a = amp_bell(f, BELL_Q[qc], gc * 0.5 - 15)
        _, hb = ss.freqz(b, a, worN=w)
        h *= hb
    return h


def coded_db(bands, freqs):
    return 20 * np.log10(np.abs(coded_response(bands, freqs)))


def violations(bands, max_boost):
    count = 0
    for f, gc, qc in bands:
        if not (20 <= f <= 20000) or int(f) != f:
            count += 1
        if not (0 <= gc <= 60):
            count += 1
        if not (0 <= qc <= 100):
            count += 1
    if bands and max_gain_of_bands(bands) > max_boost + 0.01:
        count += 1
    return count


DENSE = np.geomspace(10, 24000, 8000)  # about 1/700 octave


def max_gain_of_bands(bands):
    """The highest gain (dB) of coded bands on a dense grid, their centres included."""
    freqs = np.sort(np.concatenate([DENSE, [b[0] for b in bands]]))
    return float(coded_db(bands, freqs).max())


def max_gain_of_taps(taps):
    """The highest gain (dB) of FIR taps on their own response (bins 0.73 Hz apart)."""
    return float(20 * np.log10(np.abs(np.fft.rfft(taps, 1 << 16)).max()))


def quantise_rbj(bands_rbj):
    """A tool's RBJ bells in the amplifier's codes, band by band: whole hertz, the nearest gain
    code, and the Q code whose amplifier bell matches the RBJ bell best."""
    grid = np.geomspace(20, 20000, 300)
    out = []
    for fc, q, g in bands_rbj:
        f = int(np.clip(round(fc), 20, 20000))
        gc = int(np.clip(round((g + 15) * 2), 0, 60))
        want = autoeq_reference.rbj_peaking_db(grid, fc, q, g)
        best, best_err = 0, 1e300
        for qc in range(101):
            err = np.sum((coded_db([(f, gc, qc)], grid) - want) ** 2)
            if err < best_err:
                best, best_err = qc, err
        out.append((f, gc, best))
    return out


# ---------------------------------------------------------------------------------------------
# Inputs

def impulse_from_response(h_of_f, n=65536):
    freqs = np.arange(n // 2 + 1) * FS / n
    return np.fft.irfft(h_of_f(freqs), n)


def make_s1(seed, most=8):
    """At most 'most' bells: the fewest bands any count benchmarked has can undo them all."""
    rng = np.random.default_rng(1000 + seed)
    k = int(rng.integers(3, most + 1))
    bands = []
    for _ in range(k):
        f = int(round(np.exp(rng.uniform(np.log(25), np.log(16000)))))
        gc = int(rng.integers(0, 61))
        while gc == 30:
            gc = int(rng.integers(0, 61))
        qc = int(rng.integers(0, 61))
        bands.append((f, gc, qc))
    ir = impulse_from_response(lambda fr: coded_response(bands, fr))
    return ir[:32768], bands


def rbj(kind, f, q, g=0.0):
    """RBJ cookbook biquads at 48 kHz (the loudspeaker and room models)."""
    a_ = 10 ** (g / 40)
    w0 = 2 * np.pi * f / FS
    alpha = np.sin(w0) / (2 * q)
    c = np.cos(w0)
    if kind == "peak":
        b = [1 + alpha * a_, -2 * c, 1 - alpha * a_]
        a = [1 + alpha / a_, -2 * c, 1 - alpha / a_]
    elif kind == "hp":
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
        a = [1 + alpha, -2 * c, 1 - alpha]
    elif kind == "lp":
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
        a = [1 + alpha, -2 * c, 1 - alpha]
    elif kind == "highshelf":
        sq = 2 * np.sqrt(a_) * alpha
        b = [a_ * ((a_ + 1) + (a_ - 1) * c + sq), -2 * a_ * ((a_ - 1) + (a_ + 1) * c), a_ * ((a_ + 1) + (a_ - 1) * c - sq)]
        a = [(a_ + 1) - (a_ - 1) * c + sq, 2 * ((a_ - 1) - (a_ + 1) * c), (a_ + 1) - (a_ - 1) * c - sq]
    elif kind == "lowshelf":
        sq = 2 * np.sqrt(a_) * alpha
        b = [a_ * ((a_ + 1) - (a_ - 1) * c + sq), 2 * a_ * ((a_ - 1) - (a_ + 1) * c), a_ * ((a_ + 1) - (a_ - 1) * c - sq)]
        a = [(a_ + 1) + (a_ - 1) * c + sq, -2 * ((a_ - 1) + (a_ + 1) * c), (a_ + 1) + (a_ - 1) * c - sq]
    else:
        raise ValueError(kind)
    return np.array(b) / a[0], np.array(a) / a[0]


def speaker_sections(seed, base=2000):
    """The model loudspeaker's sections (RBJ, 48 kHz): the loudspeakers of S2 to S4 and of the
    families are those of seeds 0 to 4; a held-out room's are drawn from its own seeds (base)."""
    rng = np.random.default_rng(base + seed)
    secs = [rbj("hp", rng.uniform(40, 50), 0.707), rbj("hp", rng.uniform(40, 50), 0.9),  # 4th-order high-pass
            rbj("highshelf", rng.uniform(400, 900), 0.6, rng.uniform(3, 6)),                # baffle step
            rbj("peak", rng.uniform(2000, 3500), rng.uniform(1.5, 3), -rng.uniform(3, 6)),   # crossover dip
            rbj("lp", 21000, 0.707)]
    for _ in range(int(rng.integers(2, 4))):                                                  # resonances
        secs.append(rbj("peak", np.exp(rng.uniform(np.log(150), np.log(12000))), rng.uniform(2, 8),
                        rng.uniform(-4, 5)))
    return secs


def anechoic(sections, length=FS):
    """The impulse response of a loudspeaker's sections, from sample 0."""
    x = np.zeros(length)
    x[0] = 1
    for b, a in sections:
        x = ss.lfilter(b, a, x)
    return x


def make_s2(seed, length=FS):
    return anechoic(speaker_sections(seed), length)


def unlike_speaker_sections(kind, rng):
    """A loudspeaker unlike S2's (the held-out SPEAKER family): a small satellite (its high-pass at
    70 to 110 Hz, the baffle step higher), a vented box (a sixth-order fall: its tuning's bump over
    a steep high-pass), a tilted one (a warm low shelf and a falling or rising top), or a peaky one
    (four to six resonances and a deep crossover dip through the midrange)."""
    if kind == "sat":
        hp = rng.uniform(70, 110)
        secs = [rbj("hp", hp, 0.707), rbj("hp", hp * rng.uniform(0.9, 1.1), 0.9),
                rbj("highshelf", rng.uniform(900, 1600), 0.6, rng.uniform(3, 6)),
                rbj("peak", rng.uniform(2500, 4000), rng.uniform(1.5, 3), -rng.uniform(2, 5))]
    elif kind == "port":
        tuning = rng.uniform(32, 50)
        secs = [rbj("hp", tuning, rng.uniform(1.0, 1.4)), rbj("hp", tuning * rng.uniform(0.95, 1.1), 0.6),
                rbj("hp", rng.uniform(18, 26), 0.707),
                rbj("highshelf", rng.uniform(400, 900), 0.6, rng.uniform(3, 6)),
                rbj("peak", rng.uniform(1800, 3200), rng.uniform(1.5, 3), -rng.uniform(3, 6))]
    elif kind == "tilt":
        secs = [rbj("hp", rng.uniform(35, 55), 0.707), rbj("hp", rng.uniform(35, 55), 0.9),
                rbj("lowshelf", rng.uniform(150, 500), 0.5, rng.uniform(3, 6)),
                rbj("highshelf", rng.uniform(3000, 8000), 0.6, rng.choice([-1, 1]) * rng.uniform(2, 5)),
                rbj("peak", rng.uniform(2000, 3500), rng.uniform(1.5, 3), -rng.uniform(2, 5))]
    elif kind == "peaky":
        secs = [rbj("hp", rng.uniform(45, 70), 0.707), rbj("hp", rng.uniform(45, 70), 0.9),
                rbj("highshelf", rng.uniform(400, 900), 0.6, rng.uniform(3, 6)),
                rbj("peak", rng.uniform(1500, 3500), rng.uniform(2, 4), -rng.uniform(6, 10))]
        for _ in range(int(rng.integers(4, 7))):
            secs.append(rbj("peak", np.exp(rng.uniform(np.log(300), np.log(8000))), rng.uniform(3, 10),
                            rng.choice([-1, 1]) * rng.uniform(3, 8)))
    else:
        raise ValueError(kind)
    return secs + [rbj("lp", 21000, 0.707)]


def make_s3(seed):
    rng = np.random.default_rng(3000 + seed)
    spk = make_s2(seed % 5, FS)
    n = FS
    room = np.zeros(n)
    room[0] = 1.0
    # image-source reflections up to 20 ms
    for _ in range(int(rng.integers(6, 14))):
        d = int(rng.uniform(0.0015, 0.020) * FS)
        room[d] += rng.choice([-1, 1]) * rng.uniform(0.2, 0.6) * (0.002 * FS / max(d, 1)) ** 0.5
    # modes below 300 Hz: decaying resonances
    t = np.arange(n) / FS
    dims = rng.uniform([4, 3, 2.4], [7, 5, 3.0])
    rt60 = rng.uniform(0.3, 0.6)
    for nx in range(3):
        for ny in range(3):
            for nz in range(2):
                if nx + ny + nz == 0:
                    continue
                fm = 343 / 2 * np.sqrt((nx / dims[0]) ** 2 + (ny / dims[1]) ** 2 + (nz / dims[2]) ** 2)
                if fm > 300:
                    continue
                decay = 6.91 / rng.uniform(0.5 * rt60, rt60)
                room += rng.uniform(0.01, 0.04) * np.exp(-decay * t) * np.sin(2 * np.pi * fm * t + rng.uniform(0, 2 * np.pi))
    # diffuse noise tail from 20 ms on
    start = int(0.02 * FS)
    tail = rng.standard_normal(n - start) * np.exp(-6.91 / rt60 * t[: n - start]) * 0.05
    room[start:] += tail
    return ss.fftconvolve(spk, room)[:n]


def microphone_positions(rng, mic0, dims, margin):
    """The first microphone and 2 to 4 more 0.3 to 1 m from it (within 0.2 m of its height), each
    at least 'margin' from every surface of a room of 'dims'."""
    mics = [mic0]
    count = int(rng.integers(3, 6))
    while len(mics) < count:
        d = rng.uniform(0.3, 1.0)
        a = rng.uniform(0, 2 * np.pi)
        m = mic0 + d * np.array([np.cos(a), np.sin(a), rng.uniform(-0.2, 0.2)])
        if np.all(m > margin) and np.all(m < dims - margin):
            mics.append(m)
    return mics


def band_limited_pulse(out, at, amp, half=16):
    """Adds a pulse of 'amp' at the fractional sample 'at' (a Hann-windowed sinc), so that a
    reflection's delay moves smoothly with the microphone."""
    c = int(np.floor(at))
    k = np.arange(c - half + 1, c + half + 1)
    inside = (k >= 0) & (k < len(out))
    x = k - at
    out[k[inside]] += amp * (np.sinc(x) * (0.5 + 0.5 * np.cos(np.pi * x / half)))[inside]


def make_s4(seed):
    """A room of 3 to 9 m with the S2 loudspeaker near its front wall, simulated at 3 to 5
    microphone positions 0.3 to 1 m apart: the direct sound, the six first reflections off the
    walls, floor and ceiling, 3 to 8 scatterers (furniture: reflections that fall off below their
    size), the room's modes below 300 Hz weighted by their shapes at the source and at each
    microphone, and a diffuse tail whose level follows the room's critical distance, drawn anew at
    each position. Every path's delay and level follow the geometry, so all of it moves with the
    microphone. Returns the impulse responses, the first position first."""
    return simulate_room(np.random.default_rng(20000 + seed), make_s2(seed % 5, FS), S4_ROOM, 21000 + 10 * seed)


def source_before_front(x, z):
    """A loudspeaker x (m) before the front wall, a quarter to three quarters across, z high."""
    return lambda rng, dims: np.array([rng.uniform(*x), rng.uniform(0.25, 0.75) * dims[1], rng.uniform(*z)])


def source_in_corner(rng, dims):
    """A loudspeaker in a front corner, 0.15 to 0.35 m from both walls."""
    src = np.array([rng.uniform(0.15, 0.35), rng.uniform(0.15, 0.35), rng.uniform(0.3, 1.2)])
    if rng.uniform() < 0.5:
        src[1] = dims[1] - src[1]
    return src


def microphone_in_room(least, share, wall, z):
    """The first microphone from 'least' m or that share of the room's length (whichever is more)
    to 'wall' m before the back, at least 'wall' from the side walls, z high."""
    return lambda rng, dims, src: np.array([rng.uniform(max(least, share * dims[0]), dims[0] - wall),
                                            rng.uniform(wall, dims[1] - wall), rng.uniform(*z)])


def microphone_at_back(rng, dims, src):
    """The first microphone 0.35 to 0.6 m before the back wall (a sofa against it), where every
    length mode stands at its highest."""
    return np.array([dims[0] - rng.uniform(0.35, 0.6), rng.uniform(0.8, dims[1] - 0.8), rng.uniform(1.0, 1.3)])


def microphone_at_desk(rng, dims, src):
    """The first microphone 1 to 1.6 m in front of the loudspeaker (a desk)."""
    return np.array([src[0] + rng.uniform(1.0, 1.6), np.clip(src[1] + rng.uniform(-0.3, 0.3), 0.8, dims[1] - 0.8),
                     rng.uniform(1.0, 1.3)])


def s4_size(rng):
    length = rng.uniform(3, 9)
    return np.array([length, rng.uniform(3, length), rng.uniform(2.4, 3.5)])


def small_size(rng):
    length = rng.uniform(2.4, 3.4)
    return np.array([length, rng.uniform(2.2, length), rng.uniform(2.2, 2.6)])


def hall_size(rng):
    length = rng.uniform(10, 16)
    return np.array([length, rng.uniform(7, length), rng.uniform(3.5, 6)])


# The rooms simulate_room makes: size (m), reverberation time (s), the surfaces' pressure
# reflection factors, where the loudspeaker and the first microphone stand, how close to a surface
# a microphone may come (m), and the highest mode simulated (Hz; the diffuse tail above it). S4's
# rooms, and the held-out rooms unlike them (HELD_OUT).
S4_ROOM = dict(size=s4_size, rt60=(0.3, 0.7), walls=(0.5, 0.9), source=source_before_front((0.3, 1.0), (0.8, 1.4)),
               microphone=microphone_in_room(1.5, 0.35, 0.8, (1.0, 1.4)), margin=0.4, top=300.0)
ROOMS = {
    "S4": S4_ROOM,
    "small": {**S4_ROOM, "size": small_size, "rt60": (0.2, 0.45), "margin": 0.25,
              "source": source_before_front((0.25, 0.6), (0.8, 1.2)), "microphone": microphone_in_room(1.2, 0.45, 0.5, (1.0, 1.3))},
    "hall": {**S4_ROOM, "size": hall_size, "rt60": (0.8, 1.4), "walls": (0.6, 0.95), "top": 200.0,
             "source": source_before_front((0.5, 2.0), (1.0, 2.0)), "microphone": microphone_in_room(4.0, 0.3, 1.5, (1.0, 1.4))},
    "dead": {**S4_ROOM, "rt60": (0.15, 0.3), "walls": (0.2, 0.5)},
    "live": {**S4_ROOM, "rt60": (0.8, 1.2), "walls": (0.85, 0.97)},
    "corner": {**S4_ROOM, "source": source_in_corner},
    "back": {**S4_ROOM, "microphone": microphone_at_back, "margin": 0.2},
    "desk": {**S4_ROOM, "microphone": microphone_at_desk},
}


def simulate_room(rng, spk, room_kind, tail_seed):
    """The loudspeaker 'spk' (anechoic, 1 s) in a room of a kind of ROOMS drawn from rng, at 3 to 5
    microphone positions 0.3 to 1 m apart (make_s4 says what is simulated); each position's diffuse
    tail from the generator of tail_seed plus the position's index."""
    n = FS
    c = 343.0
    dims = room_kind["size"](rng)
    volume = dims.prod()
    rt60 = rng.uniform(*room_kind["rt60"])
    src = room_kind["source"](rng, dims)
    mic0 = room_kind["microphone"](rng, dims, src)
    mics = microphone_positions(rng, mic0, dims, room_kind["margin"])
    walls = rng.uniform(*room_kind["walls"], 6)  # pressure reflection factor of each surface
    scatterers = [(np.array([rng.uniform(0.3, dims[0] - 0.3), rng.uniform(0.3, dims[1] - 0.3), rng.uniform(0.2, 2.0)]),
                   rng.uniform(0.1, 0.5), rng.uniform(80, 300)) for _ in range(int(rng.integers(3, 9)))]
    top = room_kind["top"]
    modes = []
    for nx in range(int(2 * top * dims[0] / c) + 1):
        for ny in range(int(2 * top * dims[1] / c) + 1):
            for nz in range(int(2 * top * dims[2] / c) + 1):
                if nx + ny + nz == 0:
                    continue
                fm = c / 2 * np.sqrt((nx / dims[0]) ** 2 + (ny / dims[1]) ** 2 + (nz / dims[2]) ** 2)
                if fm <= top:
                    modes.append((nx, ny, nz, fm, 6.91 / rng.uniform(0.5 * rt60, rt60), rng.uniform(0.6, 1.2) / volume,
                                  rng.uniform(0, 2 * np.pi)))

    def shape(p, nx, ny, nz):
        return np.cos(nx * np.pi * p[0] / dims[0]) * np.cos(ny * np.pi * p[1] / dims[1]) * np.cos(nz * np.pi * p[2] / dims[2])

    r0 = np.linalg.norm(mic0 - src)
    critical = 0.057 * np.sqrt(volume / rt60)
    t = np.arange(n) / FS
    irs = []
    for index, mic in enumerate(mics):
        room = np.zeros(n)
        r = np.linalg.norm(mic - src)
        band_limited_pulse(room, r / c * FS, r0 / r)
        for axis in range(3):
            for side, at in ((0, 0.0), (1, dims[axis])):
                image = src.copy()
                image[axis] = 2 * at - src[axis]
                ri = np.linalg.norm(image - mic)
                band_limited_pulse(room, ri / c * FS, walls[2 * axis + side] * r0 / ri)
        for where, size, corner in scatterers:
            r1, r2 = np.linalg.norm(where - src), np.linalg.norm(mic - where)
            one = np.zeros(n)
            band_limited_pulse(one, (r1 + r2) / c * FS, size * r0 / (r1 * r2))
            room += ss.lfilter(*ss.butter(1, corner / (FS / 2), "high"), one)
        start = int(round(r / c * FS))
        tm = t[: n - start]
        for nx, ny, nz, fm, decay, amp, phase in modes:
            weight = amp * shape(src, nx, ny, nz) * shape(mic, nx, ny, nz)
            room[start:] += weight * np.exp(-decay * tm) * np.sin(2 * np.pi * fm * tm + phase)
        tail_rng = np.random.default_rng(tail_seed + index)
        onset = start + int(0.005 * FS)
        tt = t[: n - onset]
        tail = tail_rng.standard_normal(n - onset) * np.exp(-6.91 / rt60 * tt) * (1 - np.exp(-tt / 0.01))
        # the diffuse field's energy over the direct sound's at the first position: (r0 / rc)^2
        room[onset:] += tail * (r0 / critical) / np.sqrt(np.sum(tail ** 2))
        irs.append(ss.fftconvolve(spk, room)[:n])
    return irs


def make_family(seed, family, base=None):
    """A room of a family (FAMILIES says what each is): a shoebox room of 4 to 7 m with the S3
    loudspeaker, simulated at 3 to 5 microphone positions 0.3 to 1 m apart (direct sound and image
    sources up to 20 ms after it, the room's modes below 300 Hz weighted by their shapes at the
    source and at each microphone, a diffuse tail of its own at each position), with what makes
    a correction hard: strong modes over a smooth top, a narrow null of the first position, a
    strong early reflection's comb, a steep top roll-off, a deep dip. Returns the impulse
    responses, the first position first. A held-out room draws from its own seeds (base; the
    loudspeaker's too, see family_speaker)."""
    spk = family_speaker(seed, family, base)
    base = FAMILY_SEEDS[family] if base is None else base
    rng = np.random.default_rng(base + seed)
    n = FS
    c = 343.0
    dims = rng.uniform([4, 3, 2.4], [7, 5, 3.0])
    rt60 = rng.uniform(0.3, 0.6)
    volume = dims.prod()
    surface = 2 * (dims[0] * dims[1] + dims[0] * dims[2] + dims[1] * dims[2])
    alpha = min(0.161 * volume / (surface * rt60), 0.9)
    beta = np.sqrt(1 - alpha)
    src = np.array([rng.uniform(0.4, 1.0), rng.uniform(0.3, 0.7) * dims[1], rng.uniform(0.8, 1.2)])
    mic0 = np.array([rng.uniform(2.0, dims[0] - 1.0), rng.uniform(1.0, dims[1] - 1.0), rng.uniform(1.0, 1.3)])
    mics = microphone_positions(rng, mic0, dims, 0.5)
    # modes below 300 Hz, their decays drawn once for the room
    modes = []
    for nx in range(12):
        for ny in range(12):
            for nz in range(8):
                if nx + ny + nz == 0:
                    continue
                fm = c / 2 * np.sqrt((nx / dims[0]) ** 2 + (ny / dims[1]) ** 2 + (nz / dims[2]) ** 2)
                if fm <= 300:
                    modes.append((nx, ny, nz, fm, 6.91 / rng.uniform(0.5 * rt60, rt60), rng.uniform(0.01, 0.02)))

    def shape(p, nx, ny, nz):
        return np.cos(nx * np.pi * p[0] / dims[0]) * np.cos(ny * np.pi * p[1] / dims[1]) * np.cos(nz * np.pi * p[2] / dims[2])

    # the family's own: how loud the reflections and the tail are, a hard wall right behind the
    # loudspeaker (its reflection, low-passed where the cabinet stops radiating backwards, combs
    # the response), a narrow null at the first position that moves and fills in a step away
    reflections = 0.3 if family == "MODAL" else 1.0
    tail_level = 0.02 if family == "MODAL" else 0.05
    if family == "COMB":
        src[0] = rng.uniform(0.2, 0.6)
        wall, wall_lp = rng.uniform(0.7, 0.9), rbj("lp", rng.uniform(1000, 3000), 0.707)
    if family == "NULL":
        null_hz = np.exp(rng.uniform(np.log(80), np.log(150)))
    r0 = np.linalg.norm(mic0 - src)
    t = np.arange(n) / FS
    parts = []  # per position: early sound, modes, tail
    for index, mic in enumerate(mics):
        room = np.zeros(n)
        direct = np.linalg.norm(mic - src) / c
        for kx in range(-2, 3):
            for px in (0, 1):
                for ky in range(-2, 3):
                    for py in (0, 1):
                        for kz in range(-2, 3):
                            for pz in (0, 1):
                                image = np.array([(1 - 2 * px) * src[0] + 2 * kx * dims[0],
                                                  (1 - 2 * py) * src[1] + 2 * ky * dims[1],
                                                  (1 - 2 * pz) * src[2] + 2 * kz * dims[2]])
                                r = np.linalg.norm(image - mic)
                                if r / c - direct > 0.020:
                                    continue
                                order = abs(kx - px) + abs(kx) + abs(ky - py) + abs(ky) + abs(kz - pz) + abs(kz)
                                room[int(round(r / c * FS))] += (beta ** order * r0 / r) * (1 if order == 0 else reflections)
        if family == "COMB":
            behind = np.zeros(n)
            r = np.linalg.norm(src * [-1, 1, 1] - mic)
            behind[int(round(r / c * FS))] = wall * r0 / r
            room += ss.lfilter(*wall_lp, behind)
        start = int(round(direct * FS))
        tm = t[: n - start]
        modal = np.zeros(n)
        for nx, ny, nz, fm, decay, amp in modes:
            weight = amp * shape(src, nx, ny, nz) * shape(mic, nx, ny, nz)
            modal[start:] += weight * np.exp(-decay * tm) * np.sin(2 * np.pi * fm * tm)
        tail_rng = np.random.default_rng(1000 + base + 10 * seed + index)
        late = start + int(0.02 * FS)
        tail = np.zeros(n)
        tail[late:] = tail_rng.standard_normal(n - late) * np.exp(-6.91 / rt60 * t[: n - late]) * tail_level
        parts.append((ss.fftconvolve(spk, room)[:n], ss.fftconvolve(spk, modal)[:n], ss.fftconvolve(spk, tail)[:n]))
    scale = 1.0
    if family == "MODAL":
        # the modes as strong as it takes for the first position's highest peak between 30 and
        # 200 Hz to stand 10 to 20 dB above the level over 300 Hz to 10 kHz
        want = rng.uniform(10, 20)

        def peak(s):
            grid, db = analyse(parts[0][0] + s * parts[0][1] + parts[0][2])
            return db[(grid >= 30) & (grid <= 200)].max() - db[(grid >= 300) & (grid <= 10000)].mean()

        lo, hi = 0.0, 1.0
        while peak(hi) < want and hi < 1e3:
            lo, hi = hi, 2 * hi
        for _ in range(30):
            scale = (lo + hi) / 2
            lo, hi = (scale, hi) if peak(scale) < want else (lo, scale)
    irs = [early + scale * modal + tail for early, modal, tail in parts]
    if family == "NULL":
        for index, mic in enumerate(mics):
            if index == 0:
                hz, depth = null_hz, -24.0
            else:
                hz = null_hz * 2 ** (rng.choice([-1, 1]) * rng.uniform(0.1, 0.4) * np.linalg.norm(mic - mic0))
                depth = -rng.uniform(4, 15)
            irs[index] = ss.lfilter(*rbj("peak", hz, 8, depth), irs[index])
    return irs


def family_speaker(seed, family="S4", base=None):
    """The loudspeaker of a room of the family (anechoic, 1 s): S3's, with the family's own fault;
    a held-out room's (base given) one of its own, drawn from base + 5000 + seed."""
    rng = np.random.default_rng((FAMILY_SEEDS[family] if base is None else base) + 500 + seed)
    sections = speaker_sections(seed % 5) if base is None else speaker_sections(seed, base + 5000)
    if family == "LP":
        corner = rng.uniform(6000, 8000)
        sections += [rbj("lp", corner, 0.541), rbj("lp", corner, 1.307)]
    if family == "DIP":
        sections.append(rbj("peak", np.exp(rng.uniform(np.log(300), np.log(5000))), rng.uniform(2, 4), -25))
    return anechoic(sections)


# The room families beyond S4 (each at 3 to 5 positions, designed on the first, make_family):
# what each holds, and where its seeds start.
FAMILIES = {
    "MODAL": "modal peaks 10-20 dB above the level between 30 and 200 Hz, weak reflections and tail above",
    "NULL": "a narrow -24 dB null at 80-150 Hz at the first position; a step away it is shallower and moved",
    "COMB": "the loudspeaker 0.2-0.6 m from a hard wall behind it: a strong early reflection's comb below 1-3 kHz",
    "LP": "a loudspeaker whose top falls off steeply (4th order) at 6-8 kHz",
    "DIP": "a loudspeaker with a -25 dB dip a third to two thirds of an octave wide at 300 Hz-5 kHz",
}
FAMILY_SEEDS = {"S4": 4000, "MODAL": 6000, "NULL": 7000, "COMB": 8000, "LP": 9000, "DIP": 10000}

# Rooms nobody tunes on. The engine's constants were chosen on the rooms above (S3, S4 and the
# families, from the seeds above), so the scores there are in-sample. The held-out sets A and B are
# rooms of the same families and rooms unlike them, from seeds no tuning has used: set A's from
# 300000 on, B's from 400000 on, each family 10000 further (make_held_out). They must not be tuned
# on: a change to the engine is reasoned from what a step from the microphone does, checked on A,
# and verified on B, which is not looked at while changing. A set that has been tuned on is no
# longer held out: give it a new base here and say so.
HELD_OUT_SEEDS = {"A": 300000, "B": 400000}
# Each held-out family: its rooms per set, and what they are; the kinds of the last four (the
# rooms unlike the in-sample ones) take turns with the seed.
HELD_OUT = {
    "S4": (4, "S4's rooms, with loudspeakers of their own"),
    **{family: (2, what + ", with loudspeakers of their own") for family, what in FAMILIES.items()},
    "SIZE": (4, "small rooms (2.4-3.4 m, 2.2-2.6 m high, RT60 0.2-0.45 s) and halls (10-16 m, 3.5-6 m high, "
                "RT60 0.8-1.4 s) in turn"),
    "ABSORB": (4, "treated rooms (RT60 0.15-0.3 s, surfaces reflecting 0.2-0.5) and bare ones (RT60 0.8-1.2 s, "
                  "0.85-0.97) in turn"),
    "PLACE": (3, "the loudspeaker in a front corner, the microphone 0.35-0.6 m before the back wall, the microphone "
                 "at a desk 1-1.6 m before the loudspeaker, in turn"),
    "SPEAKER": (4, "S4's rooms with loudspeakers unlike S2's: a satellite (high-pass at 70-110 Hz), a vented box, a "
                   "tilted one, a peaky one, in turn"),
}
HELD_OUT_KINDS = {"SIZE": ["small", "hall"], "ABSORB": ["dead", "live"], "PLACE": ["corner", "back", "desk"],
                  "SPEAKER": ["sat", "port", "tilt", "peaky"]}


def make_held_out(held, family, seed):
    """A room of held-out set 'held' (A or B) and family (HELD_OUT): its impulse responses (the
    first position first) and its loudspeaker's anechoic response."""
    base = HELD_OUT_SEEDS[held] + 10000 * list(HELD_OUT).index(family)
    if family in FAMILIES:
        return make_family(seed, family, base), family_speaker(seed, family, base)
    kinds = HELD_OUT_KINDS.get(family, ["S4"])
    kind = kinds[seed % len(kinds)]
    if family == "SPEAKER":
        sections, room = unlike_speaker_sections(kind, np.random.default_rng(base + 6000 + seed)), S4_ROOM
    else:
        sections, room = speaker_sections(seed, base + 5000), ROOMS[kind]
    spk = anechoic(sections)
    return simulate_room(np.random.default_rng(base + seed), spk, room, base + 1000 + 10 * seed), spk


def load_m1(path):
    raw = np.fromfile(path, dtype="<f4").astype(float)
    return ss.resample_poly(raw, 160, 147)


# ---------------------------------------------------------------------------------------------
# The one metric

def analyse(ir):
    """Magnitude of an IR as the benchmark judges it: -2048 .. +24000 samples about the peak,
    faded out, on a 1/48-octave grid with power-averaged 1/6-octave smoothing (dB)."""
    p = int(np.argmax(np.abs(ir)))
    seg = np.zeros(2048 + 24000)
    lo = max(p - 2048, 0)
    hi = min(p + 24000, len(ir))
    seg[lo - (p - 2048): hi - (p - 2048)] = ir[lo:hi]
    fade = 2400
    seg[-fade:] *= 0.5 * (1 + np.cos(np.pi * np.arange(fade) / fade))
    nfft = 1 << 17
    power = np.abs(np.fft.rfft(seg, nfft)) ** 2
    fb = np.arange(len(power)) * FS / nfft
    grid = 20 * 2 ** (np.arange(0, 48 * np.log2(20000 / 20) + 1) / 48)
    cum = np.concatenate([[0], np.cumsum(power)])
    lo_i = np.searchsorted(fb, grid * 2 ** (-1 / 12))
    hi_i = np.maximum(np.searchsorted(fb, grid * 2 ** (1 / 12)), lo_i + 1)
    smooth = (cum[hi_i] - cum[lo_i]) / (hi_i - lo_i)
    return grid, 10 * np.log10(smooth + 1e-30)


def played_band(ir, own_top=False):
    """The band a response plays (Hz), seen as the metric sees it: from its low -6 dB point (the
    lowest frequency where it comes within 6 dB of its mean level between 300 Hz and 10 kHz) to
    18 kHz. With own_top (a loudspeaker model whose top itself falls off steeply below 18 kHz) it
    ends at the model's high -6 dB point instead (above the highest frequency up to 18 kHz that
    comes within 6 dB, nothing does): above it no tool should boost, as below the low one."""
    grid, db = analyse(ir)
    level = db[(grid >= 300) & (grid <= 10000)].mean()
    plays = db >= level - 6
    top = grid <= 18000
    high = 18000.0
    if own_top and not plays[top][-1]:
        high = float(grid[top][plays[top]][-1])
    return float(grid[np.argmax(plays)]), high


def speaker_played_band(seed):
    """The S2 loudspeaker's own played band (Hz), from its anechoic response. The benchmark knows
    it from the model; the tools have to find its roll-offs in the room's response."""
    return played_band(make_s2(seed))


def judge(ir, played=(20.0, 18000.0)):
    """Every figure of one response: over 20 Hz-18 kHz with the level set there, and over the
    played band (from its low to its high end, see played_band) with the level set in that band;
    each split at 200 Hz."""
    return judge_curve(*analyse(ir), played)


def judge_curve(grid, db, played=(20.0, 18000.0)):
    """judge's figures of a response as analyse sees it (its grid and dB)."""

    def figures(lo, hi):
        band = (grid >= lo) & (grid <= hi)
        dev = db - db[band].mean()

        def rms(a, b):
            m = (grid >= max(a, lo)) & (grid <= min(b, hi))
            return float(np.sqrt(np.mean(dev[m] ** 2))) if m.any() else float("nan")

        return dev, rms(lo, hi), float(np.max(np.abs(dev[band]))), rms(200, hi), rms(lo, 200)

    dev, rms_all, max_all, rms_hi, rms_lo = figures(20, 18000)
    _, rms_p, max_p, rms_p_hi, rms_p_lo = figures(*played)
    nbd = []
    f = 100.0
    while f * np.sqrt(2) <= 12000 * 1.0001:
        m = (grid >= f) & (grid < f * np.sqrt(2))
        nbd.append(np.mean(np.abs(dev[m] - dev[m].mean())))
        f *= np.sqrt(2)
    return {"rms": rms_all, "max": max_all, "rms_hi": rms_hi, "rms_lo": rms_lo, "nbd": float(np.mean(nbd)),
            "played": rms_p, "played_max": max_p, "played_hi": rms_p_hi, "played_lo": rms_p_lo}


def octave_average(db, octaves):
    """The moving mean of dB on analyse's grid (1/48 octave) over 'octaves' about each point."""
    half = int(round(octaves / 2 * 48))
    sums = np.concatenate([[0.0], np.cumsum(db)])
    i = np.arange(len(db))
    lo, hi = np.maximum(i - half, 0), np.minimum(i + half + 1, len(db))
    return (sums[hi] - sums[lo]) / (hi - lo)


# Ideal corrections, no tools: each taken off the analysed responses in dB (at any resolution and
# past every limit, as no filter could), to show what a step from the microphone leaves of a
# correction designed there, and what knowing the other positions would give.
IDEAL = "ideal: "
IDEALS = (IDEAL + "the microphone's deviation taken back whole",
          IDEAL + "its octave course taken back whole, half its detail",
          IDEAL + "the other positions' mean taken back")


def ideals(irs, played):
    """IDEALS' figures at every position of a room: its first position's deviation from its level
    (over the played band) taken back whole; its course over an octave taken back whole and half
    of the detail about it (what the engine's taps take of a room); and, knowing what no tool
    knows, each position corrected by the mean deviation of all the others."""
    curves = [analyse(x) for x in irs]
    grid = curves[0][0]
    band = (grid >= played[0]) & (grid <= played[1])
    devs = [db - db[band].mean() for _, db in curves]
    course = octave_average(devs[0], 1.0)
    out = {}
    for name, taken in zip(IDEALS[:2], (devs[0], course + 0.5 * (devs[0] - course))):
        out[name] = [judge_curve(grid, db - taken, played) for _, db in curves]
    out[IDEALS[2]] = [judge_curve(grid, db - np.mean([d for j, d in enumerate(devs) if j != k], axis=0), played)
                      for k, (_, db) in enumerate(curves)]
    return out


def apply_bands(ir, bands):
    n = 1 << int(np.ceil(np.log2(len(ir) * 2)))
    freqs = np.arange(n // 2 + 1) * FS / n
    return np.fft.irfft(np.fft.rfft(ir, n) * coded_response(bands, freqs), n)


# ---------------------------------------------------------------------------------------------
# Tools

class Timed:
    def __enter__(self):
        self.wall = time.perf_counter()
        self.cpu = time.process_time()
        self.child = resource.getrusage(resource.RUSAGE_CHILDREN)
        return self

    def __exit__(self, *exc):
        child = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.wall = time.perf_counter() - self.wall
        self.cpu = (time.process_time() - self.cpu) + (child.ru_utime - self.child.ru_utime) + (child.ru_stime - self.child.ru_stime)


TIMING_RUNS = 11  # rounds of the measured room's timing, their medians taken


def ours_command(cli, path, out_iir, out_fir, args):
    return [cli, path, "--time", "--iir-out", out_iir, "--fir-out", out_fir] + args


def reference_command(path, max_boost, n_bands, hold=False):
    """The reference as a process of its own, as ours runs (this script with --reference-bands)."""
    return ([sys.executable, os.path.abspath(__file__), "--reference-bands", path, "--bands", str(n_bands),
             "--max-boost", str(max_boost), "--time"] + (["--hold"] if hold else []))


# A tool's start alone (for ours the program and its libraries loaded, for the reference python
# started and its imports made), timed from outside as its whole run is.
def ours_start_up(cli):
    return [cli, "--help"]


def reference_start_up():
    return [sys.executable, os.path.abspath(__file__), "--imports-only"]


def time_in_turns(tools):
    """The measured room's timing: every tool's whole run and its start-up alone, timed from outside,
    in TIMING_RUNS rounds; in each round every tool takes its turn, whole run and start-up one
    after the other, the tools' order and that of each pair reversed every other round, so that
    a slow spell of the machine falls on every side alike. tools: {name: (whole-run command, start-up
    command)}. Returns {name: Timed-like} with the medians over the rounds of the design (as the
    tool times it), the whole run and the start-up, wall and CPU each."""
    runs = {name: {k: [] for k in ("design", "design_cpu", "wall", "cpu", "startup", "startup_cpu")}
            for name in tools}
    names = list(tools)
    for r in range(TIMING_RUNS):
        for name in (names if r % 2 == 0 else names[::-1]):
            whole, start = tools[name]
            for step in (("whole", "start") if r % 2 == 0 else ("start", "whole")):
                if step == "whole":
                    with Timed() as t:
                        done = subprocess.run(whole, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                              text=True)
                    design, design_cpu = design_times(done.stderr)
                    for k, v in (("design", design), ("design_cpu", design_cpu), ("wall", t.wall), ("cpu", t.cpu)):
                        runs[name][k].append(v)
                else:
                    with Timed() as t:
                        subprocess.run(start, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    runs[name]["startup"].append(t.wall)
                    runs[name]["startup_cpu"].append(t.cpu)
    return {name: types.SimpleNamespace(**{k: float(np.median(v)) for k, v in x.items()}) for name, x in runs.items()}


def run_ours(cli, ir, work, args):
    path = os.path.join(work, "ir.f32")
    ir.astype("<f4").tofile(path)
    out_iir, out_fir = os.path.join(work, "bands.txt"), os.path.join(work, "taps.txt")
    with Timed() as t:
        done = subprocess.run(ours_command(cli, path, out_iir, out_fir, args), check=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    t.design, t.design_cpu = design_times(done.stderr)
    bands, taps = [], None
    if "iir" in args or "both" in args:
        bands = [tuple(int(v) for v in line.split()) for line in open(out_iir) if line.strip()]
    if "fir" in args or "both" in args:
        taps = np.loadtxt(out_fir)
    return bands, taps, t


def hold_bands(bands, max_boost):
    """Coded bands held to the boost limit on the dense grid: while their sum passes it anywhere,
    the band adding most at the worst point loses a gain code."""
    bands = [list(b) for b in bands]
    for _ in range(60 * len(bands)):
        freqs = np.sort(np.concatenate([DENSE, [b[0] for b in bands]]))
        each = [coded_db([b], freqs) for b in bands]
        total = np.sum(each, axis=0)
        worst = int(np.argmax(total))
        if total[worst] <= max_boost + 0.01:
            break
        culprit = int(np.argmax([c[worst] for c in each]))
        if bands[culprit][1] <= 30:
            break
        bands[culprit][1] -= 1
    return [tuple(b) for b in bands]


def design_times(stderr):
    """The design's wall and CPU seconds a tool reports on its standard error."""
    found = re.search(r"design ([0-9.]+) ms, design CPU ([0-9.]+) ms", stderr)
    return (float(found.group(1)) / 1000, float(found.group(2)) / 1000) if found else (float("nan"), float("nan"))


def reference_bands(ir, max_boost, n_bands, hold=False):
    """The AutoEq-method reference's bands for an IR, in the amplifier's codes, with the design's
    own wall and CPU seconds (from the IR in memory to the bands). As the method runs, its EQ curve
    is clipped at the maximum boost and the sum of its filters may pass it (counted as its
    violation); held (hold=True), its optimiser keeps the sum within the limit too and the coded
    bands are held to it on the dense grid, as ours are."""
    wall, cpu = time.perf_counter(), time.process_time()
    grid_m, db_m = analyse(ir)
    f = autoeq_reference.log_grid()
    resp = np.interp(np.log(f), np.log(grid_m), db_m)
    # the method's response is normalised before its error is taken (level as the metric sets it)
    resp -= resp[(f >= 20) & (f <= 18000)].mean()
    rbj_bands, _ = autoeq_reference.fit(f, resp, np.zeros_like(f), n_bands, max_boost, GAIN_LIMIT, hold=hold)
    bands = quantise_rbj(rbj_bands)
    if hold:
        bands = hold_bands(bands, max_boost)
    wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
    return bands, wall, cpu


def run_reference(ir, work, max_boost, n_bands, hold=False):
    """The reference as a process of its own, as ours runs (this script with --reference-bands)."""
    path = os.path.join(work, "ir-reference.f32")
    ir.astype("<f4").tofile(path)
    with Timed() as t:
        done = subprocess.run(reference_command(path, max_boost, n_bands, hold), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    t.design, t.design_cpu = design_times(done.stderr)
    bands = [tuple(int(v) for v in line.split()) for line in done.stdout.splitlines() if line.strip()]
    return bands, t


def run_drc(ir, work):
    """DRC with its 'normal' 48 kHz configuration and the target and microphone files that
    configuration names, minimum phase, 512 taps."""
    exe = shutil.which("drc")
    if not exe:
        return None, None
    cfg_dir = "/usr/share/drc/config/48.0 kHz"
    for name, src in [("normal-48.0.drc", os.path.join(cfg_dir, "normal-48.0.drc")),
                      ("wm-61a.txt", "/usr/share/drc/mic/wm-61a.txt"),
                      ("pa-48.0.txt", "/usr/share/drc/target/48.0 kHz/pa-48.0.txt")]:
        shutil.copy(src, os.path.join(work, name))
    (ir / np.max(np.abs(ir))).astype("<f4").tofile(os.path.join(work, "ir48.pcm"))
    with Timed() as t:
        subprocess.run([exe, "--BCInFile=ir48.pcm", "--MSOutFile=ms512.pcm", "--MSOutWindow=512", "--MSFilterDelay=0",
                        "normal-48.0.drc"], cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t.design, t.design_cpu = t.wall, t.cpu
    taps = np.fromfile(os.path.join(work, "ms512.pcm"), dtype="<f4").astype(float)
    return taps, t


# ---------------------------------------------------------------------------------------------

def fmt(x):
    return f"{x:.2f}"


IIR_REF = "AutoEq-method reference"
FIR_REF = "DRC normal 512 min"


def make_inputs(case, seed, rs):
    """The impulse responses of an input's positions (the design made on the first) and the band its
    loudspeaker plays (Hz)."""
    if case == "S1":
        return [make_s1(seed)[0]], (20.0, 18000.0)
    if case == "S2":
        return [make_s2(seed)], speaker_played_band(seed)
    if case == "S3":
        return [make_s3(seed)], speaker_played_band(seed % 5)
    if case == "M1":
        # the measured room's loudspeaker is unknown: the low end of its played band is read from
        # the room's response, the top is 18 kHz
        m1 = load_m1(rs)
        return [m1], played_band(m1)
    # the played band from the model loudspeaker's anechoic response; its top end is the model's
    # own only where the model itself falls off below 18 kHz (LP)
    if held_out(case):
        held, family = case.split("/")
        irs, speaker = make_held_out(held, family, seed)
        return irs, played_band(speaker, own_top=family == "LP")
    irs = make_s4(seed) if case == "S4" else make_family(seed, case)
    return irs, played_band(family_speaker(seed, case), own_top=case == "LP")


def run_case(job):
    """Every tool on one input: designed on its first position, judged on all. Returns the rows."""
    case, seed, rs, cli, band_counts, drc = job
    irs, played = make_inputs(case, seed, rs)
    ir = irs[0]
    boost = 15.0 if case == "S1" else 6.0
    mode = "1" if case in ("S1", "S2") else "0"  # anechoic responses are the loudspeaker's own
    rows = []
    with tempfile.TemporaryDirectory() as work:
        def add(tool, correct, viol, gain, t, bands=0):
            judged = [judge(correct(x), played) for x in irs]
            rows.append({"case": case, "seed": seed, "tool": tool, "bands": bands, "judged": judged, "band": played,
                         "viol": viol, "gain": gain, "design": t.design if t else 0.0,
                         "design_cpu": t.design_cpu if t else 0.0,
                         "wall": t.wall if t else 0.0, "cpu": t.cpu if t else 0.0,
                         "startup": 0.0, "startup_cpu": 0.0})

        add("uncorrected", lambda x: x, 0, 0.0, None)
        if len(irs) > 1:
            for tool, judged in ideals(irs, played).items():
                rows.append({"case": case, "seed": seed, "tool": tool, "bands": 0, "judged": judged, "band": played,
                             "viol": 0, "gain": 0.0, "design": 0.0, "design_cpu": 0.0, "wall": 0.0, "cpu": 0.0,
                             "startup": 0.0, "startup_cpu": 0.0})
        # anechoic inputs are fitted as they are, rooms seen at the metric's own sixth of an octave
        smooth = ["--smooth", "0"] if case in ("S1", "S2") else ["--smooth", str(1 / 6)]
        common = ["--max-boost", str(boost), "--mode", mode] + smooth
        ranges = [("", ["--range", "20:20000"])] + ([] if case == "S1" else [(" default range", [])])
        for nb in band_counts:
            timing = {}   # the measured room's: tool -> (whole-run command, start-up command)
            for label, rng in ranges:
                ours_args = ["--type", "iir", "--bands", str(nb)] + common + rng
                bands, _, t = run_ours(cli, ir, work, ours_args)
                add(f"ours IIR {nb}" + label, lambda x, b=bands: apply_bands(x, b), violations(bands, boost),
                    max_gain_of_bands(bands), t, nb)
                timing[rows[-1]["tool"]] = (ours_command(cli, os.path.join(work, "ir-timing.f32"),
                                                         os.path.join(work, f"bands-timing{len(timing)}.txt"),
                                                         os.path.join(work, f"taps-timing{len(timing)}.txt"), ours_args),
                                            ours_start_up(cli))
            ref_bands, t = run_reference(ir, work, boost, nb)
            add(f"{IIR_REF} {nb}", lambda x, b=ref_bands: apply_bands(x, b), violations(ref_bands, boost),
                max_gain_of_bands(ref_bands), t, nb)
            timing[rows[-1]["tool"]] = (reference_command(os.path.join(work, "ir-timing.f32"), boost, nb),
                                        reference_start_up())
            if case == "M1":
                # the measured room's timing: the whole runs and the start-ups in turns, their medians
                ir.astype("<f4").tofile(os.path.join(work, "ir-timing.f32"))
                for tool, timed in time_in_turns(timing).items():
                    row = next(r for r in rows if r["tool"] == tool)
                    row.update(vars(timed))
            if case != "S1":
                held_bands, t = run_reference(ir, work, boost, nb, hold=True)
                add(f"{IIR_REF} {nb} held", lambda x, b=held_bands: apply_bands(x, b), violations(held_bands, boost),
                    max_gain_of_bands(held_bands), t, nb)
            if case != "S1":
                bands, taps, t = run_ours(cli, ir, work, ["--type", "both", "--bands", str(nb), "--taps", "512",
                                                          "--phase", "min"] + common + ranges[0][1])
                gain = max_gain_of_both(bands, taps)
                add(f"ours FIR+IIR {nb}", lambda x, b=bands, h=taps: apply_bands(np.convolve(x, h), b),
                    violations(bands, 99) + int(gain > boost + 0.01), gain, t, nb)
        if case != "S1":
            for label, rng in ranges:
                _, taps, t = run_ours(cli, ir, work, ["--type", "fir", "--taps", "512", "--phase", "min"]
                                      + common + rng)
                gain = max_gain_of_taps(taps)
                add("ours FIR 512 min" + label, lambda x, h=taps: np.convolve(x, h), int(gain > boost + 0.01),
                    gain, t)
            if drc:
                dtaps, t = run_drc(ir, work)
                if dtaps is not None:
                    add(FIR_REF, lambda x: np.convolve(x, dtaps), 0, max_gain_of_taps(dtaps), t)
        if case not in ("S1", "S2"):
            # what the design page starts with (smoothing off, mixed phase with the phase
            # correction on, boost up to 20 dB), an output's 8 bands with its FIR
            try:
                bands, taps, t = run_ours(cli, ir, work, ["--page-defaults", "--type", "both", "--bands", "8"])
                add("ours page defaults FIR+IIR 8", lambda x, b=bands, h=taps: apply_bands(np.convolve(x, h), b),
                    violations(bands, 99), max_gain_of_both(bands, taps), t, 8)
            except subprocess.CalledProcessError:
                pass  # an engine without the option
    print(f"{case} seed {seed} done", file=sys.stderr, flush=True)
    return rows


def max_gain_of_both(bands, taps):
    """The highest gain (dB) of FIR taps and coded bands together (bins 0.73 Hz apart)."""
    n = 1 << 16
    freqs = np.arange(1, n // 2 + 1) * FS / n
    h = np.fft.rfft(taps, n)[1:] * coded_response(bands, freqs)
    return float(20 * np.log10(np.abs(h).max()))


def default_rs():
    """shared/aeq/rs.pcm beside the checkout (in its parent folder), or in the nearest folder above
    that has one."""
    folder = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    while True:
        parent = os.path.dirname(folder)
        candidate = os.path.join(parent, "shared", "aeq", "rs.pcm")
        if os.path.exists(candidate) or parent == folder:
            return candidate
        folder = parent


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli")
    ap.add_argument("--rs", default=os.environ.get("AEQ_BENCH_RS") or default_rs())
    ap.add_argument("--no-drc", action="store_true")
    ap.add_argument("--quick", action="store_true", help="fewer seeds")
    ap.add_argument("--seeds", type=int, help="at most this many inputs of each case")
    ap.add_argument("--only", default="", help="comma list of S1,S2,S3,S4,M1, the room families ("
                    + ",".join(FAMILIES) + "), the held-out sets (" + ",".join(HELD_OUT_SEEDS) + ") and their "
                    "families (A/S4, B/SIZE, ...: " + ",".join(HELD_OUT) + ")")
    ap.add_argument("--bands", default="8,10", help="comma list of IIR band counts")
    ap.add_argument("--jobs", type=int, default=1, help="inputs run side by side (timings then share the CPU)")
    ap.add_argument("--out")
    ap.add_argument("--json", help="every run's times (case, seed, tool, design, design CPU, wall, CPU; seconds) "
                                   "as a JSON list, for bench/bench_table.py")
    ap.add_argument("--reference-bands", metavar="IR",
                    help="only design the AutoEq-method reference for this impulse response (raw 32-bit float, "
                         "48 kHz) with the first of --bands and --max-boost, and print its bands in the "
                         "amplifier's codes, a line each: frequency gain-code Q-code")
    ap.add_argument("--max-boost", type=float, default=6.0)
    ap.add_argument("--hold", action="store_true", help="with --reference-bands: the reference held to the boost "
                    "limit (the sum of its filters too, not only its EQ curve)")
    ap.add_argument("--time", action="store_true", help="with --reference-bands: the design's wall and CPU time "
                    "(from the response in memory to the bands) on stderr")
    ap.add_argument("--imports-only", action="store_true", help="ends once python has started and made this "
                    "script's imports (the reference's start-up, timed alone)")
    args = ap.parse_args()
    if args.imports_only:
        return
    if args.reference_bands:
        ir = np.fromfile(args.reference_bands, dtype="<f4").astype(float)
        bands, wall, cpu = reference_bands(ir, args.max_boost, int(args.bands.split(",")[0]), args.hold)
        for f, gc, qc in bands:
            print(f, gc, qc)
        if args.time:
            print(f"design {wall * 1000:.2f} ms, design CPU {cpu * 1000:.2f} ms", file=sys.stderr)
        return

    if not args.cli:
        ap.error("--cli is needed")
    only = set(args.only.split(",")) if args.only else {"S1", "S2", "S3", "S4", "M1", *FAMILIES, *HELD_OUT_SEEDS}
    band_counts = [int(b) for b in args.bands.split(",")]
    seeds = {"S1": 3 if args.quick else 10, "S2": 2 if args.quick else 5, "S3": 4 if args.quick else 20,
             "S4": 4 if args.quick else 20, **{f: 3 if args.quick else 10 for f in FAMILIES},
             **{f"{h}/{f}": 1 if args.quick else count for h in HELD_OUT_SEEDS for f, (count, _) in HELD_OUT.items()}}
    if args.seeds is not None:
        seeds = {case: min(count, args.seeds) for case, count in seeds.items()}
    # every case and seed; each job makes its own inputs (make_inputs)
    cases = [(case, s) for case in ("S1", "S2", "S3", "S4", *FAMILIES) if case in only for s in range(seeds[case])]
    cases += [(f"{h}/{f}", s) for h in HELD_OUT_SEEDS for f in HELD_OUT if h in only or f"{h}/{f}" in only
              for s in range(seeds[f"{h}/{f}"])]
    if "M1" in only and os.path.exists(args.rs):
        cases.append(("M1", 0))

    jobs = [(c, s, args.rs, args.cli, band_counts, not args.no_drc) for c, s in cases]
    if args.jobs > 1:
        with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
            rows = [r for part in pool.map(run_case, jobs) for r in part]
    else:
        rows = [r for job in jobs for r in run_case(job)]
    played = {(r["case"], r["seed"]): r["band"] for r in rows}
    if args.json:
        with open(args.json, "w") as fh:
            json.dump([{k: r[k] for k in ("case", "seed", "tool", "design", "design_cpu", "wall", "cpu", "startup",
                                          "startup_cpu")} for r in rows],
                      fh, indent=1)
    print(report(rows, played, band_counts))
    if args.out:
        with open(args.out, "w") as fh:
            fh.write(report(rows, played, band_counts) + "\n")


def report(rows, played, band_counts):
    keys = []
    for r in rows:
        if (r["case"], r["tool"]) not in keys:
            keys.append((r["case"], r["tool"]))
    every_key = keys
    # the held-out rooms and the ideals are reported with the goals
    keys = [k for k in keys if not held_out(k[0]) and not k[1].startswith(IDEAL)]

    def select(case, tool):
        return [r for r in rows if r["case"] == case and r["tool"] == tool]

    def ref_of(tool, held=False):
        if "IIR" in tool and "FIR" not in tool:
            return f"{IIR_REF} {tool.split()[2]}" + (" held" if held else "")
        if "FIR" in tool and "IIR" not in tool and not held:
            return FIR_REF
        return None

    def start_up(sel, key):
        timed = [r[key] for r in sel if r[key]]
        return f"{np.median(timed):.3f}" if timed else "-"

    bands = {c: sorted({v for (cc, _), v in played.items() if cc == c}) for c, _ in keys}
    lines = ["Medians over the inputs of a case, at the position each tool designed on; RMS and max of the "
             "deviation in dB (1/6 octave). Played band: from the loudspeaker's own -6 dB low point (re its "
             "300 Hz-10 kHz mean; S2-S4 and the families from the model's anechoic response, M1 from the room's) "
             "to 18 kHz (LP: to the model loudspeaker's own high -6 dB point); level set in that band. "
             "Reference 'held': the AutoEq method with the sum of its filters held to the boost limit. "
             "20-18k: level set over 20 Hz-18 kHz. Design s and design CPU s: the design from the "
             "response in memory, as each tool times it (ours: AeqCli's resampling, spectrum and design; the "
             "AutoEq-method reference: its analysis and fit; DRC: its whole run); wall and CPU s: the whole run "
             "of the tool's own process, timed from outside (ours: AeqCli; the reference: this script with "
             "--reference-bands, python's start and imports included; DRC: drc); start-up s and start-up CPU s "
             "(the measured room only): the tool's start alone, timed from outside as the whole run is (ours: "
             "AeqCli --help, the program and its libraries loaded; the reference: python started and this script's "
             f"imports made); on the measured room the design, whole run and start-up are medians of {TIMING_RUNS} "
             "rounds, each tool's whole run and start-up run in turns.", "",
             "Played bands (Hz): " + "; ".join(f"{c}: {', '.join(f'{lo:.0f}-{hi:.0f}' for lo, hi in bands[c])}"
                                                for c in dict.fromkeys(c for c, _ in keys)), "",
             "| case | tool | runs | played | >200 | <200 | max | 20-18k | >200 | <200 | max | NBD | "
             "violations | max gain dB | design s | design CPU s | wall s | CPU s | start-up s | start-up CPU s |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for case, tool in keys:
        sel = select(case, tool)
        med = lambda k: float(np.median([r["judged"][0][k] for r in sel]))
        lines.append(f"| {case} | {tool} | {len(sel)} | {fmt(med('played'))} | {fmt(med('played_hi'))} | "
                     f"{fmt(med('played_lo'))} | {fmt(med('played_max'))} | {fmt(med('rms'))} | {fmt(med('rms_hi'))} | "
                     f"{fmt(med('rms_lo'))} | {fmt(med('max'))} | {fmt(med('nbd'))} | {sum(r['viol'] for r in sel)} | "
                     f"{max(r['gain'] for r in sel):.2f} | {np.median([r['design'] for r in sel]):.3f} | "
                     f"{np.median([r['design_cpu'] for r in sel]):.3f} | "
                     f"{np.median([r['wall'] for r in sel]):.3f} | {np.median([r['cpu'] for r in sel]):.3f} | "
                     f"{start_up(sel, 'startup')} | {start_up(sel, 'startup_cpu')} |")

    # the positions cases: designed on the first position, scored on the others
    for family in ["S4", *FAMILIES]:
        moved_keys = [k for k in keys if k[0] == family]
        if moved_keys:
            lines += moved_positions(family, moved_keys, select, ref_of)

    lines += goal_lines(rows, band_counts)
    lines += held_out_family_lines(rows, band_counts, every_key)

    # per input: ours IIR minus the reference with as many bands, played band, designed position
    lines.append("")
    for nb in band_counts:
        diffs, hi = [], []
        for case in ("S2", "S3", "S4", *FAMILIES, "M1"):
            for r in select(case, f"ours IIR {nb}"):
                ref = [x for x in select(case, f"{IIR_REF} {nb}") if x["seed"] == r["seed"]]
                if ref:
                    diffs.append(f"{case}/{r['seed']}: {r['judged'][0]['played'] - ref[0]['judged'][0]['played']:+.2f}")
                    hi.append(r['judged'][0]['played_hi'] - ref[0]['judged'][0]['played_hi'])
        if diffs:
            lines.append(f"Per input, ours IIR {nb} minus the reference {nb} (played band RMS at the designed position, "
                         f"dB): " + ", ".join(diffs))
        if hi:
            lines.append(f"  above 200 Hz: worst {max(hi):+.2f} dB, inputs worse than the reference: "
                         f"{sum(1 for d in hi if d > 0)} of {len(hi)}")
    return "\n".join(lines)


def held_out(case):
    """Whether a case is one of the held-out sets' (named 'A/S4', 'B/SIZE', ...)."""
    return "/" in case


GOALS = {"IIR": 15.0, "FIR": 10.0}  # % lead a metre from the microphone, played band, moved mean


def room_scores(sel):
    """Per room of the rows: the played band RMS at the microphone (the designed position), the
    mean over the moved positions and the worst of them."""
    return [(r["judged"][0]["played"], np.mean([j["played"] for j in r["judged"][1:]]),
             np.max([j["played"] for j in r["judged"][1:]])) for r in sel if len(r["judged"]) > 1]


def lead_of(ours, ref):
    """% by which ours is below the reference, rounded toward zero."""
    x = 100 * (ref - ours) / ref
    return np.trunc(10 * x) / 10


def goal_lines(rows, band_counts):
    """In-sample and held-out side by side: every room of a set pooled (the mean over the rooms of
    each room's figure), at the microphone and over the moved positions (mean and worst), ours
    against the reference of its kind as it runs and (IIR) held to the boost limit; the goals are
    judged on the moved positions' mean."""
    sets = [("in-sample", lambda c: c in ("S4", *FAMILIES))] + \
           [(f"held-out {h}", lambda c, h=h: c.startswith(h + "/")) for h in HELD_OUT_SEEDS]
    tools = [("uncorrected", None, None, None)] + [(b, f"{IIR_REF} {band_counts[0]}", None, None) for b in IDEALS]
    for nb in band_counts:
        ref = f"{IIR_REF} {nb}"
        tools += [(f"ours IIR {nb}", ref, ref + " held", "IIR"), (f"ours IIR {nb} default range", ref, ref + " held", "IIR"),
                  (ref, None, None, None), (ref + " held", None, None, None)]
    tools += [("ours FIR 512 min", FIR_REF, None, "FIR"), ("ours FIR 512 min default range", FIR_REF, None, "FIR"),
              (FIR_REF, None, None, None)]
    lines = ["", "Goals, in-sample and held-out: S4 and the families (in-sample: the engine's constants were tuned "
             "on them) beside the held-out sets (HELD_OUT: rooms of the same families and rooms unlike them, seeds "
             "nobody tunes on). Played band RMS (dB), the mean over a set's rooms of each room's figure: at the "
             "microphone (the designed position), and over the positions 0.3 to 1 m from it (mean and worst). Lead "
             "over the reference of the same kind (IIR: AutoEq-method with as many bands, FIR: DRC), rounded toward "
             "zero; held: over the AutoEq-method held to the boost limit. Goal: IIR " + f"{GOALS['IIR']:.0f} %, FIR "
             f"{GOALS['FIR']:.0f} % ahead on the moved mean. Ideal: no tools, corrections taken off the analysed "
             "responses in dB at any resolution and past every limit (IDEALS), to show what a step from the "
             "microphone leaves of a correction designed there; their lead over the AutoEq-method with "
             f"{band_counts[0]} bands.", "",
             "| rooms | tool | rooms | positions | at the microphone | lead | moved mean | lead | held lead | "
             "moved worst | lead | held lead | goal |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for label, member in sets:
        scores = {}
        for tool, _, _, _ in tools:
            sel = [r for r in rows if member(r["case"]) and r["tool"] == tool]
            if sel:
                per_room = room_scores(sel)
                scores[tool] = (np.mean(per_room, axis=0), len(sel), sum(len(r["judged"]) - 1 for r in sel))
        for tool, ref, held, kind in tools:
            if tool not in scores:
                continue
            (mic, mean, worst), rooms, positions = scores[tool]

            def lead(k, against):
                return f"{lead_of(scores[tool][0][k], scores[against][0][k]):+.1f}%" if against in scores else ""

            verdict = ""
            if kind and ref in scores:
                ahead = lead_of(mean, scores[ref][0][1])
                verdict = f"{GOALS[kind]:.0f} %: " + ("met" if ahead >= GOALS[kind] else "NOT MET")
            lines.append(f"| {label} | {tool} | {rooms} | {positions} | {fmt(mic)} | {lead(0, ref)} | {fmt(mean)} | "
                         f"{lead(1, ref)} | {lead(1, held)} | {fmt(worst)} | {lead(2, ref)} | {lead(2, held)} | {verdict} |")
    return lines


def held_out_family_lines(rows, band_counts, keys):
    """The held-out families one by one: ours' leads over the reference of its kind at the
    microphone and over the moved positions (mean and worst), to see where a goal is met."""
    pairs = [(f"ours IIR {nb}", f"{IIR_REF} {nb}") for nb in band_counts] + [("ours FIR 512 min", FIR_REF)]
    cases = list(dict.fromkeys(c for c, _ in keys if held_out(c)))
    if not cases:
        return []
    lines = ["", "Held-out families (HELD_OUT says what each is): ours' lead at the microphone / over the moved "
             "positions' mean / their worst, over the reference of its kind (rounded toward zero).", "",
             "| family | rooms | positions | " + " | ".join(ours for ours, _ in pairs) + " |",
             "|---|---|---|" + "---|" * len(pairs)]
    for case in cases:
        cells, rooms, positions = [], 0, 0
        for ours, ref in pairs:
            mine = [r for r in rows if r["case"] == case and r["tool"] == ours]
            theirs = [r for r in rows if r["case"] == case and r["tool"] == ref]
            if not mine or not theirs:
                cells.append("")
                continue
            a, b = np.mean(room_scores(mine), axis=0), np.mean(room_scores(theirs), axis=0)
            cells.append(" / ".join(f"{lead_of(a[k], b[k]):+.1f}%" for k in range(3)))
            rooms, positions = len(mine), sum(len(r["judged"]) - 1 for r in mine)
        lines.append(f"| {case} | {rooms} | {positions} | " + " | ".join(cells) + " |")
    return lines


def moved_positions(family, family_keys, select, ref_of):
    """The lines of a positions case's table: designed on the first position, scored on the others."""
    lines = ["", f"{family} moved positions: designed on the first position, scored on the others (0.3 to 1 m "
             "away); the mean over the rooms of each room's mean and worst moved position. Lead: over the reference "
             "of the same kind (IIR: AutoEq-method with as many bands, FIR: DRC), rounded toward zero; held: over "
             "the AutoEq-method held to the boost limit.", "",
             "| tool | rooms | positions | played mean | worst | lead mean | lead worst | held mean | held worst | "
             ">200 mean | lead | <200 mean | 20-18k mean | worst | lead mean | lead worst |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    score = {}
    for _, tool in family_keys:
        sel = select(family, tool)
        moved = lambda r, k: [j[k] for j in r["judged"][1:]]
        score[tool] = {
            "played": np.mean([np.mean(moved(r, "played")) for r in sel]),
            "played_worst": np.mean([np.max(moved(r, "played")) for r in sel]),
            "played_hi": np.mean([np.mean(moved(r, "played_hi")) for r in sel]),
            "played_lo": np.mean([np.mean(moved(r, "played_lo")) for r in sel]),
            "rms": np.mean([np.mean(moved(r, "rms")) for r in sel]),
            "rms_worst": np.mean([np.max(moved(r, "rms")) for r in sel]),
            "rooms": len(sel), "positions": sum(len(r["judged"]) - 1 for r in sel)}

    def lead(tool, k, held=False):
        ref = ref_of(tool, held)
        if ref not in score:
            return ""
        x = 100 * (score[ref][k] - score[tool][k]) / score[ref][k]
        return f"{np.trunc(10 * x) / 10:+.1f}%"

    for _, tool in family_keys:
        s = score[tool]
        lines.append(f"| {tool} | {s['rooms']} | {s['positions']} | {fmt(s['played'])} | {fmt(s['played_worst'])} | "
                     f"{lead(tool, 'played')} | {lead(tool, 'played_worst')} | {lead(tool, 'played', True)} | "
                     f"{lead(tool, 'played_worst', True)} | {fmt(s['played_hi'])} | "
                     f"{lead(tool, 'played_hi')} | {fmt(s['played_lo'])} | {fmt(s['rms'])} | "
                     f"{fmt(s['rms_worst'])} | {lead(tool, 'rms')} | {lead(tool, 'rms_worst')} |")
    return lines


if __name__ == "__main__":
    main()
