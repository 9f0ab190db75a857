#!/usr/bin/env bash
# scripts/platform-callers.py on a small made-up tree: a platform function that client code, a test
# or other platform code calls passes; one that only its own declaration and definition name is
# listed by header and name, and fails the run.
#
# usage: platform_callers_test.sh <platform-callers.py>
set -uo pipefail
finder="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work"/{platform/user,platform/core,frame,tests/user}
cat >"$work/platform/user/winuser.h" <<'H'
#pragma once
BOOL WINAPI ShowWindow(HWND hwnd, int command);
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HWND WINAPI GetTopWindow(HWND hwnd);
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
class CWnd {
public:
    BOOL ShowWindow(int command);
    void OnlyAMember();
};
H
cat >"$work/platform/user/window.cpp" <<'C'
#include "platform/user/winuser.h"
BOOL WINAPI ShowWindow(HWND hwnd, int command) { return hwnd != nullptr && command >= 0; }
BOOL WINAPI SetPropW(HWND, LPCWSTR, HANDLE) { return TRUE; }
HWND WINAPI GetTopWindow(HWND hwnd) { return hwnd; }
int WINAPI MessageBoxW(HWND owner, LPCWSTR, LPCWSTR, UINT) { return GetTopWindow(owner) ? 1 : 0; }
C
printf '#include "platform/user/winuser.h"\nvoid Show(HWND w) { ShowWindow(w, 1); }\n' >"$work/frame/frame.cpp"
printf '#include "platform/user/winuser.h"\nTEST(Box, Asks) { MessageBoxW(nullptr, L"", L"", 0); }\n' \
    >"$work/tests/user/box_test.cpp"

out="$("$finder" "$work" 2>&1)"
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
check "a function without a caller fails the run" "$([[ $rc -eq 1 ]] && echo yes)"
check "it is named with its header" "$(grep -qx 'platform/user/winuser.h: SetPropW' <<<"$out" && echo yes)"
check "a function the client calls is not listed" "$(grep -q 'ShowWindow' <<<"$out" || echo yes)"
check "a function a test calls is not listed" "$(grep -q 'MessageBoxW' <<<"$out" || echo yes)"
check "a function other platform code calls is not listed" "$(grep -q 'GetTopWindow' <<<"$out" || echo yes)"
check "class members are left out" "$(grep -q 'OnlyAMember' <<<"$out" || echo yes)"
check "nothing else is listed" "$([[ $(wc -l <<<"$out") -eq 1 ]] && echo yes)"

# Once the function has a caller, the run passes.
printf 'void Remember(HWND w) { SetPropW(w, L"x", nullptr); }\n' >>"$work/frame/frame.cpp"
"$finder" "$work" >/dev/null 2>&1
rc=$?
out="exit $rc"
check "with every function called the run passes" "$([[ $rc -eq 0 ]] && echo yes)"

exit $((failures > 0))
