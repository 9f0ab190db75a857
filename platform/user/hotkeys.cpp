// Hot keys: a table of (window, id) -> key, reserved with the backend, which reports presses.
// A key combination can belong to one registration at a time.
#include "platform/core/errors.h"
#include "platform/user/window_internals.h"

#include <algorithm>

namespace {

struct HotKeyEntry {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT virtualKey;
    DWORD threadId;
};

std::vector<HotKeyEntry>& HotKeys()
{
    // Never destroyed, so the table stays usable during static teardown.
    static auto& keys = *new std::vector<HotKeyEntry>;
    return keys;
}

// The bits that tell combinations apart. Others are left out of the comparison, so Ctrl+A with
// MOD_NOREPEAT clashes with plain Ctrl+A.
constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

}  // namespace

BOOL WINAPI RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    DWORD thread = CurrentThreadId();
    WmGuard guard(WmLock());
    if (hwnd) {
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The window must belong to the calling thread. A null window skips both checks and ties
        // the key to the thread instead.
        if (w->threadId != thread) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return FALSE;
        }
    }
    auto& keys = HotKeys();
    for (auto& key : keys)
        if ((key.modifiers & kModifierMask) == (modifiers & kModifierMask) && key.virtualKey == virtualKey) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    // The backend is asked before the entry is stored, so a refusal leaves the table unchanged.
    // Without a backend the table alone decides.
    if (WindowBackend* backend = GetWindowBackend())
        if (!backend->RegisterNativeHotKey(hwnd, id, modifiers, virtualKey)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    keys.push_back(HotKeyEntry{hwnd, id, modifiers, virtualKey, thread});
    return TRUE;
}

BOOL WINAPI UnregisterHotKey(HWND hwnd, int id)
{
    WmGuard guard(WmLock());
    auto& keys = HotKeys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const HotKeyEntry& k) { return k.hwnd == hwnd && k.id == id; });
    if (it == keys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    keys.erase(it);
    if (WindowBackend* backend = GetWindowBackend())
        backend->UnregisterNativeHotKey(hwnd, id);
    return TRUE;
}

// Takes no lock, although the other functions here use the table under WmLock: the caller must
// hold it.
void UnregisterWindowHotKeys(HWND hwnd)
{
    auto& keys = HotKeys();
    WindowBackend* backend = GetWindowBackend();
    for (auto it = keys.begin(); it != keys.end();) {
        if (it->hwnd == hwnd) {
            if (backend)
                backend->UnregisterNativeHotKey(hwnd, it->id);
            // erase returns the next entry, which is why the loop advances only in the other
            // branch.
            it = keys.erase(it);
        } else {
            ++it;
        }
    }
}

void BackendHotKey(HWND hwnd, int id)
{
    HotKeyEntry entry{};
    {
        WmGuard guard(WmLock());
        auto& keys = HotKeys();
        auto it = std::find_if(keys.begin(), keys.end(), [&](const HotKeyEntry& k) { return k.hwnd == hwnd && k.id == id; });
        if (it == keys.end())
            return;  // unregistered meanwhile
        // Copied so that the message can be posted after the lock is released, when the entry may
        // already be gone.
        entry = *it;
    }
    // Modifiers fill the low word and the key the high word: Ctrl+Shift (2 | 4) with 'A' (0x41)
    // gives 0x00410006.
    LPARAM lParam = MAKELPARAM(entry.modifiers & kModifierMask, entry.virtualKey);
    if (hwnd)
        PostMessageW(hwnd, WM_HOTKEY, static_cast<WPARAM>(id), lParam);
    else
        PostThreadMessageW(entry.threadId, WM_HOTKEY, static_cast<WPARAM>(id), lParam);
}
