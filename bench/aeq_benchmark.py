#!/usr/bin/env python3
"""Auto-equalizer benchmark: our engine (through tools/AeqCli), the AutoEq-method reference
(bench/autoeq_reference.py) and DRC, on the same inputs, judged by one metric code path.

  bench/aeq_benchmark.py --cli BUILD/AeqCli [--rs PATH/rs.pcm] [--no-drc] [--quick] [--out FILE]

The measured room response M1 is read from --rs or $AEQ_BENCH_RS (default
/work/shared/aeq/rs.pcm); it is benchmark input only. DRC comes from Debian's package 'drc'
(scripts/install-bench-deps.sh); without it its rows are left out.
Inputs (48 kHz): S1 known answer (random amplifier bells, 10 seeds), S2 loudspeaker model,
S3 the loudspeaker in a shoebox room (20 seeds), M1 the measured room.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
import scipy.signal as ss

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import autoeq_reference  # noqa: E402

FS = 48000
BANDS = 10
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
    grid = np.geomspace(20, 20000, 600)
    if bands and coded_db(bands, grid).max() > max_boost + 0.1:
        count += 1
    return count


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


def make_s1(seed):
    rng = np.random.default_rng(1000 + seed)
    k = int(rng.integers(3, BANDS + 1))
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
    else:
        raise ValueError(kind)
    return np.array(b) / a[0], np.array(a) / a[0]


def speaker_sections(seed):
    rng = np.random.default_rng(2000 + seed)
    secs = [rbj("hp", rng.uniform(40, 50), 0.707), rbj("hp", rng.uniform(40, 50), 0.9),  # 4th-order high-pass
            rbj("highshelf", rng.uniform(400, 900), 0.6, rng.uniform(3, 6)),                # baffle step
            rbj("peak", rng.uniform(2000, 3500), rng.uniform(1.5, 3), -rng.uniform(3, 6)),   # crossover dip
            rbj("lp", 21000, 0.707)]
    for _ in range(int(rng.integers(2, 4))):                                                  # resonances
        secs.append(rbj("peak", np.exp(rng.uniform(np.log(150), np.log(12000))), rng.uniform(2, 8),
                        rng.uniform(-4, 5)))
    return secs


def make_s2(seed, length=FS):
    x = np.zeros(length)
    x[0] = 1
    for b, a in speaker_sections(seed):
        x = ss.lfilter(b, a, x)
    return x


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


def judge(ir, corr_range=(20, 20000), target=None):
    grid, db = analyse(ir)
    if target is not None:
        db = db - target(grid)
    band = (grid >= 20) & (grid <= 18000)
    dev = db - db[band].mean()

    def rms(lo, hi):
        m = (grid >= lo) & (grid <= hi)
        return float(np.sqrt(np.mean(dev[m] ** 2)))

    def mx(lo, hi):
        m = (grid >= lo) & (grid <= hi)
        return float(np.max(np.abs(dev[m])))

    nbd = []
    f = 100.0
    while f * np.sqrt(2) <= 12000 * 1.0001:
        m = (grid >= f) & (grid < f * np.sqrt(2))
        nbd.append(np.mean(np.abs(dev[m] - dev[m].mean())))
        f *= np.sqrt(2)
    return {"rms_range": rms(*corr_range), "max_range": mx(*corr_range), "rms": rms(20, 18000), "max": mx(20, 18000),
            "rms_hi": rms(200, 18000), "rms_lo": rms(20, 200), "nbd": float(np.mean(nbd))}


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


def run_ours(cli, ir, work, args):
    path = os.path.join(work, "ir.f32")
    ir.astype("<f4").tofile(path)
    out_iir, out_fir = os.path.join(work, "bands.txt"), os.path.join(work, "taps.txt")
    with Timed() as t:
        subprocess.run([cli, path, "--iir-out", out_iir, "--fir-out", out_fir] + args, check=True,
                       stdout=subprocess.DEVNULL)
    bands, taps = [], None
    if "iir" in args or "both" in args:
        bands = [tuple(int(v) for v in line.split()) for line in open(out_iir) if line.strip()]
    if "fir" in args or "both" in args:
        taps = np.loadtxt(out_fir)
    return bands, taps, t


def run_reference(ir, max_boost, n_bands):
    with Timed() as t:
        grid_m, db_m = analyse(ir)
        f = autoeq_reference.log_grid()
        resp = np.interp(np.log(f), np.log(grid_m), db_m)
        # the method's response is normalised before its error is taken (level as the metric sets it)
        resp -= resp[(f >= 20) & (f <= 18000)].mean()
        rbj_bands, _ = autoeq_reference.fit(f, resp, np.zeros_like(f), n_bands, max_boost, GAIN_LIMIT)
    bands = quantise_rbj(rbj_bands)
    return bands, t


def run_drc(ir, work):
    exe = shutil.which("drc")
    if not exe:
        return None, None
    cfg_dir = "/usr/share/drc/config/48.0 kHz"
    for name, src in [("normal-48.0.drc", os.path.join(cfg_dir, "normal-48.0.drc")),
                      ("wm-61a.txt", "/usr/share/drc/mic/wm-61a.txt"),
                      ("flat-48.0.txt", "/usr/share/drc/target/48.0 kHz/flat-48.0.txt")]:
        shutil.copy(src, os.path.join(work, name))
    (ir / np.max(np.abs(ir))).astype("<f4").tofile(os.path.join(work, "ir48.pcm"))
    with Timed() as t:
        subprocess.run([exe, "--BCInFile=ir48.pcm", "--MSOutFile=ms512.pcm", "--MSOutWindow=512", "--MSFilterDelay=0",
                        "--PSPointsFile=flat-48.0.txt", "--MCPointsFile=wm-61a.txt", "normal-48.0.drc"],
                       cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    taps = np.fromfile(os.path.join(work, "ms512.pcm"), dtype="<f4").astype(float)
    return taps, t


# ---------------------------------------------------------------------------------------------

def fmt(x):
    return f"{x:.2f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--rs", default=os.environ.get("AEQ_BENCH_RS", "/work/shared/aeq/rs.pcm"))
    ap.add_argument("--no-drc", action="store_true")
    ap.add_argument("--quick", action="store_true", help="fewer seeds")
    ap.add_argument("--only", default="", help="comma list of S1,S2,S3,M1")
    ap.add_argument("--out")
    args = ap.parse_args()

    only = set(args.only.split(",")) if args.only else {"S1", "S2", "S3", "M1"}
    seeds = {"S1": 3 if args.quick else 10, "S2": 2 if args.quick else 5, "S3": 4 if args.quick else 20}
    cases = []
    if "S1" in only:
        cases += [("S1", s, make_s1(s)[0]) for s in range(seeds["S1"])]
    if "S2" in only:
        cases += [("S2", s, make_s2(s)) for s in range(seeds["S2"])]
    if "S3" in only:
        cases += [("S3", s, make_s3(s)) for s in range(seeds["S3"])]
    if "M1" in only and os.path.exists(args.rs):
        cases.append(("M1", 0, load_m1(args.rs)))

    rows = []  # (case, seed, tool, metrics, violations, wall, cpu)
    with tempfile.TemporaryDirectory() as work:
        for case, seed, ir in cases:
            boost = 15.0 if case == "S1" else 6.0
            mode = "1" if case == "S2" else "0"
            rows.append((case, seed, "uncorrected", judge(ir), 0, 0.0, 0.0))
            # anechoic inputs are fitted as they are, rooms seen at the metric's own sixth of an octave
            smooth = ["--smooth", "0"] if case in ("S1", "S2") else ["--smooth", str(1 / 6)]
            iir_args = ["--type", "iir", "--bands", str(BANDS), "--max-boost", str(boost), "--range", "20:20000",
                        "--mode", mode] + smooth
            bands, _, t = run_ours(args.cli, ir, work, iir_args)
            rows.append((case, seed, "ours IIR", judge(apply_bands(ir, bands)), violations(bands, boost), t.wall, t.cpu))
            ref_bands, t = run_reference(ir, boost, BANDS)
            rows.append((case, seed, "AutoEq-method reference", judge(apply_bands(ir, ref_bands)),
                         violations(ref_bands, boost), t.wall, t.cpu))
            if case in ("S3", "M1", "S2"):
                fir_args = ["--type", "fir", "--taps", "512", "--phase", "min", "--max-boost", "6", "--range",
                            "20:20000", "--mode", mode] + smooth
                _, taps, t = run_ours(args.cli, ir, work, fir_args)
                rows.append((case, seed, "ours FIR 512 min", judge(np.convolve(ir, taps)), 0, t.wall, t.cpu))
                if not args.no_drc:
                    dtaps, t = run_drc(ir, work)
                    if dtaps is not None:
                        rows.append((case, seed, "DRC normal 512 min", judge(np.convolve(ir, dtaps)), 0, t.wall, t.cpu))
            print(f"{case} seed {seed} done", file=sys.stderr)

    # per-case medians
    lines = ["| case | tool | runs | RMS range | RMS 20-18k | max 20-18k | RMS 200-18k | RMS 20-200 | NBD | violations | wall s | CPU s |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    keys = []
    for r in rows:
        if (r[0], r[2]) not in keys:
            keys.append((r[0], r[2]))
    for case, tool in keys:
        sel = [r for r in rows if r[0] == case and r[2] == tool]
        med = lambda k: float(np.median([r[3][k] for r in sel]))
        lines.append(f"| {case} | {tool} | {len(sel)} | {fmt(med('rms_range'))} | {fmt(med('rms'))} | {fmt(med('max'))} | "
                     f"{fmt(med('rms_hi'))} | {fmt(med('rms_lo'))} | {fmt(med('nbd'))} | {sum(r[4] for r in sel)} | "
                     f"{np.median([r[5] for r in sel]):.3f} | {np.median([r[6] for r in sel]):.3f} |")
    # per-input comparison of the IIR tools
    worse = []
    for case in ("S2", "S3", "M1"):
        for r in rows:
            if r[0] == case and r[2] == "ours IIR":
                ref = [x for x in rows if x[0] == case and x[1] == r[1] and x[2] == "AutoEq-method reference"][0]
                worse.append((case, r[1], r[3]["rms_range"] - ref[3]["rms_range"]))
    lines.append("")
    lines.append("Median RMS (correction range) per input case is the figure in the table; per input, ours IIR minus "
                 "the reference (dB): " + ", ".join(f"{c}/{s}: {d:+.2f}" for c, s, d in worse))
    text = "\n".join(lines)
    print(text)
    if args.out:
        with open(args.out, "w") as fh:
            fh.write(text + "\n")


if __name__ == "__main__":
    main()
