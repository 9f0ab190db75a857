// The uninstall icon, drawn from simple shapes (anti-aliased by supersampling), so they are
// reproducible from source.
#pragma once

#include "tools/resgen/image_files.h"

// The uninstall shortcut's icon: a red disc with a white cross.
RgbaImage DrawUninstallIcon(int size);
