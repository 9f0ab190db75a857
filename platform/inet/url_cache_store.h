// The seam between the WinInet URL cache calls and the web engine that holds the cache.
// platform/web installs the engine's store; the calls of wininet.h enumerate and delete
// through it. Every call may come from any thread: the store carries it to the thread that
// owns the engine and waits for the answer there.
#pragma once

#include "platform/core/wintypes.h"

#include <optional>
#include <string>
#include <vector>

struct UrlCacheRecord {
    std::wstring sourceUrl; // "Kind:site", unique in one listing
    DWORD entryType = 0;    // COOKIE_CACHE_ENTRY or NORMAL_CACHE_ENTRY
    ULONGLONG size = 0;     // bytes, when the engine knows them
};

class UrlCacheStore {
public:
    virtual ~UrlCacheStore() = default;
    // Every record now; nothing when the engine could not answer.
    virtual std::optional<std::vector<UrlCacheRecord>> List() = 0;
    // Removes one record; false when there is none by that URL (or the engine failed).
    virtual bool Delete(const std::wstring& sourceUrl) = 0;
};

// Installs the process's store (null: none, the cache is empty). Not owned: it lives as long
// as the process.
void SetUrlCacheStore(UrlCacheStore* store);
