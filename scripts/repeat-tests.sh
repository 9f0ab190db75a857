#!/usr/bin/env bash
# Runs the tests of the build N times and prints, per test that ran, how many runs and failures
# it had; exits non-zero when any test failed at least once. Further arguments go to ctest, e.g.
#   scripts/repeat-tests.sh 10 -L integration
#   taskset -c 0,1 scripts/repeat-tests.sh 10 -L integration -j2
#   scripts/repeat-tests.sh 20 -LE integration
# Each round's ctest output is kept in $BUILD_DIR/repeat-logs/<start>-<pid>/round-K.log.
set -euo pipefail
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/repeat-tests.sh N [ctest arguments]" >&2
  exit 2
fi
rounds="$1"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
logs="$build/repeat-logs/$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$logs"
# Without a -j of the caller's, as many at once as ./run-tests.sh runs.
jobs=()
[[ " $* " == *" -j"* ]] || jobs=(-j"$(nproc)")
declare -A runs failures
for round in $(seq 1 "$rounds"); do
  log="$logs/round-$round.log"
  (cd "$build" && ctest --output-on-failure --timeout 300 "${jobs[@]}" "$@" >"$log" 2>&1) || true
  # ctest's result lines: "  3/26 Test  #63: name ......   Passed    2.64 sec"
  while read -r name verdict; do
    runs[$name]=$((${runs[$name]:-0} + 1))
    [ "$verdict" = Passed ] || failures[$name]=$((${failures[$name]:-0} + 1))
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.* *(\*\*\*)?([A-Za-z]+).*/\1 \3/p' "$log")
  echo "round $round of $rounds: $(grep -Eo '[0-9]+% tests passed.*' "$log" || echo 'no result')"
done
status=0
printf '%-70s %5s %8s\n' test runs failures
for name in $(printf '%s\n' "${!runs[@]}" | sort); do
  failed=${failures[$name]:-0}
  [ "$failed" -eq 0 ] || status=1
  printf '%-70s %5d %8d\n' "$name" "${runs[$name]}" "$failed"
done
exit "$status"
