// The system tray of the freedesktop System Tray Protocol: each icon is a small window of its
// own that the tray manager (the owner of the _NET_SYSTEM_TRAY_Sn selection) embeds by XEmbed
// after a SYSTEM_TRAY_REQUEST_DOCK message, and that draws the icon's picture itself.
// Each icon has an X connection of its own (xcb), read on the tray thread: GDK's connection
// belongs to the UI thread, and an X error of the tray (a manager that died) must never reach
// Xlib's process-wide error handler.
#pragma once

#include "platform/user/system_tray.h"

class XEmbedTray : public SystemTray {
public:
    std::unique_ptr<SystemTrayIcon> Dock(const NotifyIconLook& look, TrayClickHandler onClick) override;
};
