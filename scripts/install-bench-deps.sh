#!/usr/bin/env bash
# Installs what the correction benchmark (bench/aeq_benchmark.py) needs beyond the build: the
# room-correction package it compares with. Not part of CI.
set -euo pipefail
exec "$(dirname "$0")/install-deps.sh" drc
