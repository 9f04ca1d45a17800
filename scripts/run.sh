#!/usr/bin/env bash
# Installs what is missing, builds, lays out the application folder in app/ and starts QTAZuvada there
# (the control program takes the current folder as its application folder).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
APP_DIR=${APP_DIR:-$PWD/app}
cmake --install "${BUILD_DIR:-build}" --prefix "$APP_DIR" >/dev/null
cd "$APP_DIR"
exec ./QTAZuvada "$@"
