#!/usr/bin/env bash
# Configures and builds the sanitizer build into build-sanitize/ (or $SANITIZE_BUILD_DIR): clang
# with AddressSanitizer and UndefinedBehaviorSanitizer, the unit tests and the fuzz targets of fuzz/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
# shellcheck source=scripts/compiler-cache.sh
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_WERROR="${MORVANE_WERROR:-OFF}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANE_SANITIZE=address,undefined -DMORVANE_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
