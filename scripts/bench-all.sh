#!/usr/bin/env bash
# Builds the benchmarks into build-bench/ and runs every one of them once, each from a scratch
# folder outside the checkout, then the correction benchmark. Each program's console output goes to
# <out>/<name>.txt and its results to <out>/<name>.json; the last lines list every exit code.
# Usage: scripts/bench-all.sh [out-folder] [benchmark-name ...]
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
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
export QT_QPA_PLATFORM=offscreen
declare -A codes
for name in "${names[@]}"; do
    scratch=$(mktemp -d)
    echo "== $name"
    (cd "$scratch" && "$ROOT/build-bench/$name" --benchmark_out="$OUT/$name.json" \
        --benchmark_out_format=json) >"$OUT/$name.txt" 2>&1
    codes[$name]=$?
    rm -rf "$scratch"
done
if [ $# -eq 0 ]; then
    echo "== aeq_benchmark.py"
    (cd "$(mktemp -d)" && /usr/bin/python3 "$ROOT/bench/aeq_benchmark.py" --cli "$ROOT/build-bench/AeqCli") >"$OUT/aeq_benchmark.txt" 2>&1
    codes[aeq_benchmark.py]=$?
fi
status=0
for name in "${!codes[@]}"; do
    echo "exit ${codes[$name]}  $name"
    [ "${codes[$name]}" -eq 0 ] || status=1
done
exit $status
