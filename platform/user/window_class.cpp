// Window classes: registration, lookup and class data.
#include "platform/user/window_class.h"

#include "platform/user/window.h"

#include <cstring>
#include <cwctype>
#include <memory>

namespace {

// Callers hold WmLock while they use the list. It is allocated once and left undestroyed, so code
// running during static destruction can still reach it. Each class has its own allocation, so the
// pointers windows keep in cls stay valid when the vector grows.
std::vector<std::unique_ptr<WindowClass>>& Classes()
{
    static auto& classes = *new std::vector<std::unique_ptr<WindowClass>>;
    return classes;
}

// Ignores case. The loop ends at b's terminator, so the final length test rejects a mere prefix:
// "Button" against "But" stops at i = 3, and 3 is not 6.
bool SameName(const std::wstring& a, LPCWSTR b)
{
    size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size();
}

// Guarded by WmLock and advanced only when a class is really added; unregistering does not give a
// number back.
ATOM g_nextAtom = 0xC000;

}  // namespace

// The result outlives the lock taken here and is valid only until UnregisterClassW erases the
// class.
WindowClass* FindWindowClass(LPCWSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    EnsureSystemClasses();
    WmGuard guard(WmLock());
    for (auto& cls : Classes()) {
        // An atom arrives as a small integer in the pointer, so it must be told apart before
        // SameName dereferences it: MAKEINTATOM(0xC001) is compared with the atom 0xC001.
        if (IS_INTRESOURCE(nameOrAtom) ? cls->atom == LOWORD(reinterpret_cast<ULONG_PTR>(nameOrAtom))
                                       : SameName(cls->name, nameOrAtom))
            return cls.get();
    }
    return nullptr;
}

// Adds a class; the built-in ones come through here too.
ATOM AddWindowClass(const WNDCLASSEXW& wc, bool system)
{
    // Negative sizes are refused here because the cast to size_t below would turn them into huge
    // allocations.
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpfnWndProc || wc.cbClsExtra < 0 ||
        wc.cbWndExtra < 0)
        return 0;
    // Held from the duplicate check to the insertion, so two threads cannot both add one name.
    WmGuard guard(WmLock());
    for (auto& cls : Classes())
        if (SameName(cls->name, wc.lpszClassName))
            return 0;  // ERROR_CLASS_ALREADY_EXISTS; built-in names cannot be taken either
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->atom = g_nextAtom++;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->clsExtra = wc.cbClsExtra;
    cls->wndExtra = wc.cbWndExtra;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->iconSmall = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName))
        cls->menuName = wc.lpszMenuName;
    cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    cls->system = system;
    // Read before the move, which leaves cls null.
    ATOM atom = cls->atom;
    Classes().push_back(std::move(cls));
    return atom;
}

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW))
        return 0;
    EnsureSystemClasses();
    return AddWindowClass(*wc, false);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc)
        return 0;
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                   wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    // The built-in classes go in first, so a program's class cannot take one of their names.
    EnsureSystemClasses();
    return AddWindowClass(ex, false);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    // Keeps lookup, use check and erasure one step. FindWindowClass locks again, which the
    // recursive mutex allows.
    WmGuard guard(WmLock());
    WindowClass* cls = FindWindowClass(className);
    if (!cls || cls->system)
        return FALSE;
    for (HWND hwnd : AllWindows())
        if (LookupWindow(hwnd)->cls == cls)
            return FALSE;  // still in use
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (it->get() == cls) {
            // Destroys the WindowClass, which is why no window may still point to it.
            classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

// The menu and class name pointers handed out refer to the class's own strings, so they last only
// as long as its registration. The atom serves as the nonzero success value.
BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc)
{
    WmGuard guard(WmLock());
    WindowClass* cls = FindWindowClass(className);
    if (!cls || !wc)
        return FALSE;
    wc->cbSize = sizeof(WNDCLASSEXW);
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->clsExtra;
    wc->cbWndExtra = cls->wndExtra;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    wc->lpszClassName = cls->name.c_str();
    wc->hIconSm = cls->iconSmall;
    return cls->atom;
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !buffer || maxCount <= 0)
        return 0;
    // Leaves room for the terminator, which copy() does not write: "Button" with maxCount 4 gives
    // "But" and returns 3.
    int n = static_cast<int>(w->cls->name.size());
    if (n > maxCount - 1)
        n = maxCount - 1;
    w->cls->name.copy(buffer, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

