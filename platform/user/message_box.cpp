// The system message box: a modal dialog with the text and one button per answer.
#include "platform/user/dialog.h"
#include "platform/user/window_internals.h"

#include <algorithm>

namespace {

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    // Every button closes the box, and its control id becomes the answer.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

}  // namespace

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    struct Button {
        UINT id;
        const wchar_t* label;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, L"&Yes"}, {IDNO, L"&No"}}; break;
    default: buttons = {{IDOK, L"OK"}}; break;
    }
    std::wstring body = text ? text : L"";
    // Width from the longest line, in dialog units of the 8-point font (4 units per character).
    size_t longest = 0, line = 0;
    for (wchar_t c : body) {
        line = c == L'\n' ? 0 : line + 1;
        longest = std::max(longest, line);
    }
    short lines = static_cast<short>(1 + std::count(body.begin(), body.end(), L'\n'));
    // 20 characters need 80 units and get the minimum of 120; 60 get 240; beyond 100 the width
    // stays at 400.
    short textWidth = static_cast<short>(std::clamp<size_t>(longest * 4, 120, 400));
    short width = static_cast<short>(std::max<int>(textWidth + 20, static_cast<int>(buttons.size()) * 55 + 10));
    DialogTemplateData data;
    data.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    data.cx = width;
    // One line gives a height of 55: text from 10 to 20, buttons from 34 to 48.
    data.cy = static_cast<short>(lines * 10 + 45);
    data.caption = caption ? caption : L"Error";
    data.fontName = L"MS Shell Dlg";
    data.fontPointSize = 8;
    // SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
    data.controls.push_back(DialogControlData{0xFFFF, L"Static", body, SS_LEFT | WS_VISIBLE | SS_NOPREFIX, 0, 10, 10,
                                              textWidth, static_cast<short>(lines * 10)});
    // Buttons are aligned right, 55 units apart. With width 140 and two buttons they start at 25
    // and 80, and the last ends at 130, level with the text's right edge.
    short x = static_cast<short>(width - 55 * static_cast<int>(buttons.size()) - 5);
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        data.controls.push_back(DialogControlData{buttons[i].id, L"Button", buttons[i].label, style, 0,
                                                  static_cast<short>(x + 55 * static_cast<int>(i)),
                                                  static_cast<short>(data.cy - 21), 50, 14});
    }
    // A child window given as owner is replaced by its top-level window, for creation and for the
    // modal loop alike.
    HWND ownerRoot = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogFromData(nullptr, data, ownerRoot, MessageBoxProc, 0);
    if (!dialog)
        return 0;
    return static_cast<int>(RunModalDialog(dialog, ownerRoot));
}
