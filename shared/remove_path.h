// Removal of files and folders to the recycle bin, with the shell told about it.
#pragma once

#include "platform/core/wintypes.h"

// Sends the file or folder (with its whole tree) to the recycle bin without asking; true when
// the shell reported success. Paths of 255 characters or more are refused.
bool DeleteToRecycleBin(LPCWSTR path);
// Tells the shell that the item is gone and that its parent folder changed.
void NotifyShellRemoval(LPCWSTR path);
// DeleteToRecycleBin, and on success NotifyShellRemoval; the deletion's result.
bool RemovePath(LPCWSTR path);
