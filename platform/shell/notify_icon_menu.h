// The tray icon's menu over dbusmenu (com.canonical.dbusmenu), for tray hosts that show an
// item's menu themselves and never ask the item to show one (xfce4-panel, the GNOME AppIndicator
// extension, KDE's newer hosts). Written on GDBus rather than libdbusmenu-glib: the menu lives on
// the tray's private bus connection and thread, next to its item, and its items exist only while
// the owner answers a right click, so the layout must be answered late, which libdbusmenu's
// server (built on the shared session connection and a menu tree made in advance) cannot do.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/window_backend.h"

class NotifyIconMenu {
public:
    using Items = std::vector<NativeMenuItem>;
    // Asks the owner for its menu as it is now; `done` is called on the tray thread, with no
    // items when the owner gave none.
    using Fetch = std::function<void(std::function<void(Items)> done)>;
    // The user chose the item with this command id.
    using Choose = std::function<void(UINT command)>;

    NotifyIconMenu(GDBusConnection* connection, Fetch fetch, Choose choose);
    ~NotifyIconMenu();
    NotifyIconMenu(const NotifyIconMenu&) = delete;
    NotifyIconMenu& operator=(const NotifyIconMenu&) = delete;

    bool Export(std::string& error);
    static constexpr const char* kObjectPath = "/MenuBar";

    // One entry as the protocol numbers them: the root is 0, the others count from 1 in the
    // order they appear, so the same menu keeps the same numbers.
    struct Node {
        int id = 0;
        const NativeMenuItem* item = nullptr; // null for the root
        std::vector<int> children;
    };
    // The tree of the items, nodes indexed by their id. Public for the protocol's table test.
    static std::vector<Node> Number(const Items& items);
    // A Windows menu text as dbusmenu shows it: "&" marks the mnemonic ("_" there), "&&" is an
    // ampersand, an underscore stays one, and the accelerator text after "\t" is left out.
    static std::string Label(const std::wstring& text);

private:
    static void OnMethodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                             const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                   const char* property, GError** error, gpointer self);
    // Fetches the owner's menu, then answers every call waiting for it.
    void Refresh(std::function<void(bool changed)> then);
    void AnswerLayout(GDBusMethodInvocation* invocation, GVariant* parameters);
    GVariant* Layout(int id, int depth) const;
    GVariant* Properties(int id) const;

    GDBusConnection* connection_;
    Fetch fetch_;
    Choose choose_;
    guint registration_ = 0;
    Items items_;
    std::vector<Node> nodes_;
    unsigned revision_ = 1;
    bool fetched_ = false;
    bool fetching_ = false;
    std::vector<std::function<void(bool)>> waiting_;
    // Tells a fetch that ends after this menu is gone not to touch it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
