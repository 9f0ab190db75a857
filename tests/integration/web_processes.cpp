#include "tests/integration/web_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace clienttest {

namespace {

struct ProcessInfo {
    pid_t parent = 0;
    std::string name; // the kernel's short name (at most 15 characters)
};

std::map<pid_t, ProcessInfo> AllProcesses()
{
    std::map<pid_t, ProcessInfo> all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue; // ended meanwhile
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size())
            continue;
        ProcessInfo info;
        info.name = line.substr(open + 1, close - open - 1);
        info.parent = std::atoi(line.c_str() + close + 4);
        all[std::atoi(name.c_str())] = info;
    }
    return all;
}

// The processes above the process, its parent first, as far as they are known. (A list read
// from /proc is no snapshot: a reused number could close a loop, so it is at most as long as
// the list.)
std::vector<pid_t> AncestorsOf(const std::map<pid_t, ProcessInfo>& all, pid_t pid)
{
    std::vector<pid_t> chain;
    const auto self = all.find(pid);
    for (pid_t at = self == all.end() ? 0 : self->second.parent; at > 1 && chain.size() < all.size();) {
        chain.push_back(at);
        const auto it = all.find(at);
        if (it == all.end())
            break;
        at = it->second.parent;
    }
    return chain;
}

// The descendants of the process, one "pid name" line each, for a failure to show what ran.
std::string DescendantsOf(pid_t ancestor)
{
    const std::map<pid_t, ProcessInfo> all = AllProcesses();
    std::string out;
    for (const auto& [pid, info] : all) {
        const std::vector<pid_t> chain = AncestorsOf(all, pid);
        if (std::find(chain.begin(), chain.end(), ancestor) != chain.end())
            out += "  " + std::to_string(pid) + " " + info.name + " (parent " + std::to_string(info.parent) + ")\n";
    }
    return out;
}

std::string PidNamespace(pid_t pid)
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/pid", ec).string();
}

} // namespace

std::vector<WebProcess> WebProcesses(pid_t ancestor)
{
    const std::map<pid_t, ProcessInfo> all = AllProcesses();
    const pid_t self = ancestor != 0 ? ancestor : getpid();
    const std::string ownNamespace = PidNamespace(getpid());
    std::vector<WebProcess> out;
    for (const auto& [pid, info] : all) {
        if (info.name != "WebKitWebProces") // "WebKitWebProcess", cut to the kernel's 15 characters
            continue;
        const std::vector<pid_t> chain = AncestorsOf(all, pid);
        const auto ours = std::find(chain.begin(), chain.end(), self);
        if (ours == chain.end() || all.find(self) == all.end())
            continue;
        const bool underBwrap =
            std::any_of(chain.begin(), ours, [&](pid_t at) { return all.at(at).name == "bwrap"; });
        const std::string space = PidNamespace(pid);
        out.push_back({pid, underBwrap && !space.empty() && space != ownNamespace});
    }
    return out;
}

bool SandboxWorksHere()
{
    return std::system("bwrap --ro-bind / / --unshare-pid --unshare-ipc --unshare-uts --unshare-net "
                       "--unshare-user-try --dev /dev --proc /proc true >/dev/null 2>&1") == 0;
}

void ExpectWebContentSandboxed(pid_t ancestor)
{
    // A page is shown by a web process the engine starts when the view first needs one, and
    // starts anew after a crash: wait for one rather than take the first look as the answer.
    std::vector<WebProcess> processes;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         (processes = WebProcesses(ancestor)).empty() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(processes.empty()) << "no web process shows the client's pages; the processes below it:\n"
                                    << DescendantsOf(ancestor != 0 ? ancestor : getpid());
    if (!SandboxWorksHere()) {
        std::fprintf(stderr, "bubblewrap makes no sandbox on this machine: the web processes are not checked\n");
        return;
    }
    for (const WebProcess& p : processes)
        EXPECT_TRUE(p.sandboxed) << "web process " << p.pid << " runs outside the sandbox";
}

} // namespace clienttest
