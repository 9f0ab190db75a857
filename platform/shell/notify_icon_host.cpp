#include "platform/shell/notify_icon_host.h"

#include <unistd.h>

#include <cstdio>
#include <future>

#include "platform/shell/notify_icon.h"
#include "platform/user/menu_capture.h"
#include "platform/user/message_point.h"
#include "platform/user/winuser.h"

NotifyIconHost& NotifyIconHost::Instance()
{
    // Lives until the process ends: the tray thread must outlast every window that may still
    // delete its icon during shutdown.
    static NotifyIconHost* host = new NotifyIconHost;
    return *host;
}

NotifyIconHost::NotifyIconHost() : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
{
    m_thread = std::thread([this] {
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
    });
    m_thread.detach();
}

bool NotifyIconHost::Run(std::function<bool()> work)
{
    struct Call {
        std::function<bool()> work;
        std::promise<bool> done;
    } call{std::move(work), {}};
    std::future<bool> answer = call.done.get_future();
    // A source of the tray thread's context, not g_main_context_invoke: that one runs the work
    // on the calling thread when the tray thread has not taken its context yet, and the bus
    // objects would then answer on the wrong thread.
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            c->done.set_value(c->work());
            return G_SOURCE_REMOVE;
        },
        &call, nullptr);
    g_source_attach(source, m_context);
    g_source_unref(source);
    return answer.get();
}

bool NotifyIconHost::Connect()
{
    if (m_connection)
        return true;
    GError* error = nullptr;
    char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        m_connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (!m_connection) {
        std::fprintf(stderr, "notify icon: no session bus: %s\n", error ? error->message : "unknown error");
        if (error)
            g_error_free(error);
        return false;
    }
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    // Known now, not at the watch's first report: the first icon chooses its tray by it.
    GVariant* owned = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (owned) {
        gboolean present = FALSE;
        g_variant_get(owned, "(b)", &present);
        m_watcherPresent = present;
        g_variant_unref(owned);
    }
    g_bus_watch_name_on_connection(m_connection, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   &NotifyIconHost::OnWatcherAppeared, &NotifyIconHost::OnWatcherVanished, this,
                                   nullptr);
    return true;
}

void NotifyIconHost::OnWatcherAppeared(GDBusConnection*, const char*, const char*, gpointer self)
{
    // A tray host that starts (or restarts) after the icons were added learns of all of them.
    // Shown there, an icon leaves the XEmbed tray: one icon per tray host.
    auto* host = static_cast<NotifyIconHost*>(self);
    host->m_watcherPresent = true;
    for (auto& [key, entry] : host->m_items) {
        if (entry.registered)
            continue;
        entry.item->RegisterWithWatcher();
        entry.registered = true;
        entry.docked.reset();
    }
}

void NotifyIconHost::OnWatcherVanished(GDBusConnection*, const char*, gpointer self)
{
    auto* host = static_cast<NotifyIconHost*>(self);
    host->m_watcherPresent = false;
    for (auto& [key, entry] : host->m_items) {
        entry.registered = false;
        if (!entry.docked)
            host->Dock(key.first, key.second, entry);
    }
}

void NotifyIconHost::Dock(HWND hwnd, UINT id, Entry& entry)
{
    if (SystemTray* tray = GetSystemTray())
        entry.docked = tray->Dock(entry.item->Look(), [this, hwnd, id](UINT down, UINT up, int x, int y) {
            Click(hwnd, id, down, up, x, y);
        });
}

void NotifyIconHost::FetchMenu(HWND hwnd, UINT id, std::function<void(NotifyIconMenu::Items)> done)
{
    auto it = m_items.find({hwnd, id});
    const UINT message = it == m_items.end() ? 0 : it->second.callbackMessage;
    if (message == 0) {
        done({});
        return;
    }
    // The owner is asked on a thread of its own: it may be waiting for the tray thread (an
    // icon call of its own) while it is asked, and the tray thread must stay free to answer.
    GMainContext* context = m_context;
    std::thread([hwnd, id, message, context, done = std::move(done)]() mutable {
        auto* items = new NotifyIconMenu::Items;
        CapturePopupMenu(
            hwnd,
            [&] {
                // The right click a Windows program answers with its menu.
                SendMessageW(hwnd, message, id, WM_RBUTTONDOWN);
                SendMessageW(hwnd, message, id, WM_RBUTTONUP);
            },
            [items](const NotifyIconMenu::Items& taken) { *items = taken; });
        struct Answer {
            std::function<void(NotifyIconMenu::Items)> done;
            NotifyIconMenu::Items* items;
        };
        auto* answer = new Answer{std::move(done), items};
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                auto* a = static_cast<Answer*>(data);
                a->done(std::move(*a->items));
                return G_SOURCE_REMOVE;
            },
            answer,
            [](gpointer data) {
                auto* a = static_cast<Answer*>(data);
                delete a->items;
                delete a;
            });
        g_source_attach(source, context);
        g_source_unref(source);
    }).detach();
}

void NotifyIconHost::Apply(const Change& change, UINT& callbackMessage, NotifyIconLook& look)
{
    if (change.flags & NIF_MESSAGE)
        callbackMessage = change.callbackMessage;
    if (change.flags & NIF_TIP)
        look.tip = change.tip;
    if (change.flags & NIF_ICON) {
        look.iconWidth = change.iconWidth;
        look.iconHeight = change.iconHeight;
        look.iconArgb = change.iconArgb;
    }
}

bool NotifyIconHost::Add(HWND hwnd, UINT id, const Change& change)
{
    return Run([&]() {
        if (!Connect() || m_items.count({hwnd, id}))
            return false;
        UINT callbackMessage = 0;
        NotifyIconLook look;
        Apply(change, callbackMessage, look);
        std::string busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                              std::to_string(m_nextItemNumber++);
        auto item = std::make_unique<StatusNotifierItem>(
            m_connection, busName, std::move(look),
            [this, hwnd, id](UINT down, UINT up, int x, int y) { Click(hwnd, id, down, up, x, y); });
        auto menu = std::make_unique<NotifyIconMenu>(
            m_connection,
            [this, hwnd, id](std::function<void(NotifyIconMenu::Items)> done) { FetchMenu(hwnd, id, std::move(done)); },
            [hwnd](UINT command) { PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0); });
        std::string error;
        if (!item->Export(error) || !menu->Export(error)) {
            std::fprintf(stderr, "notify icon: %s\n", error.c_str());
            return false;
        }
        Entry& entry = m_items[{hwnd, id}];
        entry.callbackMessage = callbackMessage;
        entry.item = std::move(item);
        entry.menu = std::move(menu);
        if (m_watcherPresent)
            entry.registered = entry.item->RegisterWithWatcherAndWait();
        else
            Dock(hwnd, id, entry);
        return entry.Shown();
    });
}

bool NotifyIconHost::Modify(HWND hwnd, UINT id, const Change& change)
{
    return Run([&]() {
        auto it = m_items.find({hwnd, id});
        if (it == m_items.end())
            return false;
        NotifyIconLook look = it->second.item->Look();
        Apply(change, it->second.callbackMessage, look);
        if (it->second.docked)
            it->second.docked->Update(look);
        it->second.item->Update(std::move(look));
        return it->second.Shown();
    });
}

bool NotifyIconHost::Delete(HWND hwnd, UINT id)
{
    return Run([&]() { return m_items.erase({hwnd, id}) == 1; });
}

void NotifyIconHost::Click(HWND hwnd, UINT id, UINT downMessage, UINT upMessage, int x, int y)
{
    auto it = m_items.find({hwnd, id});
    if (it == m_items.end() || it->second.callbackMessage == 0)
        return;
    // The owner places its menu at the message's position (GetMessagePos), which on Windows is
    // where the click on the icon happened. The host's position is taken as that place; a host
    // that reports none (0, 0) leaves the pointer's real position. The pointer itself never moves.
    UINT message = it->second.callbackMessage;
    if (x == 0 && y == 0) {
        PostMessageW(hwnd, message, id, downMessage);
        PostMessageW(hwnd, message, id, upMessage);
        return;
    }
    const POINT at{x, y};
    PostMessageAtPoint(hwnd, message, id, downMessage, at);
    PostMessageAtPoint(hwnd, message, id, upMessage, at);
}
