#include "platform/backend/gtk/gtk_init.h"

#include <cstdlib>

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/xembed_tray.h"

bool InitGtkBackend(std::string& error)
{
    // The layer relies on X11 facilities (root-window key grabs, window shapes), so the X
    // backend of GDK is used even on a Wayland session (through XWayland).
    setenv("GDK_BACKEND", "x11", 1);
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open the X display") + (display && *display ? std::string(" \"") + display + "\"" : std::string(" (DISPLAY is not set)")) +
                "; start the program inside an X session or under xvfb-run";
        return false;
    }
    SetWindowBackend(std::make_unique<GtkBackend>());
    // Where the desktop's tray speaks the older protocol only, tray icons dock by XEmbed.
    SetSystemTray(std::make_unique<XEmbedTray>());
    return true;
}
