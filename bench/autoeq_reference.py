"""AutoEq-method reference: parametric EQ fitting as its published method describes it,
re-implemented here from that description for the auto-equalizer benchmark.

  log grid 20 Hz .. 20 kHz, step x1.02; error = response - target; EQ curve = -error, its
  boosts slope-limited to 18 dB/octave (cuts are not), clipped at the maximum boost, smoothed at
  1/5 octave;
  peaking filters as RBJ biquads (closed-form magnitude), parameters log10(fc), Q, gain with
  bounds fc 20 Hz .. 10 kHz, Q 0.18 .. 6, gain +-limit; greedy initialisation on the residual
  (largest peak or dip by width x height); loss = RMS of (EQ curve - sum of filters) with both
  replaced by their mean above 10 kHz, plus a penalty for boosts sharper than 18 dB/octave;
  SLSQP with box bounds, stopped when the standard deviation of the last 8 losses falls below
  0.002 dB or on time, keeping the best parameters seen.
"""
import time

import numpy as np
import scipy.optimize as so
import scipy.signal as ss

FS = 48000.0
SLOPE_LIMIT = 18.0  # dB per octave


def log_grid():
    f = [20.0]
    while f[-1] * 1.02 <= 20000.0:
        f.append(f[-1] * 1.02)
    return np.array(f)


def rbj_peaking_db(f, fc, q, gain, fs=FS):
    """Closed-form magnitude (dB) of an RBJ peaking biquad."""
    a = 10 ** (gain / 40)
    w0 = 2 * np.pi * fc / fs
    alpha = np.sin(w0) / (2 * q)
    b0, b1, b2 = 1 + alpha * a, -2 * np.cos(w0), 1 - alpha * a
    a0, a1, a2 = 1 + alpha / a, -2 * np.cos(w0), 1 - alpha / a
    w = 2 * np.pi * f / fs
    c1, c2 = np.cos(w), np.cos(2 * w)
    num = b0 * b0 + b1 * b1 + b2 * b2 + 2 * (b0 * b1 + b1 * b2) * c1 + 2 * b0 * b2 * c2
    den = a0 * a0 + a1 * a1 + a2 * a2 + 2 * (a0 * a1 + a1 * a2) * c1 + 2 * a0 * a2 * c2
    return 10 * np.log10(num / den)


def slope_limit(eq, f, limit=SLOPE_LIMIT):
    """Limits how steeply the EQ curve may rise into a boost, from either side; cuts keep their
    shape (the method limits the slope of boosts only)."""
    octs = np.log2(f)
    out = np.maximum(eq, 0.0)
    for i in range(1, len(out)):
        out[i] = min(out[i], out[i - 1] + limit * (octs[i] - octs[i - 1]))
    for i in range(len(out) - 2, -1, -1):
        out[i] = min(out[i], out[i + 1] + limit * (octs[i + 1] - octs[i]))
    return np.where(eq > 0, out, eq)


def smooth_octave(values, f, octaves):
    octs = np.log2(f)
    out = np.empty_like(values)
    for i in range(len(values)):
        m = np.abs(octs - octs[i]) <= octaves / 2
        out[i] = values[m].mean()
    return out


def eq_curve(f, response_db, target_db, max_boost):
    error = response_db - target_db
    eq = -error
    eq = slope_limit(eq, f)
    eq = np.minimum(eq, max_boost)
    return smooth_octave(eq, f, 1 / 5)


def _flatten_top(values, f):
    out = values.copy()
    top = f > 10000
    if top.any():
        out[top] = values[top].mean()
    return out


class _Stop(Exception):
    pass


def fit(f, response_db, target_db, n_filters, max_boost, gain_limit=15.0, time_limit=10.0, hold=False):
    """Returns [(fc, q, gain)] fitted by the method above, and the loss history length.

    The method clips the EQ curve at the maximum boost, and the sum of its filters may still
    pass it. With 'hold' the optimiser is held to it as a constraint besides (the sum of the
    filters at most max_boost at every grid point), and only parameters that keep it count as
    the best seen: the method's fit within the limit the benchmark holds every tool to."""
    target = eq_curve(f, response_db, target_db, max_boost)
    goal = _flatten_top(target, f)
    octs = np.log2(f)

    def curves(params):
        return [rbj_peaking_db(f, 10 ** params[3 * i], params[3 * i + 1], params[3 * i + 2]) for i in range(len(params) // 3)]

    def loss(params):
        cs = curves(params)
        total = np.sum(cs, axis=0) if cs else np.zeros_like(f)
        err = goal - _flatten_top(total, f)
        value = np.sqrt(np.mean(err ** 2))
        # boosts sharper than about 18 dB per octave are penalised
        for c, g in zip(cs, params[2::3]):
            if g > 0:
                slope = np.max(np.abs(np.diff(c) / np.diff(octs)))
                if slope > SLOPE_LIMIT:
                    value += 0.1 * (slope - SLOPE_LIMIT)
        return value

    # greedy initialisation on the residual
    params = []
    residual = target.copy()
    for _ in range(n_filters):
        best = None
        for sign in (1, -1):
            peaks, props = ss.find_peaks(sign * residual, prominence=0.05, width=1)
            if len(peaks) == 0:
                continue
            left = np.interp(props["left_ips"], np.arange(len(f)), octs)
            right = np.interp(props["right_ips"], np.arange(len(f)), octs)
            widths = np.maximum(right - left, 0.02)
            heights = np.abs(residual[peaks])
            sizes = widths * heights
            k = int(np.argmax(sizes))
            if best is None or sizes[k] > best[0]:
                best = (sizes[k], peaks[k], widths[k])
        if best is None:
            break
        _, p, bw = best
        fc = float(np.clip(f[p], 20, 10000))
        q = float(np.clip(np.sqrt(2 ** bw) / (2 ** bw - 1), 0.18, 6))
        gain = float(np.clip(residual[p], -gain_limit, gain_limit))
        params += [np.log10(fc), q, gain]
        residual -= rbj_peaking_db(f, fc, q, gain)
    if not params:
        return [], 0
    bounds = [(np.log10(20), np.log10(10000)), (0.18, 6), (-gain_limit, gain_limit)] * (len(params) // 3)

    def headroom(x):
        return max_boost - np.sum(curves(x), axis=0)

    def keeps(x):
        return not hold or headroom(x).min() >= -1e-6

    history = []
    start_params = np.array(params)
    if hold and not keeps(start_params):
        # a start within the limit: the boosts scaled down until the sum keeps it
        for scale in np.linspace(0.95, 0, 20):
            trial = start_params.copy()
            trial[2::3] = np.where(start_params[2::3] > 0, start_params[2::3] * scale, start_params[2::3])
            if keeps(trial):
                start_params = trial
                break
    best = {"loss": loss(start_params) if keeps(start_params) else np.inf, "params": start_params}
    start = time.perf_counter()

    def tracked(x):
        value = loss(x)
        if value < best["loss"] and keeps(x):
            best["loss"], best["params"] = value, x.copy()
        return value

    def callback(x):
        history.append(best["loss"])
        if len(history) >= 8 and np.std(history[-8:]) < 0.002:
            raise _Stop()
        if time.perf_counter() - start > time_limit:
            raise _Stop()

    try:
        so.minimize(tracked, start_params, method="SLSQP", bounds=bounds, callback=callback,
                    constraints=[{"type": "ineq", "fun": headroom}] if hold else (),
                    options={"maxiter": 500, "ftol": 1e-9})
    except _Stop:
        pass
    x = best["params"]
    return [(10 ** x[3 * i], x[3 * i + 1], x[3 * i + 2]) for i in range(len(x) // 3)], len(history)
