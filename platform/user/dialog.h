// Dialog manager internals: the per-dialog state and creation from a parsed template.
#pragma once

#include "platform/core/resource_templates.h"
#include "platform/user/winuser.h"

struct DialogState {
    INT_PTR result = 0;
    bool ended = false;
    bool modal = false;
    UINT defaultId = 0;
    HWND savedFocus = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 8;  // horizontal base unit: one dialog unit is baseX / 4 pixels
    int baseY = 16; // vertical base unit: one dialog unit is baseY / 8 pixels
};

// Creates a dialog (hidden unless the template says WS_VISIBLE) and runs WM_INITDIALOG.
HWND CreateDialogFromData(HINSTANCE instance, const DialogTemplateData& data, HWND parent, DLGPROC proc,
                          LPARAM param);
// Runs a dialog modally: disables the owner, shows the dialog, loops until EndDialog.
INT_PTR RunModalDialog(HWND dialog, HWND owner);
// Parses a binary DLGTEMPLATE or DLGTEMPLATEEX (UTF-16 strings) into plain data.
bool ParseBinaryDialogTemplate(const DLGTEMPLATE* dialogTemplate, DialogTemplateData& out);
