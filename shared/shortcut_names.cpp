/*
 * Loads the texts first, then composes the names from them, keeping nothing between calls.
 */
#include "shared/shortcut_names.h"

#include "res/resource.h"
#include "shared/string_text.h"

ShortcutNames LoadShortcutNames()
{
    CString title = LoadText(IDS_GAME_TITLE);
    CString publisher = LoadText(IDS_PUBLISHER);
    CString explicitDesktopName = LoadText(IDS_DESKTOP_LINK_NAME);
    // The suffix is only used when it says something: empty and "0" both mean none.
    CString suffix = LoadText(IDS_SHORTCUT_SUFFIX);
    if (suffix == L"0")
        suffix.Empty();

    ShortcutNames names;
    // An explicit name replaces the whole pattern, suffix included; programLink still takes the
    // suffix.
    if (!explicitDesktopName.IsEmpty())
        names.desktopLink = explicitDesktopName + L".lnk";
    else
        names.desktopLink.Format(L"%s《%s》%s.lnk", publisher.GetString(), title.GetString(), suffix.GetString());
    // Title "Morvane" with suffix "0" gives "《Morvane》.lnk".
    names.programLink.Format(L"《%s》%s.lnk", title.GetString(), suffix.GetString());
    // The temporary text lives until Format returns, so its pointer stays valid.
    names.uninstallLink.Format(L"%s.lnk", LoadText(IDS_UNINSTALL_LINK).GetString());
    names.platformFolder = LoadText(IDS_PLATFORM_FOLDER);
    names.gameFolder = title;
    return names;
}
