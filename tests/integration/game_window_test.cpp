// A game-window process in a running client's frame: started by attach_game_window as an outside
// launcher does, it shows its page inside the frame below the title strip, follows the frame's
// full screen, reloads with the frame's refresh button, and ends when the frame's process dies. Observed from outside, through the X server and the demo site.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/integration/client_session.h"

namespace {

using namespace clienttest;

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr uint32_t kGamePageBackground = 0x0b1020;
constexpr uint32_t kGameWindowBackground = 0x3a7d44;  // the demo site's /game_window.html
const char* const kGameWindowPage = "http://127.0.0.1:18080/game_window.html";

std::string Binary(const std::string& relative)
{
    return std::string(std::getenv("MORVANE_BINARY_DIR")) + "/" + relative;
}

int PanelHeight()
{
    const char* value = std::getenv("MORVANE_TEST_DESKTOP");
    return value != nullptr && std::string(value) == "1" ? 40 : 0;
}

std::string Capture(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int result = pclose(pipe);
    if (status)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

// Ended, or a zombie nobody has reaped yet.
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool ShowsAt(int x, int y, uint32_t colour)
{
    return Screenshot(Rect{x, y, 1, 1}).At(0, 0) == colour;
}

ClientWindow LoggedInFrame(DemoSite& site)
{
    ClientWindow frame;
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame); }, 60000)) << "the frame never showed";
    const Rect maximised{0, 0, kScreenW, kScreenH - PanelHeight()};
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == maximised; }, 30000)) << ToString(frame.rect);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/play.php") >= 1; }, 30000));
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGamePageBackground); }, 60000));
    return frame;
}

std::string WorkFile(const std::string& name)
{
    return std::string(std::getenv("MORVANE_TEST_WORK") ? std::getenv("MORVANE_TEST_WORK") : "/tmp") + "/" + name;
}

// Starts a game window in the running frame; its process id. With `errorFile`, what the game
// window's process writes to its standard error goes there.
pid_t AttachGameWindow(const std::string& errorFile = "")
{
    // Its output goes to a file: the started process inherits it and keeps it open.
    const std::string file = WorkFile("attach.out");
    int status = -1;
    Capture("'" + Binary("tools/attach_game_window/attach_game_window") + "' '" + Binary("app/Roviza_Mx") + "' '" +
                kGameWindowPage + "' >'" + file + "'" + (errorFile.empty() ? "" : " 2>'" + errorFile + "'"),
            &status);
    std::string out = Capture("cat '" + file + "'");
    EXPECT_EQ(status, 0) << out;
    return static_cast<pid_t>(std::atol(out.c_str()));
}

} // namespace

TEST(GameWindow, SitsBelowTheStripReloadsFollowsFullScreenAndEndsWithTheFrame)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    ClientWindow frame = LoggedInFrame(site);
    const int height = kScreenH - PanelHeight();

    pid_t game = AttachGameWindow();
    ASSERT_GT(game, 0);
    // Over the frame's whole width from 30 pixels down; the strip stays the frame's.
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGameWindowBackground); }, 60000))
        << "the game window's page does not show below the strip";
    EXPECT_TRUE(ShowsAt(kScreenW - 3, height - 3, kGameWindowBackground)) << "it does not reach the frame's corner";
    EXPECT_FALSE(ShowsAt(2, 29, kGameWindowBackground)) << "it covers the title strip";
    EXPECT_FALSE(ShowsAt(kScreenW / 2, 15, kGameWindowBackground));
    SavePng(Screenshot(Rect{0, 0, kScreenW, kScreenH}),
            std::string(std::getenv("MORVANE_TEST_WORK") ? std::getenv("MORVANE_TEST_WORK") : "/tmp") +
                "/game-window.png");
    ClientWindow shown;
    ASSERT_TRUE(FindFrame(shown));
    EXPECT_EQ(ClientWindows().size(), 1u) << "the game window is no window of the desktop's own";

    // The refresh button reaches the game window's page.
    const int loads = site.Count("/game_window.html");
    ParkPointer();
    Xdotool("mousemove --sync " + std::to_string(kScreenW - 458 + 39) + " 15 click 1");
    EXPECT_TRUE(WaitFor([&] { return site.Count("/game_window.html") >= loads + 1; }, 30000))
        << site.Count("/game_window.html");
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGameWindowBackground); }, 30000));

    // Full screen (the strip's button): the frame re-places the game window over all of it.
    ParkPointer();
    Xdotool("mousemove --sync " + std::to_string(kScreenW - 192 + 42) + " 15 click 1");
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown) && shown.rect == (Rect{0, 0, kScreenW, kScreenH}); }, 15000))
        << ToString(shown.rect);
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 2, kGameWindowBackground) && ShowsAt(kScreenW - 3, kScreenH - 3,
                                                                                        kGameWindowBackground); },
                        15000))
        << "in full screen the game window does not cover the whole frame";
    EXPECT_FALSE(Ended(game));

    // The frame's process dies: the game window's process follows within about two seconds.
    ASSERT_TRUE(client.Running());
    kill(client.Pid(), SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return Ended(game); }, 4000)) << "the game window outlived its frame";
    if (!Ended(game))
        kill(game, SIGKILL);
}

TEST(GameWindow, FrameHandleThatNamesNoWindowEndsAtOnceShowingNothing)
{
    // No frame runs: the tool says so.
    int status = -1;
    std::string out = Capture("'" + Binary("tools/attach_game_window/attach_game_window") + "' '" +
                              Binary("app/Roviza_Mx") + "' '" + kGameWindowPage + "' 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no client frame"), std::string::npos) << out;

    // A handle of the right form whose process is gone, and a number that is no handle at all.
    for (const char* handle : {"1074003968", "12345"}) {
        std::string command = "'" + Binary("app/Roviza_Mx") + "' -frameWnd=" + handle + " -gameurl=" +
                              kGameWindowPage + " >/dev/null 2>&1 & echo $!";
        pid_t pid = static_cast<pid_t>(std::atol(Capture(command).c_str()));
        ASSERT_GT(pid, 0);
        bool showed = false;
        EXPECT_TRUE(WaitFor(
            [&] {
                showed = showed || !ClientWindows().empty();
                return Ended(pid);
            },
            30000))
            << "the process with -frameWnd=" << handle << " did not end";
        EXPECT_FALSE(showed) << "it showed a window";
        if (!Ended(pid))
            kill(pid, SIGKILL);
    }
}

TEST(GameWindow, EndsThroughItsWatchWithoutXErrorsWhenTheFrameIsKilled)
{
    // The game window's process outlives its launcher and becomes a child of this test, which
    // can then read how it ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    LoggedInFrame(site);
    const std::string errors = WorkFile("game-window.err");
    pid_t game = AttachGameWindow(errors);
    ASSERT_GT(game, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGameWindowBackground); }, 60000));

    // The X server destroys the game window's native window with the frame's; the process goes
    // on until its watch notices the frame is gone and ends it normally.
    kill(client.Pid(), SIGKILL);
    int status = -1;
    EXPECT_TRUE(WaitFor([&] { return waitpid(game, &status, WNOHANG) == game; }, 4000)) << "it outlived its frame";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = Capture("cat '" + errors + "'");
    for (const char* noise : {"X Window System error", "unexpectedly destroyed", "CRITICAL"})
        EXPECT_EQ(log.find(noise), std::string::npos) << log;
    if (!Ended(game))
        kill(game, SIGKILL);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
