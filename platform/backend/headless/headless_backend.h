// The headless display backend: native windows are records in memory, the screen is a size
// and a taskbar height, and tests drive it like a user would: move the mouse over the screen,
// press buttons and keys, answer popup menus. Windows found under the pointer honour z-order,
// visibility and layering (colour-keyed and fully transparent pixels let the pointer through).
//
// Event times come from a clock that starts at GetTickCount and moves only with AdvanceClock,
// so double clicks and timeouts are decided by the test, not by the machine's speed.
#pragma once

#include "platform/user/backend_events.h"
#include "platform/user/window_backend.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class HeadlessBackend : public WindowBackend {
public:
    // What the backend knows about one native window.
    struct Window {
        RECT rect{};
        NativeWindowState state = NativeWindowState::Hidden;
        std::wstring title;
        HWND owner = nullptr;
        bool topmost = false;
        bool taskbarButton = false;
        NativeLayering layering;
        NativeCursor cursor = NativeCursor::Arrow;
        HWND embeddedIn = nullptr;  // another process's window the native window is shown in
        POINT embedOffset{};
        cairo_surface_t* surface = nullptr;  // last presented backing surface (referenced)
        int presentCount = 0;
        // The window's icon as the desktop would show it: premultiplied ARGB words, top row
        // first (empty: no icon).
        int iconWidth = 0;
        int iconHeight = 0;
        std::vector<std::uint32_t> iconPixels;
        // Every picture's size, in the order given, the one above first.
        std::vector<std::pair<int, int>> iconSizes;
    };
    struct HotKey {
        HWND hwnd;
        int id;
        UINT modifiers;
        UINT virtualKey;
    };
    struct View {
        void* view = nullptr;
        HWND topLevel = nullptr;
        RECT rect{};
        bool visible = false;
    };
    // A key event that reached an embedded view.
    struct ViewKey {
        HWND child;
        UINT virtualKey;
        bool down;
    };
    // A popup menu that was shown, and the point it was shown at.
    struct ShownMenu {
        HWND owner;
        std::vector<NativeMenuItem> items;
        POINT point;
        UINT flags;
    };

    HeadlessBackend();
    ~HeadlessBackend() override;

    // ---- Test set-up ----
    void SetScreenSize(int width, int height);
    // A taskbar of this height along the bottom of the screen (0: none).
    void SetTaskbarHeight(int height);
    // Panels on any edges: the work area is what they leave of the screen.
    void SetWorkArea(const RECT& area);
    // Hot keys that "another program" holds: registering them fails.
    void ReserveHotKeyElsewhere(UINT modifiers, UINT virtualKey);
    // Decides the command a shown popup menu returns (default: 0, dismissed).
    void SetMenuChooser(std::function<UINT(const ShownMenu&)> chooser);
    void AdvanceClock(DWORD milliseconds);
    DWORD Now() const;

    // ---- Inspection ----
    bool HasWindow(HWND hwnd) const;
    Window GetWindow(HWND hwnd) const;  // a copy; surface not referenced in the copy's name
    // ARGB32 value (premultiplied, 0xAARRGGBB) of a pixel of the last presented surface, in
    // window coordinates; 0 when out of range or nothing was presented.
    std::uint32_t PixelAt(HWND hwnd, int x, int y) const;
    // The screen's stacking order, bottom first (visible and hidden native windows).
    std::vector<HWND> StackingOrder() const;
    HWND ActiveWindow() const;
    HWND CaptureWindow() const;
    std::vector<HotKey> HotKeys() const;
    std::vector<ShownMenu> ShownMenus() const;
    View GetView(HWND child) const;
    // The child whose embedded view has the native keyboard focus, or null.
    HWND FocusedView() const;
    // Every key the embedded views received, in order.
    std::vector<ViewKey> ViewKeys() const;

    // ---- Input, as a user gives it (screen coordinates) ----
    // Moves the pointer; reports leave/move to the windows concerned.
    void MoveMouse(int x, int y);
    void PressButton(MouseButton button = MouseButton::Left);
    void ReleaseButton(MouseButton button = MouseButton::Left);
    // Move there, press and release.
    void Click(int x, int y, MouseButton button = MouseButton::Left);
    void Wheel(int delta);
    // Keys go to the active native window; modifiers held are taken from earlier KeyDowns of
    // VK_SHIFT, VK_CONTROL and VK_MENU. A key registered as a hot key goes to its owner as a
    // hot key instead (as a global grab does). Returns false when no window took the key.
    bool KeyDown(UINT virtualKey, wchar_t character = 0);
    bool KeyUp(UINT virtualKey);
    bool PressKey(UINT virtualKey, wchar_t character = 0);
    // A click into an embedded view: the view takes the native focus by itself (as a web
    // page does) and handles the click; the window manager only hears that it happened, as it
    // does from the gtk backend. Keys then go to the view's window.
    void ClickIntoView(HWND child);
    // The desktop's own actions on a native window.
    void RequestClose(HWND hwnd);
    void RequestSysCommand(HWND hwnd, UINT command);
    // The desktop's window manager shows the window in another mode on its own (a taskbar
    // button iconified it, say), and says so.
    void UserChangeState(HWND hwnd, NativeWindowState state);
    void UserActivate(HWND hwnd);
    void UserMoveWindow(HWND hwnd, const RECT& rect);

    // ---- WindowBackend ----
    void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
    void DestroyNativeWindow(HWND hwnd) override;
    void SetNativeWindowRect(HWND hwnd, const RECT& rect) override;
    void SetNativeWindowState(HWND hwnd, NativeWindowState state) override;
    void SetNativeWindowTitle(HWND hwnd, const std::wstring& title) override;
    void SetNativeWindowIcon(HWND hwnd, const std::vector<cairo_surface_t*>& pictures) override;
    void SetNativeWindowOwner(HWND hwnd, HWND owner) override;
    void EmbedNativeWindow(HWND hwnd, HWND foreignParent, POINT clientOffset) override;
    void SetNativeWindowTopmost(HWND hwnd, bool topmost) override;
    void RaiseNativeWindow(HWND hwnd) override;
    void ActivateNativeWindow(HWND hwnd) override;
    void PresentNativeWindow(HWND hwnd, cairo_surface_t* surface, const RECT& dirty) override;
    void SetNativeWindowLayering(HWND hwnd, const NativeLayering& layering) override;
    void SetNativeCursor(HWND hwnd, NativeCursor cursor) override;
    void SetNativeCapture(HWND hwnd) override;
    POINT GetNativeCursorPos() override;
    void SetNativeCursorPos(POINT point) override;
    bool RegisterNativeHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey) override;
    void UnregisterNativeHotKey(HWND hwnd, int id) override;
    SIZE GetScreenSize() override;
    RECT GetWorkArea() override;
    UINT TrackNativePopupMenu(HWND owner, const std::vector<NativeMenuItem>& items, POINT point,
                              UINT flags) override;
    void AttachNativeView(HWND child, void* view) override;
    void PlaceNativeView(HWND child, HWND topLevel, const RECT& rect, bool visible) override;
    void DeliverNativeKey(HWND child, LPARAM nativeKey, UINT virtualKey, bool down) override;
    void FocusNativeView(HWND topLevel, HWND child) override;
    void Wait(int timeoutMs) override;
    void Wake() override;
    void Beep() override;
    int BeepCount() const;

    // A headless screen is a desktop of its own process unless given a name: processes whose
    // screens share one see each other's windows.
    void SetDesktopName(std::string name);
    std::string DesktopName() const override;

private:
    // Changes the record of a native window, if it exists.
    void Update(HWND hwnd, const std::function<void(Window&)>& change);
    HWND WindowAtLocked(POINT screen) const;
    bool PassesPointerLocked(const Window& w, POINT local) const;
    UINT ModifiersLocked() const;
    // The view a key typed now goes to, and the token its held event gets (both 0: none).
    std::pair<HWND, LPARAM> HoldViewKeyLocked(HWND target, UINT virtualKey, bool down);
    void SendPointerTo(HWND target, bool moveOnly);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    SIZE m_screen{1920, 1080};
    std::string m_desktop;
    RECT m_workArea{0, 0, 1920, 1040};
    std::map<HWND, Window> m_windows;
    std::vector<HWND> m_stack;  // bottom first
    HWND m_active = nullptr;
    HWND m_capture = nullptr;
    HWND m_pointerWindow = nullptr;  // native window the pointer is over
    HWND m_grab = nullptr;           // implicit grab while a button is held
    int m_buttonsDown = 0;
    POINT m_pointer{0, 0};
    std::vector<HotKey> m_hotKeys;
    std::vector<std::pair<UINT, UINT>> m_reserved;
    std::function<UINT(const ShownMenu&)> m_menuChooser;
    std::vector<ShownMenu> m_shownMenus;
    std::map<HWND, View> m_views;
    HWND m_focusedView = nullptr;
    std::map<LPARAM, ViewKey> m_heldKeys;  // by token, until delivered
    LPARAM m_nextKeyToken = 1;
    std::vector<ViewKey> m_viewKeys;
    bool m_shift = false, m_control = false, m_alt = false;
    DWORD m_clockOffset = 0;
    DWORD m_clockBase = 0;
    int m_beeps = 0;
};
