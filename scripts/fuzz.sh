#!/usr/bin/env bash
# Runs libFuzzer targets of the sanitizer build over their committed corpora, each for a
# bounded time:   scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 30 seconds, every target)
# A target is named as its corpus folder (fuzz/corpus/<target>). Inputs found on the way go to a
# scratch folder, never into fuzz/corpus; a crash or failed invariant is saved, with the run's
# log, under <build>/fuzz-artifacts/ (minimise it with -minimize_crash=1 before committing it
# as a regression input). FUZZ_SEED=N fixes the seed and FUZZ_RUNS=N ends each target after N
# inputs, SECONDS staying the upper bound: CI's form. Targets that write files do not cover quite
# the same code each time, so a seeded run is close to, not exactly, the one that passed here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
seconds="${1:-30}"
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
# shellcheck source=scripts/sanitize-env.sh
source "$root/scripts/sanitize-env.sh"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
repeatable=()
[ -n "${FUZZ_SEED:-}" ] && repeatable+=(-seed="$FUZZ_SEED" -reload=0)
[ -n "${FUZZ_RUNS:-}" ] && repeatable+=(-runs="$FUZZ_RUNS")
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  log="$artifacts/$target.log"
  if "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 "${repeatable[@]}" -artifact_prefix="$artifacts/$target-" \
      "$scratch/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $target: ${runs:-?} inputs (at most ${seconds}s), nothing found"
  else
    echo "fuzz $target: FAILED (log: $log)"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
