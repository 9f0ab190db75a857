/*
 * Flattens a menu tree into a numbered node list and answers dbusmenu calls from it. Set stores a
 * new menu, numbers it and raises the revision; Answer unpacks a host's parameters and builds the
 * reply through Layout and Properties. Nodes point into m_items, so the two must change together.
 * Answer leaves this object as it is and hands clicked command ids back through chosen.
 */
#include "platform/shell/notify_icon_menu_layout.h"

#include <utility>

#include "platform/core/cstring.h"

namespace {

// Deeper menus than this are not shown; it bounds the work a host's GetLayout can ask for.
constexpr int kMaxDepth = 16;

// Numbers depth first, a parent before its children: File with Open and Quit, then Help, become 1,
// 2, 3 and 4. The id is the node's index in the vector, which is what makes m_nodes[id] a valid
// lookup.
void NumberInto(const NotifyIconMenuLayout::Items& items, int parent, int depth,
                std::vector<NotifyIconMenuLayout::Node>& nodes)
{
    // Top-level items have depth 0. A submenu at depth 16 still gets a node, but its own items do
    // not.
    if (depth > kMaxDepth)
        return;
    for (const NativeMenuItem& item : items) {
        const int id = static_cast<int>(nodes.size());
        nodes.push_back({id, &item, {}});
        // The parent is reached by index because push_back may move the nodes, which would break a
        // reference held across the recursion.
        nodes[parent].children.push_back(id);
        if (item.kind == NativeMenuItem::Kind::Submenu)
            NumberInto(item.items, id, depth + 1, nodes);
    }
}

// Compares order and nested items with no depth limit, so a change below kMaxDepth also counts as
// a difference.
bool SameItems(const NotifyIconMenuLayout::Items& a, const NotifyIconMenuLayout::Items& b)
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

// Numbering the empty menu creates the root, so id 0 can be asked for before the first Set.
NotifyIconMenuLayout::NotifyIconMenuLayout() : m_nodes(Number(m_items)) {}

bool NotifyIconMenuLayout::Set(Items items)
{
    // The first call counts as a change even for an empty menu, taking the revision from 1 to 2.
    const bool changed = !m_known || !SameItems(items, m_items);
    m_known = true;
    if (changed) {
        // The move comes first because Number stores the addresses of the items; they must already
        // be in their final place.
        m_items = std::move(items);
        m_nodes = Number(m_items);
        ++m_revision;
    }
    return changed;
}

std::vector<NotifyIconMenuLayout::Node> NotifyIconMenuLayout::Number(const Items& items)
{
    std::vector<Node> nodes{Node{}};
    NumberInto(items, 0, 0, nodes);
    return nodes;
}

std::string NotifyIconMenuLayout::Label(const std::wstring& text)
{
    // Without a tab, find gives npos and substr keeps the whole text. "&Save_as\tCtrl+S" ends up
    // as "_Save__as".
    const std::wstring shown = text.substr(0, text.find(L'\t'));
    std::wstring out;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == L'&') {
            // A pair yields one ampersand and skips the second, so "A && B" gives "A & B". A
            // single "&" at the very end marks no letter and is dropped.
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

// The id must be in range; Answer checks the ids from outside. The result is a floating reference
// that the enclosing value takes over.
GVariant* NotifyIconMenuLayout::Properties(int id) const
{
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    const NativeMenuItem* item = m_nodes[id].item;
    if (!item) {
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&props);
    }
    if (item->kind == NativeMenuItem::Kind::Separator) {
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&props);
    }
    g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(Label(item->text).c_str()));
    // Written only when false, since dbusmenu takes an absent "enabled" as true.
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

// A depth of 0 gives the entry alone, 1 adds its children, and a negative depth is passed on
// unchanged so the whole subtree follows.
GVariant* NotifyIconMenuLayout::Layout(int id, int depth) const
{
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0)
        for (int child : m_nodes[id].children)
            g_variant_builder_add(&children, "v", Layout(child, depth < 0 ? depth : depth - 1));
    return g_variant_new("(i@a{sv}av)", id, Properties(id), &children);
}

// The parameters must have the type each g_variant_get format names. Replies are floating
// references.
GVariant* NotifyIconMenuLayout::Answer(const std::string& method, GVariant* parameters, std::vector<UINT>& chosen,
                                       std::string& error) const
{
    // Returns whether the entry exists, not whether it was chosen: other event kinds and disabled
    // items also give true. Refusing id 0 keeps the root's null item from being read.
    auto click = [&](gint32 id, const char* kind) {
        if (id <= 0 || !Has(id))
            return false;
        const NativeMenuItem* item = m_nodes[id].item;
        if (std::string(kind) == "clicked" && item->kind == NativeMenuItem::Kind::Command && item->enabled)
            chosen.push_back(item->id);
        return true;
    };
    if (method == "GetLayout") {
        gint32 parent = 0, depth = -1;
        // The null skips the host's list of wanted property names, so the reply carries every
        // property the entries have.
        g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
        if (!Has(parent)) {
            error = "no menu entry " + std::to_string(parent);
            return nullptr;
        }
        return g_variant_new("(u@(ia{sv}av))", m_revision, Layout(parent, depth));
    }
    if (method == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai@as)", &ids, nullptr);
        GVariantBuilder out;
        g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 id = 0;
        // Unknown ids are left out of the reply and do not fail the call.
        while (g_variant_iter_next(ids, "i", &id))
            if (Has(id))
                g_variant_builder_add(&out, "(i@a{sv})", id, Properties(id));
        g_variant_iter_free(ids);
        return g_variant_new("(a(ia{sv}))", &out);
    }
    if (method == "GetProperty") {
        gint32 id = 0;
        const char* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        GVariant* value = nullptr;
        if (Has(id)) {
            // Sinking the floating value gives a reference to release here. The looked-up value
            // has its own reference and outlives props.
            GVariant* props = g_variant_ref_sink(Properties(id));
            value = g_variant_lookup_value(props, property, nullptr);
            g_variant_unref(props);
        }
        if (!value) {
            error = "no property " + std::string(property) + " of menu entry " + std::to_string(id);
            return nullptr;
        }
        GVariant* reply = g_variant_new("(v)", value);
        g_variant_unref(value);
        return reply;
    }
    if (method == "Event") {
        gint32 id = 0;
        const char* kind = nullptr;
        g_variant_get(parameters, "(i&svu)", &id, &kind, nullptr, nullptr);
        if (!click(id, kind)) {
            error = "no menu entry " + std::to_string(id);
            return nullptr;
        }
        return g_variant_new("()");
    }
    if (method == "EventGroup") {
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        gint32 id = 0;
        const char* kind = nullptr;
        GVariant* data = nullptr;
        guint32 time = 0;
        // The loop form frees data before each next step, so leaving the loop early would require
        // releasing it by hand.
        while (g_variant_iter_loop(events, "(i&svu)", &id, &kind, &data, &time))
            if (!click(id, kind))
                g_variant_builder_add(&errors, "i", id);
        g_variant_iter_free(events);
        // Ids without an entry are returned in the reply, while the other events in the group
        // still take effect.
        return g_variant_new("(ai)", &errors);
    }
    error = "no method " + method;
    return nullptr;
}
