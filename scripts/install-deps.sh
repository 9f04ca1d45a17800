#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the programs and the tests need.
# Does nothing (and asks no package server) when everything is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libfftw3-dev portaudio19-dev
  jackd2 jconvolver
  python3-numpy python3-scipy
  xvfb xauth
  fonts-dejavu-core
)
# Callers may name more packages (the benchmark's own: scripts/install-bench-deps.sh).
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  # jackd2 asks whether to allow realtime priority; answer it up front so nothing waits for a reply
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
