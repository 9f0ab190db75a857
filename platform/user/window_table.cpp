// Handle table. A handle is (process number << 22) | (serial << 2): the number this process
// holds among the user's processes (peer_transport.h) and a serial that is not given again while
// the process runs (it wraps only after a million windows, skipping live ones). So a handle fits
// a positive 32-bit int, names the same window to every process of the user, and a destroyed
// window's handle never names another window. Handles of other processes are not in this table
// (peer_requests.cpp answers for them).
//
// The window manager's tables here and in the other files of this folder are made once and never
// destroyed: worker threads may still send messages, or end and release their windows, while the
// process runs its exit handlers, and must never meet a table that is already gone.
#include "platform/user/window.h"

#include "platform/user/peer_transport.h"

#include <cstdint>
#include <random>
#include <unordered_map>

namespace {

constexpr std::uint32_t kFirstSerial = 0x4000;  // handles stay clear of small special values
constexpr std::uint32_t kSerialLimit = 1u << 20;

std::unordered_map<std::uint32_t, std::unique_ptr<Window>>& Table()
{
    static auto& table = *new std::unordered_map<std::uint32_t, std::unique_ptr<Window>>;
    return table;
}

std::uint32_t& NextSerial()
{
    // A random start: a process that took the number of one that died does not hand out the
    // dead process's handles again.
    static std::uint32_t& next = *new std::uint32_t(kFirstSerial + std::random_device()() % (kSerialLimit - kFirstSerial));
    return next;
}

}  // namespace

std::uint32_t HandleValue(HWND hwnd)
{
    auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    return value == 0 || (value & 3) != 0 || value > 0x7FFFFFFFu ? 0 : static_cast<std::uint32_t>(value);
}

std::uint32_t HandleProcessNumber(HWND hwnd) { return HandleValue(hwnd) >> 22; }

HWND HandleFromValue(std::uint32_t value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }

std::recursive_mutex& WmLock()
{
    static auto& lock = *new std::recursive_mutex;
    return lock;
}

Window* LookupWindow(HWND hwnd)
{
    std::uint32_t value = HandleValue(hwnd);
    if (!value)
        return nullptr;
    auto& table = Table();
    auto it = table.find(value);
    return it == table.end() ? nullptr : it->second.get();
}

HWND RegisterWindow(std::unique_ptr<Window> window)
{
    auto& table = Table();
    if (table.size() >= kSerialLimit - kFirstSerial - 1)
        return nullptr;
    const std::uint32_t number = ProcessWindowNumber();
    std::uint32_t& serial = NextSerial();
    std::uint32_t value;
    do {
        value = (number << 22) | (serial << 2);
        serial = serial + 1 < kSerialLimit ? serial + 1 : kFirstSerial;
    } while (table.count(value));
    HWND hwnd = HandleFromValue(value);
    window->handle = hwnd;
    table[value] = std::move(window);
    return hwnd;
}

void UnregisterWindow(HWND hwnd)
{
    Table().erase(HandleValue(hwnd));
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> result;
    for (auto& [value, window] : Table())
        result.push_back(window->handle);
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
