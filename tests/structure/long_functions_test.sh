#!/usr/bin/env bash
# scripts/long-functions.py on made-up sources: a function over the limit is listed with its file,
# line and length and fails the run; one at the limit, and the bodies of namespaces, classes and
# initialised tables, pass.
#
# usage: long_functions_test.sh <long-functions.py>
set -uo pipefail
finder="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A function of `total` lines (signature and braces included), as the repository writes them.
function_of() {
    local signature="$1" total="$2" i
    echo "$signature"
    echo "{"
    for ((i = 0; i < total - 3; ++i)); do echo "    ++count;"; done
    echo "}"
}
# A body of `total` lines that is no function.
block_of() {
    local head="$1" total="$2" tail="$3" i
    echo "$head"
    echo "{"
    for ((i = 0; i < total - 3; ++i)); do echo "    int member$i;"; done
    echo "$tail"
}

mkdir -p "$work/platform/user" "$work/platform/gdi"
{
    echo "// Short enough."
    function_of "void AtTheLimit(int count)" 80
    echo
    function_of "BOOL WINAPI TooLong(HWND hwnd, int count)" 81
} >"$work/platform/user/window.cpp"
{
    block_of "namespace detail" 120 "}  // namespace detail"
    block_of "struct Table" 120 "};"
    block_of "const int kTable[] =" 120 "};"
    function_of "int Short()" 10
} >"$work/platform/gdi/shapes.cpp"

out="$("$finder" "$work/platform" 2>&1)"
rc=$?
check() {
    local name="$1" ok="$2"
    if [[ "$ok" == yes ]]; then
        echo "ok   $name"
    else
        echo "FAIL $name"$'\n'"$out"
        failures=$((failures + 1))
    fi
}
check "a function over the limit fails the run" "$([[ $rc -eq 1 ]] && echo yes)"
check "it is listed with its length, file, line and signature" \
    "$(grep -Eq "^ +81  $work/platform/user/window.cpp:83  BOOL WINAPI TooLong\(HWND hwnd, int count\)$" <<<"$out" && echo yes)"
check "a function at the limit is not listed" "$(grep -q AtTheLimit <<<"$out" || echo yes)"
check "namespaces, classes and tables are not functions" "$(grep -q shapes.cpp <<<"$out" || echo yes)"
check "nothing else is listed" "$([[ $(wc -l <<<"$out") -eq 1 ]] && echo yes)"

out="$("$finder" --limit 90 "$work/platform" 2>&1)"
rc=$?
check "under a higher limit the run passes" "$([[ $rc -eq 0 && -z "$out" ]] && echo yes)"

out="$("$finder" "$work/no-such-folder" 2>&1)"
rc=$?
check "a folder that is not there fails the run" "$([[ $rc -ne 0 ]] && echo yes)"

exit $((failures > 0))
