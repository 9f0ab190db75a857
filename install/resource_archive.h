// Unpacking of the resource archive ("ZIP" 269: the default settings file and the uninstall
// icon) into the installation's res folder, once per settings file.
#pragma once

#include "platform/core/wintypes.h"

// `installDir` is the installation directory without a trailing backslash. Skipped when the
// settings mark Setting/start = 1001; an existing systemset.ini is never replaced.
void UnpackResourceArchive(LPCWSTR installDir);
