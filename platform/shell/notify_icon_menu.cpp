/*
 * Serves the tray icon's menu to the tray host, fetching the entries from their owner only when
 * the host needs them. OnMethodCall sorts the calls: those that need current entries go through
 * Refresh, which parks them in m_waiting while a single m_fetch runs, then stores the result in
 * m_layout and answers them all. The rest are answered at once from m_layout by Answer, which also
 * hands chosen commands to m_choose. No lock guards this state, so the host's calls, the fetch's
 * answer and the destructor must all run on one thread.
 */
#include "platform/shell/notify_icon_menu.h"

#include <utility>


namespace {

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// The out arguments bind the replies built below: a reply whose type differs from this description
// is refused by GDBus. Change both together.
constexpr const char* kIntrospection =
    "<node><interface name='com.canonical.dbusmenu'>"
    "<property name='Version' type='u' access='read'/>"
    "<property name='TextDirection' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconThemePath' type='as' access='read'/>"
    "<method name='GetLayout'><arg type='i' name='parentId' direction='in'/>"
    "<arg type='i' name='recursionDepth' direction='in'/><arg type='as' name='propertyNames' direction='in'/>"
    "<arg type='u' name='revision' direction='out'/><arg type='(ia{sv}av)' name='layout' direction='out'/></method>"
    "<method name='GetGroupProperties'><arg type='ai' name='ids' direction='in'/>"
    "<arg type='as' name='propertyNames' direction='in'/><arg type='a(ia{sv})' name='properties' direction='out'/></method>"
    "<method name='GetProperty'><arg type='i' name='id' direction='in'/><arg type='s' name='name' direction='in'/>"
    "<arg type='v' name='value' direction='out'/></method>"
    "<method name='Event'><arg type='i' name='id' direction='in'/><arg type='s' name='eventId' direction='in'/>"
    "<arg type='v' name='data' direction='in'/><arg type='u' name='timestamp' direction='in'/></method>"
    "<method name='EventGroup'><arg type='a(isvu)' name='events' direction='in'/>"
    "<arg type='ai' name='idErrors' direction='out'/></method>"
    "<method name='AboutToShow'><arg type='i' name='id' direction='in'/>"
    "<arg type='b' name='needUpdate' direction='out'/></method>"
    "<method name='AboutToShowGroup'><arg type='ai' name='ids' direction='in'/>"
    "<arg type='ai' name='updatesNeeded' direction='out'/><arg type='ai' name='idErrors' direction='out'/></method>"
    "<signal name='ItemsPropertiesUpdated'><arg type='a(ia{sv})' name='updatedProps'/>"
    "<arg type='a(ias)' name='removedProps'/></signal>"
    "<signal name='LayoutUpdated'><arg type='u' name='revision'/><arg type='i' name='parent'/></signal>"
    "<signal name='ItemActivationRequested'><arg type='i' name='id'/><arg type='u' name='timestamp'/></signal>"
    "</interface></node>";

GDBusInterfaceInfo* MenuInterfaceInfo()
{
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node->interfaces[0];
}

} // namespace

NotifyIconMenu::NotifyIconMenu(GDBusConnection* connection, Fetch fetch, Choose choose)
    : m_connection(G_DBUS_CONNECTION(g_object_ref(connection))), m_fetch(std::move(fetch)), m_choose(std::move(choose))
{
}

NotifyIconMenu::~NotifyIconMenu()
{
    // Unregistering comes first so that no new call can join m_waiting while it is being emptied.
    if (m_registration)
        g_dbus_connection_unregister_object(m_connection, m_registration);
    // Calls still waiting for the owner's menu get the menu as it was.
    for (auto& then : m_waiting)
        then(false);
    g_object_unref(m_connection);
}

bool NotifyIconMenu::Export(std::string& error)
{
    static const GDBusInterfaceVTable vtable = {&NotifyIconMenu::OnMethodCall, &NotifyIconMenu::OnGetProperty, nullptr,
                                                {}};
    GError* gerror = nullptr;
    // The menu is registered as a bare pointer with no free function, so it must stay at this
    // address until the destructor unregisters it.
    m_registration = g_dbus_connection_register_object(m_connection, kObjectPath, MenuInterfaceInfo(), &vtable, this,
                                                      nullptr, &gerror);
    if (!m_registration) {
        error = std::string("cannot export the tray menu: ") + gerror->message;
        g_error_free(gerror);
        return false;
    }
    return true;
}

void NotifyIconMenu::Refresh(std::function<void(bool changed)> then)
{
    // Queued before the test, so a call that arrives during a fetch shares its result. Two
    // AboutToShow calls during one fetch cause one m_fetch and get two answers.
    m_waiting.push_back(std::move(then));
    if (m_fetching)
        return;
    // Set before m_fetch is called, because the callback may run before m_fetch returns. Setting
    // it afterwards would leave it true for good, and no later Refresh would fetch.
    m_fetching = true;
    // m_alive is owned by this menu alone, so the weak pointer expires with it. The callback must
    // test it before touching any member.
    std::weak_ptr<int> alive = m_alive;
    m_fetch([this, alive](Items items) {
        if (alive.expired())
            return;
        // Cleared before the answers go out, so that an answer which calls Refresh starts a new
        // fetch instead of waiting for one that has ended.
        m_fetching = false;
        const bool changed = m_layout.Set(std::move(items));
        std::vector<std::function<void(bool)>> waiting;
        // Swapping the list out means each waiter is called once, and one added during the loop
        // cannot disturb the iteration.
        waiting.swap(m_waiting);
        for (auto& answer : waiting)
            answer(changed);
        // Sent after the replies, and only for a real change. Parent 0 is the root, which tells
        // hosts to read the whole layout again.
        if (changed)
            g_dbus_connection_emit_signal(m_connection, nullptr, kObjectPath, kMenuInterface, "LayoutUpdated",
                                          g_variant_new("(ui)", m_layout.Revision(), 0), nullptr);
    });
}

void NotifyIconMenu::Answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    std::vector<UINT> chosen;
    std::string error;
    // The layout builds the reply and collects the commands the call has chosen; a null reply
    // means failure, with the reason in error.
    GVariant* reply = m_layout.Answer(method, parameters, chosen, error);
    if (reply)
        g_dbus_method_invocation_return_value(invocation, reply);
    else
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "%s", error.c_str());
    // Commands run after the reply is sent, so the host does not wait for the owner to act on
    // them.
    for (UINT command : chosen)
        m_choose(command);
}

void NotifyIconMenu::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    auto* menu = static_cast<NotifyIconMenu*>(self);
    const std::string name = method;
    if (name == "GetLayout") {
        // The first host to ask waits for the owner's menu; later ones get the last one at once
        // and hear of changes by LayoutUpdated.
        if (menu->m_layout.Known()) {
            menu->Answer(name, parameters, invocation);
            return;
        }
        // GDBus keeps the parameters alive only during this handler, while the waiter may run much
        // later. The reference taken here is dropped in the waiter once it has answered.
        g_variant_ref(parameters);
        menu->Refresh([menu, invocation, parameters](bool) {
            menu->Answer("GetLayout", parameters, invocation);
            g_variant_unref(parameters);
        });
    } else if (name == "GetGroupProperties" || name == "GetProperty" || name == "Event" || name == "EventGroup") {
        // No fetch happens here: events and property reads refer to ids of the layout already
        // handed out, so they are answered from it as it stands.
        menu->Answer(name, parameters, invocation);
    } else if (name == "AboutToShow") {
        // The menu is about to open: the owner is asked again, as a right click on Windows
        // would, and the host told whether it must read the layout anew.
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        // A fetch replaces the whole menu, so only opening the root, id 0, starts one. Submenus
        // are reported as needing no update.
        if (id != 0) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
            return;
        }
        menu->Refresh([invocation](bool changed) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", changed));
        });
    } else if (name == "AboutToShowGroup") {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai)", &ids);
        bool root = false;
        gint32 id = 0;
        // One root among the ids is enough to refresh. For ids 5, 0 and 7 a changed menu gives the
        // update list holding 0; for 5 and 7 both reply lists are empty and nothing is fetched.
        while (g_variant_iter_next(ids, "i", &id))
            root = root || id == 0;
        g_variant_iter_free(ids);
        if (!root) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
            return;
        }
        menu->Refresh([invocation](bool changed) {
            GVariantBuilder updates;
            // The builder is given its type up front so that an unchanged menu still yields a
            // valid empty array.
            g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
            if (changed)
                g_variant_builder_add(&updates, "i", 0);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ai@ai)", &updates, g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        });
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                              method);
    }
}

// The values are constants, the same for every menu, so the user data is left unused.
GVariant* NotifyIconMenu::OnGetProperty(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                        GError** error, gpointer)
{
    const std::string name = property;
    if (name == "Version")
        return g_variant_new_uint32(3);
    if (name == "TextDirection")
        return g_variant_new_string("ltr");
    if (name == "Status")
        return g_variant_new_string("normal");
    if (name == "IconThemePath")
        return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}
