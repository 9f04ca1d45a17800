#!/usr/bin/env bash
# Builds the benchmarks into build-bench/ and runs every one of them several times, the programs in
# turn run after run (so that a slow spell of the machine falls on every program alike), each run
# from a scratch folder outside the checkout and pinned to the same CPUs; then the correction
# benchmark's timing on the measured room as often, and (without names) its whole quality
# benchmark once. Each run's console output goes to <out>/<name>.run<N>.txt and its results to
# <out>/<name>.run<N>.json; bench/bench_table.py then writes the table of every measure (ours, the
# fair reference, ratio, goal, verdict; CPU and wall; medians and 75th percentiles over the runs)
# to <out>/table.md and prints it. The last lines list every exit code. The quality benchmark (its
# in-sample and held-out rooms, some 90 CPU minutes) takes about three quarters of an hour on two
# CPUs.
# Usage: scripts/bench-all.sh [--runs N] [--cpus LIST] [out-folder] [benchmark-name ...]
#   --runs N     runs of every program (default 3)
#   --cpus LIST  the CPUs every run is pinned to, as taskset takes them (default 0,1; "" for none)
# Names choose programs of bench/ (and aeq_timing, the correction benchmark's timing); without
# names every program runs, the timing too, and the whole quality benchmark once at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=3
CPUS=${QTA_BENCH_CPUS-0,1}
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) RUNS=$2; shift 2 ;;
        --cpus) CPUS=$2; shift 2 ;;
        *) break ;;
    esac
done
OUT=$(realpath -m "${1:-$ROOT/build-bench/results}")
shift || true
BUILD_DIR=build-bench scripts/build.sh -DQTA_BENCHMARKS=ON || exit 1
mkdir -p "$OUT"
if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for src in bench/*.cpp; do
        name=$(basename "$src" .cpp)
        [ "$name" = BenchPaths ] || names+=("$name")
    done
fi
pin=()
[ -n "$CPUS" ] && pin=(taskset -c "$CPUS")
export QT_QPA_PLATFORM=offscreen
declare -A codes
run() {   # name, run number, command...
    local name=$1 r=$2
    shift 2
    local scratch
    scratch=$(mktemp -d)
    echo "== $name, run $r"
    (cd "$scratch" && "${pin[@]}" "$@") >"$OUT/$name.run$r.txt" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || codes[$name]=$code
    [ -n "${codes[$name]+set}" ] || codes[$name]=0
    rm -rf "$scratch"
}
[ $# -gt 0 ] || names+=(aeq_timing)
for r in $(seq 1 "$RUNS"); do
    for name in "${names[@]}"; do
        if [ "$name" = aeq_timing ]; then
            run aeq_timing "$r" /usr/bin/python3 "$ROOT/bench/aeq_benchmark.py" --cli "$ROOT/build-bench/AeqCli" \
                --only M1 --bands 8 --no-drc --json "$OUT/aeq_timing.run$r.json"
        else
            run "$name" "$r" "$ROOT/build-bench/$name" --benchmark_out="$OUT/$name.run$r.json" \
                --benchmark_out_format=json
        fi
    done
done
if [ $# -eq 0 ]; then
    # the quality benchmark's inputs side by side, one on each CPU it is pinned to (its timings
    # are aeq_timing's above; here they only show)
    echo "== aeq_benchmark.py"
    jobs=$("${pin[@]}" nproc)
    (cd "$(mktemp -d)" && "${pin[@]}" /usr/bin/python3 "$ROOT/bench/aeq_benchmark.py" --cli "$ROOT/build-bench/AeqCli" \
        --jobs "$jobs") >"$OUT/aeq_benchmark.txt" 2>&1
    codes[aeq_benchmark.py]=$?
fi
/usr/bin/python3 "$ROOT/bench/bench_table.py" "$OUT" --cpus "${CPUS:-none}" | tee "$OUT/table.md"
status=0
for name in "${!codes[@]}"; do
    echo "exit ${codes[$name]}  $name"
    [ "${codes[$name]}" -eq 0 ] || status=1
done
exit $status
