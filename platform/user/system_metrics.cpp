// Screen, work area and the fixed metrics of the desktop's look.
#include "platform/user/window_internals.h"

namespace {

// Answers questions about the screen and the desktop's measures. Screen and work area come from
// the window backend on each call, so a changed display shows at once; without a backend a fixed
// size stands in. The other metrics are constants, and sums that need the caption or frame ask
// GetSystemMetrics again, so they follow those constants.
SIZE ScreenSize()
{
    if (WindowBackend* backend = GetWindowBackend())
        return backend->GetScreenSize();
    return SIZE{1920, 1080};  // no display: a common desktop size
}

RECT WorkArea()
{
    if (WindowBackend* backend = GetWindowBackend())
        return backend->GetWorkArea();
    // Without a backend nothing is reserved at the edges, so the area is {0, 0, 1920, 1080}.
    SIZE s = ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
}

}  // namespace

int WINAPI GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    // The virtual screen equals the one screen, in line with its origin of 0 and SM_CMONITORS of
    // 1.
    case SM_CXVIRTUALSCREEN:
        return ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return ScreenSize().cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
        return 0;
    case SM_CXFULLSCREEN: {
        RECT w = WorkArea();
        return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
        RECT w = WorkArea();
        // With a work area 1080 high this gives 1080 - 23 = 1057.
        return w.bottom - w.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CXMAXIMIZED: {
        RECT w = WorkArea();
        // A maximized window's frame lies outside the work area on both sides: 1920 + 2 * 4 =
        // 1928.
        return w.right - w.left + 2 * GetSystemMetrics(SM_CXFRAME);
    }
    case SM_CYMAXIMIZED: {
        RECT w = WorkArea();
        return w.bottom - w.top + 2 * GetSystemMetrics(SM_CYFRAME);
    }
    case SM_CXMAXTRACK: return ScreenSize().cx + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXTRACK: return ScreenSize().cy + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    default:
        // An unknown index looks the same to the caller as a metric that is 0.
        return 0;
    }
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT)
{
    // Any other action, or a null pointer, gives FALSE and writes nothing.
    if (action == SPI_GETWORKAREA && pvParam) {
        *static_cast<RECT*>(pvParam) = WorkArea();
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI MessageBeep(UINT)
{
    if (WindowBackend* backend = GetWindowBackend())
        backend->Beep();
    return TRUE;
}
