// A program that reports what the running executable's resources hold, for tests that look at
// programs other than the test itself: one built with only a version record, one with none.
#include "platform/core/errors.h"
#include "platform/core/resource.h"

#include <cstdio>

int main()
{
    SetLastError(0);
    const bool version = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION) != nullptr;
    const DWORD versionError = GetLastError();
    wchar_t text[32] = L"stale";
    const int length = LoadStringW(nullptr, 102, text, 32);
    std::printf("version=%d error=%u string=%d empty=%d\n", version ? 1 : 0, static_cast<unsigned>(versionError),
                length, text[0] == L'\0' ? 1 : 0);
    return 0;
}
