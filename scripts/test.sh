#!/usr/bin/env bash
# Builds everything and runs every test: one build of every suite, the
# programs and the source checks under ASan+UBSan with warnings as errors,
# then the concurrency suites and a short soak of the whole program, window
# layer included, under ThreadSanitizer, then a short run of each
# libFuzzer target when clang is there. Exits non-zero on any failure.
# One sanitized build of everything costs half of a normal build plus a
# sanitized one, which keeps a cold run on two cores inside half an hour.
#
# KTV_NORMAL_STAGE=1 first runs the whole suite in a normal build too, with
# each benchmark once briefly (the build asks for that with
# -DKTV_BENCH_SMOKE=ON).
# KTV_FUZZ_SECONDS (default 60) is the whole fuzzing budget: each target
# gets an equal share, at most 20 s and at least 5 s.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1
echo "== setup: $SECONDS s (free disk here: $(df -h . | awk 'NR==2 {print $4}'))"

jobs=${KTV_JOBS:-$(nproc)}  # KTV_JOBS caps the build and test jobs on a shared machine
# The end-to-end suites spend much of their time waiting on the simulator's
# replies, so two tests per core keep the cores busy (the suites wait on
# events, never on a fixed time, so a busy machine slows them only).
test_jobs=$((jobs * 2))
export KTV_LOOPBACK_ONLY=1
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"  # with the next line, lets a fresh clone elsewhere reuse the cache
export CCACHE_NOHASHDIR=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

failed=0
total_passed=0
total_failed=0
logdir=$(mktemp -d)

# A failed build shows the compiler's own messages first (a long command line
# can push them out of a plain tail) and the free disk, since a full disk
# fails a compile with little else to say.
report_build_failure() {
  local name=$1 log=$2
  echo "-- compiler messages of the failed build:"
  grep -E -B2 -A8 'error:|fatal|Killed|No space left|internal compiler error' "$log" | grep -v '^/usr/bin/' | head -n 120
  echo "-- last lines of the build:"
  tail -n 30 "$log" | cut -c1-400
  echo "-- free disk where it builds:"
  df -h . | tail -n 1
  echo "build failed: $name"
}

# Each stage says how long its build and its tests took, so a slow CI run
# shows where the time went.
run_stage() {
  local name=$1 dir=$2; shift 2
  echo "== $name build ($dir)"
  local started=$SECONDS
  if ! cmake -S . -B "$dir" -G Ninja "$@" >"$logdir/$name.configure.log" 2>&1; then
    cat "$logdir/$name.configure.log"; failed=1; return
  fi
  if ! cmake --build "$dir" -j "$jobs" >"$logdir/$name.build.log" 2>&1; then
    report_build_failure "$name" "$logdir/$name.build.log"; failed=1; return
  fi
  echo "== $name: built in $((SECONDS - started)) s"
  started=$SECONDS
  (cd "$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 600) 2>&1 | tee "$logdir/$name.ctest.log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -ne 0 ] && failed=1
  echo "== $name: tests ran in $((SECONDS - started)) s"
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

# A suite program run as ctest runs it: with the environment the build gives
# its tests (build-asan/suite-env/test_<folder>: the leak suppressions of the
# font library and the like).
run_as_under_ctest() {
  local suite=$1; shift
  local file environment=()
  file="$(dirname "$suite")/suite-env/$(basename "$suite")"
  [ -f "$file" ] || { echo "no $file: the build wrote no environment for $suite"; return 1; }
  mapfile -t environment < <(grep . "$file")
  env "${environment[@]}" "$suite" "$@"
}

# Seed corpora: the suites that know valid inputs write them for the fuzz
# targets (files of every kind, device images, settings files) into DIR, from
# the sanitized build. Each suite program that has seed writers counts as a
# test: one that fails (a sanitizer's report included) fails the stage and
# shows its log.
write_fuzz_seeds() {
  local seeds=$1 suite name log
  local seed_filter='*FuzzSeeds*'  # the seed writers' names; other tests ran in the stage before
  mkdir -p "$seeds"
  for suite in build-asan/test_*; do
    [ -f "$suite" ] && [ -x "$suite" ] || continue
    name=$(basename "$suite")
    log="$logdir/seeds-$name.log"
    if ! run_as_under_ctest "$suite" --gtest_list_tests --gtest_filter="$seed_filter" >"$log" 2>&1; then
      cat "$log"
      echo "   seeds of $name: FAILED (its tests could not be listed)"
      total_failed=$((total_failed + 1))
      failed=1
      continue
    fi
    grep -q '^  ' "$log" || continue
    if KTV_FUZZ_SEEDS="$seeds" run_as_under_ctest "$suite" --gtest_filter="$seed_filter" >"$log" 2>&1; then
      echo "   seeds of $name: written"
      total_passed=$((total_passed + 1))
    else
      cat "$log"
      echo "   seeds of $name: FAILED (log in $log)"
      total_failed=$((total_failed + 1))
      failed=1
    fi
  done
}

# Each libFuzzer target runs from an empty corpus (seeded from fuzz/corpus/<name>
# when that folder exists) for its share of the budget; a crash, leak or
# time-out fails the stage and leaves the input in the log folder.
run_fuzz_stage() {
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "== fuzz: no clang++, skipped"; return
  fi
  echo "== fuzz build (build-fuzz)"
  local started=$SECONDS
  if ! CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ >"$logdir/fuzz.configure.log" 2>&1; then
    cat "$logdir/fuzz.configure.log"; failed=1; return
  fi
  if ! cmake --build build-fuzz -j "$jobs" >"$logdir/fuzz.build.log" 2>&1; then
    report_build_failure fuzz "$logdir/fuzz.build.log"; failed=1; return
  fi
  echo "== fuzz: built in $((SECONDS - started)) s"
  local targets=(build-fuzz/fuzz_*)
  [ -x "${targets[0]}" ] || { echo "no fuzz targets"; return; }
  local seeds="$logdir/seeds"
  write_fuzz_seeds "$seeds"
  local budget=${KTV_FUZZ_SECONDS:-60}
  local each=$((budget / ${#targets[@]}))
  [ "$each" -gt 20 ] && each=20
  [ "$each" -lt 5 ] && each=5
  echo "== fuzz: ${#targets[@]} targets, ${each} s each"
  local target name corpus
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$logdir/corpus-$name"
    mkdir -p "$corpus"
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
    [ -d "$seeds/$name" ] && cp -r "$seeds/$name/." "$corpus/"
    if (cd "$logdir" && "$OLDPWD/$target" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus") >"$logdir/$name.log" 2>&1; then
      echo "   $name: passed"
      total_passed=$((total_passed + 1))
    else
      tail -n 40 "$logdir/$name.log"
      echo "   $name: FAILED (input and log in $logdir)"
      total_failed=$((total_failed + 1))
      failed=1
    fi
  done
}

if [ "${KTV_NORMAL_STAGE:-0}" = 1 ]; then
  run_stage normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTV_WERROR=ON -DKTV_BENCH_SMOKE=ON
fi
run_stage asan build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTV_SANITIZE=ON -DKTV_SANITIZE_ALL=ON -DKTV_WERROR=ON
run_stage tsan build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKTV_TSAN=ON -DKTV_TSAN_WINDOWS=ON
run_fuzz_stage

echo
echo "Tests: $total_passed passed, $total_failed failed (in $((SECONDS / 60)) min $((SECONDS % 60)) s)"
exit $failed
