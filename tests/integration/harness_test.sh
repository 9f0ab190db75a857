#!/usr/bin/env bash
# The harness ends its run with the test, also when the test left a process behind that left
# the tree of what was started (as a bus, a panel or a web engine may): nothing of the run stays,
# and nothing holds the run's output open (which would keep the test runner waiting).
set -euo pipefail
harness="$(dirname "${BASH_SOURCE[0]}")/run_integration.sh"
marker=987654321 # the stray's argument, to find it by
# A bound for a run that would otherwise never end; a run that ends ends at once.
if ! output="$(timeout 120 "$harness" -- bash -c "setsid sleep $marker </dev/null & echo started" 2>/dev/null)"; then
  echo "FAIL the run did not end while a stray of it was left"
  pkill -f "sleep $marker" || true
  exit 1
fi
[ "$output" = started ] || { echo "FAIL the test did not run: '$output'"; exit 1; }
if pgrep -f "sleep $marker" >/dev/null; then
  echo "FAIL a stray of the run outlived it"
  pkill -f "sleep $marker" || true
  exit 1
fi
echo "ok   the run ended and left nothing behind"
