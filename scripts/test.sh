#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the fuzz,
# property and concurrency suites under ASan+UBSan, then the concurrency
# suites under ThreadSanitizer. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1

jobs=$(nproc)
export KTV_LOOPBACK_ONLY=1
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"  # lets a fresh clone elsewhere reuse the cache
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

failed=0
total_passed=0
total_failed=0
logdir=$(mktemp -d)

run_stage() {
  local name=$1 dir=$2; shift 2
  echo "== $name build ($dir)"
  if ! cmake -S . -B "$dir" -G Ninja "$@" >"$logdir/$name.configure.log" 2>&1; then
    cat "$logdir/$name.configure.log"; failed=1; return
  fi
  if ! cmake --build "$dir" -j "$jobs" >"$logdir/$name.build.log" 2>&1; then
    tail -n 80 "$logdir/$name.build.log"; echo "build failed: $name"; failed=1; return
  fi
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$logdir/$name.ctest.log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -ne 0 ] && failed=1
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$logdir/$name.ctest.log" | tail -n 1)
  if [ -n "$line" ]; then
    local nfail nall
    nfail=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    nall=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/')
    total_passed=$((total_passed + nall - nfail))
    total_failed=$((total_failed + nfail))
  fi
}

run_stage normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_stage asan build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTV_SANITIZE=ON
run_stage tsan build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTV_TSAN=ON

echo
echo "Tests: $total_passed passed, $total_failed failed"
exit $failed
