#include "app/role_dispatch.h"

#include "platform/core/stdlib_compat.h"

namespace {

// The game window's frame handle and page address. The address is everything after
// "-gameurl=" to the end of the line, blanks included, and is only looked for after the
// handle, so an address placed before "-frameWnd=" is not seen.
void ParseGameWindow(const CString& commandLine, RoleChoice& choice)
{
    CString rest = commandLine;
    int frame = rest.Find(L"-frameWnd=");
    if (frame >= 0) {
        rest = rest.Mid(frame + 10);
        int space = rest.Find(L' ');
        if (space >= 0) {
            choice.frameHandle = _wtoi(rest.Left(space));
            rest = rest.Mid(space);
        }
    }
    int url = rest.Find(L"-gameurl=");
    if (url >= 0)
        choice.gameUrl = rest.Mid(url + 9);
}

} // namespace

RoleChoice ChooseRole(const CString& commandLine)
{
    RoleChoice choice;
    // A line shorter than two characters is its own first and last two characters.
    CString head = commandLine.Left(2);
    CString tail = commandLine.Right(2);
    if (head == L"-d") {
        choice.finishUpdateFirst = commandLine.GetLength() > 2;
    } else if (tail == L"-u") {
        choice.role = AppRole::ConfirmUninstall;
        return choice;
    } else if (head == L"-u") {
        choice.role = AppRole::RunUninstall;
        return choice;
    }
    ParseGameWindow(commandLine, choice);
    choice.role = choice.frameHandle != 0 ? AppRole::GameWindow : AppRole::Normal;
    return choice;
}

bool ShowsWebPages(const RoleChoice& choice)
{
    if (choice.finishUpdateFirst)
        return false;
    return choice.role == AppRole::GameWindow || choice.role == AppRole::Normal;
}
