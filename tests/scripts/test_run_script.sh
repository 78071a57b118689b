#!/usr/bin/env bash
# scripts/run.sh builds what the README promises after it has run: the
# program and the simulator. Runs a copy of the script against a cmake that
# only records what it is asked, with no display, so nothing is built or
# started; the script must ask for both programs and then stop for want of a
# display.
#   test_run_script.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: test_run_script.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run.sh" "$work/tree/scripts/run.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/tree/scripts/setup.sh"
printf '#!/usr/bin/env bash\necho "$*" >>"%s/cmake.log"\n' "$work" >"$work/bin/cmake"
chmod +x "$work/tree/scripts/run.sh" "$work/tree/scripts/setup.sh" "$work/bin/cmake"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" \
  "$work/tree/scripts/run.sh" --demo >"$work/out.log" 2>&1
status=$?
failed=0
if [ "$status" -ne 1 ] || ! grep -q "No display" "$work/out.log"; then
  echo "run.sh without a display: exit status $status, output:"; cat "$work/out.log"; failed=1
fi
build_line=$(grep -- "--build" "$work/cmake.log" || true)
for program in ktvedit devsim; do
  if ! echo " $build_line " | grep -q -- "--target.* $program "; then
    echo "run.sh does not build $program; its build command: ${build_line:-none}"; failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "run.sh builds: $build_line"
exit "$failed"
