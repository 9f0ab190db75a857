// Questions and clicks of a tray host to the tray menu (dbusmenu): any program on the session
// bus may send them, and the bus only checks their types, so every value of the right type may
// come (the bytes give the ids, depths, names and event kinds). An answer has the method's reply
// type, and only enabled commands of the menu are ever chosen.
#include "fuzz/fuzz_check.h"
#include "platform/shell/notify_icon_menu_layout.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

NativeMenuItem Entry(NativeMenuItem::Kind kind, UINT id, const wchar_t* text, bool enabled = true)
{
    NativeMenuItem item;
    item.kind = kind;
    item.id = id;
    item.text = text;
    item.enabled = enabled;
    return item;
}

const NotifyIconMenuLayout& Layout()
{
    static NotifyIconMenuLayout layout = [] {
        NativeMenuItem more = Entry(NativeMenuItem::Kind::Submenu, 0, L"&More");
        more.items = {Entry(NativeMenuItem::Kind::Command, 40001, L"Deep && down\tCtrl+D"),
                      Entry(NativeMenuItem::Kind::Command, 40002, L"off", false)};
        NotifyIconMenuLayout l;
        l.Set({Entry(NativeMenuItem::Kind::Command, 32775, L"隐藏/显示(F10)"),
               Entry(NativeMenuItem::Kind::Separator, 0, L""), more,
               Entry(NativeMenuItem::Kind::Command, 32776, L"清理缓存", false),
               Entry(NativeMenuItem::Kind::Command, 32777, L"退出")});
        return l;
    }();
    return layout;
}

struct Method {
    const char* name;
    const char* in;
    const char* out;
};
constexpr Method kMethods[] = {
    {"GetLayout", "(iias)", "(u(ia{sv}av))"},
    {"GetGroupProperties", "(aias)", "(a(ia{sv}))"},
    {"GetProperty", "(is)", "(v)"},
    {"Event", "(isvu)", "()"},
    {"EventGroup", "(a(isvu))", "(ai)"},
};

// Reads the arguments' values from the input, front to back; zeros once it is used up.
class Reader {
public:
    Reader(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    gint32 Int()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        // Mostly small ids, now and then any value at all.
        return (v & 0x80000000u) ? static_cast<gint32>(v) : static_cast<gint32>(v % 12) - 2;
    }
    std::string Text()
    {
        std::string text;
        for (std::uint8_t n = Byte() % 16; n > 0; --n)
            text += static_cast<char>(Byte());
        gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
        std::string out = valid;
        g_free(valid);
        return out;
    }
    // Names a host may well send, or anything.
    std::string Name(std::initializer_list<const char*> likely)
    {
        const std::uint8_t pick = Byte();
        if (pick < likely.size())
            return likely.begin()[pick];
        return Text();
    }

private:
    const std::uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

GVariant* Event(Reader& in)
{
    const gint32 id = in.Int();
    const std::string kind = in.Name({"clicked", "hovered", "opened", "closed"});
    return g_variant_new("(isvu)", id, kind.c_str(), g_variant_new_int32(in.Int()), static_cast<guint32>(in.Int()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Reader in(data, size);
    const Method& method = kMethods[in.Byte() % std::size(kMethods)];
    const std::string name = method.name;
    GVariant* parameters = nullptr;
    if (name == "GetLayout") {
        const gint32 parent = in.Int(), depth = in.Int();
        parameters = g_variant_new("(ii@as)", parent, depth, g_variant_new_strv(nullptr, 0));
    } else if (name == "GetGroupProperties") {
        GVariantBuilder ids;
        g_variant_builder_init(&ids, G_VARIANT_TYPE("ai"));
        for (std::uint8_t n = in.Byte() % 32; n > 0; --n)
            g_variant_builder_add(&ids, "i", in.Int());
        parameters = g_variant_new("(ai@as)", &ids, g_variant_new_strv(nullptr, 0));
    } else if (name == "GetProperty") {
        const gint32 id = in.Int();
        const std::string property = in.Name({"label", "type", "enabled", "children-display", "toggle-type"});
        parameters = g_variant_new("(is)", id, property.c_str());
    } else if (name == "Event") {
        parameters = Event(in);
    } else {
        GVariantBuilder events;
        g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
        for (std::uint8_t n = in.Byte() % 16; n > 0; --n)
            g_variant_builder_add_value(&events, Event(in));
        parameters = g_variant_new("(a(isvu))", &events);
    }
    g_variant_ref_sink(parameters);
    FUZZ_CHECK(g_variant_is_of_type(parameters, G_VARIANT_TYPE(method.in)));

    std::vector<UINT> chosen;
    std::string error;
    GVariant* reply = Layout().Answer(name, parameters, chosen, error);
    if (reply) {
        g_variant_ref_sink(reply);
        FUZZ_CHECK(g_variant_is_of_type(reply, G_VARIANT_TYPE(method.out)));
        g_variant_unref(reply);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    static const std::set<UINT> enabled{32775, 32777, 40001};
    for (UINT command : chosen)
        FUZZ_CHECK(enabled.count(command) == 1);
    g_variant_unref(parameters);
    return 0;
}
