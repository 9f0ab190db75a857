/*
 * Turns shell change notifications into text records and keeps them in a bounded log in memory.
 * SHChangeNotify filters the event, has ItemText convert both items, and appends the result; the
 * other two functions copy or empty the log. One mutex guards every access to the log.
 */
#include "platform/shell/change_log.h"
#include "platform/shell/shlobj.h"

#include "platform/core/cstring.h"

#include <deque>
#include <mutex>

namespace {

std::mutex g_logMutex;
std::deque<ShellChangeEvent> g_log;

// The item as a path, or false when the item type carries no path we can read.
bool ItemText(UINT type, LPCVOID item, std::wstring& out)
{
    out.clear();
    // A missing item is valid and leaves an empty text; only an unreadable one makes the caller
    // drop the event.
    if (item == nullptr)
        return true;
    switch (type) {
    case SHCNF_PATHW:
        out = static_cast<const wchar_t*>(item);
        return true;
    case SHCNF_PATHA:
        out = Utf8ToWide(static_cast<const char*>(item));
        return true;
    case SHCNF_IDLIST: {
        wchar_t path[MAX_PATH];
        if (!SHGetPathFromIDListW(static_cast<LPCITEMIDLIST>(item), path))
            return false;
        out = path;
        return true;
    }
    case SHCNF_DWORD:
        out = std::to_wstring(*static_cast<const DWORD*>(item));
        return true;
    default:
        return false;
    }
}

} // namespace

void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2)
{
    if ((eventId & SHCNE_ALLEVENTS) == 0)
        return;
    ShellChangeEvent event{eventId, flags, {}, {}};
    UINT type = flags & SHCNF_TYPE;
    // Conversion runs before the lock is taken, so the mutex is held only for the append and the
    // trim.
    if (!ItemText(type, item1, event.item1) || !ItemText(type, item2, event.item2))
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(std::move(event));
    while (g_log.size() > kChangeLogCapacity)
        g_log.pop_front();
}

std::vector<ShellChangeEvent> GetShellChangeLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return {g_log.begin(), g_log.end()};
}

void ClearShellChangeLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}
