// Handle table: an HWND is (generation << 24) | (slot + 1) << 2. A slot is reused only with a
// new generation, so a destroyed window's handle never names another window, and any value not
// produced here (another process's handle, garbage) is simply not found.
//
// The window manager's tables here and in the other files of this folder are made once and never
// destroyed: worker threads may still send messages, or end and release their windows, while the
// process runs its exit handlers, and must never meet a table that is already gone.
#include "platform/user/window.h"

#include <cstdint>

namespace {

struct Slot {
    std::unique_ptr<Window> window;
    std::uint32_t generation = 1;
};

std::vector<Slot>& Slots()
{
    static auto& slots = *new std::vector<Slot>;
    return slots;
}

std::vector<std::uint32_t>& FreeSlots()
{
    static auto& free = *new std::vector<std::uint32_t>;
    return free;
}

constexpr std::uint32_t kMaxSlots = 1u << 22;

bool Decode(HWND hwnd, std::uint32_t& slot, std::uint32_t& generation)
{
    auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    if (value == 0 || (value & 3) != 0 || value > 0xFFFFFFFFu)
        return false;
    generation = static_cast<std::uint32_t>(value >> 24);
    std::uint32_t index = static_cast<std::uint32_t>((value >> 2) & (kMaxSlots - 1));
    if (index == 0)
        return false;
    slot = index - 1;
    return true;
}

}  // namespace

std::recursive_mutex& WmLock()
{
    static auto& lock = *new std::recursive_mutex;
    return lock;
}

Window* LookupWindow(HWND hwnd)
{
    std::uint32_t slot = 0, generation = 0;
    if (!Decode(hwnd, slot, generation))
        return nullptr;
    auto& slots = Slots();
    if (slot >= slots.size() || slots[slot].generation != generation)
        return nullptr;
    return slots[slot].window.get();
}

HWND RegisterWindow(std::unique_ptr<Window> window)
{
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        if (slots.size() + 1 >= kMaxSlots)
            return nullptr;
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    auto value = (static_cast<std::uintptr_t>(slots[slot].generation) << 24) | (static_cast<std::uintptr_t>(slot + 1) << 2);
    HWND hwnd = reinterpret_cast<HWND>(value);
    window->handle = hwnd;
    slots[slot].window = std::move(window);
    return hwnd;
}

void UnregisterWindow(HWND hwnd)
{
    std::uint32_t slot = 0, generation = 0;
    if (!Decode(hwnd, slot, generation))
        return;
    auto& slots = Slots();
    if (slot >= slots.size() || slots[slot].generation != generation)
        return;
    slots[slot].window.reset();
    // Generations stay within 8 bits so handles fit in 32 bits; 0 is never used.
    slots[slot].generation = slots[slot].generation % 255 + 1;
    FreeSlots().push_back(slot);
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> result;
    for (auto& slot : Slots())
        if (slot.window)
            result.push_back(slot.window->handle);
    return result;
}

std::vector<HWND>& TopLevelOrder()
{
    static auto& order = *new std::vector<HWND>;
    return order;
}

Window* RootOf(Window* w)
{
    while (w && w->parent)
        w = LookupWindow(w->parent);
    return w;
}

POINT WindowOriginOnScreen(Window* w)
{
    POINT p{w->rect.left, w->rect.top};
    if (w->parent) {
        if (Window* parent = LookupWindow(w->parent)) {
            POINT o = ClientOriginOnScreen(parent);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return p;
}

POINT ClientOriginOnScreen(Window* w)
{
    POINT p = WindowOriginOnScreen(w);
    p.x += w->client.left;
    p.y += w->client.top;
    return p;
}

POINT WindowOriginInRoot(Window* w)
{
    Window* root = RootOf(w);
    POINT p = WindowOriginOnScreen(w);
    POINT r = WindowOriginOnScreen(root);
    return POINT{p.x - r.x, p.y - r.y};
}

bool IsReallyVisible(Window* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent)
            return true;
        w = LookupWindow(w->parent);
    }
    return false;
}
