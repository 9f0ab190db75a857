#include "app/confirm_uninstall.h"

#include "app/uninstall.h"
#include "res/resource.h"
#include "shared/string_text.h"
#include "ui/custom_message_box.h"

void ConfirmUninstall()
{
    CString text;
    text.Format(L"您是否确认卸载《%s》？", LoadText(IDS_GAME_TITLE).GetString());
    CCustomMessageBox box;
    box.SetTexts(L"卸载", text);
    // Only an explicit yes uninstalls: a box that could not even be shown (-1) is no consent.
    if (box.DoModal() != IDOK)
        return;
    StartUninstallerCopy();
}
