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
#include <condition_variable>
#include <cstdio>
#include <cstring>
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
// The module's libraries, a name a line, the deepest first, the slow ones marked " late"
// (see list_engine_libraries.sh).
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

// Opened when the preloading thread may map the libraries marked late (see MapEngineLibraries).
class PreloadGate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

PreloadGate& ThePreloadGate()
{
    static PreloadGate gate;
    return gate;
}

// Maps the libraries of the list, those marked late or the others.
void MapListedLibraries(bool late)
{
    for (const char* line = morvane_web_libraries; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr)
            break;
        std::string name(line, end);
        line = end + 1;
        const size_t mark = name.find(' ');
        const bool marked = mark != std::string::npos;
        if (marked)
            name.resize(mark);
        if (marked != late)
            continue;
        // Kept for the life of the process, as the module keeps them.
        (void)g_module_open(name.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
        if (t_preloading)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Maps the engine's libraries one at a time before the module itself. The dynamic loader holds
// its lock while it maps, and the thread of the user interface needs that lock now and then on
// its way to the first picture (a thread's first destructor registration, a new thread, a module
// GTK loads). One dlopen of the whole engine would make it wait for all of the engine; and since
// the lock is not handed over, a thread that maps one library after another without a pause
// takes it again before a waiter wakes. So the preloading thread pauses after each library, and
// the few libraries that take milliseconds each (those marked late in the list: WebKit's,
// JavaScriptCore's, the speech voices') wait until the gate opens, when the program's first
// windows are up or the engine is needed: a waiting thread waits for one small library at most.
//
// Everything is mapped through GModule, whose lock is then held around the loader's as in every
// other thread that loads a module (GIO's and GTK's): a library whose initialiser opens a module
// itself (libsoup's does) never meets a thread that holds GModule's lock and waits for the
// loader's.
void MapEngineLibraries()
{
    MapListedLibraries(false);
    if (t_preloading)
        ThePreloadGate().Wait();
    MapListedLibraries(true);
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
    // Any other thread that asks needs the engine now: the preload it may wait for goes on to
    // the end.
    if (!t_preloading)
        ThePreloadGate().Open();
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
        ThePreloadGate().Open();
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

void FinishWebEnginePreload()
{
    ThePreloadGate().Open();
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
