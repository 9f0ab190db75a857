#include "platform/web/web_context.h"

#include "platform/web/engine_call.h"

#include "platform/shell/web_engine_cache.h"
#include "platform/shell/xdg_dirs.h"
#include "platform/web/web_downloads.h"
#include "platform/web/web_sandbox.h"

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

// The thread that created the context owns the engine; until then the process's first thread,
// which runs the user interface.
std::atomic<bool> g_engineThreadKnown{false};
std::thread::id g_engineThread;

WebKitWebContext* CreateContext()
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
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
    std::string cookieFile = JoinPath(data.c_str(), "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_object_unref(manager);

    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    RefuseEveryDownload(context);
    // Fail closed: the sandbox is on unless it was turned off on purpose. Where it cannot work the
    // client shows no page (it tells the user first); a view made anyway gets a web process that
    // cannot start, never an unsandboxed one.
    const WEB_SANDBOX_STATE state = GetWebSandboxState();
    if (state != WEB_SANDBOX_OFF)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    else
        std::fprintf(stderr, "web: MORVANE_WEB_SANDBOX=0: web content runs without its sandbox\n");
    if (!WebContentAllowed(state))
        std::fprintf(stderr, "web: no working sandbox for web content; pages stay empty\n");
    return context;
}

} // namespace

WebKitWebContext* SharedWebContext()
{
    static WebKitWebContext* context = CreateContext(); // lives until the process ends, like the session
    return context;
}

bool OnWebEngineThread()
{
    if (g_engineThreadKnown)
        return std::this_thread::get_id() == g_engineThread;
    return getpid() == gettid();
}
