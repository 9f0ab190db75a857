#!/usr/bin/env bash
# scripts/check-deps.sh on small made-up trees: each kind of cycle fails it, a one-way tree passes.
set -uo pipefail
checker="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A one-way tree: install and app on shared, app on install.
make_tree() {
    local tree="$work/$1"
    mkdir -p "$tree"/{shared,install,app,platform/core}
    printf '#pragma once\n#include "platform/core/cstring.h"\n' >"$tree/shared/paths.h"
    printf '#include "shared/paths.h"\n' >"$tree/shared/paths.cpp"
    printf 'morvane_library(client_shared PUBLIC platform)\n' >"$tree/shared/CMakeLists.txt"
    printf '#pragma once\n' >"$tree/install/layer.h"
    printf '#include "install/layer.h"\n#include "install/reader.h"\n' >"$tree/install/layer.cpp"
    printf '#pragma once\n' >"$tree/install/reader.h"
    printf '#include "install/reader.h"\n#include "shared/paths.h"\n' >"$tree/install/reader.cpp"
    printf 'morvane_library(client_install PUBLIC client_shared platform)\n' >"$tree/install/CMakeLists.txt"
    printf '#include "install/layer.h"\n' >"$tree/app/roles.cpp"
    printf '# client_login would be a comment\nmorvane_library(client_app PUBLIC client_install)\n' >"$tree/app/CMakeLists.txt"
    printf '#pragma once\n' >"$tree/platform/core/cstring.h"
    echo "$tree"
}

expect() {
    local name="$1" want="$2" tree="$3" pattern="${4:-}" out rc
    out="$("$checker" "$tree" 2>&1)"
    rc=$?
    if [[ $rc -ne $want ]]; then
        echo "FAIL $name: exit $rc, expected $want"$'\n'"$out"
        failures=$((failures + 1))
    elif [[ -n "$pattern" ]] && ! grep -q -- "$pattern" <<<"$out"; then
        echo "FAIL $name: output lacks '$pattern'"$'\n'"$out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect "one-way tree passes" 0 "$(make_tree clean)"

tree="$(make_tree include_cycle)"
printf '#include "app/roles.h"\n' >>"$tree/shared/paths.cpp"
expect "a folder including upwards fails" 1 "$tree" "between client folders"

tree="$(make_tree link_cycle)"
printf 'target_link_libraries(client_shared PUBLIC client_app)\n' >>"$tree/shared/CMakeLists.txt"
expect "a library linking upwards fails" 1 "$tree" "between client folders"

tree="$(make_tree unit_cycle)"
printf '#include "install/layer.h"\n' >>"$tree/install/reader.cpp"
expect "two units of install/ using each other fail" 1 "$tree" "install/reader"

tree="$(make_tree platform_up)"
printf '#include "shared/paths.h"\n' >>"$tree/platform/core/cstring.h"
expect "the platform including a client header fails" 1 "$tree" "platform/core/cstring.h"

tree="$(make_tree unknown_library)"
printf 'target_link_libraries(client_app PUBLIC client_nowhere)\n' >>"$tree/app/CMakeLists.txt"
expect "a link to no client folder's library fails" 1 "$tree" "client_nowhere"

exit $((failures > 0))
