#include "platform/core/process.h"

#include "platform/core/cstring.h"
#include "platform/core/elf_section.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kRawCommandLineVariable = "RAW_COMMAND_LINE";

std::mutex g_argsMutex;
std::vector<std::string> g_args;
// Tells an argument list that was set to empty from one never set; only the latter falls back to
// /proc.
bool g_argsSet = false;

std::vector<std::string> processArguments()
{
    std::lock_guard lock(g_argsMutex);
    if (g_argsSet)
        return g_args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    // A zero byte ends each argument, so "a\0\0b\0" gives "a", "" and "b"; the break below handles
    // a last argument without its zero.
    while (start < all.size()) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return args;
}

std::wstring rebuildCommandLine(const std::vector<std::string>& args)
{
    std::wstring line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring arg = Utf8ToWide(args[i]);
        if (i == 0) {
            line = L"\"" + arg + L"\"";
            continue;
        }
        line += L' ';
        // Quotes keep an argument with blanks in one piece and an empty one visible: the arguments
        // app, a b and an empty one become "app" "a b" "".
        if (arg.find_first_of(L" \t") != std::wstring::npos || arg.empty())
            line += L"\"" + arg + L"\"";
        else
            line += arg;
    }
    return line;
}

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid), m_pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~ProcessObject() override
    {
        // Collects a child that has already ended, so that it does not stay a zombie; one still
        // running is left running.
        reap(false);
        if (m_pidfd >= 0)
            ::close(m_pidfd);
    }

    DWORD Wait(DWORD timeoutMs) override
    {
        if (reap(false))
            return WAIT_OBJECT_0;
        if (m_pidfd >= 0) {
            pollfd p{m_pidfd, POLLIN, 0};
            int rc;
            do {
                // poll takes an int and reads a negative one as no limit, so long timeouts are
                // capped at INT_MAX instead of turning negative.
                rc = poll(&p, 1, timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX)));
            } while (rc < 0 && errno == EINTR);
            return reap(false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        }
        // Kernels without pidfd: block for ever, or poll until the time is up.
        if (timeoutMs == INFINITE)
            return reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
        // Sleeps in steps of 5 ms, so the wait rounds up: a timeout of 12 takes three steps, about
        // 15 ms.
        for (DWORD waited = 0; waited < timeoutMs; waited += 5) {
            usleep(5000);
            if (reap(false))
                return WAIT_OBJECT_0;
        }
        return WAIT_TIMEOUT;
    }

    // Collects the exit status once; true when the process has ended.
    bool reap(bool block)
    {
        std::lock_guard lock(m_mutex);
        // Once waitpid has collected the child, the system may give its pid to another process, so
        // neither waitpid nor kill may use it again.
        if (m_ended)
            return true;
        int status = 0;
        pid_t rc;
        do {
            rc = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        } while (rc < 0 && errno == EINTR);
        if (rc != m_pid)
            return false;
        m_ended = true;
        // The code given to terminate stands; the status would only report SIGKILL, which comes
        // out as 137 below.
        if (m_terminated)
            return true;
        if (WIFEXITED(status))
            m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            m_exitCode = 128u + static_cast<DWORD>(WTERMSIG(status)); // the shell's convention
        return true;
    }

    DWORD exitCode()
    {
        // reap locks the same non-recursive mutex, so it has to return before the lock below is
        // taken.
        const bool ended = reap(false);
        std::lock_guard lock(m_mutex);
        return ended ? m_exitCode : STILL_ACTIVE;
    }

    // Holding the mutex keeps reap from collecting the child between the check and the kill, so
    // the signal cannot reach a reused pid. It returns without waiting for the process to end.
    bool terminate(UINT code)
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return false;
        if (kill(m_pid, SIGKILL) != 0)
            return false;
        m_terminated = true;
        m_exitCode = code;
        return true;
    }

    pid_t pid() const { return m_pid; }

private:
    std::mutex m_mutex;
    pid_t m_pid;
    int m_pidfd;
    bool m_ended = false;
    bool m_terminated = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

// The block is a run of zero-terminated strings closed by an empty one, such as "A=1\0B=2\0\0";
// null copies our own environment.
std::vector<std::string> environmentFor(LPVOID block, bool wide, const std::wstring& rawLine)
{
    std::vector<std::string> env;
    const std::string prefix = std::string(kRawCommandLineVariable) + "=";
    if (!block) {
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
    } else if (wide) {
        for (auto* p = static_cast<const wchar_t*>(block); *p; p += std::wcslen(p) + 1)
            env.push_back(WideToUtf8(p));
    } else {
        for (auto* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1)
            env.emplace_back(p);
    }
    // Drops an inherited raw line first, so the child finds exactly one, its own. The prefix
    // includes the '=', so variables with longer names survive.
    std::erase_if(env, [&](const std::string& v) { return v.compare(0, prefix.size(), prefix) == 0; });
    env.push_back(prefix + WideToUtf8(rawLine));
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until posix_spawn
// returns. The closing null marks the end of the array.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

void SetProcessArguments(int argc, char** argv)
{
    std::lock_guard lock(g_argsMutex);
    g_args.clear();
    for (int i = 0; i < argc && argv[i]; ++i)
        g_args.emplace_back(argv[i]);
    g_argsSet = true;
}

LPWSTR GetCommandLineW()
{
    // Built once, at the first call, so SetProcessArguments has no effect on it afterwards.
    // Callers share this one writable buffer.
    static std::wstring line = [] {
        if (const char* raw = std::getenv(kRawCommandLineVariable)) {
            std::wstring value = Utf8ToWide(raw);
            // Removed once read, so programs started by other means do not inherit a line that is
            // not theirs.
            unsetenv(kRawCommandLineVariable);
            return value;
        }
        return rebuildCommandLine(processArguments());
    }();
    return line.data();
}

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> args;
    if (!commandLine)
        return args;
    const wchar_t* p = commandLine;
    while (*p) {
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (!*p)
            break;
        std::wstring arg;
        bool quoted = false;
        while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
            if (*p == L'\\') {
                size_t slashes = 0;
                while (*p == L'\\') {
                    ++slashes;
                    ++p;
                }
                // Backslashes are special only before a quote: each pair becomes one, and an odd
                // one left over makes the quote literal. Three and a quote give one backslash and
                // a quote character; two and a quote give one backslash, and the quote is left for
                // the next round to open or close quoting. C:\dir stays as it is.
                if (*p == L'"') {
                    arg.append(slashes / 2, L'\\');
                    if (slashes % 2) {
                        arg += L'"';
                        ++p;
                    }
                } else {
                    arg.append(slashes, L'\\');
                }
            } else if (*p == L'"') {
                // Inside quotes a doubled quote is one literal quote and the quoting goes on, so
                // """" yields a single quote character.
                if (quoted && p[1] == L'"') {
                    arg += L'"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n < 0) {
        SetLastErrorFromErrno();
        return 0;
    }
    const std::wstring wide = FromPosixPath(std::string(path, static_cast<size_t>(n)));
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A name that leaves no room for the terminator is cut: with size 5, "/bin/app" becomes "/bin"
    // and 5 is returned. A complete name returns less than size, so the caller can tell the two
    // apart.
    if (wide.size() >= size) {
        std::wmemcpy(fileName, wide.c_str(), size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(fileName, wide.c_str(), wide.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The classic load address of an executable; only ever compared, never dereferenced.
    return reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x400000));
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation)
{
    if (!processInformation || !startupInfo || (!applicationName && !commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring rawLine = commandLine ? std::wstring(commandLine) : std::wstring(applicationName);
    std::vector<std::wstring> wideArgs = SplitCommandLine(rawLine.c_str());
    std::wstring program;
    if (applicationName) {
        program = applicationName;
    } else if (!wideArgs.empty()) {
        program = wideArgs.front();
    }
    std::string programPath;
    if (!ResolveFilePath(program.c_str(), programPath))
        return FALSE;

    // argv for the child: the program, then the arguments the raw line holds after its first item
    // (the first item names the program by convention, whatever it says); for a program that
    // reads the raw line from its environment, the program alone.
    std::vector<std::string> args{programPath};
    const bool takesRawLine = ElfSection(programPath, MORVANE_RAW_COMMAND_LINE_SECTION).Found();
    if (commandLine && !takesRawLine)
        for (size_t i = 1; i < wideArgs.size(); ++i)
            args.push_back(WideToUtf8(wideArgs[i]));
    std::vector<std::string> env = environmentFor(environment, creationFlags & CREATE_UNICODE_ENVIRONMENT, rawLine);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string directory;
    if (currentDirectory) {
        if (!ResolveFilePath(currentDirectory, directory)) {
            posix_spawn_file_actions_destroy(&actions);
            return FALSE;
        }
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and an empty signal mask, whatever ours are.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    auto argv = pointersTo(args);
    auto envp = pointersTo(env);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, programPath.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(rc == EACCES ? ERROR_ACCESS_DENIED : ErrorFromErrnoForPath(rc, programPath.c_str()));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    processInformation->hProcess = RegisterHandle(process);
    // The primary thread has no object of its own here: its handle waits for the process.
    processInformation->hThread = RegisterHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    // The pseudo handle from GetCurrentProcess is not in the table, and the process asking is
    // plainly still running.
    if (reinterpret_cast<LONG_PTR>(handle) == -1) {
        if (exitCode)
            *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    const auto process = LookupHandleAs<ProcessObject>(handle);
    if (!process || !exitCode) {
        SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = process->exitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode)
{
    if (reinterpret_cast<LONG_PTR>(handle) == -1)
        ExitProcess(exitCode);
    const auto process = LookupHandleAs<ProcessObject>(handle);
    if (!process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!process->terminate(exitCode)) {
        SetLastError(ERROR_ACCESS_DENIED); // already ended, as Windows reports it
        return FALSE;
    }
    return TRUE;
}

void ExitProcess(UINT exitCode)
{
    // _exit skips exit handlers and static destructors, and with them the usual stdio flush, so
    // buffered output is written here.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }
