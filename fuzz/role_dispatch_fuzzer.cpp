// The role dispatch over any raw command line: the role chosen is the one the line's own text
// asks for, and a game address handed out is a tail of the line.
#include "app/role_dispatch.h"
#include "fuzz/fuzz_check.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Every code unit a wide command line can hold, NULs aside (the line ends at one).
    std::wstring line;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (c != L'\0')
            line += c;
    }
    const RoleChoice choice = ChooseRole(CString(line.c_str()));
    const bool startsD = line.rfind(L"-d", 0) == 0;
    const bool startsU = line.rfind(L"-u", 0) == 0;
    const bool endsU = line.size() >= 2 && line.compare(line.size() - 2, 2, L"-u") == 0;

    FUZZ_CHECK(choice.finishUpdateFirst == (startsD && line.size() > 2));
    switch (choice.role) {
    case AppRole::ConfirmUninstall:
        FUZZ_CHECK(!startsD && endsU);
        break;
    case AppRole::RunUninstall:
        FUZZ_CHECK(!startsD && !endsU && startsU);
        break;
    case AppRole::GameWindow:
        FUZZ_CHECK(choice.frameHandle != 0);
        FUZZ_CHECK(line.find(L"-frameWnd=") != std::wstring::npos);
        break;
    case AppRole::Normal:
        FUZZ_CHECK(choice.frameHandle == 0);
        FUZZ_CHECK(startsD || (!endsU && !startsU));
        break;
    }
    if (!choice.gameUrl.IsEmpty()) {
        const std::wstring url = choice.gameUrl.GetString();
        FUZZ_CHECK(line.size() >= url.size() && line.compare(line.size() - url.size(), url.size(), url) == 0);
    }
    // The same line gives the same choice.
    const RoleChoice again = ChooseRole(CString(line.c_str()));
    FUZZ_CHECK(again.role == choice.role && again.frameHandle == choice.frameHandle && again.gameUrl == choice.gameUrl);
    return 0;
}
