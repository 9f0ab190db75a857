/*
 * Puts one tray icon on the session bus and turns the tray host's calls back into mouse messages.
 * Export takes the bus name and registers the object; only then does it make sense to register
 * with the watcher, which is handed nothing but that name. From there the host drives: it reads
 * the look through OnGetProperty and reports clicks through OnMethodCall, which passes them to
 * m_onClick. Update replaces m_look, the state behind the title, tooltip and picture, and signals
 * the host to read again. The destructor undoes whatever part of Export succeeded.
 */
#include "platform/shell/notify_icon_item.h"

#include "platform/shell/notify_icon_menu.h"

#include <cstdio>
#include <utility>

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// These are the Win32 button message values. A host call reports a whole click, not a press and a
// release, so each button needs a down and up pair.
constexpr UINT kLeftDown = 0x0201, kLeftUp = 0x0202, kRightDown = 0x0204, kRightUp = 0x0205;
constexpr UINT kMiddleDown = 0x0207, kMiddleUp = 0x0208;

// GDBus checks incoming calls against this description before OnMethodCall runs, so the handler
// can unpack arguments without testing their types. A changed signature here must be matched in
// the handlers.
constexpr const char* kIntrospection =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Scroll'><arg name='delta' type='i' direction='in'/><arg name='orientation' type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg name='status' type='s'/></signal>"
    "</interface></node>";

GDBusInterfaceInfo* ItemInterfaceInfo()
{
    // Parsed once, on first use, and kept for the life of the process, because every item
    // registers with the same interface description.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

} // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection, std::string busName, NotifyIconLook look,
                                       ClickHandler onClick)
    : m_connection(G_DBUS_CONNECTION(g_object_ref(connection))), m_busName(std::move(busName)), m_look(std::move(look)),
      m_onClick(std::move(onClick))
{
}

StatusNotifierItem::~StatusNotifierItem()
{
    // The registration holds a bare pointer to this item, so it is removed before the members go.
    // Zero means Export never got as far as registering.
    if (m_registration)
        g_dbus_connection_unregister_object(m_connection, m_registration);
    if (m_ownsName) {
        // Releasing the name is what tells the tray host that the item is gone.
        GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ReleaseName",
                                                      g_variant_new("(s)", m_busName.c_str()), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        // A failed or timed-out release gives null and is ignored; the wait is limited to two
        // seconds.
        if (reply)
            g_variant_unref(reply);
    }
    g_object_unref(m_connection);
}

// Works in two steps, name first and object second, and fills error only when it returns false.
// Both steps share gerror, which is still null at the second one because a failure of the first
// returns early.
bool StatusNotifierItem::Export(std::string& error)
{
    GError* gerror = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", m_busName.c_str(), 4u /* do not queue */),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &gerror);
    if (!reply) {
        error = std::string("cannot take the bus name ") + m_busName + ": " + gerror->message;
        g_error_free(gerror);
        return false;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    // With queueing refused, a name held by another connection gives a reply code other than 1
    // instead of a place in line. That is a successful call with a negative answer, hence a check
    // apart from the one for a null reply.
    if (result != 1 /* primary owner */) {
        error = "the bus name " + m_busName + " is taken";
        return false;
    }
    // Set before the object is registered, so that if registration fails the destructor still
    // gives the name back.
    m_ownsName = true;

    static const GDBusInterfaceVTable vtable = {&StatusNotifierItem::OnMethodCall, &StatusNotifierItem::OnGetProperty,
                                                nullptr, {}};
    m_registration = g_dbus_connection_register_object(m_connection, kObjectPath, ItemInterfaceInfo(), &vtable, this,
                                                      nullptr, &gerror);
    if (!m_registration) {
        error = std::string("cannot export the tray item: ") + gerror->message;
        g_error_free(gerror);
        return false;
    }
    return true;
}

// With no callback given, the outcome is dropped: a missing watcher or a refusal goes unnoticed
// here. Use RegisterWithWatcherAndWait where the answer matters. The no-auto-start flag keeps the
// bus from launching a watcher just for this call.
void StatusNotifierItem::RegisterWithWatcher()
{
    // Asynchronous: a tray host that is slow to answer must not hold up the caller.
    g_dbus_connection_call(m_connection, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m_busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000,
                           nullptr, nullptr, nullptr);
}

// Registers, then asks the watcher whether a host is present. A refusal gives false; a taken item
// with an unreadable property gives true; a taken item with the property false gives false. In
// that last case the item stays registered with the watcher. Each of the two calls can block for
// up to five seconds.
bool StatusNotifierItem::RegisterWithWatcherAndWait()
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_connection, kWatcherName, kWatcherPath, kWatcherName,
                                                  "RegisterStatusNotifierItem", g_variant_new("(s)", m_busName.c_str()),
                                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
    if (!reply) {
        std::fprintf(stderr, "notify icon: the tray host did not take the icon: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    GVariant* host = g_dbus_connection_call_sync(
        m_connection, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    if (!host)
        return true;
    GVariant* value = nullptr;
    g_variant_get(host, "(v)", &value);
    // The type is tested first because g_variant_get_boolean may only be used on a boolean. A
    // value of another type counts as shown, just like no answer.
    const bool shown = !g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(host);
    return shown;
}

void StatusNotifierItem::Update(NotifyIconLook look)
{
    // Both comparisons must come before the move, which overwrites the old look. The signals must
    // come after it, since they carry no data and the host reads the properties in response.
    bool tipChanged = look.tip != m_look.tip;
    bool iconChanged = look.iconArgb != m_look.iconArgb || look.iconWidth != m_look.iconWidth;
    m_look = std::move(look);
    // The tip feeds both Title and ToolTip, so one change needs two signals. Going from "a" to "b"
    // with the same picture sends NewTitle and NewToolTip but no NewIcon.
    if (tipChanged) {
        EmitSignal("NewTitle", nullptr);
        EmitSignal("NewToolTip", nullptr);
    }
    if (iconChanged)
        EmitSignal("NewIcon", nullptr);
}

void StatusNotifierItem::EmitSignal(const char* name, GVariant* parameters)
{
    // The null destination broadcasts the signal to whoever listens, and null parameters stand for
    // an empty argument list.
    g_dbus_connection_emit_signal(m_connection, nullptr, kObjectPath, kItemInterface, name, parameters, nullptr);
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    std::string name = method;
    // Scroll carries an integer and a string, so it has to be answered before the unpacking below,
    // which expects two integers.
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    gint32 x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    if (name == "Activate")
        item->m_onClick(kLeftDown, kLeftUp, x, y);
    else if (name == "ContextMenu")
        item->m_onClick(kRightDown, kRightUp, x, y);
    else if (name == "SecondaryActivate")
        item->m_onClick(kMiddleDown, kMiddleUp, x, y);
    // The reply goes out after the click handler returns, so a slow handler keeps the host's call
    // waiting. Each path must answer the invocation exactly once.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Gives an array of one picture, or of none when there are no pixels; the builder's explicit type
// keeps the empty array valid. The bytes are sent as stored, so they must already be in the
// protocol's ARGB32 network byte order.
GVariant* StatusNotifierItem::IconPixmap() const
{
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    if (!m_look.iconArgb.empty()) {
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_look.iconArgb.data(), m_look.iconArgb.size(), 1);
        g_variant_builder_add(&pixmaps, "(ii@ay)", m_look.iconWidth, m_look.iconHeight, bytes);
    }
    return g_variant_builder_end(&pixmaps);
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                            const char* property, GError** error, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    std::string name = property;
    if (name == "Category")
        return g_variant_new_string("ApplicationStatus");
    // The program name can be null when none has been set, and a string variant cannot be made
    // from null, hence the fallback.
    if (name == "Id")
        return g_variant_new_string(g_get_prgname() ? g_get_prgname() : "morvane");
    if (name == "Title")
        return g_variant_new_string(item->m_look.tip.c_str());
    if (name == "Status")
        return g_variant_new_string("Active");
    if (name == "WindowId")
        return g_variant_new_int32(0);
    // Without pixels IconPixmap is an empty array, so a generic themed icon is named to give the
    // host something to draw.
    if (name == "IconName")
        return g_variant_new_string(item->m_look.iconArgb.empty() ? "application-x-executable" : "");
    if (name == "IconPixmap")
        return item->IconPixmap();
    if (name == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", item->IconPixmap(), item->m_look.tip.c_str(), "");
    // False tells the host that a primary click should call Activate and not just open the menu.
    if (name == "ItemIsMenu")
        return g_variant_new_boolean(FALSE);
    // Only the path is given here; NotifyIconMenu exports the object that answers there.
    if (name == "Menu")
        return g_variant_new_object_path(NotifyIconMenu::kObjectPath);
    // GDBus requires the error to be set whenever a getter returns null.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}
