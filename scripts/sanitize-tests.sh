#!/usr/bin/env bash
# Builds the sanitizer build (scripts/build-sanitize.sh) and runs every unit test in it.
# Integration tests run in the ordinary build only (./run-tests.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/build-sanitize.sh"
# shellcheck source=scripts/sanitize-env.sh
source "$root/scripts/sanitize-env.sh"
cd "$build"
ctest --output-on-failure -LE integration -j"$(nproc)" --timeout 600
