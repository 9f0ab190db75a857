// The process's tray icons: a private session-bus connection and a thread of its own that
// answers the tray host, so that clicks arrive whatever loop the UI thread is running.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "platform/shell/notify_icon_item.h"
#include "platform/shell/notify_icon_menu.h"
#include "platform/user/system_tray.h"

class NotifyIconHost {
public:
    static NotifyIconHost& Instance();

    // What a call gives: flags (NIF_MESSAGE, NIF_TIP, NIF_ICON) say which parts count.
    struct Change {
        UINT flags = 0;
        UINT callbackMessage = 0;
        std::string tip;
        int iconWidth = 0;
        int iconHeight = 0;
        std::vector<unsigned char> iconArgb;
    };

    // Both answer whether a tray host shows the icon now. An icon that none shows stays added
    // and appears when a host starts.
    bool Add(HWND hwnd, UINT id, const Change& change);
    // Parts whose flag is missing stay as they are.
    bool Modify(HWND hwnd, UINT id, const Change& change);
    bool Delete(HWND hwnd, UINT id);

private:
    NotifyIconHost();
    // Runs work on the tray thread and waits for its answer.
    bool Run(std::function<bool()> work);
    bool Connect();
    void Click(HWND hwnd, UINT id, UINT downMessage, UINT upMessage, int x, int y);
    static void OnWatcherAppeared(GDBusConnection*, const char*, const char*, gpointer self);
    static void OnWatcherVanished(GDBusConnection*, const char*, gpointer self);

    static void Apply(const Change& change, UINT& callbackMessage, NotifyIconLook& look);

    struct Entry {
        UINT callbackMessage = 0;
        std::unique_ptr<StatusNotifierItem> item;
        std::unique_ptr<NotifyIconMenu> menu;
        // The same icon in the XEmbed system tray, while no StatusNotifierWatcher runs.
        std::unique_ptr<SystemTrayIcon> docked;
        bool registered = false; // the watcher took the item
        bool Shown() const { return registered || (docked && docked->Docked()); }
    };
    void Dock(HWND hwnd, UINT id, Entry& entry);
    void FetchMenu(HWND hwnd, UINT id, std::function<void(NotifyIconMenu::Items)> done);

    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
    // Everything below is touched on the tray thread only.
    GDBusConnection* m_connection = nullptr;
    bool m_watcherPresent = false;
    unsigned m_nextItemNumber = 1;
    std::map<std::pair<HWND, UINT>, Entry> m_items;
};
