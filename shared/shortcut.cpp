/*
 * Creates one COM link object, fills it in through its link interface and writes it to disk
 * through its file interface.
 */
#include "shared/shortcut.h"

#include "platform/core/cstring.h"
#include "platform/shell/shell_link.h"
#include "platform/user/winuser.h"
#include "shared/path_separator.h"

bool CreateShortcut(LPCWSTR target, LPCWSTR arguments, LPCWSTR folder, LPCWSTR linkName, bool withIcon)
{
    if (folder == nullptr)
        return false;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_ALL, IID_IShellLinkW, reinterpret_cast<LPVOID*>(&link))))
        return false;
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        link->Release();
        return false;
    }
    link->SetPath(target);
    link->SetArguments(arguments);
    link->SetDescription(L"");
    if (withIcon) {
        CString icon = target;
        icon = icon.Left(LastPathSeparator(icon)) + L"\\res\\uninstall.ico";
        link->SetIconLocation(icon, 0);
    }
    link->SetShowCmd(SW_SHOWNORMAL);
    CString linkPath;
    linkPath.Format(L"%s\\%s", folder, linkName);
    // Saving comes after the setters, because the file receives the properties the link holds at
    // this moment.
    bool saved = SUCCEEDED(file->Save(linkPath, TRUE));
    // Each interface pointer holds its own reference, so both are released even when saving
    // failed.
    file->Release();
    link->Release();
    return saved;
}
