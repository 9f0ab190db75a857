// Shell shortcuts of the client. The calling thread must have COM initialised.
#pragma once

#include "platform/core/wintypes.h"

// Writes folder\linkName as a shell link to target with the arguments, an empty description
// and the normal show command; with withIcon, the icon is res\uninstall.ico beside the target.
// An existing file of that name is replaced. True when the link was saved.
bool CreateShortcut(LPCWSTR target, LPCWSTR arguments, LPCWSTR folder, LPCWSTR linkName, bool withIcon);
