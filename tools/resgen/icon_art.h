// The client's icons, drawn from simple shapes (anti-aliased by supersampling), so they are
// reproducible from source.
#pragma once

#include "tools/resgen/image_files.h"

// The uninstall shortcut's icon: a red disc with a white cross.
RgbaImage DrawUninstallIcon(int size);
// The application icon: a violet rounded square with a white "M".
RgbaImage DrawApplicationIcon(int size);
// Stand-in for a skin picture not drawn yet: a grey panel with a darker frame.
RgbaImage DrawPlaceholder(int width, int height);
