// What the tests of the whole client share: the demo site on the client's built-in port, the
// client executable as a user starts it, its windows as the X server sees them, screenshots
// and skin pictures, and input through xdotool. The tests look at the client from outside only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace clienttest {

// The client's title: the launcher's and the frame's window name.
inline const char* const kClientTitle = "《Morvane》微端";

// The environment variable's value, or "" when it is not set.
std::string Env(const char* name);
// Runs a shell command and gives what it printed on standard output.
std::string Shell(const std::string& command);

// Polls until done() holds or timeoutMs passed; true when done.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
// Watches that holds() keeps holding for the whole of periodMs; false at the first time it does
// not. For what must not happen: a slow machine can only make it pass, never fail.
bool StaysTrue(const std::function<bool()>& holds, int periodMs);
void Sleep(int milliseconds);

// Whether the test runs under the harness's desktop: a window manager and a panel reserving 40
// pixels at the bottom (the taskbar). A bare X server has neither.
bool OnDesktop();

// The demo platform site on 127.0.0.1:18080 (the test runs in a network of its own).
class DemoSite {
public:
    explicit DemoSite(const std::vector<std::string>& args = {});
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // How many requests of the path (without query) the site has answered.
    int Count(const std::string& path) const;
    // Whether the site has lately answered a GET of exactly this target (path and query).
    bool Saw(const std::string& target) const;
    // How many of the site's latest requests were a GET of exactly this target.
    int Served(const std::string& target) const;
    // What the site has reported on its log (logins accepted and refused, with the user name
    // the form sent).
    std::string Log() const;

private:
    pid_t pid_ = -1;
};

// The built client, started without arguments in the harness's HOME.
class Client {
public:
    Client();
    // A client started by this command line (an installed one, as its menu entry starts it), with
    // the web engine's sandbox as the user has it.
    explicit Client(const std::vector<std::string>& argv);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Running();
    pid_t Pid() const { return pid_; }
    // Waits for the end; the exit status, or -1 when it did not end in time or was killed.
    int WaitForExit(int timeoutMs);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    int signal_ = 0;
};

// The processes descended from `ancestor` whose program name starts with `name` (as the kernel
// keeps it: "WebKitWebProces" for the web engine's content processes), by process id.
std::set<pid_t> DescendantsNamed(pid_t ancestor, const std::string& name);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};
std::string ToString(const Rect& r);

struct ClientWindow {
    unsigned long id = 0;
    std::string name;
    Rect rect; // on the screen
    bool popup = false; // placed by the program itself, past any window manager (menus, tooltips)
    bool owned = false; // kept above another window of the client (WM_TRANSIENT_FOR)
};

// The client's mapped top-level windows, topmost last.
std::vector<ClientWindow> ClientWindows();
// The windows by what they are; false when there is none.
bool FindLauncher(ClientWindow& out);
bool FindPopup(ClientWindow& out);
bool FindFrame(ClientWindow& out);
bool FindMessageBox(ClientWindow& out);
// Clicks OK (or cancel) in the client's message box.
void AnswerMessageBox(const ClientWindow& box, bool ok);

// Pixels of the screen as 0xRRGGBB.
struct Pixels {
    Rect rect;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * rect.w + x]; }
};
Pixels Screenshot(const Rect& r);
void SavePng(const Pixels& pixels, const std::string& path);

// A skin picture of the build (res/png/<id>.png) as 0xAARRGGBB, not premultiplied.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};
Picture SkinPicture(int id);
// Any PNG file the same way.
Picture SkinPictureFile(const std::string& path);

// Runs xdotool with the arguments; true on success.
bool Xdotool(const std::string& arguments);
// Moves the pointer out of every button's way.
void ParkPointer();
// Where the pointer is on the screen.
void PointerPosition(int& x, int& y);
// A key held on the whole screen by the test program, as another program may hold it: while it
// lives, presses of the key (without modifiers) come to the test, not to the client.
class HeldKey {
public:
    explicit HeldKey(const std::string& keysym);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // Whether a press of the key has come to the test since the last call.
    bool Pressed();

private:
    int keycode_ = 0;
};

// The client's top-level window that holds the X keyboard focus, or 0.
unsigned long KeyboardFocus();
// Where the X keyboard focus is, for a failure's message: the focus window and each window
// above it up to the root, with its name, class, process and whether it is mapped.
std::string FocusChain();

} // namespace clienttest
