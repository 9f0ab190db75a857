// Whether web content may run on this machine. The web processes run in the bubblewrap sandbox,
// and without a working sandbox no web view shows anything, as the browsers that are most
// careful with their users fail closed; only MORVANE_WEB_SANDBOX=0, set on purpose, runs web
// content without one. Asked once per process; no display is needed.
#pragma once

enum WEB_SANDBOX_STATE {
    WEB_SANDBOX_READY,            // web content runs in the sandbox
    WEB_SANDBOX_OFF,              // MORVANE_WEB_SANDBOX=0: web content runs without it
    WEB_SANDBOX_NO_BUBBLEWRAP,    // "bwrap" is not on the PATH: no web content
    WEB_SANDBOX_NO_DBUS_PROXY,    // "xdg-dbus-proxy" is not on the PATH: no web content
    WEB_SANDBOX_BUBBLEWRAP_FAILS, // bubblewrap cannot create the sandbox here: no web content
};

WEB_SANDBOX_STATE GetWebSandboxState();

// Whether web views may show content in the state.
inline bool WebContentAllowed(WEB_SANDBOX_STATE state)
{
    return state == WEB_SANDBOX_READY || state == WEB_SANDBOX_OFF;
}

// The decision itself, from what the machine offers: the value of MORVANE_WEB_SANDBOX (null when
// unset), whether the two programs are found, and whether bubblewrap creates a sandbox (asked
// only when both are there).
template <typename Probe>
WEB_SANDBOX_STATE DecideWebSandbox(const char* setting, bool hasBubblewrap, bool hasDbusProxy, Probe sandboxWorks)
{
    if (setting != nullptr && setting[0] == '0' && setting[1] == '\0')
        return WEB_SANDBOX_OFF;
    if (!hasBubblewrap)
        return WEB_SANDBOX_NO_BUBBLEWRAP;
    if (!hasDbusProxy)
        return WEB_SANDBOX_NO_DBUS_PROXY;
    return sandboxWorks() ? WEB_SANDBOX_READY : WEB_SANDBOX_BUBBLEWRAP_FAILS;
}
