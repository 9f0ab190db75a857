/*
 * Simulates a desktop in memory: it keeps a record for each native window, a stacking list,
 * pointer and key state, hot keys and embedded views, all guarded by one mutex. Setter calls
 * change the records, while input calls such as MoveMouse or KeyDown work out from them which
 * window is concerned and report to it through the Backend* functions. Those reports are made
 * after the mutex is released, since a handler may call straight back into the backend and the
 * mutex is not recursive. Methods whose names end in Locked expect the caller to hold it already.
 * The stacking list and the window map must hold the same handles, because hit testing looks up
 * each stacked handle without a check.
 */
#include "platform/backend/headless/headless_backend.h"

#include "platform/core/systime.h"
#include "platform/user/winuser.h"

#include <algorithm>
#include <chrono>

namespace {

// Screen to window coordinates: with rect.left 100, a screen x of 130 becomes 30. Points left of
// or above the window come out negative, which happens while a grab or capture holds the pointer.
POINT Local(const RECT& rect, POINT screen) { return POINT{screen.x - rect.left, screen.y - rect.top}; }

bool Shown(NativeWindowState state)
{
    // Any other state, Hidden included, keeps a window out of hit testing and costs it the
    // activation in SetNativeWindowState.
    return state == NativeWindowState::Normal || state == NativeWindowState::Maximized ||
           state == NativeWindowState::FullScreen;
}

}  // namespace

HeadlessBackend::HeadlessBackend() : m_clockBase(GetTickCount()) {}

HeadlessBackend::~HeadlessBackend()
{
    // Gives back the references PresentNativeWindow took on the surfaces still held.
    for (auto& [hwnd, window] : m_windows)
        if (window.surface)
            cairo_surface_destroy(window.surface);
}

// ---- Test set-up ----

void HeadlessBackend::SetScreenSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the initial 1080 high screen and work area bottom 1040 this is 40, so a change to
    // 1280x720 gives a work area bottom of 680. Only the bottom gap is carried over; the other
    // three edges go to the new screen's edges.
    LONG taskbar = m_screen.cy - m_workArea.bottom;  // the panel along the bottom stays
    m_screen = SIZE{width, height};
    m_workArea = RECT{0, 0, width, height - taskbar};
}

void HeadlessBackend::SetTaskbarHeight(int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workArea = RECT{0, 0, m_screen.cx, m_screen.cy - height};
}

void HeadlessBackend::SetWorkArea(const RECT& area)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workArea = area;
}

void HeadlessBackend::ReserveHotKeyElsewhere(UINT modifiers, UINT virtualKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The mask keeps the four modifier bits and drops flags such as MOD_NOREPEAT.
    // RegisterNativeHotKey masks its argument the same way, so the two compare equal.
    m_reserved.emplace_back(modifiers & 0xF, virtualKey);
}

void HeadlessBackend::SetMenuChooser(std::function<UINT(const ShownMenu&)> chooser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_menuChooser = std::move(chooser);
}

void HeadlessBackend::AdvanceClock(DWORD milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clockOffset += milliseconds;
}

// Takes no lock, because the input methods call it while they hold the mutex. The sum is unsigned
// and wraps around as GetTickCount does.
DWORD HeadlessBackend::Now() const { return m_clockBase + m_clockOffset; }

// ---- Inspection ----

bool HeadlessBackend::HasWindow(HWND hwnd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows.count(hwnd) != 0;
}

HeadlessBackend::Window HeadlessBackend::GetWindow(HWND hwnd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    // An unknown handle gives a default record, which looks like a hidden window without a title;
    // HasWindow tells the two apart.
    if (it == m_windows.end())
        return Window{};
    Window copy = it->second;
    // The copy owns no reference, so a pointer left in it could outlive the surface after the next
    // present or destroy. PixelAt reads the pixels instead.
    copy.surface = nullptr;
    return copy;
}

std::uint32_t HeadlessBackend::PixelAt(HWND hwnd, int x, int y) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end() || !it->second.surface)
        return 0;
    cairo_surface_t* surface = it->second.surface;
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return 0;
    // The stride is in bytes and may be larger than four times the width, so the row is found on a
    // byte pointer and only then indexed as 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::vector<HWND> HeadlessBackend::StackingOrder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stack;
}

HWND HeadlessBackend::ActiveWindow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

HWND HeadlessBackend::CaptureWindow() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capture;
}

std::vector<HeadlessBackend::HotKey> HeadlessBackend::HotKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hotKeys;
}

std::vector<HeadlessBackend::ShownMenu> HeadlessBackend::ShownMenus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shownMenus;
}

HeadlessBackend::View HeadlessBackend::GetView(HWND child) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_views.find(child);
    return it == m_views.end() ? View{} : it->second;
}

int HeadlessBackend::BeepCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_beeps;
}

// ---- Pointer and keys ----

bool HeadlessBackend::PassesPointerLocked(const Window& w, POINT local) const
{
    // An opaque window, or one with nothing presented yet, catches the pointer over its whole
    // rectangle.
    if (w.layering.mode == NativeLayering::Mode::Opaque || !w.surface)
        return false;
    cairo_surface_flush(w.surface);
    // The rectangle can be larger than the last presented surface, for instance after a resize and
    // before the next present. The uncovered part lets the pointer through.
    if (local.x < 0 || local.y < 0 || local.x >= cairo_image_surface_get_width(w.surface) ||
        local.y >= cairo_image_surface_get_height(w.surface))
        return true;
    const unsigned char* row = cairo_image_surface_get_data(w.surface) + local.y * cairo_image_surface_get_stride(w.surface);
    std::uint32_t px = reinterpret_cast<const std::uint32_t*>(row)[local.x];
    // Only alpha 0 passes; a pixel with alpha 1 already catches the pointer.
    if (w.layering.mode == NativeLayering::Mode::PerPixel)
        return (px >> 24) == 0;
    // The pixel is 0xAARRGGBB but a COLORREF is 0x00BBGGRR, so the channels are taken apart and
    // rebuilt with RGB. Opaque red 0xFFFF0000 becomes 0x000000FF. Alpha plays no part in the
    // comparison.
    if (w.layering.useColorKey)
        return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF) == w.layering.colorKey;
    return false;
}

HWND HeadlessBackend::WindowAtLocked(POINT screen) const
{
    // The list is bottom first, so walking it backwards finds the topmost match.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        const Window& w = m_windows.at(*it);
        if (!Shown(w.state))
            continue;
        // Right and bottom are exclusive: a window from 0 to 100 contains 0 through 99, so two
        // adjoining windows never both claim a pixel.
        if (screen.x < w.rect.left || screen.x >= w.rect.right || screen.y < w.rect.top || screen.y >= w.rect.bottom)
            continue;
        if (PassesPointerLocked(w, Local(w.rect, screen)))
            continue;
        return *it;
    }
    return nullptr;
}

UINT HeadlessBackend::ModifiersLocked() const
{
    // These are the MK_ flags that go with input events. Hot keys are matched with MOD_ flags,
    // which KeyDown and KeyUp build separately.
    return (m_shift ? MK_SHIFT : 0) | (m_control ? MK_CONTROL : 0) | (m_alt ? BACKEND_MOD_ALT : 0);
}

void HeadlessBackend::MoveMouse(int x, int y)
{
    HWND left = nullptr, target = nullptr;
    POINT local{}, screen{x, y};
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pointer = screen;
        HWND under = WindowAtLocked(screen);
        // A button held down outranks an explicit capture for moves, so a drag stays with the
        // window it began in.
        HWND held = m_grab ? m_grab : m_capture;
        if (under != m_pointerWindow) {
            // The window holding the grab or capture gets no leave here, since the moves still go
            // to it after the pointer has left its area.
            if (m_pointerWindow && m_pointerWindow != held)
                left = m_pointerWindow;
            m_pointerWindow = under;
        }
        target = held ? held : under;
        // SetNativeCapture accepts handles without a record; for those the local point stays 0,0.
        if (target && m_windows.count(target))
            local = Local(m_windows.at(target).rect, screen);
        modifiers = ModifiersLocked();
        time = Now();
    }
    // The leave goes out before the move, so the old window has finished hovering when the new one
    // hears of the pointer.
    if (left)
        BackendMouseLeave(left, time);
    if (target)
        BackendMouseMove(target, local, screen, modifiers, time);
}

void HeadlessBackend::PressButton(MouseButton button)
{
    HWND target;
    POINT local{}, screen;
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        screen = m_pointer;
        target = m_capture ? m_capture : WindowAtLocked(screen);
        // Only the first button down sets the grab. A second button pressed during a drag does not
        // move it to another window.
        if (!m_buttonsDown)
            m_grab = target;
        // One bit per button: a button with the value 2 sets mask 4. The grab lasts until the mask
        // is 0 again.
        m_buttonsDown |= 1 << static_cast<int>(button);
        if (target && m_windows.count(target))
            local = Local(m_windows.at(target).rect, screen);
        modifiers = ModifiersLocked();
        time = Now();
    }
    if (target)
        BackendMouseButton(target, local, screen, button, true, modifiers, time);
}

void HeadlessBackend::ReleaseButton(MouseButton button)
{
    HWND target;
    POINT local{}, screen;
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        screen = m_pointer;
        // The grab comes first so that the release reaches the window that got the press, even if
        // the pointer has moved off it.
        target = m_grab ? m_grab : m_capture ? m_capture : WindowAtLocked(screen);
        m_buttonsDown &= ~(1 << static_cast<int>(button));
        // With left and right both down, releasing left leaves a bit set and the grab in place;
        // releasing right then ends it.
        if (!m_buttonsDown)
            m_grab = nullptr;
        if (target && !m_windows.count(target))
            target = nullptr;
        if (target)
            local = Local(m_windows.at(target).rect, screen);
        modifiers = ModifiersLocked();
        time = Now();
    }
    if (target)
        BackendMouseButton(target, local, screen, button, false, modifiers, time);
}

// Each step locks and reports on its own, so handlers run in between. If the press handler
// destroys the window, its grab is cleared and the release goes to the capture window or whatever
// now lies under the pointer.
void HeadlessBackend::Click(int x, int y, MouseButton button)
{
    MoveMouse(x, y);
    PressButton(button);
    ReleaseButton(button);
}

void HeadlessBackend::Wheel(int delta)
{
    HWND target;
    POINT local{}, screen;
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        screen = m_pointer;
        // The wheel goes to the window under the pointer, regardless of any grab or capture.
        target = WindowAtLocked(screen);
        if (target)
            local = Local(m_windows.at(target).rect, screen);
        modifiers = ModifiersLocked();
        time = Now();
    }
    if (target)
        BackendMouseWheel(target, local, screen, delta, modifiers, time);
}

bool HeadlessBackend::KeyDown(UINT virtualKey, wchar_t character)
{
    HWND target = nullptr, hotKeyWindow = nullptr;
    int hotKeyId = 0;
    bool hotKey = false;
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Updated before the hot key check and the report, so a modifier's own key down already
        // carries its flag.
        if (virtualKey == VK_SHIFT)
            m_shift = true;
        else if (virtualKey == VK_CONTROL)
            m_control = true;
        else if (virtualKey == VK_MENU)
            m_alt = true;
        // The match is exact: with Control and Shift held, a hot key for Control alone does not
        // fire. MOD_WIN is never set here, so hot keys that ask for it do not fire either.
        UINT mods = (m_alt ? MOD_ALT : 0) | (m_control ? MOD_CONTROL : 0) | (m_shift ? MOD_SHIFT : 0);
        for (auto& key : m_hotKeys)
            if (key.virtualKey == virtualKey && (key.modifiers & 0xF) == mods) {
                hotKey = true;
                hotKeyWindow = key.hwnd;
                hotKeyId = key.id;
            }
        target = m_active;
        modifiers = ModifiersLocked();
        time = Now();
    }
    // Hot keys are served before the active window is looked at, so they work when no window is
    // active.
    if (hotKey) {
        BackendHotKey(hotKeyWindow, hotKeyId);
        return true;
    }
    if (!target)
        return false;
    std::pair<HWND, LPARAM> view;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Done only once the key is known to go to a window, so that hot keys and lost keys leave
        // no held event behind.
        view = HoldViewKeyLocked(target, virtualKey, true);
    }
    BackendKey(target, virtualKey, true, character, modifiers, time, view.first, view.second);
    return true;
}

bool HeadlessBackend::KeyUp(UINT virtualKey)
{
    HWND target;
    UINT modifiers;
    DWORD time;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken before the released key's flag is cleared, so a hot key on a modifier key itself
        // sees the same flags on release as it did on press.
        UINT mods = (m_alt ? MOD_ALT : 0) | (m_control ? MOD_CONTROL : 0) | (m_shift ? MOD_SHIFT : 0);
        bool grabbed = std::any_of(m_hotKeys.begin(), m_hotKeys.end(), [&](const HotKey& k) {
            return k.virtualKey == virtualKey && (k.modifiers & 0xF) == mods;
        });
        // Cleared before the grabbed return, otherwise a modifier that is part of a hot key would
        // stay held.
        if (virtualKey == VK_SHIFT)
            m_shift = false;
        else if (virtualKey == VK_CONTROL)
            m_control = false;
        else if (virtualKey == VK_MENU)
            m_alt = false;
        if (grabbed)
            return true;  // a grabbed key's release belongs to the grab as well
        target = m_active;
        modifiers = ModifiersLocked();
        time = Now();
    }
    if (!target)
        return false;
    std::pair<HWND, LPARAM> view;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        view = HoldViewKeyLocked(target, virtualKey, false);
    }
    BackendKey(target, virtualKey, false, 0, modifiers, time, view.first, view.second);
    return true;
}

std::pair<HWND, LPARAM> HeadlessBackend::HoldViewKeyLocked(HWND target, UINT virtualKey, bool down)
{
    // The focused view receives keys only if it is attached and was placed in the window the key
    // goes to. A view that was attached but never placed has a null top level and gets none.
    auto view = m_views.find(m_focusedView);
    if (view == m_views.end() || view->second.topLevel != target)
        return {nullptr, 0};
    // Tokens start at 1, which leaves 0 to mean that no event is held. The entry waits in
    // m_heldKeys until DeliverNativeKey hands it to the view.
    LPARAM token = m_nextKeyToken++;
    m_heldKeys[token] = ViewKey{m_focusedView, virtualKey, down};
    return {m_focusedView, token};
}

void HeadlessBackend::ClickIntoView(HWND child)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the report, so a handler that asks for FocusedView already gets this child.
        m_focusedView = child;
    }
    BackendViewClicked(child);
}

HWND HeadlessBackend::FocusedView() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_focusedView;
}

std::vector<HeadlessBackend::ViewKey> HeadlessBackend::ViewKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_viewKeys;
}

void HeadlessBackend::DeliverNativeKey(HWND child, LPARAM nativeKey, UINT virtualKey, bool down)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The event reaches the view only if token, child, key and direction all agree with what was
    // held; on a mismatch it stays held. Erasing it afterwards means a token delivers at most
    // once.
    auto held = m_heldKeys.find(nativeKey);
    if (held == m_heldKeys.end() || held->second.child != child || held->second.virtualKey != virtualKey ||
        held->second.down != down)
        return;
    m_viewKeys.push_back(held->second);
    m_heldKeys.erase(held);
}

void HeadlessBackend::FocusNativeView(HWND topLevel, HWND child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto focused = m_views.find(m_focusedView);
    // A null child takes the focus away only from a view inside topLevel, so one window cannot
    // clear the focus of a view in another.
    if (child != nullptr)
        m_focusedView = child;
    else if (focused != m_views.end() && focused->second.topLevel == topLevel)
        m_focusedView = nullptr;
}

// The result is that of the key down; the release is sent either way, so no modifier stays held.
bool HeadlessBackend::PressKey(UINT virtualKey, wchar_t character)
{
    bool taken = KeyDown(virtualKey, character);
    KeyUp(virtualKey);
    return taken;
}

void HeadlessBackend::RequestClose(HWND hwnd) { BackendCloseRequest(hwnd); }

void HeadlessBackend::RequestSysCommand(HWND hwnd, UINT command) { BackendSysCommandRequest(hwnd, command); }

void HeadlessBackend::UserChangeState(HWND hwnd, NativeWindowState state)
{
    // The record changes first, so a handler that inspects the window sees the new state.
    Update(hwnd, [&](Window& w) { w.state = state; });
    BackendWindowStateChanged(hwnd, state);
}

void HeadlessBackend::UserActivate(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = m_active;
        m_active = hwnd;
    }
    // The old window is told before the new one. Activating the window that is already active
    // sends only the second report, and a null hwnd only the first.
    if (old && old != hwnd)
        BackendActivated(old, false);
    if (hwnd)
        BackendActivated(hwnd, true);
}

void HeadlessBackend::UserMoveWindow(HWND hwnd, const RECT& rect)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end())
            return;
        it->second.rect = rect;
    }
    BackendWindowRectChanged(hwnd, rect);
}

// ---- WindowBackend ----

void HeadlessBackend::Update(HWND hwnd, const std::function<void(Window&)>& change)
{
    // The callback runs with the mutex held, so it may change the record it is given but must not
    // call a method that locks. Unknown handles are ignored.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto it = m_windows.find(hwnd); it != m_windows.end())
        change(it->second);
}

void HeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The state starts as Hidden, so the window takes no pointer input until SetNativeWindowState
    // shows it.
    Window w;
    w.rect = info.rect;
    w.owner = info.owner;
    w.topmost = info.topmost;
    w.taskbarButton = info.taskbarButton;
    w.title = info.title;
    m_windows[hwnd] = w;
    m_stack.push_back(hwnd);
}

void HeadlessBackend::DestroyNativeWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    if (it->second.surface)
        cairo_surface_destroy(it->second.surface);
    m_windows.erase(it);
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), hwnd), m_stack.end());
    // Clears every role the window had, so later input is not sent to a handle that is gone.
    for (HWND* slot : {&m_active, &m_capture, &m_pointerWindow, &m_grab})
        if (*slot == hwnd)
            *slot = nullptr;
}

void HeadlessBackend::SetNativeWindowRect(HWND hwnd, const RECT& rect)
{
    Update(hwnd, [&](Window& w) { w.rect = rect; });
}

void HeadlessBackend::SetNativeWindowState(HWND hwnd, NativeWindowState state)
{
    Update(hwnd, [&](Window& w) { w.state = state; });
    // Locked only now, because Update takes the same mutex itself. The activation is dropped
    // silently, without a BackendActivated report.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Shown(state) && m_active == hwnd)
        m_active = nullptr;
}

void HeadlessBackend::SetNativeWindowTitle(HWND hwnd, const std::wstring& title)
{
    Update(hwnd, [&](Window& w) { w.title = title; });
}

void HeadlessBackend::SetNativeWindowIcon(HWND hwnd, const std::vector<cairo_surface_t*>& pictures)
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::pair<int, int>> sizes;
    // Sizes are recorded for all pictures, but pixels only for the first. An empty list leaves
    // everything empty and so removes the icon.
    for (cairo_surface_t* picture : pictures)
        sizes.emplace_back(cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture));
    if (cairo_surface_t* icon = pictures.empty() ? nullptr : pictures.front()) {
        cairo_surface_flush(icon);
        width = cairo_image_surface_get_width(icon);
        height = cairo_image_surface_get_height(icon);
        const int stride = cairo_image_surface_get_stride(icon);
        const unsigned char* data = cairo_image_surface_get_data(icon);
        for (int y = 0; y < height; ++y) {
            // Rows are copied without their stride padding, so a 16x16 icon gives exactly 256
            // words. The cast makes the offset a size_t product rather than an int one.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(stride) * y);
            pixels.insert(pixels.end(), row, row + width);
        }
    }
    Update(hwnd, [&](Window& w) {
        w.iconWidth = width;
        w.iconHeight = height;
        w.iconPixels = std::move(pixels);
        w.iconSizes = std::move(sizes);
    });
}

void HeadlessBackend::SetNativeWindowOwner(HWND hwnd, HWND owner)
{
    Update(hwnd, [&](Window& w) { w.owner = owner; });
}

void HeadlessBackend::SetNativeWindowTopmost(HWND hwnd, bool topmost)
{
    Update(hwnd, [&](Window& w) { w.topmost = topmost; });
}

void HeadlessBackend::RaiseNativeWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_windows.count(hwnd))
        return;
    // With A, B and a topmost T stacked in that order, raising A gives B, T, A, and the partition
    // below turns that into B, A, T. It is stable, so the order within each group survives.
    m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), hwnd), m_stack.end());
    m_stack.push_back(hwnd);
    // Topmost windows stay above the others.
    std::stable_partition(m_stack.begin(), m_stack.end(), [&](HWND h) { return !m_windows.at(h).topmost; });
}

void HeadlessBackend::ActivateNativeWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only records the activation; unlike UserActivate it sends no report.
    if (m_windows.count(hwnd))
        m_active = hwnd;
}

void HeadlessBackend::PresentNativeWindow(HWND hwnd, cairo_surface_t* surface, const RECT&)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    // The surface is shared, not copied, so presenting the same one again only raises the count. A
    // new one is referenced before the old one is released.
    if (it->second.surface != surface) {
        cairo_surface_reference(surface);
        if (it->second.surface)
            cairo_surface_destroy(it->second.surface);
        it->second.surface = surface;
    }
    ++it->second.presentCount;
}

void HeadlessBackend::SetNativeWindowLayering(HWND hwnd, const NativeLayering& layering)
{
    Update(hwnd, [&](Window& w) { w.layering = layering; });
}

void HeadlessBackend::SetNativeCursor(HWND hwnd, NativeCursor cursor)
{
    Update(hwnd, [&](Window& w) { w.cursor = cursor; });
}

void HeadlessBackend::SetNativeCapture(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null ends the capture. The handle is not checked against the records, which is why the input
    // methods look it up before using its rectangle.
    m_capture = hwnd;
}

POINT HeadlessBackend::GetNativeCursorPos()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pointer;
}

void HeadlessBackend::SetNativeCursorPos(POINT point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // No move or leave is reported, and the hovered window is brought up to date by the next
    // MoveMouse. Buttons and the wheel use the new position at once.
    m_pointer = point;
}

bool HeadlessBackend::RegisterNativeHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Fails if the combination is reserved or already registered, even by the same window under
    // another id.
    for (auto& [mods, vk] : m_reserved)
        if (mods == (modifiers & 0xF) && vk == virtualKey)
            return false;
    for (auto& key : m_hotKeys)
        if ((key.modifiers & 0xF) == (modifiers & 0xF) && key.virtualKey == virtualKey)
            return false;
    // The modifiers are stored unmasked, so each comparison has to mask them again.
    m_hotKeys.push_back(HotKey{hwnd, id, modifiers, virtualKey});
    return true;
}

void HeadlessBackend::UnregisterNativeHotKey(HWND hwnd, int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hotKeys.erase(std::remove_if(m_hotKeys.begin(), m_hotKeys.end(),
                                   [&](const HotKey& k) { return k.hwnd == hwnd && k.id == id; }),
                    m_hotKeys.end());
}

SIZE HeadlessBackend::GetScreenSize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_screen;
}

RECT HeadlessBackend::GetWorkArea()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workArea;
}

UINT HeadlessBackend::TrackNativePopupMenu(HWND owner, const std::vector<NativeMenuItem>& items, POINT point, UINT flags)
{
    std::function<UINT(const ShownMenu&)> chooser;
    ShownMenu shown{owner, items, point, flags};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shownMenus.push_back(shown);
        // Copied so that it can run without the lock; the chooser may then inspect or drive the
        // backend. The menu is recorded beforehand, so ShownMenus already includes it.
        chooser = m_menuChooser;
    }
    return chooser ? chooser(shown) : 0;
}

void HeadlessBackend::AttachNativeView(HWND child, void* view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (view) {
        // Attaching again replaces the view pointer but keeps the earlier placement.
        m_views[child].view = view;
    } else {
        m_views.erase(child);
        if (m_focusedView == child)
            m_focusedView = nullptr;
    }
}

void HeadlessBackend::PlaceNativeView(HWND child, HWND topLevel, const RECT& rect, bool visible)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_views.find(child);
    // Placement counts only after AttachNativeView; before that it is dropped. The top level
    // stored here decides which window's keys the view can receive.
    if (it == m_views.end())
        return;
    it->second.topLevel = topLevel;
    it->second.rect = rect;
    it->second.visible = visible;
}

void HeadlessBackend::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A negative timeout waits without limit. The flag makes a Wake that came before the wait
    // count, and spurious wakeups not.
    if (timeoutMs < 0)
        m_wake.wait(lock, [&] { return m_woken; });
    else
        m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
    // Uses up the wake, so several Wake calls before one Wait end just that one.
    m_woken = false;
}

void HeadlessBackend::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    // Notified after the lock is released, so the waiting thread does not wake only to block on
    // the mutex.
    m_wake.notify_all();
}

void HeadlessBackend::Beep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_beeps;
}

void HeadlessBackend::SetDesktopName(std::string name)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_desktop = std::move(name);
}

std::string HeadlessBackend::DesktopName() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_desktop;
}

void HeadlessBackend::EmbedNativeWindow(HWND hwnd, HWND foreignParent, POINT clientOffset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    it->second.embeddedIn = foreignParent;
    // Ending the embedding with a null parent also resets the offset, so no old value is left in
    // the record.
    it->second.embedOffset = foreignParent ? clientOffset : POINT{};
}
