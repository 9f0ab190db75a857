#include "platform/shell/notify_icon_pixels.h"

// Icons of the layer do not expose their pixels yet (there is no GetIconInfo); until they do,
// every icon falls back to the tray host's stock application icon.
bool IconToArgbPixmap(HICON, int& width, int& height, std::vector<unsigned char>& argb)
{
    width = height = 0;
    argb.clear();
    return false;
}
