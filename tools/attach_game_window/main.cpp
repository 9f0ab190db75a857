// attach_game_window EXECUTABLE ADDRESS
//
// Plays the outside launcher of a game-window process, for tests and for people: finds the
// running client's main frame on this display by its title and starts EXECUTABLE with
// "-frameWnd=<frame handle> -gameurl=<ADDRESS>", which embeds ADDRESS in that frame.
// Prints the started process's id; exit status 1 when no frame runs or the start failed,
// 2 on a wrong command line.
#include "platform/backend/gtk/gtk_init.h"
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/handles.h"
#include "platform/core/process.h"
#include "platform/user/winuser.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The client's title (string 107 of its string table), which its main frame carries.
constexpr const wchar_t* kFrameTitle = L"《Morvane》微端";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXECUTABLE ADDRESS\n", argc > 0 ? argv[0] : "attach_game_window");
        return 2;
    }
    std::string error;
    if (!InitGtkBackend(error)) {
        std::fprintf(stderr, "attach_game_window: %s\n", error.c_str());
        return 1;
    }
    HWND frame = FindWindowW(nullptr, kFrameTitle);
    if (!frame) {
        std::fprintf(stderr, "attach_game_window: no client frame runs on this display (no window titled \"%s\")\n",
                     WideToUtf8(kFrameTitle).c_str());
        return 1;
    }
    const auto handle = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(frame));
    std::wstring executable = Utf8ToWide(argv[1]);
    std::wstring line = L"\"" + executable + L"\" -frameWnd=" + std::to_wstring(handle) + L" -gameurl=" +
                        Utf8ToWide(argv[2]);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(executable.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "attach_game_window: cannot start %s (error %lu)\n", argv[1],
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    std::printf("%lu\n", static_cast<unsigned long>(process.dwProcessId));
    std::fprintf(stderr, "attach_game_window: started %s with -frameWnd=%lu\n", argv[1], handle);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 0;
}
