#include "platform/core/paths.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

std::string ToPosixPath(const std::wstring& path)
{
    std::wstring p = path;
    for (auto& ch : p)
        if (ch == L'\\')
            ch = L'/';
    // No static object with a destructor: worker threads may still resolve paths while the
    // process's exit handlers run.
    constexpr std::wstring_view lnk = L".lnk";
    if (p.size() > lnk.size()) {
        bool isLink = true;
        for (size_t i = 0; i < lnk.size(); ++i)
            if (std::towlower(static_cast<wint_t>(p[p.size() - lnk.size() + i])) != static_cast<wint_t>(lnk[i]))
                isLink = false;
        if (isLink && p[p.size() - lnk.size() - 1] != L'/')
            p.replace(p.size() - lnk.size(), lnk.size(), L".desktop");
    }
    return WideToUtf8(p);
}

std::string ToPosixPath(const wchar_t* path)
{
    return path ? ToPosixPath(std::wstring(path)) : std::string();
}

bool ResolveFilePath(const wchar_t* path, std::string& posixPath, bool allowWildcards)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Windows paths end at MAX_PATH characters with the terminator; a longer one is refused
    // rather than used whole or cut, so every caller sees the limit the system has.
    if (std::wcslen(path) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    for (const wchar_t* p = path; *p; ++p) {
        const wchar_t ch = *p;
        const bool wildcard = ch == L'*' || ch == L'?';
        if (ch == L'"' || ch == L'<' || ch == L'>' || ch == L'|' || (wildcard && !allowWildcards) || (ch > 0 && ch < 0x20)) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
    }
    posixPath = ToPosixPath(path);
    return true;
}

std::wstring FromPosixPath(const std::string& posixPath) { return Utf8ToWide(posixPath); }
