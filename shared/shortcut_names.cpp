/*
 * Reads the string table and composes the names of the links and folders from it. The title serves
 * both as part of the link names and, unchanged, as the game's folder name.
 */
#include "shared/shortcut_names.h"

#include "shared/string_text.h"

ShortcutNames LoadShortcutNames()
{
    CString title = LoadText(102);
    CString publisher = LoadText(125);
    CString explicitDesktopName = LoadText(127);
    // The suffix is only used when it says something: empty and "0" both mean none.
    CString suffix = LoadText(500);
    if (suffix == L"0")
        suffix.Empty();

    ShortcutNames names;
    // An explicit name replaces the whole composed one, suffix included; otherwise publisher P,
    // title T and suffix 2 give P《T》2.lnk.
    if (!explicitDesktopName.IsEmpty())
        names.desktopLink = explicitDesktopName + L".lnk";
    else
        names.desktopLink.Format(L"%s《%s》%s.lnk", publisher.GetString(), title.GetString(), suffix.GetString());
    names.programLink.Format(L"《%s》%s.lnk", title.GetString(), suffix.GetString());
    names.uninstallLink.Format(L"%s.lnk", LoadText(109).GetString());
    names.platformFolder = LoadText(105);
    names.gameFolder = title;
    return names;
}
