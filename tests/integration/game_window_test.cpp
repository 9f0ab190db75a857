// A game-window process in a running client's frame: started by attach_game_window as an outside
// launcher does, it shows its page inside the frame below the title strip, takes the keys typed
// into its page, follows the frame's full screen and refresh (buttons and hot keys), shows again
// on the frame's layout when something hid it, and ends before the frame when the frame closes
// it, or after the frame's process died. Observed from outside, through the X server and the
// demo site.
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/integration/client_session.h"
#include "tests/integration/late_focus_answer.h"
#include "tests/integration/web_processes.h"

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
    return OnDesktop() ? 40 : 0;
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
    ExpectWebContentSandboxed();
    return frame;
}

std::string WorkFile(const std::string& name)
{
    return std::string(std::getenv("MORVANE_TEST_WORK") ? std::getenv("MORVANE_TEST_WORK") : "/tmp") + "/" + name;
}

// Starts a game window showing the page in the running frame; its process id. With `errorFile`,
// what the game window's process writes to its standard error goes there.
pid_t AttachGameWindow(const std::string& page = kGameWindowPage, const std::string& errorFile = "")
{
    // Its output goes to a file: the started process inherits it and keeps it open.
    const std::string file = WorkFile("attach.out");
    int status = -1;
    Capture("'" + Binary("tools/attach_game_window/attach_game_window") + "' '" + Binary("app/Roviza_Mx") + "' '" +
                page + "' >'" + file + "'" + (errorFile.empty() ? "" : " 2>'" + errorFile + "'"),
            &status);
    std::string out = Capture("cat '" + file + "'");
    EXPECT_EQ(status, 0) << out;
    return static_cast<pid_t>(std::atol(out.c_str()));
}


// The window handle a native window of the client carries (its _MORVANE_HWND property), 0 when
// none.
unsigned long HandleOf(unsigned long xWindow)
{
    std::string out = Capture("xprop -id " + std::to_string(xWindow) + " _MORVANE_HWND 2>/dev/null");
    size_t equals = out.find(" = ");
    return equals == std::string::npos ? 0 : std::strtoul(out.c_str() + equals + 3, nullptr, 10);
}

// The handle of the game window: the child X window of the frame that carries one.
unsigned long GameWindowHandleIn(unsigned long frameXWindow)
{
    std::istringstream children(Capture("xwininfo -children -id " + std::to_string(frameXWindow) +
                                        " | sed -n 's/^ *\\(0x[0-9a-f]*\\) .*/\\1/p'"));
    std::string id;
    while (children >> id)
        if (unsigned long handle = HandleOf(std::strtoul(id.c_str(), nullptr, 16)))
            return handle;
    return 0;
}

// The socket where the process owning `handle` takes requests about its windows.
std::string SocketOf(unsigned long handle)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(std::getenv("XDG_RUNTIME_DIR"), error))
        if (entry.path().filename().string().rfind("morvane-windows-", 0) == 0)
            return (entry.path() / std::to_string(handle >> 22)).string();
    return {};
}

// A request as the window protocol frames it: the header (magic, kind, payload length), then the
// payload's 32-bit words, all little endian.
std::vector<uint8_t> Request(uint32_t kind, std::initializer_list<uint32_t> payload)
{
    std::vector<uint32_t> words = {0x4D574E44u, kind, static_cast<uint32_t>(4 * payload.size())};
    words.insert(words.end(), payload);
    std::vector<uint8_t> bytes;
    for (uint32_t v : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}

// One posted (kind 3) or sent (kind 4) message.
std::vector<uint8_t> MessageRequest(uint32_t kind, unsigned long handle, uint32_t message, uint32_t wParam)
{
    return Request(kind, {static_cast<uint32_t>(handle), message, wParam, 0u, 0u, 0u});
}

// SetWindowPos (kind 5) of the window with these flags, at no place and size of its own.
std::vector<uint8_t> PlacementRequest(unsigned long handle, uint32_t flags)
{
    return Request(5, {static_cast<uint32_t>(handle), 0u, 0u, 0u, 0u, 0u, flags});
}

enum class Outcome { NoConnection, Refused, NotDelivered, Delivered };

// Puts one request to the socket as this process's user and reads the answer.
Outcome Exchange(const std::string& socketPath, const std::vector<uint8_t>& request)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            close(fd);
        return Outcome::NoConnection;
    }
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    uint8_t answer[24] = {};
    size_t got = 0;
    while (got < sizeof answer) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 15000) <= 0)
            break;
        ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got == 0)
        return Outcome::Refused;
    // The reply: a 12-byte header, then whether it was delivered and the result.
    return got == sizeof answer && answer[12] == 1 ? Outcome::Delivered : Outcome::NotDelivered;
}

// The same as the unprivileged user nobody (uid and gid 65534).
Outcome ExchangeAsNobody(const std::string& socketPath, const std::vector<uint8_t>& request)
{
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        _exit(static_cast<int>(Exchange(socketPath, request)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 3)
        return Outcome::NoConnection;
    return static_cast<Outcome>(WEXITSTATUS(status));
}

// Opens folders and sockets to everyone while it lives, so that only the check of the peer's
// credentials stands in another user's way; the old modes come back after.
class OpenedUp {
public:
    explicit OpenedUp(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            struct stat st{};
            if (stat(path.c_str(), &st) != 0)
                continue;
            // Connecting takes write permission on the socket.
            mode_t wanted = S_ISSOCK(st.st_mode) ? 0777 : 0755;
            if (chmod(path.c_str(), (st.st_mode & 07777) | wanted) == 0)
                m_modes.emplace_back(path, st.st_mode & 07777);
        }
    }
    ~OpenedUp()
    {
        for (const auto& [path, mode] : m_modes)
            chmod(path.c_str(), mode);
    }

private:
    std::vector<std::pair<std::string, mode_t>> m_modes;
};

// The process whose window holds the X keyboard focus itself (not the top-level window around it).
pid_t FocusedProcess()
{
    return static_cast<pid_t>(std::atol(Capture("xdotool getwindowfocus -f getwindowpid 2>/dev/null").c_str()));
}

// The game window's page over the frame's whole width from 30 pixels down, the strip left free.
bool ShowsBelowTheStrip(int frameHeight)
{
    return ShowsAt(2, 31, kGameWindowBackground) && ShowsAt(kScreenW - 3, frameHeight - 3, kGameWindowBackground) &&
           !ShowsAt(2, 29, kGameWindowBackground);
}

// Watches both processes closely until both have ended: by how many milliseconds the game
// window's process ended before the frame's (negative: after it; 0 when not told apart).
double GameWindowLead(pid_t game, pid_t frame)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> gameEnd, frameEnd;
    while ((!gameEnd || !frameEnd) && Clock::now() - start < std::chrono::seconds(30)) {
        // In this order: a game window seen ended while the frame is still seen running ended first.
        if (!gameEnd && Ended(game))
            gameEnd = Clock::now();
        if (!frameEnd && Ended(frame))
            frameEnd = Clock::now();
        usleep(500);
    }
    if (!gameEnd || !frameEnd)
        return 0;
    return std::chrono::duration<double, std::milli>(*frameEnd - *gameEnd).count();
}

// Answers the frame's question with OK: the frame closes its game window, whose process ends
// before the frame's own.
void AcceptAndSeeTheGameWindowEndFirst(Client& client, pid_t game)
{
    ClientWindow box;
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "no question";
    // Watched from before the answer: both may have ended by the time the click is done.
    std::future<double> lead = std::async(std::launch::async, GameWindowLead, game, client.Pid());
    AnswerMessageBox(box, true);
    const double ms = lead.get();
    EXPECT_GT(ms, 0) << "the game window's process ended " << -ms << " ms after the frame's";
    EXPECT_EQ(client.WaitForExit(30000), 0);
}

} // namespace

TEST(GameWindow, SitsBelowTheStripTakesKeysFollowsTheFrameAndEndsWithIt)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    ClientWindow frame = LoggedInFrame(site);
    const int height = kScreenH - PanelHeight();

    pid_t game = AttachGameWindow();
    ASSERT_GT(game, 0);
    // Its role line (with the game address) is in no place another user can read: its argv is
    // the program alone.
    std::string arguments = Capture("tr '\\0' ' ' < /proc/" + std::to_string(game) + "/cmdline");
    EXPECT_EQ(arguments.find("-gameurl"), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("game_window.html"), std::string::npos) << arguments;
    // Over the frame's whole width from 30 pixels down; the strip stays the frame's.
    EXPECT_TRUE(WaitFor([&] { return ShowsBelowTheStrip(height); }, 60000))
        << "the game window's page does not show below the strip, up to the frame's corner";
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
    ExpectWebContentSandboxed(game); // the game window's own web content too

    // A click into the page gives it the keyboard focus: keys reach the page, Escape and Enter
    // included, and neither closes nor hides the game window.
    ButtonPressClock presses;
    Xdotool("mousemove --sync 600 500 click 1");
    EXPECT_TRUE(WaitFor([&] { return FocusedProcess() == game; }, 15000))
        << "the focus is not in the game window (process " << game << ") but in the window of process "
        << FocusedProcess() << "; " << FocusChain();
    // The window manager focuses the frame on the same click, and the frame's toolkit moves the
    // focus to a window of its own with the click's time: arriving after the game window took
    // the focus, as it may on any desktop, that leaves the focus where the click put it.
    const unsigned long clickTime = presses.LastPress(15000);
    ASSERT_NE(clickTime, 0u) << "the click was not seen";
    EXPECT_TRUE(AnswerWithTakeFocus(frame.id, clickTime, 15000)) << "the frame did not answer";
    EXPECT_EQ(FocusedProcess(), game) << "the frame's late answer to the click took the focus; " << FocusChain();
    Xdotool("key --delay 100 a Escape Return");
    EXPECT_TRUE(WaitFor([&] { return site.Served("/key?name=Escape") == 1 && site.Served("/key?name=Enter") == 1; },
                        15000))
        << "Escape and Enter did not reach the page; a reached it " << site.Served("/key?name=a") << " times";
    EXPECT_TRUE(StaysTrue([&] { return ShowsBelowTheStrip(height) && !Ended(game); }, 1000))
        << "the game window went";
    EXPECT_TRUE(FindFrame(shown));
    EXPECT_EQ(FocusedProcess(), game);

    // With the focus in the game window the frame is still the active window, and its hot keys
    // work: F5 reloads the game window's page, F11 puts it over the whole screen and back.
    const int reloads = site.Count("/game_window.html");
    Xdotool("key F5");
    EXPECT_TRUE(WaitFor([&] { return site.Count("/game_window.html") >= reloads + 1; }, 30000)) << "F5 did not reload";
    EXPECT_TRUE(WaitFor([&] { return ShowsBelowTheStrip(height); }, 30000));
    // Hidden by another process of the user (SetWindowPos with SWP_HIDEWINDOW), the game window
    // lets the frame's own page show; the frame's next layout shows it again.
    const unsigned long gameHandle = GameWindowHandleIn(frame.id);
    ASSERT_NE(gameHandle, 0u);
    // SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
    const uint32_t kHideInPlace = 0x0080 | 0x0001 | 0x0002 | 0x0004 | 0x0010;
    EXPECT_EQ(Exchange(SocketOf(gameHandle), PlacementRequest(gameHandle, kHideInPlace)), Outcome::Delivered);
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGamePageBackground); }, 15000)) << "the game window did not hide";
    Xdotool("key F11");
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown) && shown.rect == (Rect{0, 0, kScreenW, kScreenH}); }, 15000))
        << ToString(shown.rect);
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 2, kGameWindowBackground) && ShowsAt(kScreenW - 3, kScreenH - 3,
                                                                                        kGameWindowBackground); },
                        15000))
        << "in full screen the game window does not show over the whole frame";
    Xdotool("key F11");
    EXPECT_TRUE(WaitFor([&] { return FindFrame(shown) && shown.rect == frame.rect; }, 15000)) << ToString(shown.rect);
    EXPECT_TRUE(WaitFor([&] { return ShowsBelowTheStrip(height); }, 15000))
        << "out of full screen the game window is not back below the strip";
    EXPECT_FALSE(ShowsAt(kScreenW - 3, kScreenH - 3, kGameWindowBackground)) << "it still covers the panel";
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
    pid_t game = AttachGameWindow(kGameWindowPage, errors);
    ASSERT_GT(game, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGameWindowBackground); }, 60000));

    // The X server destroys the game window's native window with the frame's; the process goes
    // on until its watch notices the frame is gone and ends it normally.
    kill(client.Pid(), SIGKILL);
    int status = -1;
    // Only how it ends counts here (the first test checks how soon), so a loaded machine gets time.
    EXPECT_TRUE(WaitFor([&] { return waitpid(game, &status, WNOHANG) == game; }, 15000)) << "it outlived its frame";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = Capture("cat '" + errors + "'");
    for (const char* noise : {"X Window System error", "unexpectedly destroyed", "CRITICAL"})
        EXPECT_EQ(log.find(noise), std::string::npos) << log;
    if (!Ended(game))
        kill(game, SIGKILL);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(GameWindow, AnotherUserCanNeitherPostNorSendToTheFrameOrTheGameWindow)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root; the refusal is also covered by user_peer_test";
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    ClientWindow frame = LoggedInFrame(site);
    pid_t game = AttachGameWindow();
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitFor([&] { return ShowsAt(2, 31, kGameWindowBackground); }, 60000));
    const unsigned long frameHandle = HandleOf(frame.id);
    const unsigned long gameHandle = GameWindowHandleIn(frame.id);
    ASSERT_NE(frameHandle, 0u);
    ASSERT_NE(gameHandle, 0u);
    const std::string frameSocket = SocketOf(frameHandle), gameSocket = SocketOf(gameHandle);
    ASSERT_NE(frameSocket, gameSocket);

    const uint32_t kPost = 3, kSend = 4, kClose = 0x0010, kCommand = 0x0111, kRefresh = 0x0BD2;
    const int loads = site.Count("/game_window.html");
    {
        std::filesystem::path folder = std::filesystem::path(frameSocket).parent_path();
        OpenedUp open({folder.parent_path().parent_path().string(), folder.parent_path().string(), folder.string(),
                       frameSocket, gameSocket});
        const struct {
            const char* what;
            std::string socket;
            std::vector<uint8_t> request;
        } attempts[] = {
            {"the frame's refresh button", frameSocket, MessageRequest(kPost, frameHandle, kCommand, IDC_FRAME_REFRESH)},
            {"closing the frame", frameSocket, MessageRequest(kSend, frameHandle, kClose, 0)},
            {"reloading the game page", gameSocket, MessageRequest(kPost, gameHandle, kRefresh, 0)},
            {"closing the game window", gameSocket, MessageRequest(kSend, gameHandle, kClose, 0)},
        };
        for (const auto& attempt : attempts)
            EXPECT_EQ(ExchangeAsNobody(attempt.socket, attempt.request), Outcome::Refused) << attempt.what;
    }
    // The same post from the user's own process is delivered and reloads the page once; the
    // refused ones did nothing.
    EXPECT_EQ(Exchange(gameSocket, MessageRequest(kPost, gameHandle, kRefresh, 0)), Outcome::Delivered);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/game_window.html") >= loads + 1; }, 30000));
    EXPECT_EQ(site.Count("/game_window.html"), loads + 1);
    EXPECT_FALSE(Ended(game)) << "the game window was closed";
    EXPECT_TRUE(client.Running());
    ClientWindow box;
    EXPECT_FALSE(FindMessageBox(box)) << "the frame was asked to close";
    EXPECT_TRUE(ShowsAt(2, 31, kGameWindowBackground));
    kill(game, SIGKILL);
}

TEST(GameWindow, ASecondOneReplacesTheFirstAndExitClosesItBeforeTheFrameEnds)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    LoggedInFrame(site);
    const int height = kScreenH - PanelHeight();

    pid_t first = AttachGameWindow();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsBelowTheStrip(height); }, 60000));
    const std::string secondPage = std::string(kGameWindowPage) + "?second";
    pid_t second = AttachGameWindow(secondPage);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(WaitFor([&] { return site.Served("/game_window.html?second") == 1; }, 60000));

    // The frame now refreshes the second one only.
    ParkPointer();
    Xdotool("mousemove --sync " + std::to_string(kScreenW - 458 + 39) + " 15 click 1");
    EXPECT_TRUE(WaitFor([&] { return site.Served("/game_window.html?second") == 2; }, 30000))
        << "the refresh did not reach the second game window";
    EXPECT_TRUE(StaysTrue([&] { return site.Served("/game_window.html") == 1; }, 1000))
        << "the refresh still reached the first one";

    // Alt+F4, OK: the frame closes the attached game window before it ends itself; the first
    // one follows its frame by itself.
    ParkPointer();
    Xdotool("key alt+F4");
    AcceptAndSeeTheGameWindowEndFirst(client, second);
    EXPECT_TRUE(WaitFor([&] { return Ended(first); }, 4000)) << "the first game window outlived the frame";
    for (pid_t game : {first, second})
        if (!Ended(game))
            kill(game, SIGKILL);
}

TEST(GameWindow, ServerReselectionClosesItBeforeTheFrameEnds)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    LoggedInFrame(site);
    pid_t game = AttachGameWindow();
    ASSERT_GT(game, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsBelowTheStrip(kScreenH - PanelHeight()); }, 60000));

    // The strip's server button, then OK.
    ParkPointer();
    Xdotool("mousemove --sync " + std::to_string(kScreenW - 522 + 12) + " 14 click 1");
    AcceptAndSeeTheGameWindowEndFirst(client, game);
    if (!Ended(game))
        kill(game, SIGKILL);
    // The client started again is no child of this test: end it by its window.
    ClientWindow launcher;
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher); }, 90000)) << "the new start shows no launcher";
    if (FindLauncher(launcher))
        Capture("kill -9 $(xdotool getwindowpid " + std::to_string(launcher.id) + ") 2>/dev/null");
}
