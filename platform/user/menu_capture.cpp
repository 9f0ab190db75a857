/*
 * Keeps a table of armed captures by owner window, through which TakeCapturedPopupMenu hands the
 * tracked menu's items to the handler of the CapturePopupMenu call still waiting in its ask.
 */
#include "platform/user/menu_capture.h"

#include <map>
#include <mutex>

namespace {

struct Capture {
    MenuCaptureHandler taken;
    bool done = false;
};

std::mutex g_mutex;
// The pointers lead to Capture objects on the stack of CapturePopupMenu, which erases its entry
// before returning.
std::map<HWND, Capture*> g_captures;

} // namespace

bool CapturePopupMenu(HWND owner, const std::function<void()>& ask, const MenuCaptureHandler& taken)
{
    Capture capture{taken};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // One capture per owner at a time: a second asker would take the first one's menu.
        if (!g_captures.emplace(owner, &capture).second)
            return false;
    }
    ask();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captures.erase(owner);
    return capture.done;
}

bool TakeCapturedPopupMenu(HWND owner, const std::vector<NativeMenuItem>& items)
{
    MenuCaptureHandler taken;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_captures.find(owner);
        if (it == g_captures.end() || it->second->done)
            return false;
        // Set before the handler runs, so a second menu tracked during the same capture is
        // refused.
        it->second->done = true;
        taken = it->second->taken;
    }
    taken(items);
    return true;
}
