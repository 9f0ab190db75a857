#include "platform/shell/notify_icon_menu.h"

#include <utility>

#include "platform/core/cstring.h"

namespace {

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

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

void NumberInto(const NotifyIconMenu::Items& items, int parent, std::vector<NotifyIconMenu::Node>& nodes)
{
    for (const NativeMenuItem& item : items) {
        const int id = static_cast<int>(nodes.size());
        nodes.push_back({id, &item, {}});
        nodes[parent].children.push_back(id);
        if (item.kind == NativeMenuItem::Kind::Submenu)
            NumberInto(item.items, id, nodes);
    }
}

bool SameItems(const NotifyIconMenu::Items& a, const NotifyIconMenu::Items& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const NativeMenuItem &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.id != y.id || x.text != y.text || x.enabled != y.enabled || x.checked != y.checked ||
            !SameItems(x.items, y.items))
            return false;
    }
    return true;
}

} // namespace

NotifyIconMenu::NotifyIconMenu(GDBusConnection* connection, Fetch fetch, Choose choose)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))), fetch_(std::move(fetch)), choose_(std::move(choose)),
      nodes_(Number(items_))
{
}

NotifyIconMenu::~NotifyIconMenu()
{
    if (registration_)
        g_dbus_connection_unregister_object(connection_, registration_);
    // Calls still waiting for the owner's menu get the menu as it was.
    for (auto& then : waiting_)
        then(false);
    g_object_unref(connection_);
}

bool NotifyIconMenu::Export(std::string& error)
{
    static const GDBusInterfaceVTable vtable = {&NotifyIconMenu::OnMethodCall, &NotifyIconMenu::OnGetProperty, nullptr,
                                                {}};
    GError* gerror = nullptr;
    registration_ = g_dbus_connection_register_object(connection_, kObjectPath, MenuInterfaceInfo(), &vtable, this,
                                                      nullptr, &gerror);
    if (!registration_) {
        error = std::string("cannot export the tray menu: ") + gerror->message;
        g_error_free(gerror);
        return false;
    }
    return true;
}

std::vector<NotifyIconMenu::Node> NotifyIconMenu::Number(const Items& items)
{
    std::vector<Node> nodes{Node{}};
    NumberInto(items, 0, nodes);
    return nodes;
}

std::string NotifyIconMenu::Label(const std::wstring& text)
{
    std::wstring shown = text.substr(0, text.find(L'\t'));
    std::wstring out;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == L'&') {
            if (i + 1 < shown.size() && shown[i + 1] == L'&') {
                out += L'&';
                ++i;
            } else if (i + 1 < shown.size()) {
                out += L'_';
            }
        } else if (shown[i] == L'_') {
            out += L"__";
        } else {
            out += shown[i];
        }
    }
    return WideToUtf8(out);
}

void NotifyIconMenu::Refresh(std::function<void(bool changed)> then)
{
    waiting_.push_back(std::move(then));
    if (fetching_)
        return;
    fetching_ = true;
    std::weak_ptr<int> alive = alive_;
    fetch_([this, alive](Items items) {
        if (alive.expired())
            return;
        fetching_ = false;
        const bool changed = !fetched_ || !SameItems(items, items_);
        fetched_ = true;
        if (changed) {
            items_ = std::move(items);
            nodes_ = Number(items_);
            ++revision_;
        }
        std::vector<std::function<void(bool)>> waiting;
        waiting.swap(waiting_);
        for (auto& answer : waiting)
            answer(changed);
        if (changed)
            g_dbus_connection_emit_signal(connection_, nullptr, kObjectPath, kMenuInterface, "LayoutUpdated",
                                          g_variant_new("(ui)", revision_, 0), nullptr);
    });
}

GVariant* NotifyIconMenu::Properties(int id) const
{
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    const NativeMenuItem* item = nodes_[id].item;
    if (!item) {
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&props);
    }
    if (item->kind == NativeMenuItem::Kind::Separator) {
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&props);
    }
    g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(Label(item->text).c_str()));
    if (!item->enabled)
        g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(FALSE));
    if (item->checked) {
        g_variant_builder_add(&props, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
        g_variant_builder_add(&props, "{sv}", "toggle-state", g_variant_new_int32(1));
    }
    if (item->kind == NativeMenuItem::Kind::Submenu)
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&props);
}

GVariant* NotifyIconMenu::Layout(int id, int depth) const
{
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0)
        for (int child : nodes_[id].children)
            g_variant_builder_add(&children, "v", Layout(child, depth < 0 ? depth : depth - 1));
    return g_variant_new("(i@a{sv}av)", id, Properties(id), &children);
}

void NotifyIconMenu::AnswerLayout(GDBusMethodInvocation* invocation, GVariant* parameters)
{
    gint32 parent = 0, depth = -1;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    if (parent < 0 || parent >= static_cast<int>(nodes_.size())) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no menu item %d",
                                              parent);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", revision_, Layout(parent, depth)));
}

void NotifyIconMenu::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    auto* menu = static_cast<NotifyIconMenu*>(self);
    const std::string name = method;
    const int count = static_cast<int>(menu->nodes_.size());
    if (name == "GetLayout") {
        // The first host to ask waits for the owner's menu; later ones get the last one at once
        // and hear of changes by LayoutUpdated.
        if (menu->fetched_) {
            menu->AnswerLayout(invocation, parameters);
            return;
        }
        g_variant_ref(parameters);
        menu->Refresh([menu, invocation, parameters](bool) {
            menu->AnswerLayout(invocation, parameters);
            g_variant_unref(parameters);
        });
    } else if (name == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai@as)", &ids, nullptr);
        GVariantBuilder out;
        g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 id = 0;
        while (g_variant_iter_next(ids, "i", &id))
            if (id >= 0 && id < count)
                g_variant_builder_add(&out, "(i@a{sv})", id, menu->Properties(id));
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const char* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        GVariant* value = nullptr;
        if (id >= 0 && id < count) {
            GVariant* props = menu->Properties(id);
            value = g_variant_lookup_value(props, property, nullptr);
            g_variant_unref(g_variant_ref_sink(props));
        }
        if (value)
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        else
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no property %s of item %d", property, id);
        if (value)
            g_variant_unref(value);
    } else if (name == "Event" || name == "EventGroup") {
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        auto event = [&](gint32 id, const char* kind) {
            if (id <= 0 || id >= count) {
                g_variant_builder_add(&errors, "i", id);
                return;
            }
            const NativeMenuItem* item = menu->nodes_[id].item;
            if (std::string(kind) == "clicked" && item->kind == NativeMenuItem::Kind::Command && item->enabled)
                menu->choose_(item->id);
        };
        if (name == "Event") {
            gint32 id = 0;
            const char* kind = nullptr;
            g_variant_get(parameters, "(i&svu)", &id, &kind, nullptr, nullptr);
            event(id, kind);
            g_variant_builder_clear(&errors);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            GVariantIter* events = nullptr;
            g_variant_get(parameters, "(a(isvu))", &events);
            gint32 id = 0;
            const char* kind = nullptr;
            GVariant* data = nullptr;
            guint32 time = 0;
            while (g_variant_iter_next(events, "(i&svu)", &id, &kind, &data, &time)) {
                event(id, kind);
                g_variant_unref(data);
            }
            g_variant_iter_free(events);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        }
    } else if (name == "AboutToShow") {
        // The menu is about to open: the owner is asked again, as a right click on Windows
        // would, and the host told whether it must read the layout anew.
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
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
        while (g_variant_iter_next(ids, "i", &id))
            root = root || id == 0;
        g_variant_iter_free(ids);
        if (!root) {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
            return;
        }
        menu->Refresh([invocation](bool changed) {
            GVariantBuilder updates;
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
