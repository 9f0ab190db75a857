// The tray menu as dbusmenu carries it: the labels of Windows menu texts, the numbering of the
// entries that hosts refer to, and the answers to a host's questions and clicks.
#include <gtest/gtest.h>

#include "platform/shell/notify_icon_menu_layout.h"

namespace {

// Fields not set here, such as enabled and items, keep the defaults of NativeMenuItem; tests
// change them afterwards.
NativeMenuItem Entry(NativeMenuItem::Kind kind, UINT id, const wchar_t* text)
{
    NativeMenuItem item;
    item.kind = kind;
    item.id = id;
    item.text = text;
    return item;
}

// Windows marks the mnemonic with & and the host with _, so a single & turns into _, and && into a
// plain &. An underscore in the text is doubled, or the host would take it for a mnemonic. The
// shortcut after a tab is dropped, and so is an & with nothing behind it.
TEST(NotifyIconMenuLayout, LabelsFollowTheHostsMnemonicRules)
{
    struct Case {
        const wchar_t* text;
        const char* label;
    } cases[] = {
        {L"隐藏/显示(F10)", "隐藏/显示(F10)"},
        {L"&Exit", "_Exit"},
        {L"Save && quit", "Save & quit"},
        {L"snake_case", "snake__case"},
        {L"&Open\tCtrl+O", "_Open"},
        {L"trailing&", "trailing"},
        {L"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotifyIconMenuLayout::Label(c.text), c.label) << c.label;
}

TEST(NotifyIconMenuLayout, EntriesAreNumberedInOrderWithTheRootAsZero)
{
    const NativeMenuItem show = Entry(NativeMenuItem::Kind::Command, 32775, L"隐藏/显示(F10)");
    const NativeMenuItem line = Entry(NativeMenuItem::Kind::Separator, 0, L"");
    NativeMenuItem more = Entry(NativeMenuItem::Kind::Submenu, 0, L"more");
    more.items = {Entry(NativeMenuItem::Kind::Command, 32776, L"清理缓存")};
    const NativeMenuItem exit = Entry(NativeMenuItem::Kind::Command, 32777, L"退出");
    const NotifyIconMenuLayout::Items items{show, line, more, exit};

    const auto nodes = NotifyIconMenuLayout::Number(items);
    ASSERT_EQ(nodes.size(), 6u);
    // The root stands for no menu entry, so its item is null and must be checked before use.
    EXPECT_EQ(nodes[0].item, nullptr);
    EXPECT_EQ(nodes[0].children, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(nodes[3].children, (std::vector<int>{4}));
    EXPECT_EQ(nodes[4].item->id, 32776u);
    EXPECT_EQ(nodes[5].item->id, 32777u);
    // Each id equals its position, so an id sent by a host can serve as an index once its range is
    // checked.
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].id, static_cast<int>(i));
}

// Turns an answer into comparable text and uses up the floating reference of the value. Null
// becomes a marker that no printed tuple can equal. Printing with FALSE leaves out type
// annotations, which is why the expected texts show bare numbers.
std::string Text(GVariant* value)
{
    if (!value)
        return "<none>";
    g_variant_ref_sink(value);
    gchar* text = g_variant_print(value, FALSE);
    std::string out = text;
    g_free(text);
    g_variant_unref(value);
    return out;
}

// Plays the host against one layout, whose entries are numbered 1 show, 2 separator, 3 the
// disabled Off and 4 exit. The chosen list is never cleared, so it gathers the commands of every
// click in order.
TEST(NotifyIconMenuLayout, AnswersTheHostsQuestionsAndClicks)
{
    NotifyIconMenuLayout layout;
    NativeMenuItem exit = Entry(NativeMenuItem::Kind::Command, 32777, L"退出");
    NativeMenuItem off = Entry(NativeMenuItem::Kind::Command, 32776, L"&Off");
    off.enabled = false;
    EXPECT_TRUE(layout.Set({Entry(NativeMenuItem::Kind::Command, 32775, L"隐藏/显示(F10)"),
                            Entry(NativeMenuItem::Kind::Separator, 0, L""), off, exit}));
    // Kept for comparison, so the test relies on changes of the revision and not on its starting
    // value.
    const unsigned revision = layout.Revision();
    std::vector<UINT> chosen;
    std::string error;
    // Newly parsed parameters are floating. Sinking them first keeps them alive throughout Answer,
    // and the unref then releases them.
    auto ask = [&](const char* method, GVariant* in) {
        g_variant_ref_sink(in);
        const std::string answer = Text(layout.Answer(method, in, chosen, error));
        g_variant_unref(in);
        return answer;
    };

    // Depth 1 from the root returns the direct children with empty child lists. Properties at
    // their default are left out: enabled appears only on the disabled entry, and type only on the
    // separator.
    EXPECT_EQ(ask("GetLayout", g_variant_new_parsed("(0, 1, @as [])")),
              "(" + std::to_string(revision) +
                  ", (0, {'children-display': <'submenu'>}, [<(1, {'label': <'隐藏/显示(F10)'>}, @av [])>, "
                  "<(2, {'type': <'separator'>}, @av [])>, <(3, {'label': <'_Off'>, 'enabled': <false>}, @av [])>, "
                  "<(4, {'label': <'退出'>}, @av [])>]))");
    // Asking for an unknown id fails as a whole, here for a layout and below for a single
    // property.
    EXPECT_EQ(ask("GetLayout", g_variant_new_parsed("(9, -1, @as [])")), "<none>");
    EXPECT_EQ(ask("GetProperty", g_variant_new_parsed("(4, 'label')")), "(<'退出'>,)");
    EXPECT_EQ(ask("GetProperty", g_variant_new_parsed("(-3, 'label')")), "<none>");
    // In a group request the unknown id 77 is merely skipped, and the known one is still answered.
    EXPECT_EQ(ask("GetGroupProperties", g_variant_new_parsed("([2, 77], @as [])")),
              "([(2, {'type': <'separator'>})],)");

    // Clicks on commands choose them; a disabled one, a separator, the root and hovering do not.
    EXPECT_EQ(ask("Event", g_variant_new_parsed("(4, 'clicked', <0>, @u 0)")), "()");
    // A click on the disabled entry is still acknowledged with an empty answer; it just adds
    // nothing to chosen.
    EXPECT_EQ(ask("Event", g_variant_new_parsed("(3, 'clicked', <0>, @u 0)")), "()");
    EXPECT_EQ(ask("Event", g_variant_new_parsed("(1, 'hovered', <0>, @u 0)")), "()");
    // The root gets no answer at all, unlike the disabled entry.
    EXPECT_EQ(ask("Event", g_variant_new_parsed("(0, 'clicked', <0>, @u 0)")), "<none>");
    // The batch handles its events one by one: separator 2 is ignored, 1 is chosen, and 5, which
    // does not exist, comes back in the list of unknown ids without spoiling the rest.
    EXPECT_EQ(ask("EventGroup", g_variant_new_parsed("([(2, 'clicked', <0>, @u 0), (1, 'clicked', <0>, @u 0), "
                                                     "(5, 'clicked', <0>, @u 0)],)")),
              "([5],)");
    // 32777 comes from the single click on entry 4, and 32775 from entry 1 in the later group.
    EXPECT_EQ(chosen, (std::vector<UINT>{32777, 32775}));

    // The same menu again keeps its revision; another counts up.
    EXPECT_FALSE(layout.Set({Entry(NativeMenuItem::Kind::Command, 32775, L"隐藏/显示(F10)"),
                             Entry(NativeMenuItem::Kind::Separator, 0, L""), off, exit}));
    EXPECT_EQ(layout.Revision(), revision);
    // Set returns true only when the contents differ from the menu it holds, and the revision then
    // rises by exactly one.
    EXPECT_TRUE(layout.Set({exit}));
    EXPECT_EQ(layout.Revision(), revision + 1);
}

} // namespace
