// The web sandbox fails closed: started where bubblewrap cannot be found, the client shows no
// web page and says so in its skinned message box; only MORVANE_WEB_SANDBOX=0 runs pages
// without the sandbox.
#include "tests/integration/client_session.h"
#include "tests/integration/web_processes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace clienttest;

// The client started as a user starts it, with PATH and MORVANE_WEB_SANDBOX of the test's
// choosing (null: unset).
class SandboxClient {
public:
    SandboxClient(const std::string& path, const char* sandboxSetting)
    {
        // The copy leaves out the inherited values of both variables, so the child gets one PATH
        // instead of two entries of which a reader may take either. The compared prefixes include
        // the equals sign, so a variable whose name merely begins with PATH is kept. Without a
        // setting, MORVANE_WEB_SANDBOX is absent even if the test program itself has it.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            if (entry.rfind("PATH=", 0) != 0 && entry.rfind("MORVANE_WEB_SANDBOX=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("PATH=" + path);
        if (sandboxSetting != nullptr)
            env.push_back(std::string("MORVANE_WEB_SANDBOX=") + sandboxSetting);
        // These pointers lead into the strings of env, so env must not change or go away before
        // the spawn. The null pointer ends the array.
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = Env("MORVANE_BINARY_DIR") + "/app/Roviza_Mx";
        std::string work = Env("MORVANE_TEST_WORK");
        std::string log = (work.empty() ? std::string("/tmp") : work) + "/sandbox-client.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the order they are added: descriptor 1 has to be the log before 2 is
        // made a copy of it. O_APPEND keeps the output of an earlier client in the same log.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char* argv[] = {program.data(), nullptr};
        // posix_spawn takes the path as given and searches no PATH, so the client starts even when
        // its own PATH leads to nothing. After a failure pid_ is -1, for which Running() is false,
        // so the destructor never passes it to kill(), where -1 would mean every process.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Running() has already reaped a client that ended by itself, and its number may belong to
    // another process by now, so only a running one is killed. The blocking waitpid leaves no
    // zombie.
    ~SandboxClient()
    {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    SandboxClient(const SandboxClient&) = delete;
    SandboxClient& operator=(const SandboxClient&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running()
    {
        if (pid_ <= 0 || ended_)
            return false;
        // With WNOHANG waitpid gives 0 while the child runs and its number once it has ended,
        // which also reaps it. That works once per child, so ended_ keeps the answer for later
        // calls.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            ended_ = true;
        return !ended_;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// A PATH on which no program at all is found, bubblewrap included.
std::string EmptyPath()
{
    std::string folder = Env("MORVANE_TEST_WORK");
    folder = (folder.empty() ? std::string("/tmp") : folder) + "/no-programs";
    // The result is not looked at: for the second test the folder exists already and is simply
    // used again.
    mkdir(folder.c_str(), 0700);
    return folder;
}

TEST(WebSandbox, WithoutBubblewrapTheBoxSaysWhyAndNoPageIsShown)
{
    DemoSite site;
    SandboxClient client(EmptyPath(), nullptr);
    ASSERT_GT(client.Pid(), 0);
    ClientWindow box, launcher;
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 30000)) << "no message box";
    EXPECT_TRUE(StaysTrue([&] { return !FindLauncher(launcher) && WebProcesses(client.Pid()).empty(); }, 1000))
        << "the launcher or a web process came up behind the box";
    EXPECT_TRUE(WebProcesses(client.Pid()).empty()) << "a web process was started";
    EXPECT_EQ(site.Count("/pc_game_morvane.php"), 0) << "the login page was asked for";
    AnswerMessageBox(box, true);
    EXPECT_TRUE(WaitFor([&] { return !client.Running(); }, 30000)) << "the client goes on after the box";
    // Counted again once the client has ended, so a request made after the box was answered would
    // show too.
    EXPECT_EQ(site.Count("/pc_game_morvane.php"), 0);
}

TEST(WebSandbox, TurnedOffOnPurposePagesShowWithoutIt)
{
    DemoSite site;
    // The PATH is the same as in the test above, so the setting alone makes the difference.
    SandboxClient client(EmptyPath(), "0");
    ASSERT_GT(client.Pid(), 0);
    ClientWindow box, launcher;
    ASSERT_TRUE(WaitFor([&] { return site.Count("/pc_game_morvane.php") > 0; }, 30000)) << "no login page loaded";
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher); }, 30000));
    EXPECT_FALSE(FindMessageBox(box));
    EXPECT_FALSE(WebProcesses(client.Pid()).empty()) << "the login page has no web process";
    EXPECT_TRUE(client.Running());
}

} // namespace
