#include "platform/core/debug.h"

#include "platform/core/cstring.h"

#include <cstdio>

void OutputDebugStringW(LPCWSTR text)
{
    if (!text)
        return;
    const std::string utf8 = WideToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}
