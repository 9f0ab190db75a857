#!/usr/bin/env bash
# scripts/check-deps.sh on small made-up trees that carry the repository's README, so its table of
# allowed edges is the one under test: a tree along the table passes; every edge the table does not
# allow, and every kind of cycle, fails and is named by file and line.
#
# usage: check_deps_test.sh <check-deps.sh> <README.md>
set -uo pipefail
checker="$1"
readme="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A one-way tree: install and app on shared, app on install.
make_tree() {
    local tree="$work/$1"
    mkdir -p "$tree"/{shared,install,app,gamepage,platform/core,platform/user}
    cp "$readme" "$tree/README.md"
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
    printf '#pragma once\n#include "platform/core/cstring.h"\n' >"$tree/platform/user/window.h"
    printf 'morvane_library(platform_user PUBLIC platform_core)\n' >"$tree/platform/user/CMakeLists.txt"
    printf '#include "shared/paths.h"\n#include "platform/user/window.h"\n' >"$tree/gamepage/view.cpp"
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
expect "a folder including upwards fails at that line" 1 "$tree" 'shared/paths.cpp:2: includes "app/roles.h"'

tree="$(make_tree sideways)"
printf '#include "login/web_form_login.h"\n' >>"$tree/gamepage/view.cpp"
expect "the game page including the login, no cycle, fails at that line" 1 "$tree" 'gamepage/view.cpp:3: includes "login/'

tree="$(make_tree link_cycle)"
printf 'target_link_libraries(client_shared PUBLIC client_app)\n' >>"$tree/shared/CMakeLists.txt"
expect "a library linking upwards fails at that line" 1 "$tree" "shared/CMakeLists.txt:2: links client_app"

tree="$(make_tree family_up)"
printf '#include "platform/user/window.h"\n' >>"$tree/platform/core/cstring.h"
expect "a platform family including a higher one fails" 1 "$tree" "platform/core/cstring.h:2"

tree="$(make_tree family_link_up)"
printf 'morvane_library(platform_core PUBLIC platform_web)\n' >"$tree/platform/core/CMakeLists.txt"
expect "a platform family linking a higher one fails" 1 "$tree" "platform/core/CMakeLists.txt:1: links platform_web"

tree="$(make_tree backend_not_passed_on)"
printf '#include "platform/backend/gtk/gtk_init.h"\n' >>"$tree/app/roles.cpp"
expect "an edge allowed to one family alone is not passed on" 1 "$tree" "app/roles.cpp:2"

tree="$(make_tree table_cycle)"
printf '```dependencies\nshared -> ui\nui -> shared\n```\n' >"$tree/README.md"
expect "a table with a cycle fails" 1 "$tree" "has a cycle"

tree="$(make_tree table_typo)"
printf '```dependencies\nshared -> platfrom\n```\n' >"$tree/README.md"
expect "a table naming no folder fails" 1 "$tree" "platfrom"

tree="$(make_tree unit_cycle)"
printf '#include "install/layer.h"\n' >>"$tree/install/reader.cpp"
expect "two units of install/ using each other fail" 1 "$tree" "install/reader"

tree="$(make_tree platform_up)"
printf '#include "shared/paths.h"\n' >>"$tree/platform/core/cstring.h"
expect "the platform including a client header fails" 1 "$tree" "platform/core/cstring.h:2"

tree="$(make_tree unknown_library)"
printf 'target_link_libraries(client_app PUBLIC client_nowhere)\n' >>"$tree/app/CMakeLists.txt"
expect "a link to no client folder's library fails" 1 "$tree" "client_nowhere"

exit $((failures > 0))
