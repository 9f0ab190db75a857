// Global hot keys: a passive key grab on the X root window, so the key reaches us whichever
// window has the focus, as RegisterHotKey does on Windows; a press our own focused window got
// before its grab was in place counts as well.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "platform/core/wintypes.h"

class HotKeyGrabber {
public:
    HotKeyGrabber();
    ~HotKeyGrabber();
    HotKeyGrabber(const HotKeyGrabber&) = delete;
    HotKeyGrabber& operator=(const HotKeyGrabber&) = delete;

    // False when the key has no key code here, or another client (or an earlier registration
    // of ours) holds the combination.
    bool Register(HWND hwnd, int id, UINT modifiers, UINT virtualKey);
    void Unregister(HWND hwnd, int id);
    // Drops every grab of a window that goes away.
    void UnregisterWindow(HWND hwnd);

private:
    struct Grab {
        HWND hwnd;
        int id;
        int keycode;
        unsigned xModifiers;
    };
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void Ungrab(const Grab& grab);

    GdkWindow* m_root;
    int m_xiOpcode = -1;  // the XInput extension's, for the key events of GDK's own windows
    std::vector<Grab> m_grabs;
};
