// TrackPopupMenu on screen: a GtkMenu of the items, run modally until the user picks an
// item or dismisses the menu.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/user/window_backend.h"

// Shows the menu with its corner at `point` (screen; TPM_ alignment flags choose the corner).
// `relativeTo` is a realized GdkWindow of the owner, or null. Returns the chosen command id,
// 0 when the menu was dismissed.
UINT RunPopupMenu(const std::vector<NativeMenuItem>& items, POINT point, UINT flags, GdkWindow* relativeTo);

// "&File\tCtrl+F" -> "_File": the mnemonic in GTK's form, without the accelerator text.
std::string MenuLabelOf(const std::wstring& text);
