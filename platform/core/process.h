// The running module, the raw command line and child processes.
//
// A child started with CreateProcessW receives its raw command line in the environment variable
// RAW_COMMAND_LINE; GetCommandLineW returns it (and removes the variable, so it does not leak to
// grandchildren). Started any other way, the raw line is rebuilt from argv the way Windows shows
// it: the program in double quotes, then each argument after a blank, quoted when it holds a blank.
#pragma once

#include "platform/core/handles.h"
#include "platform/core/wintypes.h"

#include <string>
#include <vector>

#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u
#define DETACHED_PROCESS 0x00000008u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define CREATE_DEFAULT_ERROR_MODE 0x04000000u
#define CREATE_NO_WINDOW 0x08000000u
#define STARTF_USESHOWWINDOW 0x00000001u

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// A program whose code takes its command line from GetCommandLineW alone carries this mark (the
// class library's entry does, in the one file that holds it). CreateProcessW hands such a
// program its raw line in its environment only, which no other user may read, and puts nothing
// after the program's path in its argv, which every local user can read (a game address with
// its token, say). Other programs get the arguments in argv as well.
#define MORVANE_RAW_COMMAND_LINE_SECTION ".morvane_raw_line"
#define MORVANE_TAKES_RAW_COMMAND_LINE() \
    __asm__(".pushsection " MORVANE_RAW_COMMAND_LINE_SECTION ",\"a\",@progbits\n.byte 1\n.popsection\n")

// The startup code hands argv over before anything asks for the command line; without it the
// layer reads /proc/self/cmdline.
void SetProcessArguments(int argc, char** argv);

LPWSTR GetCommandLineW();
// The raw line split into arguments with the Windows rules (quotes group, backslashes before a
// quote escape it).
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

// The running executable as the wide form of its POSIX path. A buffer that is too small receives
// the first size-1 characters and a terminator; the result is then size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// Only the running executable is a module here: null gives its handle, any name ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

// The program is applicationName (or, when it is null, the first item of commandLine); its raw
// command line is commandLine, or the application name when commandLine is null.
// lpEnvironment, when given, is a block of "name=value" strings ending with an empty one
// (wide with CREATE_UNICODE_ENVIRONMENT, else 8-bit UTF-8).
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Flushes the C streams and ends the process at once, without static destructors.
[[noreturn]] void ExitProcess(UINT exitCode);
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
