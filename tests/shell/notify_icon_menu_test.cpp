// The tray menu as dbusmenu carries it: the labels of Windows menu texts and the numbering of
// the entries that hosts refer to in their events.
#include <gtest/gtest.h>

#include "platform/shell/notify_icon_menu.h"

namespace {

TEST(NotifyIconMenu, LabelsFollowTheHostsMnemonicRules)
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
        EXPECT_EQ(NotifyIconMenu::Label(c.text), c.label) << c.label;
}

TEST(NotifyIconMenu, EntriesAreNumberedInOrderWithTheRootAsZero)
{
    auto entry = [](NativeMenuItem::Kind kind, UINT id, const wchar_t* text) {
        NativeMenuItem item;
        item.kind = kind;
        item.id = id;
        item.text = text;
        return item;
    };
    const NativeMenuItem show = entry(NativeMenuItem::Kind::Command, 32775, L"隐藏/显示(F10)");
    const NativeMenuItem line = entry(NativeMenuItem::Kind::Separator, 0, L"");
    NativeMenuItem more = entry(NativeMenuItem::Kind::Submenu, 0, L"more");
    more.items = {entry(NativeMenuItem::Kind::Command, 32776, L"清理缓存")};
    const NativeMenuItem exit = entry(NativeMenuItem::Kind::Command, 32777, L"退出");
    const NotifyIconMenu::Items items{show, line, more, exit};

    const auto nodes = NotifyIconMenu::Number(items);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0].item, nullptr);
    EXPECT_EQ(nodes[0].children, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(nodes[3].children, (std::vector<int>{4}));
    EXPECT_EQ(nodes[4].item->id, 32776u);
    EXPECT_EQ(nodes[5].item->id, 32777u);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].id, static_cast<int>(i));
}

} // namespace
