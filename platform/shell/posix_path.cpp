/*
 * Rewrites a shell path, which must not be null, as UTF-8 with POSIX separators and the link
 * extension exchanged.
 */
#include "platform/shell/posix_path.h"

#include "platform/core/cstring.h"

#include <cwctype>

std::string ShellPathToPosix(LPCWSTR path)
{
    std::wstring text = path;
    for (wchar_t& ch : text)
        if (ch == L'\\')
            ch = L'/';
    static const std::wstring lnk = L".lnk";
    // A path that is nothing but ".lnk" stays unchanged; "A.LNK" becomes "A.desktop".
    if (text.size() > lnk.size()) {
        bool isLink = true;
        for (size_t i = 0; i < lnk.size(); ++i)
            if (static_cast<wchar_t>(std::towlower(text[text.size() - lnk.size() + i])) != lnk[i])
                isLink = false;
        if (isLink)
            text = text.substr(0, text.size() - lnk.size()) + L".desktop";
    }
    return WideToUtf8(text);
}
