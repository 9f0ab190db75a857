// The freedesktop System Tray Protocol (XEmbed), for desktops whose tray runs no
// StatusNotifierWatcher (tint2, lxpanel, icewm, fluxbox, i3bar). The protocol needs the display
// server, so its half lives in the display backend, which hands it over at start-up; without a
// display there is none, and icons show only to StatusNotifierItem hosts.
#pragma once

#include <functional>
#include <memory>

#include "platform/shell/notify_icon_item.h"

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
    virtual std::unique_ptr<SystemTrayIcon> Dock(const NotifyIconLook& look,
                                                 StatusNotifierItem::ClickHandler onClick) = 0;
};

void SetSystemTray(std::unique_ptr<SystemTray> tray);
// Null when the backend has none (no display).
SystemTray* GetSystemTray();
