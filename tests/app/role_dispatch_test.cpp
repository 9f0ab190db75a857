#include "app/role_dispatch.h"

#include <gtest/gtest.h>

namespace {

struct RoleCase {
    std::wstring line;
    bool finishUpdateFirst;
    AppRole role;
    // Signed, because a negative number such as -5 is a valid frame and still selects the game
    // window.
    INT_PTR frame;
    std::wstring url;
};

const char* Name(AppRole role)
{
    switch (role) {
    case AppRole::ConfirmUninstall:
        return "ConfirmUninstall";
    case AppRole::RunUninstall:
        return "RunUninstall";
    case AppRole::GameWindow:
        return "GameWindow";
    case AppRole::Normal:
        return "Normal";
    }
    // Reached only by a value outside the four enumerators; the switch has no default, so
    // compilers can warn when a new role is not handled.
    return "?";
}

TEST(ChooseRole, RawCommandLines)
{
    const AppRole N = AppRole::Normal, C = AppRole::ConfirmUninstall, R = AppRole::RunUninstall,
                  G = AppRole::GameWindow;
    // The rows fix these rules. A game window needs a number other than zero that is followed by a
    // space: "-frameWnd=33 no url here" gives 33, while "-frameWnd=12" at the end of the line
    // gives 0. Digits are read up to the first other character, so "12abc" is 12, but leading
    // spaces make it 0. The URL runs to the end of the line, spaces included, and is dropped when
    // it stands before a valid frame.
    const RoleCase cases[] = {
        // Started by a user, a desktop entry or the shortcuts.
        {L"", false, N, 0, L""},
        {L"x", false, N, 0, L""},
        {L"-", false, N, 0, L""},
        {L"\"/opt/game/Roviza_Mx\"", false, N, 0, L""},
        {L"\"/opt/game/Roviza_Mx\" 1", false, N, 0, L""},
        // Uninstall: a shortcut's "-u" at the end is the first stage, "-u path" the second.
        {L"\"/opt/my game/Roviza_Mx\" -u", false, C, 0, L""},
        {L"-u", false, C, 0, L""},
        {L"-u /home/a b/.local/share/Zelqomorvane/morvane/Roviza_Mx", false, R, 0, L""},
        {L"-u ", false, R, 0, L""},
        {L"-uX", false, R, 0, L""},
        {L"-U path", false, N, 0, L""},
        {L"path -U", false, N, 0, L""},
        // Update finishing: "-d" and more, case-sensitive; exactly "-d" is a normal start.
        {L"-d /home/a b/Roviza_Mx", true, N, 0, L""},
        {L"-d", false, N, 0, L""},
        {L"-D /x", false, N, 0, L""},
        {L"-d x -u", true, N, 0, L""},
        {L"-d -frameWnd=12 -gameurl=http://h/p", true, G, 12, L"http://h/p"},
        // Game window.
        {L"-frameWnd=4660 -gameurl=http://127.0.0.1/play?a=1 b", false, G, 4660, L"http://127.0.0.1/play?a=1 b"},
        {L"\"/opt/Roviza_Mx\" -frameWnd=77 -gameurl=", false, G, 77, L""},
        {L"-frameWnd=-5 -gameurl=u", false, G, -5, L"u"},
        {L"-frameWnd=  42 -gameurl=u", false, N, 0, L"u"},
        {L"-frameWnd=0 -gameurl=http://h/", false, N, 0, L"http://h/"},
        {L"-frameWnd=abc -gameurl=http://h/", false, N, 0, L"http://h/"},
        {L"-frameWnd=12abc -gameurl=http://h/", false, G, 12, L"http://h/"},
        {L"-frameWnd=12", false, N, 0, L""},
        {L"-frameWnd=", false, N, 0, L""},
        {L"-frameWnd=33 no url here", false, G, 33, L""},
        {L"-gameurl=http://first -frameWnd=9 rest", false, G, 9, L""},
        {L"-gameurl=http://only", false, N, 0, L"http://only"},
        // Quotes are not interpreted: an unbalanced one is just a character.
        {L"\"", false, N, 0, L""},
        {L"\"-u", false, C, 0, L""},
        {L"\"-u\"", false, N, 0, L""},
        {L"\"/opt/x -frameWnd=8 -gameurl=\"http://h\"", false, G, 8, L"\"http://h\""},
    };
    for (const RoleCase& c : cases) {
        RoleChoice choice = ChooseRole(CString(c.line.c_str()));
        // Copying character by character is enough here because the lines in the table are plain
        // ASCII.
        std::string line(c.line.begin(), c.line.end());
        EXPECT_EQ(choice.finishUpdateFirst, c.finishUpdateFirst) << line;
        EXPECT_STREQ(Name(choice.role), Name(c.role)) << line;
        // The uninstall roles do not use a frame or URL, so their rows carry placeholders that are
        // not compared.
        if (c.role == AppRole::GameWindow || c.role == AppRole::Normal) {
            EXPECT_EQ(choice.frameHandle, c.frame) << line;
            EXPECT_EQ(std::wstring(choice.gameUrl.GetString()), c.url) << line;
        }
    }
}

TEST(ChooseRole, VeryLongLinesNeverBreakIt)
{
    std::wstring filler(100000, L'a');
    struct Case {
        std::wstring line;
        AppRole role;
    };
    // The 5000 nines overflow an integer of any usual size. Only the role is checked, so the
    // result must stay non-zero, but its exact value is left open. Letters instead of digits give
    // zero and so a normal start.
    const Case cases[] = {
        {filler, AppRole::Normal},
        {filler + L" -u", AppRole::ConfirmUninstall},
        {L"-u " + filler, AppRole::RunUninstall},
        {L"-frameWnd=" + std::wstring(5000, L'9') + L" -gameurl=" + filler, AppRole::GameWindow},
        {L"-frameWnd=" + filler, AppRole::Normal},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Name(ChooseRole(CString(c.line.c_str())).role), Name(c.role));
    // The full length must come back, which shows that the URL is not cut to a fixed buffer.
    RoleChoice url = ChooseRole(CString((L"-frameWnd=1 -gameurl=" + filler).c_str()));
    EXPECT_EQ(url.gameUrl.GetLength(), static_cast<int>(filler.size()));
}

// Only the two roles with web pages have the engine mapped ahead; a start that finishes an
// update first ends when the update succeeds, and the uninstall stages show no page.
TEST(ShowsWebPages, OnlyTheRolesThatShowAPage)
{
    const struct {
        const wchar_t* line;
        bool shows;
    } cases[] = {
        {L"\"/opt/game/Roviza_Mx\"", true},
        {L"\"/opt/game/Roviza_Mx\" 1", true},
        {L"-d", true},
        {L"-frameWnd=4660 -gameurl=http://127.0.0.1/play", true},
        {L"-frameWnd=0 -gameurl=http://127.0.0.1/play", true},
        {L"\"/opt/game/Roviza_Mx\" -u", false},
        {L"-u /home/a/.local/share/Zelqomorvane/morvane/Roviza_Mx", false},
        {L"-d /home/a/Roviza_Mx", false},
        {L"-d -frameWnd=12 -gameurl=http://h/p", false},
    };
    for (const auto& c : cases) {
        std::wstring line(c.line);
        EXPECT_EQ(ShowsWebPages(ChooseRole(CString(c.line))), c.shows) << std::string(line.begin(), line.end());
    }
}

} // namespace
