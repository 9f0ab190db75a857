// Dialog templates, the tray menu and the accelerator table, as the window manager reads them.
#include "platform/core/errors.h"
#include "platform/core/resource.h"
#include "platform/core/resource_templates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr DWORD WS_POPUP_ = 0x80000000, WS_CHILD_ = 0x40000000, WS_VISIBLE_ = 0x10000000, WS_SYSMENU_ = 0x00080000;
constexpr DWORD DS_SETFONT_ = 0x40, DS_FIXEDSYS_ = 0x08, WS_EX_APPWINDOW_ = 0x00040000;

// Returns the ids in template order, which the caller compares as a sequence, so reordered
// controls fail too. On the way it checks that each control is a visible child button.
std::vector<UINT> ControlIds(const DialogTemplateData& dialog)
{
    std::vector<UINT> ids;
    for (const DialogControlData& c : dialog.controls) {
        EXPECT_EQ(c.className, L"Button") << c.id;
        EXPECT_EQ(c.style & (WS_CHILD_ | WS_VISIBLE_), WS_CHILD_ | WS_VISIBLE_) << c.id;
        ids.push_back(c.id);
    }
    return ids;
}

}  // namespace

TEST(DialogTemplates, MatchTheWindowsThatUseThem)
{
    // Both bits together are 0x48. The style of dialog 1015, written as 0x80080048, is therefore
    // WS_POPUP_, WS_SYSMENU_ and this pair.
    const DWORD shellFont = DS_SETFONT_ | DS_FIXEDSYS_;
    const struct {
        UINT id;
        DWORD style;
        DWORD exStyle;
        short cx, cy;  // 0: any size
        WORD points;
        std::vector<UINT> controls;
    } table[] = {
        {101, WS_SYSMENU_ | shellFont, 0, 0, 0, 9, {1001, 1002, 1003, 1004, 1005, 1007, 1008, 1021, 1030}},
        {103, WS_POPUP_ | WS_VISIBLE_ | WS_SYSMENU_ | shellFont, WS_EX_APPWINDOW_, 355, 172, 9, {1016, 1027}},
        {164, WS_POPUP_ | WS_SYSMENU_ | shellFont, 0, 0, 0, 8, {1001, 1, 2}},
        {274, WS_POPUP_ | WS_SYSMENU_ | shellFont, 0, 0, 0, 8, {}},
        {328, WS_CHILD_ | WS_VISIBLE_ | WS_SYSMENU_ | shellFont, 0, 316, 185, 8, {}},
        {1015, 0x80080048, 0, 383, 231, 8, {1016, 1027}},
    };
    for (const auto& row : table) {
        DialogTemplateData dialog;
        ASSERT_TRUE(LoadDialogTemplateData(nullptr, row.id, dialog)) << row.id;
        EXPECT_EQ(dialog.style, row.style) << row.id;
        EXPECT_EQ(dialog.exStyle, row.exStyle) << row.id;
        // A `cx` of 0 skips the height as well, so a row that cares about either has to give both.
        if (row.cx) {
            EXPECT_EQ(dialog.cx, row.cx) << row.id;
            EXPECT_EQ(dialog.cy, row.cy) << row.id;
        }
        EXPECT_EQ(dialog.fontName, L"MS Shell Dlg") << row.id;
        EXPECT_EQ(dialog.fontPointSize, row.points) << row.id;
        EXPECT_EQ(ControlIds(dialog), row.controls) << row.id;
    }
}

TEST(DialogTemplates, MissingTemplateFailsEmpty)
{
    DialogTemplateData dialog;
    // Text put in beforehand shows that a failed load clears the output instead of leaving old
    // content in it.
    dialog.caption = L"stale";
    // 102 is the id of a string, but ids are looked up within their type. Dialogs do exist, so the
    // error names the missing name and not the type.
    EXPECT_FALSE(LoadDialogTemplateData(nullptr, 102, dialog));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_TRUE(dialog.caption.empty());
}

TEST(TrayMenu, OnePopupWithThreeCommands)
{
    MenuData menu;
    ASSERT_TRUE(LoadMenuData(nullptr, 151, menu));
    // Stops here on a wrong count, since items[0] is read next; the check on the children guards
    // the loop below in the same way.
    ASSERT_EQ(menu.items.size(), 1u);
    const MenuItemData& popup = menu.items[0];
    EXPECT_TRUE(popup.flags & kMenuItemPopup);
    EXPECT_EQ(popup.text, L"隐藏/显示(F10)");
    ASSERT_EQ(popup.children.size(), 3u);
    const struct {
        UINT id;
        const wchar_t* text;
    } expected[] = {{32775, L"隐藏/显示(F10)"}, {32776, L"清理缓存"}, {32777, L"退出"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popup.children[i].id, expected[i].id);
        EXPECT_EQ(popup.children[i].text, expected[i].text);
        // Zero means plain commands: no popup below them and no other flag set.
        EXPECT_EQ(popup.children[i].flags, 0u);
    }
}

TEST(Accelerators, F5RefreshesTheGame)
{
    std::vector<AcceleratorData> table;
    ASSERT_TRUE(LoadAcceleratorData(nullptr, 303, table));
    ASSERT_EQ(table.size(), 1u);
    // Compared as a whole, not as a bit test, so an entry that also asked for a modifier key would
    // fail.
    EXPECT_EQ(table[0].fVirt, kAccelVirtKey);
    EXPECT_EQ(table[0].key, 0x74);  // VK_F5
    EXPECT_EQ(table[0].cmd, 32778);
}

TEST(Parsers, DamagedRecordsAreRejected)
{
    // Every strict prefix of a real record is damage: the parsers must notice, not read past it.
    for (const auto& [id, type] : {std::pair{1015u, RT_DIALOG}, {151u, RT_MENU}, {303u, RT_ACCELERATOR}}) {
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
        ASSERT_NE(found, nullptr);
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
        const DWORD size = SizeofResource(nullptr, found);
        // `cut` stops one short of the full size, because the complete record is valid and would
        // parse.
        for (DWORD cut = 0; cut < size; ++cut) {
            // The prefix is copied into a block of its own, so a read past its end leaves the
            // allocation, where a memory checker can notice it, instead of quietly finding the
            // rest of the real record. A cut of 0 also tries the parsers on no bytes at all.
            std::vector<std::uint8_t> prefix(bytes, bytes + cut);
            DialogTemplateData dialog;
            MenuData menu;
            std::vector<AcceleratorData> accelerators;
            // The outputs are new for each cut, so nothing an earlier attempt filled in can affect
            // the next one.
            const bool parsed = type == RT_DIALOG ? ParseDialogTemplate(prefix.data(), cut, dialog)
                                : type == RT_MENU ? ParseMenu(prefix.data(), cut, menu)
                                                  : ParseAcceleratorTable(prefix.data(), cut, accelerators);
            EXPECT_FALSE(parsed) << id << " cut at " << cut;
        }
    }
    // A menu that claims more items than its bytes can hold.
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    MenuData menu;
    // The first four bytes, low byte first, are 0x7FFFFFFF, over two billion items in a record of
    // 8 bytes. The count has to be refused rather than used to reserve memory or to drive reads.
    EXPECT_FALSE(ParseMenu(huge, sizeof huge, menu));
}
