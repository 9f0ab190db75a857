// The tray icon's menu over dbusmenu (com.canonical.dbusmenu), for tray hosts that show an
// item's menu themselves and never ask the item to show one (xfce4-panel, the GNOME AppIndicator
// extension, KDE's newer hosts). Written on GDBus rather than libdbusmenu-glib: the menu lives on
// the tray's private bus connection and thread, next to its item, and its entries exist only while
// the owner answers a right click, so the layout must be answered late, which libdbusmenu's
// server (built on the shared session connection and a menu tree made in advance) cannot do.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/notify_icon_menu_layout.h"

class NotifyIconMenu {
public:
    using Items = NotifyIconMenuLayout::Items;
    // Asks the owner for its menu as it is now; `done` is called on the tray thread, with no
    // items when the owner gave none.
    using Fetch = std::function<void(std::function<void(Items)> done)>;
    // The user chose the entry with this command id.
    using Choose = std::function<void(UINT command)>;

    NotifyIconMenu(GDBusConnection* connection, Fetch fetch, Choose choose);
    ~NotifyIconMenu();
    NotifyIconMenu(const NotifyIconMenu&) = delete;
    NotifyIconMenu& operator=(const NotifyIconMenu&) = delete;

    bool Export(std::string& error);
    static constexpr const char* kObjectPath = "/MenuBar";

private:
    static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                             const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                   const char* property, GError** error, gpointer self);
    // Fetches the owner's menu, then answers every call waiting for it.
    void Refresh(std::function<void(bool changed)> then);
    void Answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);

    GDBusConnection* m_connection;
    Fetch m_fetch;
    Choose m_choose;
    guint m_registration = 0;
    NotifyIconMenuLayout m_layout;
    bool m_fetching = false;
    std::vector<std::function<void(bool)>> m_waiting;
    // Tells a fetch that ends after this menu is gone not to touch it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
