// The built client executable in its roles, each run in a throw-away HOME (and, under the
// integration driver, on a private X server).
#include "install/first_start_setup.h"
#include "platform/afx/cwinapp.h"
#include "platform/com/objbase.h"
#include "platform/core/process.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "tests/support/test_files.h"
#include "tests/support/throwaway_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <chrono>
#include <csignal>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Output of a shell command (stdout).
std::string Capture(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

// The update log's lines as UTF-8, and whether it starts with a byte-order mark.
std::vector<std::string> LogLines(const std::string& path, bool& hasBom)
{
    std::string bytes = ReadBytes(path);
    hasBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
    std::vector<std::string> lines;
    for (const std::wstring& line : ReadUtf16Lines(path))
        lines.push_back(WideToUtf8(line));
    return lines;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ExecutableRoles : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = &ThrowawayHome::Get();
        // The folder of the update log (the installation's res folder).
        fs::create_directories(home->DataHome() + "/Zelqomorvane/morvane/res");
        log = home->DataHome() + "/Zelqomorvane/morvane/res/update.log";
        fs::remove(log);
    }
    // Runs the client with the raw command line, recording the programs it starts, and gives its
    // exit code. A program it starts (the replaced client, or the normal client it goes on as)
    // would run until someone logs in, so everything still running once the client itself has
    // ended is ended by the test.
    // `wentOn`, when given, tells that the client has gone on as the normal client far enough;
    // the test then ends it.
    int RunClient(const std::string& program, const std::string& rawLine,
                  const std::function<bool()>& wentOn = nullptr)
    {
        trace = home->Root() + "/exec.trace";
        fs::remove(trace);
        std::string command = "strace -f -q -e trace=execve -o " + Quote(trace) + " env RAW_COMMAND_LINE=" +
                              Quote(rawLine) + " " + Quote(program) + " >/dev/null 2>&1";
        std::thread tracer([command] { std::system(command.c_str()); });
        int code = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            TraceState state = ReadTrace();
            if (state.firstExit) {
                code = *state.firstExit;
                for (int pid : state.running)
                    kill(pid, SIGKILL);
                break;
            }
            if (wentOn && wentOn())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (code == -1)
            for (int pid : ReadTrace().running)
                kill(pid, SIGKILL);
        tracer.join();
        return code;
    }
    struct TraceState {
        std::optional<int> firstExit;  // exit code of the first traced process, once it ended
        std::vector<int> running;      // traced processes without an exit line yet
    };
    // Each line of the trace starts with the process id; "+++ exited with N +++" ends one.
    TraceState ReadTrace() const
    {
        TraceState state;
        std::istringstream lines(ReadBytes(trace));
        std::string line;
        int first = 0;
        std::set<int> seen, ended;
        while (std::getline(lines, line)) {
            int pid = std::atoi(line.c_str());
            if (pid <= 0)
                continue;
            if (first == 0)
                first = pid;
            seen.insert(pid);
            const std::string marker = "+++ exited with ";
            std::size_t at = line.find(marker);
            bool killed = line.find("+++ killed by") != std::string::npos;
            if (at != std::string::npos || killed) {
                ended.insert(pid);
                if (pid == first)
                    state.firstExit = killed ? 128 : std::atoi(line.c_str() + at + marker.size());
            }
        }
        for (int pid : seen)
            if (ended.count(pid) == 0)
                state.running.push_back(pid);
        return state;
    }
    // Whether the client started `program` (as a process of its own, not itself).
    bool Started(const std::string& program) const
    {
        return ReadBytes(trace).find("execve(\"" + program + "\"") != std::string::npos;
    }

    const ThrowawayHome* home = nullptr;
    std::string log;
    std::string trace;
};

TEST_F(ExecutableRoles, FinishUpdateReplacesLogsAndStartsTheTarget)
{
    std::string target = home->Home() + "/my games/Roviza Mx";
    fs::create_directories(home->Home() + "/my games");
    std::ofstream(target) << "the old client";
    EXPECT_EQ(RunClient(ROVIZA_MX_PATH, "-d " + target), 0);

    EXPECT_EQ(ReadBytes(target), ReadBytes(ROVIZA_MX_PATH));
    bool bom = true;
    std::vector<std::string> lines = LogLines(log, bom);
    EXPECT_FALSE(bom);
    ASSERT_EQ(lines.size(), 3u) << ReadBytes(log);
    std::string md5 = Capture("md5sum " + Quote(target)).substr(0, 32);
    EXPECT_TRUE(EndsWith(lines[0], " : \tUpdateModule\tFinish download,current file md5=" + md5)) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "\tUpdateModule\tUpdate success.Current Version:" MORVANE_VERSION)) << lines[1];
    EXPECT_TRUE(EndsWith(lines[2], "\tUpdateModule\t=====================")) << lines[2];
    EXPECT_TRUE(Started(target));
}

TEST_F(ExecutableRoles, FinishUpdateToAQuotedPathFailsAndRunsOn)
{
    // Quotes are not allowed in names: the system answers ERROR_INVALID_NAME (123).
    std::string target = home->Home() + "/quoted/Roviza_Mx";
    fs::create_directories(home->Home() + "/quoted");
    // It then goes on as the normal client, whose login form logs the version query when its
    // first page has loaded.
    bool bom = true;
    RunClient(ROVIZA_MX_PATH, "-d \"" + target + "\"", [&] { return LogLines(log, bom).size() >= 3; });
    EXPECT_FALSE(fs::exists(target));
    std::vector<std::string> lines = LogLines(log, bom);
    ASSERT_EQ(lines.size(), 3u) << ReadBytes(log);
    EXPECT_TRUE(EndsWith(lines[0], "\tUpdateModule\tUpdate failure.Error Code:123")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "\tUpdateModule\t=====================")) << lines[1];
    EXPECT_NE(lines[2].find("getClientVersion.php?p=9211&g=morvane&v="), std::string::npos) << lines[2];
    EXPECT_FALSE(Started(target));
}

TEST_F(ExecutableRoles, UninstallSecondStageRemovesTheInstallation)
{
    // Install: the first-start setup as the launcher runs it.
    CWinApp app(L"Roviza_Mx");
    app.SetRegistryKey(L"Zelqomorvane");
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    RunFirstStartSetup();
    CoUninitialize();
    std::string installDir = home->DataHome() + "/Zelqomorvane/morvane";
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::string installed = installDir + "/" + fs::path(WideToUtf8(self)).filename().string();
    std::string desktopEntry = home->Home() + "/Desktop/Zelqo《Morvane》.desktop";
    std::string menu = home->DataHome() + "/applications/Zelqo";
    ASSERT_TRUE(fs::exists(installed));
    ASSERT_TRUE(fs::exists(installDir + "/res/uninstall.ico"));
    ASSERT_TRUE(fs::exists(desktopEntry));
    ASSERT_TRUE(fs::exists(menu + "/Morvane/卸载-《Morvane》.desktop"));

    // The second stage runs from the uninstaller copy in the cache directory.
    std::string copy = home->DataHome() + "/cache/Zelqomorvanetmpu.exe";
    fs::create_directories(home->DataHome() + "/cache");
    fs::copy_file(ROVIZA_MX_PATH, copy, fs::copy_options::overwrite_existing);
    RunClient(copy, "-u " + installed);

    std::string trash = home->DataHome() + "/Trash";
    for (const std::string& gone : {installed, desktopEntry, menu, home->DataHome() + "/Zelqomorvane"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const char* name : {"Zelqo《Morvane》.desktop", "《Morvane》.desktop", "卸载-《Morvane》.desktop", "res",
                                    "Morvane", "Zelqo", "Zelqomorvane"}) {
        EXPECT_TRUE(fs::exists(trash + "/files/" + name)) << name;
        EXPECT_TRUE(fs::exists(trash + "/info/" + name + ".trashinfo")) << name;
    }
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zelqomorvane", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(copy)); // the running uninstaller stays
}

// The dynamic loader's account of every library the run mapped (LD_DEBUG=files), with the
// exit status of the run.
// A run that would wait for a user is ended after a minute (status 124 of timeout).
std::string LoadedLibraries(const std::string& rawLine, const std::string& debugFile, int& status,
                            const std::string& environment = "")
{
    fs::remove(debugFile);
    std::string command = "timeout 60 env " + environment + " LD_DEBUG=files LD_DEBUG_OUTPUT=" + Quote(debugFile) +
                          " RAW_COMMAND_LINE=" + Quote(rawLine) + " " + Quote(ROVIZA_MX_PATH) + " >/dev/null 2>&1";
    status = std::system(command.c_str());
    std::string all;
    for (const auto& entry : fs::directory_iterator(fs::path(debugFile).parent_path()))
        if (entry.path().filename().string().rfind(fs::path(debugFile).filename().string(), 0) == 0)
            all += ReadBytes(entry.path().string());
    return all;
}

TEST_F(ExecutableRoles, OnlyTheRolesThatShowPagesMapTheWebEngine)
{
    const std::string debugFile = home->Root() + "/ld-debug/run";
    fs::create_directories(home->Root() + "/ld-debug");

    // The uninstall's second stage with nothing installed ends by itself, and shows no page.
    int status = -1;
    std::string libraries = LoadedLibraries("-u " + home->DataHome() + "/none/Roviza_Mx", debugFile, status);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(libraries.find("libgtk-3.so"), std::string::npos) << "no account of the libraries:\n" << libraries;
    EXPECT_EQ(libraries.find("libwebkit2gtk"), std::string::npos) << "the windowless role mapped the web engine";

    // A game window whose frame is no window ends at once, the engine mapping under way or not:
    // it ends normally, never from a signal.
    fs::remove_all(home->Root() + "/ld-debug");
    fs::create_directories(home->Root() + "/ld-debug");
    // No page is shown, so the sandbox need not be asked for (without one the client would ask
    // the user first).
    libraries = LoadedLibraries("-frameWnd=12345 -gameurl=http://127.0.0.1:9/", debugFile, status,
                                "MORVANE_WEB_SANDBOX=0");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(libraries.find("libwebkit2gtk"), std::string::npos) << "the game window did not map the engine ahead";
}

} // namespace
