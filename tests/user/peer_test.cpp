// Windows of another process: handles that mean the same window in both, queries, posted and
// sent messages with their answers, sends crossing each other, a peer that dies or hangs, garbage
// on the transport and a sender of another user. The other process is user_peer_helper on the
// same named headless desktop, in a runtime folder of this test's own.
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/errors.h"
#include "platform/user/commctrl.h"
#include "platform/user/peer_transport.h"
#include "platform/user/peer_wire.h"
#include "platform/user/winuser.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// Passed on to the helper, which thereby inherits the XDG_RUNTIME_DIR that Runtime() sets and
// looks in the same folder as this process.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time cannot disturb the time limits
// checked here.
long ElapsedMs(Clock::time_point since)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Turns the decimal number a helper prints back into a handle. The value itself means the same
// window in both processes.
HWND FromValue(unsigned long value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> list) { return list; }

// Builds a frame header by hand, so that the tests can also send ones EncodeFrame would not make.
// The three fields are 32 bits each with the lowest byte first: a length of 4 becomes 4, 0, 0, 0.
std::vector<std::uint8_t> Header(std::uint32_t magic, std::uint32_t kind, std::uint32_t length)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : {magic, kind, length})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

// Starts user_peer_helper on the test's desktop (or `desktop`, with environment `envp`) with
// `args` after it; its output is read from `out` (and its standard error from `*err`, when given).
bool SpawnHelper(const std::vector<std::string>& args, pid_t& pid, int& out, int* err = nullptr,
                 const std::string& desktop = "peer-test", char** envp = environ)
{
    int pipeFds[2];
    int errFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0 || (err && pipe(errFds) != 0))
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (err) {
        posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, errFds[0]);
    }
    std::vector<std::string> all{MORVANE_PEER_HELPER, desktop};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    bool started = posix_spawn(&pid, MORVANE_PEER_HELPER, &actions, nullptr, argv.data(), envp) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out = pipeFds[0];
    if (err) {
        close(errFds[1]);
        *err = errFds[0];
    }
    return started;
}

// The next line a helper prints ("" when none comes within 20 s). Messages sent to this thread
// meanwhile are handled.
std::string ReadLineFrom(int fd)
{
    std::string line;
    auto start = Clock::now();
    while (ElapsedMs(start) < 20000) {
        MSG msg;
        // Needed for more than tidiness: a helper given a parent sends WM_USER + 20 to our window
        // and prints its line only after the answer, so waiting without serving messages would
        // hold both sides up.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        pollfd p{fd, POLLIN, 0};
        // The wait is at most 20 ms at a time, so that messages and pipe output are looked at in
        // turn. A timeout just starts the next round.
        if (poll(&p, 1, 20) <= 0)
            continue;
        char c;
        // Reading byte by byte leaves everything after the newline in the pipe for the next call.
        // End of stream leaves the loop, and an unfinished line is dropped.
        if (read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes first because the call creates the folder and sets the environment variable,
        // which both the backend and the helper need.
        ASSERT_FALSE(Runtime().empty());
        auto backend = std::make_unique<HeadlessBackend>();
        backend->SetDesktopName("peer-test");
        // Kept before ownership moves to SetWindowBackend; the test uses the backend through this
        // pointer but does not own it.
        m_screen = backend.get();
        SetWindowBackend(std::move(backend));
        StartHelper();
    }

    void TearDown() override
    {
        // The check matters: -1 means the helper is already reaped, and kill with -1 would signal
        // every process we may signal.
        if (m_helper > 0) {
            kill(m_helper, SIGKILL);
            waitpid(m_helper, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }

    void StartHelper(int* err = nullptr)
    {
        ASSERT_TRUE(SpawnHelper({}, m_helper, m_out, err));
        std::string line = ReadLine();
        ASSERT_FALSE(line.empty()) << "the helper printed no handle";
        m_window = FromValue(std::stoul(line));
    }

    // The helper's next line of output ("" when none comes within 20 s).
    std::string ReadLine() { return ReadLineFrom(m_out); }

    // A raw connection to the helper's socket.
    int ConnectRaw()
    {
        std::string path = SocketPath();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure is zeroed and one byte is held back, so the path stays terminated whatever
        // its length.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    std::string SocketPath() const
    {
        // The bits of a handle from 22 upwards are the number of the process that owns it, and its
        // socket is named after that number. A handle of 0x00C00004, for example, gives 3.
        auto number = reinterpret_cast<std::uintptr_t>(m_window) >> 22;
        return Runtime() + "/morvane-windows-peer-test/" + std::to_string(number);
    }

    // One runtime folder for the test program (its own number is claimed once, in it), removed
    // when the program ends.
    static const std::string& Runtime()
    {
        // Allocated and never freed on purpose: the exit handler below still reads the folder name
        // when other static objects may be gone.
        static const std::string& folder = *new std::string([] {
            // mkdtemp writes the chosen name into this array, so it cannot be a string constant.
            char pattern[] = "/tmp/peer-test-XXXXXX";
            // An empty name reports the failure; SetUp stops the test on it.
            if (!mkdtemp(pattern))
                return std::string();
            // Set before any helper is spawned, since a child gets the environment as it is at
            // that moment.
            setenv("XDG_RUNTIME_DIR", pattern, 1);
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Runtime(), ignored);
            });
            return std::string(pattern);
        }());
        return folder;
    }

    HeadlessBackend* m_screen = nullptr;
    // The process to kill and reap in TearDown, or -1 when there is none.
    pid_t m_helper = -1;
    int m_out = -1;
    // The helper's window, as a handle used directly in calls of this process.
    HWND m_window = nullptr;
};

// Whether the peer ends the connection (end of stream) within `ms`, having sent nothing.
bool ClosedWithoutAnswer(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    // A closed connection also counts as readable, so poll returns early for it; recv then tells
    // end of stream, 0, from an answer, which is more than 0.
    if (poll(&p, 1, ms) <= 0)
        return false;
    char c;
    return recv(fd, &c, 1, 0) == 0;
}

// The windows of other processes that announced themselves to ours (WM_USER + 20).
std::vector<HWND>& Announced()
{
    // Lives as long as the program and is shared by the tests, so a test that counts entries has
    // to clear it first.
    static std::vector<HWND> announced;
    return announced;
}

LRESULT CALLBACK AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        ChangeWindowMessageFilterEx(hwnd, WM_USER + 10, MSGFLT_ALLOW, nullptr);
        ChangeWindowMessageFilterEx(hwnd, WM_USER + 20, MSGFLT_ALLOW, nullptr);
    }
    if (message == WM_USER + 10)
        return static_cast<LRESULT>(100 + wParam);
    if (message == WM_USER + 20) {
        Announced().push_back(reinterpret_cast<HWND>(wParam));
        return 7;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Requests on the wire carry a handle as 32 bits. Nothing is lost, because handles fit a positive
// int.
std::uint32_t Value(HWND hwnd) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd)); }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string ToString(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST_F(PeerTest, AnotherProcessWindowAnswersQueriesAndMessages)
{
    auto value = reinterpret_cast<std::uintptr_t>(m_window);
    EXPECT_GT(value, 0u);
    EXPECT_LE(value, 0x7FFFFFFFu) << "a handle fits a positive int";
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_TRUE(IsWindowVisible(m_window));
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(m_window, &pid), 0u);
    // The process id must be the helper's own, not that of the process asking.
    EXPECT_EQ(pid, static_cast<DWORD>(m_helper));
    RECT client{}, window{};
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    ASSERT_TRUE(GetWindowRect(m_window, &window));
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 20);
    // The helper created its window at (10, 20) with a width of 300, so the right edge is 310.
    EXPECT_EQ(window.right, 310);

    // The helper puts its process id into the title, which keeps the search from finding the
    // window of some other helper.
    std::wstring title = L"peer helper " + std::to_wstring(m_helper);
    EXPECT_EQ(FindWindowW(L"PeerHelper", title.c_str()), m_window);
    EXPECT_EQ(FindWindowW(nullptr, title.c_str()), m_window);
    EXPECT_EQ(FindWindowW(L"PeerHelper", L"no such title"), nullptr);
    bool seen = false;
    // The callback of EnumWindows cannot capture, so the wanted handle and the result flag go
    // through its LPARAM.
    struct Search { HWND wanted; bool* seen; } search{m_window, &seen};
    EnumWindows([](HWND hwnd, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if (hwnd == s->wanted)
            *s->seen = true;
        // TRUE keeps the enumeration going, even after a match.
        return TRUE;
    }, reinterpret_cast<LPARAM>(&search));
    EXPECT_TRUE(seen) << "EnumWindows lists the other process's window";

    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 21, 0), 42);
    EXPECT_TRUE(PostMessageW(m_window, WM_USER + 2, 7, 0));
    // The post itself returns no result from the other side; the line the helper prints is the
    // proof that it arrived with its wParam.
    EXPECT_EQ(ReadLine(), "posted 7");
    // Messages whose parameters are pointers do not cross: refused, the window unchanged.
    EXPECT_EQ(SendMessageW(m_window, WM_SETTEXT, 0, 1234), 0);
    EXPECT_FALSE(PostMessageW(m_window, WM_SETTEXT, 0, 1234));
    // Finding the window under its old title shows that the refused WM_SETTEXT changed nothing.
    EXPECT_EQ(FindWindowW(L"PeerHelper", title.c_str()), m_window);

    // A handle of the other process that names no window, and one of a number nobody holds.
    HWND missing = FromValue(value ^ 0x4);
    // Flipping a low bit keeps the process number in the upper bits, so the question still goes to
    // the helper, which has no such window.
    EXPECT_FALSE(IsWindow(missing));
    EXPECT_FALSE(PostMessageW(missing, WM_USER + 2, 1, 0));
    EXPECT_EQ(SendMessageW(missing, WM_USER + 1, 1, 0), 0);
    RECT r{};
    EXPECT_FALSE(GetClientRect(missing, &r));

    // The helper destroys its window and leaves its loop on WM_CLOSE, but still answers this send
    // first.
    EXPECT_EQ(SendMessageW(m_window, WM_CLOSE, 0, 0), 0);
    int status = 0;
    ASSERT_EQ(waitpid(m_helper, &status, 0), m_helper);
    // Already reaped, so TearDown must leave this process id alone; it could belong to another
    // process by then.
    m_helper = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(IsWindow(m_window)) << "the handle of a process that ended names nothing";
    EXPECT_FALSE(PostMessageW(m_window, WM_USER + 2, 1, 0));
}

// Called by several tests of one program. The result is not checked, because the class has the
// same procedure whichever call registered it.
void RegisterAnswerClass()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = L"PeerAnswer";
    RegisterClassExW(&wc);
}

namespace {

// Everything a process writes to `fd` until it closes it (at most 20 s).
std::string ReadToEnd(int fd)
{
    std::string all;
    auto start = Clock::now();
    while (ElapsedMs(start) < 20000) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        all.append(buffer, static_cast<size_t>(n));
    }
    return all;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST_F(PeerTest, AMessageOfAnotherProcessReachesOnlyAWindowThatTakesIt)
{
    // A helper of this test's own, whose standard error is read here.
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    ASSERT_TRUE(SpawnHelper({}, pid, out, &err));
    struct Reaper {
        pid_t& pid;
        int out, err;
        ~Reaper()
        {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            close(out);
            close(err);
        }
    } reaper{pid, out, err};
    std::string line = ReadLineFrom(out);
    ASSERT_FALSE(line.empty());
    HWND window = FromValue(std::stoul(line));
    HWND tip = FromValue(static_cast<unsigned long>(SendMessageW(window, WM_USER + 7, 0, 0)));
    ASSERT_TRUE(IsWindow(tip));

    // Numbers the tooltip would take for pointers into its own memory, and messages the
    // helper's window does not take: none is handed to a window procedure, sent or posted.
    const LPARAM notAPointer = 0x10;
    const struct {
        const char* what;
        HWND to;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"TTM_GETMARGIN", tip, TTM_GETMARGIN, 0, notAPointer},
        {"TTM_SETMARGIN", tip, TTM_SETMARGIN, 0, notAPointer},
        {"TTM_ADDTOOLW", tip, TTM_ADDTOOLW, 0, notAPointer},
        {"TTM_RELAYEVENT", tip, TTM_RELAYEVENT, 0, notAPointer},
        {"WM_CLOSE to the tooltip", tip, WM_CLOSE, 0, 0},
        {"an application message the window does not take", window, WM_USER + 9, 0, notAPointer},
        {"WM_COMMAND", window, WM_COMMAND, 2, 0},
        {"WM_NULL", window, WM_NULL, 0, 0},
    };
    for (const auto& c : cases) {
        DWORD_PTR result = 0;
        EXPECT_EQ(SendMessageTimeoutW(c.to, c.message, c.wParam, c.lParam, SMTO_NORMAL, 0, &result), 0) << c.what;
        EXPECT_FALSE(PostMessageW(c.to, c.message, c.wParam, c.lParam)) << c.what;
    }
    EXPECT_TRUE(IsWindow(tip)) << "the tooltip was not closed";
    EXPECT_EQ(SendMessageW(window, WM_USER + 1, 21, 0), 42) << "the helper lives and serves on";

    // Only a window's own process decides what it takes, and never a message with pointers.
    EXPECT_FALSE(ChangeWindowMessageFilterEx(tip, TTM_GETMARGIN, MSGFLT_ALLOW, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    RegisterAnswerClass();
    HWND ours = CreateWindowExW(0, L"PeerAnswer", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(ours, nullptr);
    EXPECT_FALSE(ChangeWindowMessageFilterEx(ours, WM_SETTEXT, MSGFLT_ALLOW, nullptr));
    CHANGEFILTERSTRUCT status{sizeof(CHANGEFILTERSTRUCT), 99};
    ASSERT_TRUE(ChangeWindowMessageFilterEx(ours, WM_USER + 10, MSGFLT_ALLOW, &status));
    EXPECT_EQ(status.ExtStatus, static_cast<DWORD>(MSGFLTINFO_ALREADYALLOWED_FORWND)) << "allowed when it was made";
    // The helper sends WM_USER + 10 to our window and adds 1 to the answer (105 + 1 when it arrives).
    EXPECT_EQ(SendMessageW(window, WM_USER + 3, Value(ours), 0), 106);
    ASSERT_TRUE(ChangeWindowMessageFilterEx(ours, WM_USER + 10, MSGFLT_DISALLOW, &status));
    EXPECT_EQ(status.ExtStatus, static_cast<DWORD>(MSGFLTINFO_NONE));
    EXPECT_EQ(SendMessageW(window, WM_USER + 3, Value(ours), 0), 1) << "no longer taken";
    DestroyWindow(ours);

    // The helper said it dropped messages, once.
    EXPECT_EQ(SendMessageW(window, WM_CLOSE, 0, 0), 0);
    int status2 = 0;
    ASSERT_EQ(waitpid(pid, &status2, 0), pid);
    pid = -1;
    std::string said = ReadToEnd(err);
    EXPECT_EQ(Occurrences(said, "dropped message"), 1u) << said;
}

TEST_F(PeerTest, OurWindowBecomesAChildOfTheOtherProcessWindow)
{
    RegisterAnswerClass();
    // Created as a child of the other process's window: a native window of ours shown inside
    // its native window, placed in its client coordinates.
    HWND child = CreateWindowExW(0, L"PeerAnswer", L"", WS_CHILD, 0, 30, 300, 170, m_window, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), m_window);
    // The backend must know of the embedding too, or the native window would not be shown inside
    // the other one.
    EXPECT_EQ(m_screen->GetWindow(child).embeddedIn, m_window);
    RECT r{};
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 170);
    EXPECT_EQ(m_screen->GetWindow(child).rect.top, 30) << "placed in the other window's client coordinates";
    ASSERT_TRUE(MoveWindow(child, 0, 0, 300, 200, FALSE));
    // The move places the child at the parent's client origin, so the bottom edge equals the new
    // height.
    EXPECT_EQ(m_screen->GetWindow(child).rect.bottom, 200);

    // A top-level window of ours made a child of it with SetParent, and back.
    HWND top = CreateWindowExW(0, L"PeerAnswer", L"", WS_POPUP, 5, 5, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    // SetParent returns the previous parent, which for a top-level window is the desktop; on the
    // way back it is the helper's window.
    EXPECT_EQ(SetParent(top, m_window), GetDesktopWindow());
    EXPECT_EQ(GetParent(top), m_window);
    EXPECT_EQ(m_screen->GetWindow(top).embeddedIn, m_window);
    EXPECT_EQ(SetParent(top, nullptr), m_window);
    EXPECT_EQ(m_screen->GetWindow(top).embeddedIn, nullptr);

    // The other process ends: a new child of its window cannot be made.
    DestroyWindow(child);
    kill(m_helper, SIGKILL);
    // The kill is asynchronous; waiting here makes sure that the process has ended before the
    // calls below.
    waitpid(m_helper, nullptr, 0);
    m_helper = -1;
    EXPECT_EQ(CreateWindowExW(0, L"PeerAnswer", L"", WS_CHILD, 0, 0, 10, 10, m_window, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(SetParent(top, m_window), nullptr);
    DestroyWindow(top);
}

// Traced: the helper gets WM_USER + 3 and sends WM_USER + 10 with 5 to our window, AnswerProc
// returns 105, and the helper adds 1, giving 106. Our thread must serve that inner send while its
// own is still open.
TEST_F(PeerTest, SendsCrossingEachOtherDoNotDeadlock)
{
    RegisterAnswerClass();
    HWND local = CreateWindowExW(0, L"PeerAnswer", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(local, nullptr);
    // The helper, handling our send, sends to our window; we handle it while we wait.
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 3, reinterpret_cast<WPARAM>(local), 0), 106);
    DestroyWindow(local);
}

TEST_F(PeerTest, PeerThatDiesEndsTheWaitingSendAtOnce)
{
    // The id is copied into the thread, so it does not read m_helper, which this thread changes
    // later. The 300 ms give the send time to reach the helper, which then sleeps for 30 s.
    std::thread killer([pid = m_helper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGKILL);
    });
    auto start = Clock::now();
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 4, 0, 0), 0);
    long elapsed = ElapsedMs(start);
    killer.join();
    // The margin of a second keeps a send that merely ran into its time limit from passing as one
    // ended by the death.
    EXPECT_LT(elapsed, kPeerReplyBoundMs - 1000) << "the send ends when the peer dies, not at the bound";
    waitpid(m_helper, nullptr, 0);
    m_helper = -1;
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(PeerTest, PeerThatHangsHoldsTheSenderOnlyUntilTheBoundAndIsForgotten)
{
    ASSERT_EQ(kill(m_helper, SIGSTOP), 0);
    auto start = Clock::now();
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 1, 0), 0);
    long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, kPeerReplyBoundMs - 100);
    EXPECT_LT(elapsed, kPeerReplyBoundMs + 10000);
    kill(m_helper, SIGCONT);
    // A peer that let us wait the whole bound once is taken for gone: a frame asking its game
    // window at each F11 would otherwise wait that long every time.
    EXPECT_FALSE(IsWindow(m_window));
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 4, 0), 0);
    EXPECT_FALSE(PostMessageW(m_window, WM_USER + 2, 1, 0));
    // A new process with windows is another peer, whichever number it claims.
    pid_t old = m_helper;
    int oldOut = m_out;
    StartHelper();
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 4, 0), 8);
    kill(old, SIGKILL);
    waitpid(old, nullptr, 0);
    close(oldOut);
}

TEST_F(PeerTest, ConnectionsHeldOpenDoNotKeepOthersOut)
{
    // As many connections as a process serves at once, each asking a question and then held.
    std::vector<std::uint8_t> query =
        peer::EncodeFrame(peer::Kind::QueryWindow, peer::Encode(peer::QueryRequest{Value(m_window)}));
    std::vector<int> held;
    struct Closer {
        std::vector<int>& fds;
        ~Closer()
        {
            for (int fd : fds)
                close(fd);
        }
    } closer{held};
    for (int i = 0; i < 64; ++i) {
        int fd = ConnectRaw();
        ASSERT_GE(fd, 0) << i;
        ASSERT_EQ(send(fd, query.data(), query.size(), MSG_NOSIGNAL), static_cast<ssize_t>(query.size()));
        held.push_back(fd);
    }
    // The others get through again once the held ones have had their time.
    bool served = false;
    auto start = Clock::now();
    while (!served && ElapsedMs(start) < 4 * kPeerReplyBoundMs) {
        served = SendMessageW(m_window, WM_USER + 1, 21, 0) == 42;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(served) << "the held connections keep everyone else out";
    for (size_t i = 0; i < held.size(); ++i) {
        // Each got its answer, then the end of the connection.
        std::uint8_t answer[256];
        size_t got = 0;
        pollfd p{held[i], POLLIN, 0};
        while (poll(&p, 1, 15000) > 0) {
            ssize_t n = recv(held[i], answer + got, sizeof answer - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        peer::Frame frame;
        size_t consumed = 0;
        EXPECT_EQ(peer::DecodeFrame(answer, got, frame, consumed), peer::Decode::Ok) << i;
    }
}

TEST_F(PeerTest, GarbageOnTheTransportDropsOnlyThatPeer)
{
    enum class Outcome { DroppedAtOnce, DroppedWhenSilent, NotDelivered };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Outcome outcome;
    };
    std::vector<std::uint8_t> valid = peer::EncodeFrame(peer::Kind::Post, peer::Encode(peer::MessageRequest{
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_window)), WM_USER + 2, 99, 0}));
    std::vector<std::uint8_t> trailing = valid;
    trailing.push_back(0);
    // Placements another process may not ask for: flags nobody knows, a place after a window
    // that is not the target process's own.
    std::vector<std::uint8_t> unknownFlags = peer::EncodeFrame(
        peer::Kind::SetWindowPos, peer::Encode(peer::WindowPosRequest{Value(m_window), 0, 1, 1, 5, 5, 0x8000}));
    std::vector<std::uint8_t> foreignPlace = peer::EncodeFrame(
        peer::Kind::SetWindowPos, peer::Encode(peer::WindowPosRequest{Value(m_window), Value(m_window) ^ 0x4, 1, 1, 5, 5, 0}));
    std::vector<std::uint8_t> hugePlace = peer::EncodeFrame(
        peer::Kind::SetWindowPos,
        peer::Encode(peer::WindowPosRequest{Value(m_window), 0, 1, 1, 0x7FFFFFFF, 0x7FFFFFFF, SWP_NOZORDER}));
    std::vector<std::uint8_t> shortPayload = Header(peer::kMagic, 3, 4);
    for (int i = 0; i < 4; ++i)
        shortPayload.push_back(0);
    const Case cases[] = {
        {"a peer that says nothing", {}, Outcome::DroppedWhenSilent},
        {"half a header", Bytes({0x44, 0x4E, 0x57}), Outcome::DroppedWhenSilent},
        {"a length far above the limit", Header(peer::kMagic, 3, 0x7FFFFFFF), Outcome::DroppedAtOnce},
        {"an unknown kind", Header(peer::kMagic, 77, 0), Outcome::DroppedAtOnce},
        {"a wrong magic", Header(0x12345678, 3, 0), Outcome::DroppedAtOnce},
        {"a reply kind as request", Header(peer::kMagic, 0x83, 0), Outcome::DroppedAtOnce},
        {"bytes after the request", trailing, Outcome::DroppedAtOnce},
        {"a payload of the wrong size", shortPayload, Outcome::NotDelivered},
        {"a placement with unknown flags", unknownFlags, Outcome::NotDelivered},
        {"a placement after a window that is not there", foreignPlace, Outcome::NotDelivered},
        {"a placement far larger than the screen", hugePlace, Outcome::NotDelivered},
    };
    std::vector<int> fds;
    for (const Case& c : cases) {
        int fd = ConnectRaw();
        ASSERT_GE(fd, 0) << c.what;
        if (!c.bytes.empty()) {
            ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        }
        fds.push_back(fd);
    }
    // The others are served meanwhile.
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 50, 0), 100);
    for (size_t i = 0; i < fds.size(); ++i) {
        const Case& c = cases[i];
        if (c.outcome == Outcome::NotDelivered) {
            std::uint8_t answer[64];
            pollfd p{fds[i], POLLIN, 0};
            ASSERT_GT(poll(&p, 1, 15000), 0) << c.what;
            ssize_t n = recv(fds[i], answer, sizeof answer, 0);
            peer::Frame frame;
            size_t consumed = 0;
            peer::MessageResult result;
            ASSERT_GT(n, 0) << c.what;
            ASSERT_EQ(peer::DecodeFrame(answer, static_cast<size_t>(n), frame, consumed), peer::Decode::Ok) << c.what;
            ASSERT_TRUE(peer::Parse(frame.payload, result)) << c.what;
            EXPECT_EQ(result.delivered, 0u) << c.what;
        } else {
            // Dropped at once: well before a silent peer's bound runs out.
            int ms = c.outcome == Outcome::DroppedAtOnce ? kPeerReplyBoundMs - 1000 : kPeerReplyBoundMs + 10000;
            EXPECT_TRUE(ClosedWithoutAnswer(fds[i], ms)) << c.what;
        }
        close(fds[i]);
    }
    EXPECT_TRUE(PostMessageW(m_window, WM_USER + 2, 1, 0));
    EXPECT_EQ(ReadLine(), "posted 1") << "none of the garbage posted anything";
    RECT r{};
    ASSERT_TRUE(GetWindowRect(m_window, &r));
    EXPECT_TRUE(SameRect(r, RECT{10, 20, 310, 220})) << "nor placed the window: " << ToString(r);
}

TEST_F(PeerTest, AnotherUserIsRefusedAndNothingHappens)
{
    // Only root can switch to another user id, which the forked child below does.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The folder admits only its owner; open it up so that the check of the peer's credentials
    // is what stands in the way.
    ASSERT_TRUE(IsWindow(m_window));  // our own number is claimed while the folder is still private
    std::string folder = Runtime() + "/morvane-windows-peer-test";
    // Another user needs search permission on both folders and write permission on the socket to
    // connect at all. Without these the child would end with code 2 and prove nothing about
    // credentials.
    ASSERT_EQ(chmod(Runtime().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(SocketPath().c_str(), 0777), 0);
    std::vector<std::uint8_t> post = peer::EncodeFrame(peer::Kind::Post, peer::Encode(peer::MessageRequest{
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_window)), WM_USER + 2, 99, 0}));
    // WM_CLOSE would end the helper, so a request that slipped through could not go unnoticed.
    std::vector<std::uint8_t> sendClose = peer::EncodeFrame(peer::Kind::Send, peer::Encode(peer::MessageRequest{
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_window)), WM_CLOSE, 0, 0}));
    // Worked out before the fork, so the child only has to use it.
    std::string path = SocketPath();
    for (const auto* request : {&post, &sendClose}) {
        // The child leaves through _exit on each path. A normal exit would run the inherited exit
        // handler and remove the runtime folder that the parent still uses.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Exit codes: 0 refused without an answer, 1 answered, 2 could not connect.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                _exit(2);
            // The result is not checked: the helper may close the connection before the bytes are
            // written, and that is a refusal too.
            send(fd, request->data(), request->size(), MSG_NOSIGNAL);
            char c;
            // Only received data counts as an answer; end of stream and an error such as a reset
            // both mean refused.
            _exit(recv(fd, &c, 1, 0) > 0 ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a process of another user gets no answer";
    }
    // The folder serves the later tests of this program too, so its private permissions are put
    // back.
    chmod(SocketPath().c_str(), 0700);
    chmod(folder.c_str(), 0700);
    chmod(Runtime().c_str(), 0700);
    EXPECT_TRUE(IsWindow(m_window)) << "WM_CLOSE of the other user did not reach the window";
    EXPECT_TRUE(PostMessageW(m_window, WM_USER + 2, 1, 0));
    EXPECT_EQ(ReadLine(), "posted 1") << "the other user's post did not arrive";
}

TEST_F(PeerTest, AnotherProcessWindowIsPlacedFromHere)
{
    // Its own thread places it at our request, as a frame places its game window.
    RECT r{};
    ASSERT_TRUE(SetWindowPos(m_window, nullptr, 40, 50, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(GetWindowRect(m_window, &r));
    // The rectangle holds edges, not sizes: 40 + 320 = 360 and 50 + 240 = 290.
    EXPECT_TRUE(SameRect(r, RECT{40, 50, 360, 290})) << ToString(r);
    ASSERT_TRUE(GetClientRect(m_window, &r));
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 320, 240})) << ToString(r);
    ASSERT_TRUE(MoveWindow(m_window, 1, 2, 100, 80, TRUE));
    ASSERT_TRUE(GetWindowRect(m_window, &r));
    EXPECT_TRUE(SameRect(r, RECT{1, 2, 101, 82})) << ToString(r);
    // With SWP_NOMOVE and SWP_NOSIZE the zeros are ignored, so the window only disappears and
    // keeps the place checked again at the end.
    ASSERT_TRUE(SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(m_window));
    ASSERT_TRUE(SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(m_window));

    // Its window shown inside ours: placed from here in our window's client coordinates.
    RegisterAnswerClass();
    HWND frame = CreateWindowExW(0, L"PeerAnswer", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // The helper creates the child in its own process and returns the handle as the answer of the
    // send.
    HWND game = FromValue(static_cast<unsigned long>(SendMessageW(m_window, WM_USER + 6, Value(frame), 0)));
    ASSERT_TRUE(IsWindow(game));
    ASSERT_TRUE(GetWindowRect(game, &r));
    // Our frame is at the screen origin, so client and screen coordinates agree: the child at (0,
    // 30) with 200 x 100 ends at (200, 130).
    EXPECT_TRUE(SameRect(r, RECT{0, 30, 200, 130})) << ToString(r);
    ASSERT_TRUE(MoveWindow(game, 0, 0, 400, 300, FALSE));
    ASSERT_TRUE(GetWindowRect(game, &r));
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 400, 300})) << ToString(r);

    // Flags it does not know, and a place after a window that is not its own, are refused.
    EXPECT_FALSE(SetWindowPos(m_window, nullptr, 9, 9, 9, 9, SWP_NOZORDER | 0x8000));
    // The frame is a real window, but of this process, so the helper cannot order its own window
    // after it.
    EXPECT_FALSE(SetWindowPos(m_window, frame, 9, 9, 9, 9, SWP_NOACTIVATE));
    ASSERT_TRUE(GetWindowRect(m_window, &r));
    // Unchanged since the MoveWindow above, so the refused calls did not move the window even in
    // part.
    EXPECT_TRUE(SameRect(r, RECT{1, 2, 101, 82})) << ToString(r);
    DestroyWindow(frame);
}

TEST_F(PeerTest, WindowThatDiedAMomentAgoFailsEveryCall)
{
    // The helper creates this window and destroys it before answering. The process lives on, so
    // the calls below fail because of the window and not because of a lost connection.
    HWND gone = FromValue(static_cast<unsigned long>(SendMessageW(m_window, WM_USER + 5, 0, 0)));
    ASSERT_NE(gone, nullptr);
    RegisterAnswerClass();
    HWND ours = CreateWindowExW(0, L"PeerAnswer", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(ours, nullptr);
    RECT r{};
    DWORD pid = 0;
    DWORD_PTR answer = 0;
    // Each entry reduces its call to one question, whether it succeeded, so that a single loop can
    // demand a failure from calls with different return types.
    const struct {
        const char* call;
        std::function<bool()> succeeds;
    } cases[] = {
        {"IsWindow", [&] { return IsWindow(gone) != FALSE; }},
        {"IsWindowVisible", [&] { return IsWindowVisible(gone) != FALSE; }},
        {"GetWindowRect", [&] { return GetWindowRect(gone, &r) != FALSE; }},
        {"GetClientRect", [&] { return GetClientRect(gone, &r) != FALSE; }},
        {"GetWindowThreadProcessId", [&] { return GetWindowThreadProcessId(gone, &pid) != 0; }},
        {"PostMessage", [&] { return PostMessageW(gone, WM_USER + 2, 1, 0) != FALSE; }},
        {"SendMessageTimeout",
         [&] { return SendMessageTimeoutW(gone, WM_USER + 1, 1, 0, SMTO_NORMAL, 2000, &answer) != 0; }},
        {"SetWindowPos", [&] { return SetWindowPos(gone, nullptr, 1, 1, 5, 5, SWP_NOZORDER) != FALSE; }},
        {"CreateWindowEx as its child",
         [&] {
             HWND child = CreateWindowExW(0, L"PeerAnswer", L"", WS_CHILD, 0, 0, 5, 5, gone, nullptr, nullptr, nullptr);
             // Only reached when the call wrongly succeeds; the stray child is then removed so
             // that it does not disturb the later entries.
             if (child)
                 DestroyWindow(child);
             return child != nullptr;
         }},
        {"SetParent onto it", [&] { return SetParent(ours, gone) != nullptr; }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.succeeds()) << c.call;
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 1, 2, 0), 4) << "the other process serves on";
    DestroyWindow(ours);
}

TEST_F(PeerTest, ManyProcessesAttachToOneWindowAtOnce)
{
    RegisterAnswerClass();
    HWND frame = CreateWindowExW(0, L"PeerAnswer", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    Announced().clear();
    // Six that attach to our window, and one given a handle of ours that names no window.
    constexpr int kAttaching = 6;
    // One extra process of this test; -1 marks what is not started, already reaped or not open.
    struct Helper {
        pid_t pid = -1;
        int out = -1;
    };
    // Sized once and not grown later, so the pid and out references handed to SpawnHelper stay
    // good.
    std::vector<Helper> helpers(kAttaching + 1);
    // A failed ASSERT leaves the test early, and this destructor then still ends the helpers. It
    // works on the same vector the test uses, so entries already reaped and set to -1 are skipped.
    struct Reaper {
        std::vector<Helper>& helpers;
        ~Reaper()
        {
            for (Helper& h : helpers) {
                if (h.pid > 0) {
                    kill(h.pid, SIGKILL);
                    waitpid(h.pid, nullptr, 0);
                }
                if (h.out >= 0)
                    close(h.out);
            }
        }
    } reaper{helpers};
    for (int i = 0; i <= kAttaching; ++i) {
        // The last helper gets a handle with our process number but no window behind it, so its
        // request does reach us and is refused.
        std::uint32_t parent = i < kAttaching ? Value(frame) : Value(frame) ^ 0x4;
        ASSERT_TRUE(SpawnHelper({std::to_string(parent)}, helpers[i].pid, helpers[i].out));
    }

    // Each announces itself while we serve the others; each window is its own process's.
    std::vector<HWND> windows;
    for (int i = 0; i < kAttaching; ++i) {
        // While this waits for one helper's line, it also answers the announcements of the others,
        // which may come in any order.
        std::string line = ReadLineFrom(helpers[i].out);
        ASSERT_FALSE(line.empty()) << "helper " << i << " never attached";
        // stoul stops at the space, so a line such as "12582916 7" gives the handle here, and the
        // answer is compared below.
        HWND window = FromValue(std::stoul(line));
        EXPECT_EQ(line.substr(line.find(' ') + 1), "7") << "helper " << i << " got no answer";
        EXPECT_TRUE(IsWindow(window));
        // Different upper bits mean different process numbers: processes starting at the same
        // moment must not claim the same one.
        for (HWND other : windows)
            EXPECT_NE(reinterpret_cast<std::uintptr_t>(window) >> 22, reinterpret_cast<std::uintptr_t>(other) >> 22);
        windows.push_back(window);
    }
    int status = 0;
    // This helper cannot create its window under the missing parent and ends by itself with code
    // 3, so it is waited for without a kill.
    ASSERT_EQ(waitpid(helpers[kAttaching].pid, &status, 0), helpers[kAttaching].pid);
    helpers[kAttaching].pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "a parent that names no window ends it cleanly";
    // One announcement from each helper that attached, and none from the seventh.
    EXPECT_EQ(Announced().size(), static_cast<size_t>(kAttaching));

    // Every one answers and is placed on its own, and each ends when told to.
    for (int i = 0; i < kAttaching; ++i) {
        EXPECT_EQ(SendMessageW(windows[i], WM_USER + 1, i, 0), 2 * i);
        // Each window gets a top edge of its own, from 30 to 35, so a placement that reached the
        // wrong process would be noticed.
        EXPECT_TRUE(MoveWindow(windows[i], 0, 30 + i, 200, 100, FALSE));
        RECT r{};
        EXPECT_TRUE(GetWindowRect(windows[i], &r) && r.top == 30 + i) << i;
    }
    for (int i = 0; i < kAttaching; ++i) {
        EXPECT_EQ(SendMessageW(windows[i], WM_CLOSE, 0, 0), 0);
        // Waiting for each helper in turn shows that its own WM_CLOSE ended it; the Reaper must
        // then leave it alone.
        ASSERT_EQ(waitpid(helpers[i].pid, &status, 0), helpers[i].pid);
        helpers[i].pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << i;
    }
    // We serve on: the fixture's helper still reaches our window.
    EXPECT_EQ(SendMessageW(m_window, WM_USER + 3, Value(frame), 0), 106);
    DestroyWindow(frame);
}

TEST(PeerFolder, WithoutARuntimeFolderATmpFolderThatIsNotPrivateIsPassedBy)
{
    // Processes of the user without XDG_RUNTIME_DIR, each case on a desktop of its own: the
    // guessable folder in /tmp is taken by another user, or is ours but open to everyone. The
    // two helpers still meet (the second becomes a child of the first one's window), in a
    // private folder of the user's cache; the folder in /tmp is left as it was.
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {{"another user's folder", 65534, 0777}, {"our folder open to others", getuid(), 0777}};
    for (const Case& c : cases) {
        if (c.owner != getuid() && geteuid() != 0) {
            std::printf("skipped: %s (needs root to act as another user)\n", c.what);
            continue;
        }
        TempDir cache;
        std::string desktop = "peer-folder-" + std::to_string(getpid()) + "-" + std::to_string(&c - cases);
        std::string shared = "/tmp/morvane-windows-" + std::to_string(getuid()) + "-" + desktop;
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0) << shared;
        ASSERT_EQ(chmod(shared.c_str(), c.mode), 0);
        ASSERT_EQ(chown(shared.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        struct Remover {
            std::string path;
            ~Remover()
            {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } remover{shared};

        std::vector<std::string> variables;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0)
                variables.emplace_back(*e);
        variables.push_back("XDG_CACHE_HOME=" + cache.path());
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        pid_t first = -1, second = -1;
        int firstOut = -1, secondOut = -1;
        ASSERT_TRUE(SpawnHelper({}, first, firstOut, nullptr, desktop, envp.data()));
        std::string handle = ReadLineFrom(firstOut);
        ASSERT_FALSE(handle.empty()) << c.what;
        ASSERT_TRUE(SpawnHelper({handle}, second, secondOut, nullptr, desktop, envp.data()));
        std::string attached = ReadLineFrom(secondOut);
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        kill(second, SIGKILL);
        waitpid(second, nullptr, 0);
        close(firstOut);
        close(secondOut);
        EXPECT_FALSE(attached.empty()) << c.what << ": the second helper found no window of the first";

        struct stat st{};
        std::string own = cache.file("morvane-windows-" + desktop);
        ASSERT_EQ(lstat(own.c_str(), &st), 0) << c.what << ": " << own;
        EXPECT_TRUE(S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700 && st.st_uid == getuid()) << c.what;
        ASSERT_EQ(lstat(shared.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(shared)) << c.what << ": nothing was put in the folder in /tmp";
    }
}

// Checks the decoder without any process. Input that can still become a frame asks for more, while
// input that is already wrong is refused without waiting for the rest.
TEST(PeerWire, FramesAreJudgedAsEarlyAsTheyCanBe)
{
    std::vector<std::uint8_t> good = peer::EncodeFrame(peer::Kind::Send, peer::Encode(peer::MessageRequest{8, 0x400, 1, 2}));
    struct Case {
        std::vector<std::uint8_t> bytes;
        peer::Decode expected;
    } cases[] = {
        {{}, peer::Decode::NeedMore},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 7), peer::Decode::NeedMore},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), peer::Decode::NeedMore},
        {good, peer::Decode::Ok},
        {Bytes({1, 2, 3, 4}), peer::Decode::Bad},
        {Header(peer::kMagic, 9, 0), peer::Decode::Bad},
        {Header(peer::kMagic, 4, peer::kMaxPayload + 1), peer::Decode::Bad},
    };
    // Seven bytes of a good frame are only incomplete, whereas the four bytes 1, 2, 3, 4 are bad
    // at once because the magic comes first. The length of kMaxPayload + 1 is refused although
    // none of its payload has arrived.
    for (const Case& c : cases) {
        peer::Frame frame;
        size_t consumed = 0;
        EXPECT_EQ(peer::DecodeFrame(c.bytes.data(), c.bytes.size(), frame, consumed), c.expected) << c.bytes.size();
    }
    peer::Frame frame;
    size_t consumed = 0;
    ASSERT_EQ(peer::DecodeFrame(good.data(), good.size(), frame, consumed), peer::Decode::Ok);
    peer::MessageRequest request;
    ASSERT_TRUE(peer::Parse(frame.payload, request));
    EXPECT_EQ(request.hwnd, 8u);
    EXPECT_EQ(request.message, 0x400u);
    EXPECT_EQ(request.lParam, 2u);
    // One byte too many is enough for Parse to refuse: the payload has to match the size of the
    // request exactly.
    frame.payload.push_back(0);
    EXPECT_FALSE(peer::Parse(frame.payload, request)) << "a payload longer than its kind holds";
}
