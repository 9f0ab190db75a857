#!/usr/bin/env bash
# The one command of the benchmarks: builds what they need, then runs every figure in a world of
# its own (private X server with a window manager and a panel, as players run it, a network of
# its own with only the loopback interface, throw-away HOME, private session bus, the demo
# platform site on 127.0.0.1:18080) and prints the table of ratios. Options go to bench/run.py,
# for example
#   bench/run.sh --pairs 3 --idle-seconds 20 --only web,md5 --out table.md
# BUILD_DIR picks the build folder (default: build/ of the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)" --target benchmarks
exec "$root/tests/integration/run_integration.sh" --desktop --own-network -- python3 "$root/bench/run.py" --build "$build" "$@"
