// The URL cache of the process (platform/inet) over the web engine's website data: every
// (site, kind) record of WebKitWebsiteDataManager is one cache entry named "Kind:site".
// Cookies are COOKIE_CACHE_ENTRY records; the other kinds listed here are what the engine keeps
// of downloaded resources, so removing them makes it fetch those again. Stored site data that
// is not a download (local storage, IndexedDB, session storage) is not a cache and is left out,
// as a browser cache never held it.
#include "platform/core/cstring.h"
#include "platform/inet/url_cache_store.h"
#include "platform/inet/wininet.h"
#include "platform/web/engine_call.h"
#include "platform/web/web_context.h"
#include "platform/web/web_services.h"

#include <webkit2/webkit2.h>

namespace {

struct Kind {
    WebKitWebsiteDataTypes type;
    const wchar_t* name;
    DWORD entryType;
};

constexpr Kind kKinds[] = {
    {WEBKIT_WEBSITE_DATA_COOKIES, L"Cookie", COOKIE_CACHE_ENTRY},
    {WEBKIT_WEBSITE_DATA_DISK_CACHE, L"DiskCache", NORMAL_CACHE_ENTRY},
    {WEBKIT_WEBSITE_DATA_MEMORY_CACHE, L"MemoryCache", NORMAL_CACHE_ENTRY},
    {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE, L"AppCache", NORMAL_CACHE_ENTRY},
    {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, L"ServiceWorker", NORMAL_CACHE_ENTRY},
    {WEBKIT_WEBSITE_DATA_DOM_CACHE, L"DomCache", NORMAL_CACHE_ENTRY},
};

WebKitWebsiteDataTypes AllKinds()
{
    int types = 0;
    for (const Kind& kind : kKinds)
        types |= kind.type;
    return static_cast<WebKitWebsiteDataTypes>(types);
}

WebKitWebsiteDataManager* Manager()
{
    return webkit_web_context_get_website_data_manager(SharedWebContext());
}

// The records of the given kinds, handed to done on the engine thread; ok is false when the
// engine could not answer. The records are released after done returns.
using FetchDone = std::function<void(bool ok, GList* records)>;
void Fetch(WebKitWebsiteDataTypes types, FetchDone done)
{
    webkit_website_data_manager_fetch(
        Manager(), types, nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer data) {
            std::unique_ptr<FetchDone> done(static_cast<FetchDone*>(data));
            GError* error = nullptr;
            GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error);
            const bool ok = error == nullptr;
            if (error != nullptr)
                g_error_free(error);
            (*done)(ok, records);
            g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        },
        new FetchDone(std::move(done)));
}

class WebsiteDataStore : public UrlCacheStore {
public:
    std::optional<std::vector<UrlCacheRecord>> List() override
    {
        using Answer = std::optional<std::vector<UrlCacheRecord>>;
        auto answer = CallWebEngine<Answer>([](std::function<void(Answer)> reply) {
            Fetch(AllKinds(), [reply](bool ok, GList* records) {
                if (!ok)
                    return reply(std::nullopt);
                std::vector<UrlCacheRecord> entries;
                for (GList* item = records; item != nullptr; item = item->next) {
                    auto* data = static_cast<WebKitWebsiteData*>(item->data);
                    const std::wstring site = Utf8ToWide(webkit_website_data_get_name(data));
                    const int types = webkit_website_data_get_types(data);
                    for (const Kind& kind : kKinds)
                        if (types & kind.type)
                            entries.push_back(UrlCacheRecord{std::wstring(kind.name) + L":" + site, kind.entryType,
                                                             webkit_website_data_get_size(data, kind.type)});
                }
                reply(std::move(entries));
            });
        });
        return answer ? *answer : std::nullopt;
    }

    bool Delete(const std::wstring& sourceUrl) override
    {
        const size_t colon = sourceUrl.find(L':');
        if (colon == std::wstring::npos)
            return false;
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (sourceUrl.compare(0, colon, k.name) == 0)
                kind = &k;
        if (kind == nullptr)
            return false;
        const std::string site = WideToUtf8(sourceUrl.substr(colon + 1));
        const WebKitWebsiteDataTypes type = kind->type;
        auto removed = CallWebEngine<bool>([site, type](std::function<void(bool)> reply) {
            Fetch(type, [site, type, reply](bool, GList* records) {
                GList* match = nullptr;
                for (GList* item = records; item != nullptr; item = item->next)
                    if (site == webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(item->data)))
                        match = g_list_prepend(match, webkit_website_data_ref(static_cast<WebKitWebsiteData*>(item->data)));
                if (match == nullptr)
                    return reply(false);
                auto* callback = new std::function<void(bool)>(reply);
                webkit_website_data_manager_remove(
                    Manager(), type, match, nullptr,
                    [](GObject* manager, GAsyncResult* result, gpointer data) {
                        std::unique_ptr<std::function<void(bool)>> reply(static_cast<std::function<void(bool)>*>(data));
                        GError* error = nullptr;
                        const bool ok = webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager),
                                                                                  result, &error);
                        if (error != nullptr)
                            g_error_free(error);
                        (*reply)(ok);
                    },
                    callback);
                g_list_free_full(match, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
            });
        });
        return removed.value_or(false);
    }
};

} // namespace

UrlCacheStore& WebsiteDataUrlCache()
{
    static WebsiteDataStore store; // lives as long as the process, as the engine's data does
    return store;
}
