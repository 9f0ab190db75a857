#include "platform/backend/gtk/gtk_init.h"

#include <cstdlib>
#include <string>

#include <glib.h>
#include <unistd.h>

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/xembed_tray.h"

namespace {

// The windows' WM_CLASS (name and class alike) is the executable's file name: desktops tie
// windows to menu entries by it (StartupWMClass), so it must not change with the name the
// program was started by (a link, a launcher that sets argv[0]).
void NameTheWindowClass()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return; // GTK then names it after argv[0]
    path[length] = '\0';
    gchar* name = g_path_get_basename(path);
    g_set_prgname(name);
    gdk_set_program_class(name);
    g_free(name);
}

} // namespace

bool InitGtkBackend(std::string& error)
{
    // The layer relies on X11 facilities (root-window key grabs, window shapes), so the X
    // backend of GDK is used even on a Wayland session (through XWayland).
    setenv("GDK_BACKEND", "x11", 1);
    NameTheWindowClass();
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
