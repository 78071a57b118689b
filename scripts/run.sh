#!/usr/bin/env bash
# Builds the program and the device simulator (build/ktvedit, build/devsim)
# and starts the program. Arguments pass through to the program:
#   scripts/run.sh                          # looks for a device over USB, then on the network
#   scripts/run.sh --device 127.0.0.1:8899  # the device (or a simulator) at that address
#   scripts/run.sh --demo                   # a simulated device inside the program
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target ktvedit devsim >/dev/null
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it on a virtual X display (apt-get install xvfb):
    xvfb-run -a scripts/run.sh --demo
or without any window at all (nothing to see, useful to check that it starts):
    QT_QPA_PLATFORM=offscreen scripts/run.sh --demo
TEXT
  exit 1
fi
exec build/ktvedit "$@"
