#!/usr/bin/env bash
# Installs what is missing, builds, lays out the application folder in app/ and starts QTAZuvada there
# (the control program takes the current folder as its application folder). Without a display
# (a remote shell, a container) the program runs on a virtual one under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
APP_DIR=${APP_DIR:-$PWD/app}
cmake --install "${BUILD_DIR:-build}" --prefix "$APP_DIR" >/dev/null
cd "$APP_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a ./QTAZuvada "$@"
fi
exec ./QTAZuvada "$@"
