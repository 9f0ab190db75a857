#include "platform/web/web_sandbox.h"

#include "platform/web/sandbox_verdict.h"

#include <glib.h>

#include <cstdlib>
#include <string>

namespace {

// Whether bubblewrap creates the kind of sandbox the web engine asks for. Inside some containers
// (and as root without user namespaces) it is refused, and a sandboxed web process would die at
// start. A success is remembered for the rest of the boot (see sandbox_verdict.h).
bool BubblewrapWorks(const char* bwrap)
{
    auto probe = [bwrap] {
        const gchar* argv[] = {bwrap, "--ro-bind", "/", "/", "--unshare-pid", "--unshare-ipc", "--unshare-uts",
                               "--unshare-net", "--unshare-user-try", "--dev", "/dev", "--proc", "/proc", "true",
                               nullptr};
        gint status = -1;
        GError* error = nullptr;
        gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                    nullptr, nullptr, nullptr, nullptr, &status, &error);
        if (error != nullptr)
            g_error_free(error);
        return ran && g_spawn_check_wait_status(status, nullptr);
    };
    gchar* marker = g_build_filename(g_get_user_runtime_dir(), "morvane-web-sandbox", nullptr);
    const bool works = SandboxWorksThisBoot(marker, CurrentBootId(), probe);
    g_free(marker);
    return works;
}

WEB_SANDBOX_STATE FindState()
{
    gchar* bwrap = g_find_program_in_path("bwrap");
    gchar* proxy = g_find_program_in_path("xdg-dbus-proxy");
    const WEB_SANDBOX_STATE state = DecideWebSandbox(std::getenv("MORVANE_WEB_SANDBOX"), bwrap != nullptr,
                                                     proxy != nullptr, [bwrap] { return BubblewrapWorks(bwrap); });
    g_free(bwrap);
    g_free(proxy);
    return state;
}

} // namespace

WEB_SANDBOX_STATE GetWebSandboxState()
{
    static const WEB_SANDBOX_STATE state = FindState();
    return state;
}
