#!/usr/bin/env bash
# ThreadSanitizer build of the test programs with threaded cases into build-tsan/ (or
# $TSAN_BUILD_DIR), then runs every case labelled "threads" (see morvane_unit_test's THREADED in
# cmake/MorvaneTest.cmake): worker threads, SendMessage across threads, the window manager's
# queues, concurrent writers of the registry and of settings files, the cache cleaning worker.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSAN_BUILD_DIR:-$root/build-tsan}"
# shellcheck source=scripts/compiler-cache.sh
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR="${MORVANE_WERROR:-OFF}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_SANITIZE=thread >/dev/null
mapfile -t programs <"$build/threaded-test-programs.txt"
cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"
# shellcheck source=scripts/sanitize-env.sh
source "$root/scripts/sanitize-env.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 -L threads
