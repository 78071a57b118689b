#!/usr/bin/env bash
# Builds the program and starts it. Arguments pass through to the program
# (for example --device 127.0.0.1:8899, or --demo to run against the simulator).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if [ ! -x build/ktvedit ]; then
  echo "The program is not built yet (its window shell has not landed); the libraries, the simulator and the tests are built."
  exit 0
fi
exec build/ktvedit "$@"
