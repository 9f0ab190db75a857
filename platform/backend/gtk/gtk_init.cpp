#include "platform/backend/gtk/gtk_init.h"

#include <cstdlib>
#include <string>

#include <glib.h>
#include <unistd.h>

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/backend/gtk/xembed_tray.h"

#include <pango/pangocairo.h>

namespace {

// The windows' WM_CLASS (name and class alike) is the executable's file name: desktops tie
// windows to menu entries by it (StartupWMClass), so it must not change with the name the
// program was started by (a link, a launcher that sets argv[0]).
// The program's name is set before GTK starts (it names the X display's leader window); the
// class once GTK runs, before any window of ours exists: GDK loses a class set before a start
// that then fails.
void NameTheProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return; // GTK then names it after argv[0]
    path[length] = '\0';
    gchar* name = g_path_get_basename(path);
    g_set_prgname(name);
    g_free(name);
}

void NameTheWindowClass()
{
    gdk_set_program_class(g_get_prgname());
}

} // namespace

namespace {

// The session's own choice of GDK backend, put back once GDK has opened its display: the
// programs the client starts (the player's browser) run as the session starts them, natively
// on a Wayland session.
class SessionBackendChoice {
public:
    SessionBackendChoice()
    {
        const char* value = std::getenv("GDK_BACKEND");
        m_set = value != nullptr;
        if (m_set)
            m_value = value;
    }
    ~SessionBackendChoice()
    {
        if (m_set)
            setenv("GDK_BACKEND", m_value.c_str(), 1);
        else
            unsetenv("GDK_BACKEND");
    }
    SessionBackendChoice(const SessionBackendChoice&) = delete;
    SessionBackendChoice& operator=(const SessionBackendChoice&) = delete;

private:
    bool m_set = false;
    std::string m_value;
};

} // namespace

bool InitGtkBackend(std::string& error)
{
    const SessionBackendChoice session;
    // The layer relies on X11 facilities (root-window key grabs, window shapes), so the X
    // backend of GDK is used even on a Wayland session (through XWayland). GDK reads the
    // variable when it opens its display, here, and never again.
    setenv("GDK_BACKEND", "x11", 1);
    NameTheProgram();
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open the X display") + (display && *display ? std::string(" \"") + display + "\"" : std::string(" (DISPLAY is not set)")) +
                "; start the program inside an X session or under xvfb-run";
        return false;
    }
    NameTheWindowClass();
    // Pango reads the fonts' configuration on a thread of its own, started when the font map is
    // first asked for; asked now, it is read while the first windows are built, not when their
    // first text is measured (the launcher's version text, before its picture shows).
    pango_cairo_font_map_get_default();
    SetWindowBackend(std::make_unique<GtkBackend>());
    // Where the desktop's tray speaks the older protocol only, tray icons dock by XEmbed.
    SetSystemTray(std::make_unique<XEmbedTray>());
    return true;
}
