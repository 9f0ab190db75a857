// The WinInet URL cache calls over the store the web engine installs (url_cache_store.h).
// A search takes one listing of the store when it starts and hands it out entry by entry,
// so entries deleted during the walk do not disturb it.
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/inet/url_cache_store.h"
#include "platform/inet/wininet.h"

#include <atomic>
#include <cstring>
#include <cwctype>

namespace {

// Null until SetUrlCacheStore installs one; without a store a search finds no entries and a delete
// reports ERROR_FILE_NOT_FOUND. The store is not owned here.
std::atomic<UrlCacheStore*> g_store{nullptr};

// One running search, kept behind its handle; next is the index of the entry to hand out next.
class UrlCacheSearch : public KernelObject {
public:
    std::vector<UrlCacheRecord> entries;
    size_t next = 0;
};

// The pattern is a prefix compared without regard to case, not a wildcard: "cookie:" matches
// "Cookie:abc". A null pattern matches every entry.
bool MatchesPattern(const std::wstring& url, LPCWSTR pattern)
{
    if (pattern == nullptr)
        return true;
    const size_t length = std::wcslen(pattern);
    if (url.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::towlower(static_cast<wint_t>(url[i])) != std::towlower(static_cast<wint_t>(pattern[i])))
            return false;
    return true;
}

DWORD NeededSize(const UrlCacheRecord& record)
{
    // In bytes: a URL of 10 characters needs the structure plus 11 WCHARs, the last for the
    // terminator.
    return static_cast<DWORD>(sizeof(INTERNET_CACHE_ENTRY_INFOW) + (record.sourceUrl.size() + 1) * sizeof(WCHAR));
}

// Writes the entry with its URL behind it; on too small a buffer only the size needed.
bool WriteEntry(const UrlCacheRecord& record, LPINTERNET_CACHE_ENTRY_INFOW info, LPDWORD size)
{
    const DWORD needed = NeededSize(record);
    if (info == nullptr || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memset(static_cast<void*>(info), 0, needed);
    // The URL goes right behind the structure in the caller's buffer, so lpszSourceUrlName is good
    // for as long as that buffer is.
    auto* url = reinterpret_cast<WCHAR*>(info + 1);
    std::wmemcpy(url, record.sourceUrl.c_str(), record.sourceUrl.size() + 1);
    info->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOW);
    info->lpszSourceUrlName = url;
    info->CacheEntryType = record.entryType;
    // A size of 0x100000005 is split into low 5 and high 1.
    info->dwSizeLow = static_cast<DWORD>(record.size & 0xFFFFFFFFu);
    info->dwSizeHigh = static_cast<DWORD>(record.size >> 32);
    *size = needed;
    return true;
}

} // namespace

void SetUrlCacheStore(UrlCacheStore* store)
{
    g_store = store;
}

HANDLE FindFirstUrlCacheEntryW(LPCWSTR searchPattern, LPINTERNET_CACHE_ENTRY_INFOW entryInfo, LPDWORD entryInfoSize)
{
    if (entryInfoSize == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto search = std::make_shared<UrlCacheSearch>();
    if (UrlCacheStore* store = g_store) {
        auto records = store->List();
        if (!records) {
            SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
            return nullptr;
        }
        // An empty pattern is treated like null and lets every entry through.
        for (auto& record : *records)
            if (MatchesPattern(record.sourceUrl, searchPattern != nullptr && *searchPattern ? searchPattern : nullptr))
                search->entries.push_back(std::move(record));
    }
    if (search->entries.empty()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return nullptr;
    }
    // On too small a buffer no handle is made and the listing is dropped; the caller repeats this
    // call with the size it was given.
    if (!WriteEntry(search->entries.front(), entryInfo, entryInfoSize))
        return nullptr;
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(search);
}

BOOL FindNextUrlCacheEntryW(HANDLE enumHandle, LPINTERNET_CACHE_ENTRY_INFOW entryInfo, LPDWORD entryInfoSize)
{
    const auto search = LookupHandleAs<UrlCacheSearch>(enumHandle);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (entryInfoSize == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // The index moves on after a successful write, so a caller whose buffer was too small can
    // retry and get the same entry.
    if (!WriteEntry(search->entries[search->next], entryInfo, entryInfoSize))
        return FALSE;
    ++search->next;
    return TRUE;
}

BOOL FindCloseUrlCache(HANDLE enumHandle)
{
    // The lookup by type keeps handles of other kinds from reaching CloseHandle.
    if (!LookupHandleAs<UrlCacheSearch>(enumHandle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(enumHandle);
}

BOOL DeleteUrlCacheEntryW(LPCWSTR sourceUrl)
{
    if (sourceUrl == nullptr || *sourceUrl == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Read once into a local, so the null test and the call see the same store.
    UrlCacheStore* store = g_store;
    if (store == nullptr || !store->Delete(sourceUrl)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
