// The freedesktop System Tray Protocol (XEmbed), for desktops whose tray runs no
// StatusNotifierWatcher (tint2, lxpanel, icewm, fluxbox, i3bar): the seam between the tray icons
// of the shell (Shell_NotifyIconW) and the display backend. The protocol needs the display
// server, so its half lives in the backend, which hands it over at start-up; without a display
// there is none, and icons show only to StatusNotifierItem hosts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// What a tray icon shows. The picture is ARGB32 in network byte order (A, R, G, B bytes, straight
// alpha), as the StatusNotifierItem protocol carries it.
struct NotifyIconLook {
    std::string tip;
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<unsigned char> iconArgb;
};

// A click on a tray icon: the mouse messages to report and the screen point.
using TrayClickHandler = std::function<void(UINT downMessage, UINT upMessage, int x, int y)>;

// One icon in the system tray. Everything is called on the tray thread; events arrive from that
// thread's default main context.
class SystemTrayIcon {
public:
    virtual ~SystemTrayIcon() = default;
    // Whether a tray has the icon embedded now.
    virtual bool Docked() const = 0;
    virtual void Update(const NotifyIconLook& look) = 0;
};

class SystemTray {
public:
    virtual ~SystemTray() = default;
    // Makes an icon and docks it in the tray if one runs, or as soon as one starts. Returns once
    // a running tray has taken it or refused it (bounded). Clicks report the mouse messages and
    // the screen point of the click.
    virtual std::unique_ptr<SystemTrayIcon> Dock(const NotifyIconLook& look, TrayClickHandler onClick) = 0;
};

void SetSystemTray(std::unique_ptr<SystemTray> tray);
// Null when the backend has none (no display).
SystemTray* GetSystemTray();
