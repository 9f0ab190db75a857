#include "platform/web/web_context.h"

#include "platform/web/engine_call.h"

#include "platform/shell/web_engine_cache.h"
#include "platform/shell/xdg_dirs.h"
#include "platform/web/sandbox_verdict.h"
#include "platform/web/web_downloads.h"

#include <glib/gstdio.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

std::string JoinPath(const char* base, const char* a, const char* b)
{
    gchar* path = g_build_filename(base, a, b, nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

// WebKit's sandbox needs bubblewrap to create its namespaces. Inside some containers (and as
// root without user namespaces) that is refused, and a sandboxed web process would die at
// start; so we try the same kind of sandbox (once per boot while it works) and only enable it
// when that works. The environment variable MORVANE_WEB_SANDBOX=0 turns it off on purpose (for debugging).
bool SandboxAvailable()
{
    const char* setting = std::getenv("MORVANE_WEB_SANDBOX");
    if (setting != nullptr && g_strcmp0(setting, "0") == 0)
        return false;
    gchar* bwrap = g_find_program_in_path("bwrap");
    if (bwrap == nullptr)
        return false;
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
    const std::string marker = JoinPath(g_get_user_runtime_dir(), "morvane-web-sandbox", nullptr);
    const bool works = SandboxWorksThisBoot(marker, CurrentBootId(), probe);
    g_free(bwrap);
    return works;
}

// The thread that created the context owns the engine; until then the process's first thread,
// which runs the user interface.
std::atomic<bool> g_engineThreadKnown{false};
std::thread::id g_engineThread;

struct Context {
    WebKitWebContext* context = nullptr;
    bool sandboxed = false;
};

Context CreateContext()
{
    g_engineThread = std::this_thread::get_id();
    g_engineThreadKnown = true;
    std::string data = JoinPath(XdgDataHome().c_str(), "morvane", "webkit");
    // The shell reports this folder as Temporary Internet Files, which the cache cleaner empties.
    std::string cache = GetWebEngineCacheDir();
    g_mkdir_with_parents(data.c_str(), 0700);
    g_mkdir_with_parents(cache.c_str(), 0700);

    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    Context result;
    result.context = webkit_web_context_new_with_website_data_manager(manager);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
    std::string cookieFile = JoinPath(data.c_str(), "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_object_unref(manager);

    webkit_web_context_set_cache_model(result.context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    RefuseEveryDownload(result.context);
    result.sandboxed = SandboxAvailable();
    if (result.sandboxed)
        webkit_web_context_set_sandbox_enabled(result.context, TRUE);
    else
        std::fprintf(stderr, "web: bubblewrap cannot create a sandbox here; web content runs unsandboxed\n");
    return result;
}

const Context& TheContext()
{
    static Context context = CreateContext(); // lives until the process ends, like the session
    return context;
}

} // namespace

WebKitWebContext* SharedWebContext()
{
    return TheContext().context;
}

bool OnWebEngineThread()
{
    if (g_engineThreadKnown)
        return std::this_thread::get_id() == g_engineThread;
    return getpid() == gettid();
}

bool WebContextSandboxed()
{
    return TheContext().sandboxed;
}
