// Z-order: a window's place among its siblings (top-level windows: on the screen), with the
// topmost band and owned windows above their owner, and the native stacking that follows it.
#include "platform/user/window_internals.h"

#include <algorithm>
#include <iterator>

void ApplyZOrder(Window* w, HWND insertAfter)
{
    // Index 0 of the list is the top of the stack. A child window whose parent no longer resolves
    // is left unplaced.
    std::vector<HWND>* list;
    if (w->parent) {
        Window* parent = LookupWindow(w->parent);
        if (!parent)
            return;
        list = &parent->children;
    } else {
        list = &TopLevelOrder();
    }
    auto& order = *list;
    // Taking the handle out first makes this a move, so a window already in the list never appears
    // twice.
    order.erase(std::remove(order.begin(), order.end(), w->handle), order.end());
    if (insertAfter == HWND_TOPMOST) {
        w->exStyle |= WS_EX_TOPMOST;
        order.insert(order.begin(), w->handle);
    } else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_TOP) {
        if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        // For a non-topmost D and the order A, B (both topmost), C, the scan stops at C and gives
        // A, B, D, C. A handle that no longer resolves also ends the band.
        auto pos = order.begin();
        // Top of the non-topmost band, unless the window itself is topmost.
        if (!w->parent && !(w->exStyle & WS_EX_TOPMOST))
            while (pos != order.end()) {
                Window* o = LookupWindow(*pos);
                if (!o || !(o->exStyle & WS_EX_TOPMOST))
                    break;
                ++pos;
            }
        order.insert(pos, w->handle);
    } else if (insertAfter == HWND_BOTTOM) {
        order.push_back(w->handle);
    } else {
        auto it = std::find(order.begin(), order.end(), insertAfter);
        // D placed after A in A, B, C gives A, D, B, C. If insertAfter is not a sibling, the
        // window goes to the front.
        order.insert(it == order.end() ? order.begin() : it + 1, w->handle);
    }
    if (!w->parent) {
        // Owned windows stay above their owner.
        for (HWND owned : OwnedWindows(w->handle)) {
            // Both positions are looked up again on each pass, because the erase and insert below
            // shift the elements.
            auto ownerPos = std::find(order.begin(), order.end(), w->handle);
            auto ownedPos = std::find(order.begin(), order.end(), owned);
            // A larger index means lower on the screen. With P owned by W, the order W, X, P
            // becomes P, W, X.
            if (ownedPos > ownerPos) {
                order.erase(ownedPos);
                order.insert(std::find(order.begin(), order.end(), w->handle), owned);
            }
        }
        if (WindowBackend* backend = GetWindowBackend()) {
            // Raise the window, then everything above it again, so the screen's stacking
            // follows ours.
            auto self = std::find(order.begin(), order.end(), w->handle);
            // The reversed walk begins at the window itself and ends at the front. For A, W, B it
            // raises W and then A, leaving B untouched.
            for (auto it = std::make_reverse_iterator(self + 1); it != order.rend(); ++it) {
                Window* o = LookupWindow(*it);
                if (o && o->nativeCreated)
                    backend->RaiseNativeWindow(*it);
            }
            backend->SetNativeWindowTopmost(w->handle, (w->exStyle & WS_EX_TOPMOST) != 0);
        }
    }
}

// Returns a copy holding direct owned windows only, so ApplyZOrder can reorder the list while
// looping over the result.
std::vector<HWND> OwnedWindows(HWND owner)
{
    std::vector<HWND> owned;
    for (HWND top : TopLevelOrder())
        if (Window* w = LookupWindow(top))
            if (w->owner == owner)
                owned.push_back(top);
    return owned;
}

void RaiseInZOrder(Window* w) { ApplyZOrder(w, HWND_TOP); }

void RaiseNativeWindowsAbove(WindowBackend* backend, Window* w)
{
    const std::vector<HWND>& order = TopLevelOrder();
    auto self = std::find(order.begin(), order.end(), w->handle);
    // Starting at self rather than self + 1 leaves the window itself out.
    for (auto it = std::make_reverse_iterator(self); it != order.rend(); ++it) {
        Window* o = LookupWindow(*it);
        if (o && o->nativeCreated && (o->style & WS_VISIBLE))
            backend->RaiseNativeWindow(*it);
    }
}

BOOL WINAPI BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
