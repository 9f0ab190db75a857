#!/usr/bin/env bash
# ThreadSanitizer build of the threading and message tests into build-tsan/ (or
# $TSAN_BUILD_DIR), then runs them: worker threads, SendMessage across threads, the window
# manager's queues and the registry's concurrent writers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSAN_BUILD_DIR:-$root/build-tsan}"
# shellcheck source=scripts/compiler-cache.sh
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR="${MORVANE_WERROR:-OFF}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_SANITIZE=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target afx_tests user_test core_tests
# shellcheck source=scripts/sanitize-env.sh
source "$root/scripts/sanitize-env.sh"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 \
  -R '^(ThreadTest\.|UserTest\..*(Thread|Send|Post)|RegistryTest\.Concurrent)'
