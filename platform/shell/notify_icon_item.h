// One tray icon as a StatusNotifierItem exported on the session bus.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/user/system_tray.h"


class StatusNotifierItem {
public:
    // A click of the tray host: the mouse messages to report and the screen point.
    using ClickHandler = TrayClickHandler;

    StatusNotifierItem(GDBusConnection* connection, std::string busName, NotifyIconLook look, ClickHandler onClick);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Takes the bus name and exports the object. Must run on the thread whose thread-default
    // main context will dispatch the host's calls.
    bool Export(std::string& error);
    // Tells the tray host (if one runs) that the item exists.
    void RegisterWithWatcher();
    // The same, waiting for the answer: whether the watcher took the item and a host shows it
    // (a watcher that does not say whether a host runs counts as one that has).
    bool RegisterWithWatcherAndWait();
    // New tip and picture; the host is told by the protocol's change signals.
    void Update(NotifyIconLook look);

    const NotifyIconLook& Look() const { return m_look; }
    const std::string& BusName() const { return m_busName; }
    static constexpr const char* kObjectPath = "/StatusNotifierItem";

private:
    static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                             const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                   const char* property, GError** error, gpointer self);
    GVariant* IconPixmap() const;
    void EmitSignal(const char* name, GVariant* parameters);

    GDBusConnection* m_connection;
    std::string m_busName;
    NotifyIconLook m_look;
    ClickHandler m_onClick;
    guint m_registration = 0;
    bool m_ownsName = false;
};
