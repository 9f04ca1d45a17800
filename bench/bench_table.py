#!/usr/bin/env python3
"""The table of every benchmark from the runs scripts/bench-all.sh made: each measure with ours,
the fair reference (the same work done by the reference the benchmark names), their ratio, the
goal and the verdict, wall and CPU time on lines of their own.

  bench/bench_table.py RESULTS-FOLDER [--cpus LIST]

The folder holds <program>.run<N>.json (Google Benchmark's output of run N) and
aeq_timing.run<N>.json (bench/aeq_benchmark.py --json). Every run gives each side its median
(and, where the program reports it, its 75th percentile over the run's batches or fresh
programs); the table gives, over the runs, the median of the runs' medians and the 75th
percentile of the runs' 75th percentiles (a program without a spread of its own counts its
median there). The ratio ours / reference is taken in each run from the two medians; the table
gives its median and 75th percentile over the runs, and every run's. A verdict judges the 75th
percentile: a goal on the ratio holds when the ratio's 75th percentile is below it, a goal on
ours when ours' 75th percentile is. A row whose two sides spend most of their time in the same
library calls (the benchmark times those calls alone on both sides) is called level instead,
when both spend at least LEVEL_SHARE of their time there and the ratio stays within what the
rest of their time could change: no lead is claimed for work neither side does itself. Figures
are as measured, not rounded toward a goal (four significant digits, rounded to nearest). A row
whose benchmark failed its check in a run (the work it times was not done), or whose program
ended a run without results, reads FAILED with each such run and why, whatever the other runs
give; a program that skipped its benchmarks for want of its reference (numpy) gives no figure.
"""
import argparse
import glob
import json
import os
import re
import statistics
import sys

import numpy as np


def p75(values):
    return float(np.percentile(values, 75)) if values else float("nan")


def med(values):
    return float(statistics.median(values)) if values else float("nan")


def fig(x):
    if x != x:
        return "-"
    return f"{x:.4g}"


def per_run(ratios):
    """Every run's ratio, in the runs' order."""
    return ", ".join(fig(x) for x in ratios) if ratios else "-"


# What a program prints when it times nothing for want of its reference (a python without numpy):
# its rows have no figure, which is no failure of the program measured.
SKIPPED = "skipped: every benchmark of this program"


def load_runs(folder, name):
    """The runs of a program as bench-all.sh leaves them (<name>.run<N>.json and .txt): (the runs'
    numbers, their results) and {number: why} for every run that ended without readable results,
    a crash or a check that stopped the program, but for a run that skipped every benchmark."""
    found = {}
    for path in glob.glob(os.path.join(folder, f"{name}.run*.*")):
        m = re.search(r"\.run(\d+)\.(json|txt)$", path)
        if m:
            found.setdefault(int(m.group(1)), {})[m.group(2)] = path
    numbers, results, broken = [], [], {}
    for n in sorted(found):
        try:
            with open(found[n]["json"]) as fh:
                results.append(json.load(fh))
            numbers.append(n)
            continue
        except (KeyError, OSError, ValueError):
            pass
        try:
            with open(found[n]["txt"], errors="replace") as fh:
                text = fh.read()
        except (KeyError, OSError):
            text = ""
        if SKIPPED not in text:
            broken[n] = "ended without results" + (f" ({why})" if (why := run_failure(text)) else "")
    return numbers, results, broken


# What a program says of its own failure (bench/PythonReference.h, FailAll), after its tables.
FAILED = "failed: "


def run_failure(text):
    """Why a run ended without results: the program's own failure where it said one (its last
    "failed: " line: the tables on its standard output may come after it), else the last line
    of its output (a crash as the shell told it)."""
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    own = [line[len(FAILED):] for line in lines if line.startswith(FAILED)]
    return own[-1] if own else (lines[-1] if lines else "")


def failures_cell(failures):
    """The verdict of a row with failed runs: every run's failure, as the run told it."""
    return "FAILED " + "; ".join(f"in run {n}: {why}".replace("|", "/") for n, why in sorted(set(failures)))


class Runs:
    """The runs of one program: a list of benchmark lists, their run numbers, and the runs that
    ended without results."""

    def __init__(self, folder, program):
        self.numbers, self.runs, self.broken = load_runs(folder, program)

    def failures(self, name, label=None):
        """(run, why) of every run in which the benchmark failed its check, or that ended without
        results. A failure without a label (the benchmark stopped before it set one) fails every
        label."""
        out = list(self.broken.items())
        for n, run in zip(self.numbers, self.runs):
            benches = run["benchmarks"] if isinstance(run, dict) else []
            for b in benches:
                if (b.get("error_occurred") and (b["name"] == name or b["name"].startswith(name + "/"))
                        and (label is None or b.get("label") in (None, "", label))):
                    out.append((n, " ".join(str(b.get("error_message") or "the check failed").split())))
                    break
        return out

    def entries(self, run, name, label=None):
        """The benchmark's repetitions in a run, or its median where it reports aggregates only."""
        benches = run["benchmarks"] if isinstance(run, dict) else []
        mine = [b for b in benches if not b.get("error_occurred")
                and (b["name"] == name or b["name"].startswith(name + "/"))
                and (label is None or b.get("label") == label)]
        found = [b for b in mine if b.get("run_type", "iteration") == "iteration"]
        return found or [b for b in mine if b.get("aggregate_name") == "median"]


# Where a row's figures come from: a benchmark (name, and its label where several share a name)
# and per clock a counter or a Google Benchmark field, each in the row's unit.
class Side:
    def __init__(self, bench, wall, cpu, p75_wall=None, p75_cpu=None, label=None, scale=1.0):
        self.bench, self.wall, self.cpu, self.p75s = bench, wall, cpu, {"wall": p75_wall, "cpu": p75_cpu}
        self.label, self.scale = label, scale

    def per_run(self, runs, clock):
        """(median, p75) of each run."""
        out = []
        key = self.wall if clock == "wall" else self.cpu
        if key is None:
            return out
        for run in runs.runs:
            found = runs.entries(run, self.bench, self.label)
            values = [b[key] for b in found if key in b]
            if not values:
                continue
            m = med(values) * self.scale
            k75 = self.p75s[clock]
            q = (med([b[k75] for b in found if k75 in b]) * self.scale if k75 else
                 (p75(values) * self.scale if len(values) > 1 else m))
            out.append((m, q))
        return out

    def failures(self, runs):
        return runs.failures(self.bench, self.label)


def sides(prefix_ours, prefix_ref, bench, unit, scale=1.0, label=None):
    """The two sides of a ReportSides benchmark."""
    def side(p):
        return Side(bench, f"{p}_wall_{unit}", f"{p}_cpu_{unit}", f"{p}_wall_{unit}_p75", f"{p}_cpu_{unit}_p75",
                    label=label, scale=scale)
    return side(prefix_ours), side(prefix_ref)


def timed(bench, label=None, scale=1.0):
    """A benchmark's own wall (real_time) and CPU (cpu_time) figures."""
    return Side(bench, "real_time", "cpu_time", label=label, scale=scale)


class Row:
    """shared: (what, ours, reference) - the library calls both sides make, timed alone on each
    side, for a row whose sides may spend most of their time in them."""

    def __init__(self, measure, program, ours, ref=None, unit="ms", goal=None, clocks=("wall", "cpu"),
                 ref_name="-", shared=None):
        self.measure, self.program, self.ours, self.ref, self.unit = measure, program, ours, ref, unit
        self.goal, self.clocks, self.ref_name = goal, clocks, ref_name   # goal: ("ratio" | "ours", limit)
        self.shared = shared


# A comparison is level when both sides spend at least this share of their time in the same
# library calls and the ratio stays within what the rest of their time could change (1 - the
# smaller share either way): no lead or lag of the program around those calls is claimed then.
LEVEL_SHARE = 0.75


def shares(row, runs):
    """The shares of ours' and the reference's CPU time (medians over the runs) spent in the row's
    shared calls, or None. CPU time, for both clocks: it counts the work, where the wall time of
    a busy machine adds the waits for a CPU to the calls and the rest alike."""
    if not row.shared or not row.ref:
        return None
    _, shared_ours, shared_ref = row.shared
    ours, ref = row.ours.per_run(runs, "cpu"), row.ref.per_run(runs, "cpu")
    so, sr = shared_ours.per_run(runs, "cpu"), shared_ref.per_run(runs, "cpu")
    if not (ours and ref and so and sr):
        return None
    return med([x[0] for x in so]) / med([o[0] for o in ours]), med([x[0] for x in sr]) / med([r[0] for r in ref])


def level(row, share, ratio):
    """The verdict of a row whose sides share their library calls: 'level ...' when they are, else
    None (the goal's verdict stands)."""
    if not share or not ratio or min(share) < LEVEL_SHARE:
        return None
    band = 1 - min(share)
    if p75(ratio) < 1 + band and med(ratio) > 1 - band:
        return (f"level: {share[0] * 100:.0f} % (ours) and {share[1] * 100:.0f} % (reference) of the CPU time in "
                f"{row.shared[0]}, the ratio within 1 ± {band:.2g}")
    return None


US = 1e-3   # microsecond counters shown in ms


def rows():
    r = []
    add = r.append
    # the measures first
    add(Row("sweep deconvolution, 10 s sweep at 48 kHz", "MeasureBench",
            *sides("ours", "ref", "BM_Deconvolve10sSweep", "us", US), goal=("ratio", 1.0),
            ref_name="numpy + FFTW (ctypes), same transform, responses compared",
            shared=("FFTW's two transforms", *sides("ours", "ref", "BM_Deconvolve10sSweepTransforms", "us", US))))
    add(Row("calibration from a 1 s sweep (ComputeCorrection)", "CalibrationBench",
            *sides("ours", "ref", "BM_CalibrationFrom1sSweep", "us", US), goal=("ours", 200),
            ref_name="numpy + FFTW (ctypes), every step, taps compared"))
    for key, goal in (("1s", None), ("5s", 200), ("room", 300), ("10s", None)):
        label = {"1s": "1s room response", "5s": "5s room response", "room": "the measured room",
                 "10s": "10s room response"}[key]
        add(Row(f"design page: first load to painted plots, {label}", "DesignPageBench",
                Side("BM_DesignPage_FirstLoad", "load_wall_ms", "load_cpu_ms", "load_wall_ms_p75", "load_cpu_ms_p75",
                     label=label), goal=("ours", goal) if goal else None))
    for key in ("room", "10s"):
        label = {"room": "the measured room", "10s": "10s room response"}[key]
        add(Row(f"design page process resident after the first load, {label}", "DesignPageBench",
                Side("BM_DesignPage_FirstLoad", "rss_MB", None, label=label), unit="MB", goal=("ours", 200),
                clocks=("wall",)))
    first_design_rows(add)
    add(Row("AeqCli first IIR 8 design, measured room (resampling, spectrum, design)", "AeqBench",
            *sides("first", "warm", "BM_AeqFirstDesignMeasuredRoom", "ms", label="IIR, 8 bands, the measured room"),
            goal=("ours", 150), ref_name="the same work warm, designs compared"))
    add(Row("speaker-library connect of 32 amplifiers", "SpeakerConnectBench",
            *sides("library", "empty", "BM_ConnectWithSpeakerLibraryAgainstEmptyLibraries", "ms"),
            goal=("ratio", 1.2), ref_name="the same connect, empty libraries"))
    add(Row("main tick, 32 amplifiers, 95th percentile", "MainTickBench",
            Side("BM_MainTick32AmplifiersRealWindows", "wall_ms_p95", "cpu_ms_p95"), goal=("ours", 5), clocks=("cpu",)))
    add(Row("main tick, 32 amplifiers, median", "MainTickBench",
            Side("BM_MainTick32AmplifiersRealWindows", "wall_ms_median", "cpu_ms_median"), clocks=("wall", "cpu")))
    r.append("aeq")
    # the rest, program by program
    add(Row("measurement intake + 3 plots", "MeasureBench",
            Side("BM_IntakeAndMeasurePlots", "wall_ms_median", "cpu_ms_median"), goal=("ours", 30)))
    for dsp in ("AnalyzeFir32768", "FirPathResponse32768", "Smoothing32768", "DesignFirLowPass512Kaiser80",
                "DesignFirLowPass512Hanning", "DesignFirHighPass511Blackman", "DesignFirBandPass256Hamming",
                "DesignFirLowPass288BlackmanHarris", "DesignFirLowPass512Sine"):
        fftw = dsp in ("AnalyzeFir32768", "FirPathResponse32768")
        add(Row(f"DSP {dsp}", "DspBench", *sides("ours", "ref", f"BM_{dsp}", "us", US), goal=("ratio", 1.0),
                ref_name="lean numpy window design (scipy.signal.firwin's) with the same stop-band check, taps and "
                "check compared" if dsp.startswith("DesignFir") else
                "numpy + FFTW (ctypes), outputs compared" if fftw else "numpy, outputs compared",
                shared=("FFTW's transform", *sides("ours", "ref", f"BM_{dsp}Transform", "us", US)) if fftw else None))
    add(Row("output channel total", "response_curves", *sides("ours", "ref", "BM_OutputTotalAgainstNumpy", "us", US),
            goal=("ratio", 1.0), ref_name="numpy, the same sections, totals compared"))
    add(Row("all channel totals of 32 amplifiers", "response_curves", timed("BM_AllChannelTotalsRecomputed")))
    add(Row("resident with every curve of 32 amplifiers", "response_curves",
            Side("BM_ResidentMemoryAllCurves", "rss_after_MB", None), unit="MB", clocks=("wall",)))
    for t in ("FIR", "IIR", "FIR+IIR"):
        add(Row(f"equalizer processing, 1 s response, {t}", "AeqBench", timed("BM_AeqWholeProcessing", label=t)))
    add(Row("equalizer correction edit", "AeqBench", timed("BM_AeqCorrectionOnly")))
    for label in ("FIR, minimum phase, 1 s response", "IIR, minimum phase, 1 s response",
                  "FIR+IIR, minimum phase, 1 s response", "FIR, mixed phase, 1 s response",
                  "IIR, mixed phase, 1 s response", "FIR+IIR, mixed phase, 1 s response",
                  "FIR, minimum phase, 5 s response", "IIR, minimum phase, 5 s response",
                  "FIR+IIR, minimum phase, 5 s response"):
        add(Row(f"AeqCli first design, {label}", "AeqBench", *sides("first", "warm", "BM_AeqFirstDesign", "ms",
                                                                    label=label),
                ref_name="the same work warm, designs compared"))
    for label in ("FIR, minimum phase, engine", "IIR, minimum phase, engine", "FIR+IIR, minimum phase, engine",
                  "FIR, mixed phase, engine", "IIR, mixed phase, engine", "FIR+IIR, mixed phase, engine"):
        add(Row(f"engine first design, {label}", "AeqBench", *sides("first", "warm", "BM_AeqEngineFirstDesign", "ms",
                                                                    label=label),
                ref_name="the same design warm, designs compared"))
    add(Row("design page grid edit to painted plots", "DesignPageBench",
            *sides("page", "engine_call", "BM_DesignPage_GridEdit", "ms"), goal=("ours", 16), ref_name="the engine call"))
    add(Row("design page full recompute", "DesignPageBench", *sides("page", "engine", "BM_DesignPage_FullRecompute", "ms"),
            goal=("ours", 150), ref_name="the engine alone"))
    add(Row("calculation plot full redraw", "CalcPlotBench", timed("BM_CalcPlot_FullRedraw"),
            timed("BM_Reference_QPainterAllPoints"), goal=("ours", 8), ref_name="QPainter, every point"))
    add(Row("calculation plot drag event", "CalcPlotBench", timed("BM_CalcPlot_DragEvent"), goal=("ours", 16)))
    for plot, ref in (("Listen", "BM_ListenReference_QPainter"), ("Verify", "BM_VerifyReference_QPainter")):
        add(Row(f"{plot.lower()} plot full redraw", "ListenPlotBench", timed(f"BM_{plot}Plot_FullRedraw"), timed(ref),
                goal=("ours", 8), ref_name="QPainter, every point"))
        add(Row(f"{plot.lower()} plot drag step", "ListenPlotBench", timed(f"BM_{plot}Plot_DragStep"), goal=("ours", 16)))
    add(Row("channel window: open", "ChannelWindowBench", timed("BM_OpenChannelWindow"), goal=("ours", 300)))
    add(Row("channel window: page switch", "ChannelWindowBench", timed("BM_PageSwitch"), goal=("ours", 50)))
    add(Row("channel window: gain knob step", "ChannelWindowBench", timed("BM_GainKnobStep"), goal=("ours", 5)))
    add(Row("channel window: PEQ knob step", "ChannelWindowBench", timed("BM_PeqKnobStep"), goal=("ours", 5)))
    add(Row("control program resident, 32 amplifiers, windows open (peak)", "ConnectMemoryBench",
            Side("BM_ResidentMemory32AmplifiersWindowsOpen", "rss_peak_MB", None), unit="MB", goal=("ours", 150),
            clocks=("wall",)))
    add(Row("FIR window: import 512 taps, prepare, draw", "FirWindowBench", timed("BM_ImportTxt512PrepareAndDraw"),
            goal=("ours", 20)))
    add(Row("FIR window: crossover design with response", "FirWindowBench", timed("BM_CrossoverDesignWithResponse"),
            goal=("ours", 10)))
    add(Row("FIR window: graph draw", "FirWindowBench", timed("BM_GraphDrawOnly")))
    add(Row("firmware load over LAN", "FirmwareLoadBench", timed("ProgramLanLoad"), timed("BareLanLoop"),
            goal=("ratio", 1.5), ref_name="bare socket loop, loads in turn"))
    add(Row("firmware load over LAN: container check and frames built", "FirmwareLoadBench",
            Side("ProgramLanLoad", None, "check_and_frames_cpu_ms"), clocks=("cpu",)))
    add(Row("firmware load over serial", "FirmwareLoadBench", timed("ProgramSerialLoad"),
            Side("ProgramSerialLoad", "wire_ms", None), goal=("ratio", 1.2), clocks=("wall",), ref_name="wire time"))
    add(Row("group gain step, 64 members", "GroupBench", *sides("group", "bare", "BM_GroupGainStep64Members", "ms"),
            goal=("ratio", 1.2), ref_name="bare socket loop; every round's frames counted at the emulator"))
    add(Row("group gain step, 64 members, against the guarded bare loop", "GroupBench",
            *sides("group", "guarded", "BM_GroupGainStep64Members", "ms"),
            ref_name="bare loop with the look before each request and bounded waits"))
    add(Row("group window tick, 256 rows", "GroupBench",
            Side("BM_GroupWindow256RowsTick", "wall_ms_per_tick", "cpu_ms_per_tick"), goal=("ours", 3), clocks=("cpu",)))
    add(Row("backup read of the whole memory", "MemoryTransferBench",
            *sides("program", "bare", "BM_BackupReadProgramAgainstBareLoop", "ms"), ref_name="bare socket loop"))
    add(Row("monitoring: load a day of logs", "MonitoringBench", Side("BM_LoadDayOfLogs", "wall_ms", "cpu_ms"),
            goal=("ours", 1000)))
    add(Row("monitoring viewer full redraw", "MonitoringBench", timed("BM_ViewerFullRedraw"), goal=("ours", 50)))
    add(Row("monitoring viewer zoom step", "MonitoringBench", timed("BM_ViewerZoomStep"), goal=("ours", 16)))
    add(Row("monitoring tick, 32 amplifiers", "MonitoringBench",
            Side("BM_MonitoringTick32", "wall_ms_per_tick", "cpu_ms_per_tick"), goal=("ours", 2), clocks=("cpu",)))
    add(Row("channel plot PEQ cursor drag step", "PlotBench", Side("BM_CursorDragStep", "plot_wall_ms", "plot_cpu_ms"),
            Side("BM_CursorDragStep", "reference_wall_ms", "reference_cpu_ms"), goal=("ours", 8),
            ref_name="plain full repaint"))
    add(Row("meter window tick, 32 x 16 channels", "PlotBench", Side("BM_MeterWindowTick", "meter_wall_ms", "meter_cpu_ms"),
            Side("BM_MeterWindowTick", "reference_wall_ms", "reference_cpu_ms"), goal=("ours", 2), clocks=("cpu",),
            ref_name="plain pixel fills"))
    add(Row("backup of a model 35 amplifier", "ProgramsBackupBench", timed("Backup"), timed("WholeMemoryRead"),
            goal=("ratio", 1.5), ref_name="whole-memory read"))
    add(Row("restore of the programs over serial", "ProgramsBackupBench", timed("RestoreProgramsOverSerial"),
            Side("RestoreProgramsOverSerial", "wire_ms", None), goal=("ratio", 1.2), clocks=("wall",),
            ref_name="wire time"))
    add(Row("listen entry read and drawn", "SessionReadBench", timed("BM_ListenEntry_ReadAndDraw"), goal=("ours", 30)))
    add(Row("listen entry read", "SessionReadBench", timed("BM_ListenEntry_Read")))
    return r


def first_design_rows(add):
    """DesignPageBench's first designs against the same design again, warm: a stored response loaded
    in a process the benchmark set up, and a long response imported right after Eqorra's real
    start-up (with the start-up itself and Eqorra's own resident memory)."""
    labels = {"1s": "1s room response", "5s": "5s room response", "room": "the measured room",
              "10s": "10s room response"}
    for key, label in labels.items():
        first = Side("BM_DesignPage_FirstLoad", "load_wall_ms", "load_cpu_ms", "load_wall_ms_p75", "load_cpu_ms_p75",
                     label=label)
        warm = Side("BM_DesignPage_FirstLoad", "warm_wall_ms", "warm_cpu_ms", "warm_wall_ms_p75", "warm_cpu_ms_p75",
                    label=label)
        add(Row(f"design page: first load ({label}) against the same load warm", "DesignPageBench", first, warm,
                goal=("ratio", 1.5), ref_name="the same load again, warm"))
    bench = "BM_DesignPage_FirstDesignAfterStart"
    del labels["1s"]
    for key, label in labels.items():
        first = Side(bench, "load_wall_ms", "load_cpu_ms", "load_wall_ms_p75", "load_cpu_ms_p75", label=label)
        warm = Side(bench, "warm_wall_ms", "warm_cpu_ms", "warm_wall_ms_p75", "warm_cpu_ms_p75", label=label)
        add(Row(f"Eqorra just started: first design of an imported response ({label}), to painted plots", "DesignPageBench",
                first, warm, goal=("ratio", 1.5), ref_name="the same import again, warm"))
        add(Row(f"Eqorra just started: first design of an imported response ({label}), 2-core machine", "DesignPageBench",
                first, goal=("ours", 150)))
    add(Row("Eqorra start-up: window, its default response designed and drawn", "DesignPageBench",
            Side(bench, "startup_wall_ms", "startup_cpu_ms", "startup_wall_ms_p75", "startup_cpu_ms_p75",
                 label=labels["5s"])))
    for what, key, label in (("started", "rss_started_MB", "5s"), ("after the first design of a 10 s response", "rss_MB", "10s"),
                             ("at most, 10 s response", "rss_peak_MB", "10s")):
        add(Row(f"Eqorra resident {what}", "DesignPageBench", Side(bench, key, None, label=labels[label]), unit="MB",
                clocks=("wall",)))


def aeq_rows(folder):
    """The correction benchmark's timing on the measured room: ours and the AutoEq-method reference,
    both as processes of their own and as each times its design; and the runs that ended without
    results."""
    _, runs, broken = load_runs(folder, "aeq_timing")
    out = []
    # The whole process as measured and the tool's start-up alone beside it (python's start and
    # imports are most of the reference's whole run), each the median over rounds that ran every
    # tool's whole run and its start-up in turns. No row takes one from the other: a start timed
    # alone is not the start inside a whole run, so the difference measures nothing (it came out
    # below the reference's design alone).
    for what, keys in (("design from the response in memory", ("design", "design_cpu")),
                       ("whole process, start-up and imports included", ("wall", "cpu")),
                       ("tool start-up and imports alone", ("startup", "startup_cpu"))):
        for clock, key in zip(("wall", "cpu"), keys):
            ours, ref, ratio = [], [], []
            for run in runs:
                o = [x.get(key) for x in run if x["case"] == "M1" and x["tool"] == "ours IIR 8"]
                t = [x.get(key) for x in run if x["case"] == "M1" and x["tool"] == "AutoEq-method reference 8"]
                o, t = [v for v in o if v and v == v], [v for v in t if v and v == v]
                if o and t:
                    ours.append(med(o) * 1e3)
                    ref.append(med(t) * 1e3)
                    ratio.append(ours[-1] / ref[-1])
            out.append((f"measured room, IIR 8 bands, {what}", clock, ours, ref, ratio))
    return out, list(broken.items())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--cpus", default="")
    args = ap.parse_args()
    programs = {}
    lines = [f"Benchmarks from {args.folder}" + (f", pinned to CPUs {args.cpus}" if args.cpus else ""),
             "", "Each cell: median over the runs (75th percentile over the runs); ratio = ours / reference, in each "
             "run from the medians, and each run's; the verdict judges the 75th percentile, except that a row whose "
             "sides spend most of their time in the same library calls (timed alone on both sides) is called level "
             "when its ratio stays within what the rest of their time could change; FAILED names the runs whose check "
             "failed or that ended without results. 'runs': runs that gave the figure.", "",
             "| measure | clock | ours | reference | ratio | ratio per run | goal | verdict | runs | reference is |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for row in rows():
        if row == "aeq":
            measures, failed = aeq_rows(args.folder)
            for measure, clock, ours, ref, ratio in measures:
                lines.append(f"| correction benchmark: {measure} | {clock} | {fig(med(ours))} ms ({fig(p75(ours))}) | "
                             f"{fig(med(ref))} ms ({fig(p75(ref))}) | {fig(med(ratio))} ({fig(p75(ratio))}) | "
                             f"{per_run(ratio)} | - | {failures_cell(failed) if failed else '-'} | {len(ours)} | "
                             f"AutoEq-method reference, the same way |")
            continue
        runs = programs.setdefault(row.program, Runs(args.folder, row.program))
        for clock in row.clocks:
            ours = row.ours.per_run(runs, clock)
            ref = row.ref.per_run(runs, clock) if row.ref else []
            ratio = [o[0] / r[0] for o, r in zip(ours, ref) if r[0]] if ref and len(ref) == len(ours) else []
            ours_cell = f"{fig(med([o[0] for o in ours]))} {row.unit} ({fig(p75([o[1] for o in ours]))})" if ours else "-"
            ref_cell = f"{fig(med([r[0] for r in ref]))} {row.unit} ({fig(p75([r[1] for r in ref]))})" if ref else "-"
            ratio_cell = f"{fig(med(ratio))} ({fig(p75(ratio))})" if ratio else "-"
            goal, verdict = "-", "-"
            if row.goal:
                kind, limit = row.goal
                if kind == "ratio":
                    goal = f"ratio < {limit:g}"
                    judged = p75(ratio) if ratio else float("nan")
                else:
                    goal = f"< {limit:g} {row.unit}"
                    judged = p75([o[1] for o in ours]) if ours else float("nan")
                verdict = "no figure" if judged != judged else ("met" if judged < limit else "NOT met")
            verdict = level(row, shares(row, runs), ratio) or verdict
            # a run whose check failed gives no figure, and the row says so: the other runs' figures
            # alone would read as met
            failed = row.ours.failures(runs) + (row.ref.failures(runs) if row.ref else [])
            if failed:
                verdict = failures_cell(failed)
            lines.append(f"| {row.measure} | {'memory' if row.unit == 'MB' else clock} | {ours_cell} | {ref_cell} | "
                         f"{ratio_cell} | {per_run(ratio)} | {goal} | {verdict} | "
                         f"{len(ours)} | {row.ref_name if row.ref else '-'} |")
    print("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
