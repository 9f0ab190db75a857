// The URL cache over the web engine, against the demo site under the harness: the size
// protocol of the enumeration, cookie and cache entries of the site, and a cleaning that makes
// the engine fetch a cached resource again while the cookie keeps reaching the site. The
// cleaner runs on a worker thread while this (the engine's) thread pumps its messages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "frame/cache_clean.h"
#include "platform/startup/platform_startup.h"
#include "platform/com/html_interfaces.h"
#include "platform/com/ole.h"
#include "platform/com/oleauto.h"
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/inet/wininet.h"
#include "tests/integration/game_view_host.h"

std::string g_program; // this test program, for a second process

namespace {

using namespace webtest;

int CountRequests(const std::string& path)
{
    const std::string requests = SiteRequests();
    int count = 0;
    const std::string line = "GET " + path;
    for (size_t at = requests.find(line); at != std::string::npos; at = requests.find(line, at + 1))
        ++count;
    return count;
}

struct Entry {
    std::wstring url;
    DWORD type;
};

// Every entry, walked with the size protocol: ask for the size, then fetch with that size.
std::vector<Entry> ListEntries()
{
    std::vector<Entry> entries;
    DWORD size = 0;
    if (FindFirstUrlCacheEntryW(nullptr, nullptr, &size) != nullptr || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return entries;
    std::vector<unsigned char> buffer(size);
    auto* info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(buffer.data());
    HANDLE search = FindFirstUrlCacheEntryW(nullptr, info, &size);
    if (search == nullptr)
        return entries;
    for (;;) {
        entries.push_back({info->lpszSourceUrlName, info->CacheEntryType});
        size = 0;
        if (FindNextUrlCacheEntryW(search, nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.assign(size, 0);
        info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(buffer.data());
        if (!FindNextUrlCacheEntryW(search, info, &size))
            break;
    }
    FindCloseUrlCache(search);
    return entries;
}

// Runs work on a worker thread while this thread pumps, as the frame's loop does.
template <class Work> void OnWorker(Work work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const bool finished = PumpUntil([&] { return done.load(); }, 60000);
    worker.join();
    ASSERT_TRUE(finished);
}

bool Has(const std::vector<Entry>& entries, const std::wstring& url, DWORD type)
{
    for (const Entry& e : entries)
        if (e.url == url && e.type == type)
            return true;
    return false;
}

class UrlCache : public GameViewHost {
protected:
    using GameViewHost::Load;
    bool Load(const std::string& path)
    {
        return Load(Utf8ToWide(SiteUrl() + path));
    }

    std::wstring Title()
    {
        std::wstring title;
        IDispatch* dispatch = view->GetHtmlDocument();
        IHTMLDocument2* document = nullptr;
        if (dispatch != nullptr && SUCCEEDED(dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document)))) {
            BSTR text = nullptr;
            if (SUCCEEDED(document->get_title(&text)) && text != nullptr)
                title = text;
            SysFreeString(text);
            document->Release();
        }
        if (dispatch != nullptr)
            dispatch->Release();
        return title;
    }
};

TEST_F(UrlCache, TheSizeProtocolOnTheEnginesEntries)
{
    ASSERT_TRUE(Load("/set_cookie?name=proto&value=1"));
    ASSERT_TRUE(Load("/cache_page.html"));

    OnWorker([] {
        DWORD size = 0;
        SetLastError(0);
        EXPECT_EQ(FindFirstUrlCacheEntryW(nullptr, nullptr, &size), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        ASSERT_GT(size, sizeof(INTERNET_CACHE_ENTRY_INFOW));

        std::vector<unsigned char> small(size - 1);
        DWORD smallSize = size - 1;
        EXPECT_EQ(FindFirstUrlCacheEntryW(nullptr, reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(small.data()),
                                          &smallSize),
                  nullptr);
        EXPECT_EQ(smallSize, size);

        std::vector<unsigned char> buffer(size);
        auto* info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(buffer.data());
        HANDLE search = FindFirstUrlCacheEntryW(nullptr, info, &size);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(info->dwStructSize, sizeof(INTERNET_CACHE_ENTRY_INFOW));
        EXPECT_EQ(size, sizeof(INTERNET_CACHE_ENTRY_INFOW) + (std::wcslen(info->lpszSourceUrlName) + 1) * sizeof(WCHAR));

        // Too small a buffer for the next entry keeps the walk where it is.
        DWORD nextSize = 0;
        if (!FindNextUrlCacheEntryW(search, nullptr, &nextSize) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            std::vector<unsigned char> next(nextSize);
            auto* nextInfo = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(next.data());
            DWORD again = 0;
            EXPECT_FALSE(FindNextUrlCacheEntryW(search, nullptr, &again));
            EXPECT_EQ(again, nextSize);
            EXPECT_TRUE(FindNextUrlCacheEntryW(search, nextInfo, &nextSize));
        }
        EXPECT_TRUE(FindCloseUrlCache(search));
        EXPECT_FALSE(FindCloseUrlCache(search));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

        // "cookie:" selects the cookies only.
        DWORD cookieSize = 0;
        EXPECT_EQ(FindFirstUrlCacheEntryW(L"cookie:", nullptr, &cookieSize), nullptr);
        std::vector<unsigned char> cookieBuffer(cookieSize);
        auto* cookie = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOW>(cookieBuffer.data());
        HANDLE cookies = FindFirstUrlCacheEntryW(L"cookie:", cookie, &cookieSize);
        ASSERT_NE(cookies, nullptr);
        EXPECT_TRUE(cookie->CacheEntryType & COOKIE_CACHE_ENTRY);
        FindCloseUrlCache(cookies);

        EXPECT_FALSE(DeleteUrlCacheEntryW(L"DiskCache:no-such-site.invalid"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    });
}

// A page load in a process of its own, with this process's engine data: what the next start of
// the client would do.
bool LoadCachePageInANewProcess()
{
    const std::string command = g_program + " --gtest_also_run_disabled_tests"
                                            " --gtest_filter=UrlCache.DISABLED_LoadTheCachePage >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(UrlCache, DISABLED_LoadTheCachePage)
{
    ASSERT_TRUE(Load("/cache_page.html"));
}

TEST_F(UrlCache, CleaningMakesCachedResourcesFetchedAgainAndKeepsCookies)
{
    ASSERT_TRUE(Load("/set_cookie?name=login&value=kept"));
    ASSERT_TRUE(Load("/cache_page.html"));
    const int fetched = CountRequests("/cacheable.png");
    ASSERT_EQ(fetched, 1);

    // The engine writes its disk cache a moment after a load.
    std::vector<Entry> before;
    for (int attempt = 0; attempt < 50 && !Has(before, L"DiskCache:127.0.0.1", NORMAL_CACHE_ENTRY); ++attempt) {
        PumpFor(200);
        OnWorker([&] { before = ListEntries(); });
    }
    EXPECT_TRUE(Has(before, L"Cookie:127.0.0.1", COOKIE_CACHE_ENTRY));
    EXPECT_TRUE(Has(before, L"MemoryCache:127.0.0.1", NORMAL_CACHE_ENTRY));
    ASSERT_TRUE(Has(before, L"DiskCache:127.0.0.1", NORMAL_CACHE_ENTRY));
    ASSERT_TRUE(LoadCachePageInANewProcess());
    ASSERT_EQ(CountRequests("/cacheable.png"), fetched) << "the image comes from the cache before the cleaning";

    bool cleared = false;
    OnWorker([&] { cleared = ClearUrlCache(); });
    EXPECT_TRUE(cleared);

    std::vector<Entry> after;
    OnWorker([&] { after = ListEntries(); });
    EXPECT_TRUE(Has(after, L"Cookie:127.0.0.1", COOKIE_CACHE_ENTRY));
    for (const Entry& e : after)
        EXPECT_TRUE(e.type & COOKIE_CACHE_ENTRY) << WideToUtf8(e.url) << " is left";

    ASSERT_TRUE(LoadCachePageInANewProcess());
    EXPECT_EQ(CountRequests("/cacheable.png"), fetched + 1) << "the image is fetched again";
    ASSERT_TRUE(Load("/cookie_page.html"));
    PumpUntil([&] { return Title().find(L"cookies:") == 0; }, 10000); // the title may follow the load
    EXPECT_NE(Title().find(L"login=kept"), std::wstring::npos) << WideToUtf8(Title());
}

} // namespace

int main(int argc, char** argv)
{
    g_program = argv[0];
    ::testing::InitGoogleTest(&argc, argv);
    RegisterStubBrowser();
    std::string error;
    if (!StartPlatform(PlatformDisplay::X11, error)) {
        std::fprintf(stderr, "url_cache_test: %s\n", error.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
