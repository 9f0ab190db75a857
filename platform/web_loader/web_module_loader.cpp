// The web engine for the executable: web_engine.h and the URL cache of web_services.h served by
// the web module, which is mapped the first time a view is made or the engine's data is asked
// for. Until then the process holds none of the engine's libraries: the windowless roles and the
// launcher picture never wait for them.
//
// The module's bytes are part of the executable (the client copies itself when it installs and
// updates, and the module must go with it); they are loaded from an anonymous memory file.
#include "platform/inet/url_cache_store.h"
#include "platform/web/web_engine.h"
#include "platform/web/web_module.h"
#include "platform/web/web_services.h"
#include "platform/web_loader/web_engine_preload.h"

#include <gmodule.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

__asm__(".pushsection .rodata.morvane_web,\"a\",@progbits\n"
        ".balign 64\n"
        ".globl morvane_web_module_begin\n"
        ".type morvane_web_module_begin, @object\n"
        "morvane_web_module_begin:\n"
        ".incbin \"" MORVANE_WEB_MODULE_FILE "\"\n"
        ".globl morvane_web_module_end\n"
        "morvane_web_module_end:\n"
        ".globl morvane_web_libraries\n"
        "morvane_web_libraries:\n"
        ".incbin \"" MORVANE_WEB_LIBRARIES_FILE "\"\n"
        ".byte 0\n"
        ".popsection\n");

extern "C" const unsigned char morvane_web_module_begin[];
extern "C" const unsigned char morvane_web_module_end[];
// The module's libraries, a name a line, the deepest first (see list_engine_libraries.sh).
extern "C" const char morvane_web_libraries[];

namespace {

bool WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Set on the thread that maps the engine ahead of its first use.
thread_local bool t_preloading = false;

// Maps the engine's libraries one at a time before the module itself. The dynamic loader holds
// its lock while it maps, and the thread of the user interface needs that lock now and then on
// its way to the first picture (a thread's first destructor registration, a new thread, a module
// GTK loads). One dlopen of the whole engine would make it wait for all of the engine; and since
// the lock is not handed over, a thread that maps one library after another without a pause
// takes it again before a waiter wakes. So the preloading thread pauses after each library: a
// waiting thread waits for one library at most.
//
// Everything is mapped through GModule, whose lock is then held around the loader's as in every
// other thread that loads a module (GIO's and GTK's): a library whose initialiser opens a module
// itself (libsoup's does) never meets a thread that holds GModule's lock and waits for the
// loader's.
void MapEngineLibraries()
{
    std::string name;
    for (const char* c = morvane_web_libraries; *c != '\0'; ++c) {
        if (*c != '\n') {
            name += *c;
            continue;
        }
        // Kept for the life of the process, as the module keeps them.
        (void)g_module_open(name.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
        name.clear();
        if (t_preloading)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

const WebModule* LoadModule()
{
    MapEngineLibraries();
    const int fd = memfd_create("morvane-web", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("web: no memory file for the web engine's module");
        return nullptr;
    }
    const size_t size = static_cast<size_t>(morvane_web_module_end - morvane_web_module_begin);
    const WebModule* module = nullptr;
    if (!WriteAll(fd, morvane_web_module_begin, size)) {
        std::perror("web: the web engine's module cannot be written");
    } else {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        // Every symbol now: a module that does not fit this executable fails here, not at the
        // first call that happens to need the missing one.
        GModule* handle = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
        gpointer table = nullptr;
        if (handle == nullptr)
            std::fprintf(stderr, "web: the web engine cannot be loaded: %s\n", g_module_error());
        else if (!g_module_symbol(handle, kWebModuleSymbol, &table) || table == nullptr)
            std::fprintf(stderr, "web: the web engine's module has no %s\n", kWebModuleSymbol);
        else
            module = static_cast<const WebModule*>(table);
    }
    close(fd); // the mapping keeps what it needs
    return module;
}

// Null when the module cannot be loaded; it is tried once. A caller that comes while the
// preloading thread maps it waits for that mapping instead of starting one of its own.
std::atomic<const WebModule*> g_loaded{nullptr};

const WebModule* Module()
{
    static std::once_flag once;
    std::call_once(once, [] { g_loaded.store(LoadModule(), std::memory_order_release); });
    return g_loaded.load(std::memory_order_acquire);
}

// The preloading thread, joined by its destructor at the normal end of the process: an end
// while the loader is still inside dlopen would run the process's exit handlers beside it.
class PreloadThread {
public:
    void Start()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_thread.joinable())
            return;
        try {
            m_thread = std::thread([] {
                t_preloading = true;
                Module();
            });
        } catch (const std::system_error&) {
            // No thread to spare: the first web view maps the engine itself, as without preloading.
        }
    }
    ~PreloadThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
};

// The engine's URL cache, loading the engine at the first call (the cache cleaner's, which
// comes from a worker thread; the store carries it to the engine's thread).
class LoadingUrlCache final : public UrlCacheStore {
public:
    std::optional<std::vector<UrlCacheRecord>> List() override
    {
        const WebModule* module = Module();
        if (module == nullptr)
            return std::nullopt;
        return module->websiteDataUrlCache().List();
    }
    bool Delete(const std::wstring& sourceUrl) override
    {
        const WebModule* module = Module();
        return module != nullptr && module->websiteDataUrlCache().Delete(sourceUrl);
    }
};

} // namespace

void PreloadWebEngine()
{
    static PreloadThread preload;
    preload.Start();
}

std::unique_ptr<WebEngineView> CreateWebEngineView(WebEngineView::Events& events, bool border)
{
    const WebModule* module = Module();
    if (module == nullptr)
        return nullptr;
    return module->createWebEngineView(events, border);
}

bool WebEngineRunning()
{
    // No view can run before the module is mapped; asking must not map it, nor wait for the
    // thread that maps it.
    const WebModule* module = g_loaded.load(std::memory_order_acquire);
    return module != nullptr && module->webEngineRunning();
}

UrlCacheStore& WebsiteDataUrlCache()
{
    static LoadingUrlCache cache;
    return cache;
}
