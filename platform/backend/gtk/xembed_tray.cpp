/*
 * Starts an icon and hands it over only once Start has succeeded; a failure is printed to stderr
 * and yields null.
 */
#include "platform/backend/gtk/xembed_tray.h"

#include <cstdio>

#include "platform/backend/gtk/xembed_tray_icon.h"

std::unique_ptr<SystemTrayIcon> XEmbedTray::Dock(const NotifyIconLook& look, TrayClickHandler onClick)
{
    auto icon = std::make_unique<XEmbedTrayIcon>(look, std::move(onClick));
    std::string error;
    if (!icon->Start(error)) {
        std::fprintf(stderr, "notify icon: %s\n", error.c_str());
        return nullptr;
    }
    return icon;
}
