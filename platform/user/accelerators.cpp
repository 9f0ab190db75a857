// Accelerator tables: keys (virtual keys with modifiers, or characters) turned into commands.
#include "platform/core/errors.h"
#include "platform/core/resource_templates.h"
#include "platform/user/window_internals.h"

#include <map>

namespace {

std::map<HACCEL, std::vector<ACCEL>>& Tables()
{
    // Allocated once and never deleted, so no static destructor can take the map away from code
    // still running at process exit.
    static auto& tables = *new std::map<HACCEL, std::vector<ACCEL>>;
    return tables;
}

// Read and advanced under WmLock. Handles are plain counters cast to the handle type: the first
// two tables get 0x6000 and 0x6004, and destroying a table does not give its value back.
ULONG_PTR g_nextTable = 0x6000;

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

HACCEL WINAPI CreateAcceleratorTableW(LPACCEL entries, int count)
{
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WmGuard guard(WmLock());
    HACCEL handle = reinterpret_cast<HACCEL>(g_nextTable);
    g_nextTable += 4;
    // The entries are copied, so the caller keeps ownership of its array.
    Tables()[handle] = std::vector<ACCEL>(entries, entries + count);
    return handle;
}

HACCEL WINAPI LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name)
{
    std::vector<AcceleratorData> data;
    if (!LoadAcceleratorData(instance, name, data) || data.empty())
        return nullptr;
    std::vector<ACCEL> entries;
    for (const auto& entry : data)
        entries.push_back(ACCEL{entry.fVirt, entry.key, entry.cmd});
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table)
{
    WmGuard guard(WmLock());
    return Tables().erase(table) ? TRUE : FALSE;
}

int WINAPI TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg)
{
    if (!msg || !IsWindow(hwnd))
        return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character)
        return 0;
    std::vector<ACCEL> entries;
    {
        WmGuard guard(WmLock());
        auto it = Tables().find(table);
        if (it == Tables().end()) {
            SetLastError(ERROR_INVALID_ACCEL_HANDLE);
            return 0;
        }
        // Matching works on a copy because the WM_COMMAND sent below must run without the lock,
        // and its handler may destroy this very table.
        entries = it->second;
    }
    bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL), alt = Down(VK_MENU);
    for (const ACCEL& entry : entries) {
        if (entry.fVirt & FVIRTKEY) {
            if (!key || entry.key != msg->wParam)
                continue;
            // Modifiers must match exactly: an entry for Ctrl+S does not fire while Ctrl+Shift+S
            // is held.
            if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control ||
                ((entry.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            if (!character || entry.key != msg->wParam)
                continue;
            // Shift and Ctrl are not compared for character entries, since the character already
            // reflects them.
            if ((entry.fVirt & FALT) && !alt)
                continue;
        }
        // A match on a disabled window ends the search and leaves the message untranslated.
        if (!IsWindowEnabled(hwnd))
            return 0;
        // High word 1 marks the command as coming from an accelerator; a menu choice has 0.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
