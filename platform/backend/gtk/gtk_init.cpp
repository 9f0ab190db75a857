#include "platform/backend/gtk/gtk_init.h"

#include <cstdlib>

#include "platform/backend/gtk/gtk_backend.h"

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
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open the X display") + (display && *display ? std::string(" \"") + display + "\"" : std::string(" (DISPLAY is not set)")) +
                "; start the program inside an X session or under xvfb-run";
        return false;
    }
    SetWindowBackend(std::make_unique<GtkBackend>());
    return true;
}
