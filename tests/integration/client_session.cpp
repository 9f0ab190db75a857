/*
 * Drives a graphical client from outside, as a user at an X11 screen would, and reports what it
 * sees. The demo site and the client run as child processes that log to files; their destructors
 * end them if they still run. Windows are found by walking the X tree into a fresh list, which the
 * finders filter by title, size and owner. Clicks and pointer moves go through xdotool, while
 * pixels, focus and key grabs go over one shared display connection. Since windows and processes
 * change at their own pace, callers poll with the wait helpers instead of trusting a single look.
 */
#include "tests/integration/client_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/test_files.h"

namespace clienttest {

namespace {


std::string BinaryDir()
{
    return Env("MORVANE_BINARY_DIR");
}

// With MORVANE_TEST_WORK set to /w, "flow-site.log" becomes "/w/flow-site.log"; unset or empty
// means /tmp.
std::string WorkFile(const std::string& name)
{
    std::string work = Env("MORVANE_TEST_WORK");
    return (work.empty() ? std::string("/tmp") : work) + "/" + name;
}

// Starts a program with its standard output and error going to a file.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath)
{
    // A failed fork gives -1, which is passed on as the pid; Client::Running and the DemoSite
    // destructor take any pid of 0 or below as no process.
    pid_t pid = fork();
    if (pid == 0) {
        // O_APPEND keeps the output of earlier programs in the same log, and sends each write to
        // the end even when two processes share the file.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv needs the closing null pointer, and it does not search PATH, so argv[0] has to be
        // a path.
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv failed. _exit ends the child without running the exit handlers
        // or flushing the stdio buffers it copied from the parent; 127 then shows up as its exit
        // status.
        _exit(127);
    }
    return pid;
}


// Windows come and go while the tests look at them; a request about a window that just went
// fails, which is no reason to end the test program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

Display* TheDisplay()
{
    // Opened on the first call and shared by all later ones. If opening fails, the null pointer
    // stays, so every later call throws as well.
    static Display* display = [] {
        XSetErrorHandler(IgnoreXError);
        return XOpenDisplay(nullptr);
    }();
    if (display == nullptr)
        throw std::runtime_error("no X display");
    return display;
}

std::string TextProperty(Display* d, Window w, const char* name)
{
    // The length of 4096 counts 32-bit units, so up to 16384 bytes are read. A missing property,
    // or one not made of 8-bit items, gives an empty string.
    Atom property = XInternAtom(d, name, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, property, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

bool IsClientWindow(Display* d, Window w)
{
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint))
        return false;
    bool ours = hint.res_class != nullptr && std::strcmp(hint.res_class, "Roviza_Mx") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
}

// Top-level client windows, also when a window manager has put them into frames of its own.
void Collect(Display* d, Window w, int depth, std::vector<ClientWindow>& out)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        Window c = children[i];
        XWindowAttributes attributes{};
        // A window that is not viewable is skipped with everything below it, and so is one that
        // vanished since the tree was read.
        if (!XGetWindowAttributes(d, c, &attributes) || attributes.map_state != IsViewable)
            continue;
        if (IsClientWindow(d, c)) {
            int x = 0, y = 0;
            Window child;
            // The attributes give a position relative to the parent, which may be a window
            // manager's frame. Translating the window's own origin gives root coordinates: at (4,
            // 24) in a borderless frame at (100, 100) it becomes (104, 124).
            XTranslateCoordinates(d, c, root, 0, 0, &x, &y, &child);
            Window owner = 0;
            const bool owned = XGetTransientForHint(d, c, &owner) != 0 && owner != 0;
            out.push_back({c, TextProperty(d, c, "_NET_WM_NAME"), Rect{x, y, attributes.width, attributes.height},
                           attributes.override_redirect != False, owned});
        } else if (depth < 2) {
            // The root is depth 0, so its children, grandchildren and great-grandchildren are
            // looked at and nothing deeper. A client window is not searched for further ones
            // inside it.
            Collect(d, c, depth + 1, out);
        }
    }
    if (children)
        XFree(children);
}

bool FindBy(const std::function<bool(const ClientWindow&)>& match, ClientWindow& out)
{
    // The first match wins, and out is left alone when there is none. XQueryTree lists siblings
    // from bottom to top, so among siblings that is the lowest one.
    for (const ClientWindow& w : ClientWindows())
        if (match(w)) {
            out = w;
            return true;
        }
    return false;
}

} // namespace

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Returns what the command wrote to standard output. Its exit status is dropped, so a command that
// fails without output looks the same as one with nothing to say.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // One last check after the deadline, because the condition may have come true during the
        // final sleep. The check before the first sleep means that a timeout of 0 still tests it.
        if (std::chrono::steady_clock::now() > end)
            return done();
        Sleep(50);
    }
    return true;
}

// Samples every 50 ms, so a shorter lapse between two samples goes unnoticed. It checks at least
// twice, at the start and after the period has run out.
bool StaysTrue(const std::function<bool()>& holds, int periodMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs);
    do {
        if (!holds())
            return false;
        Sleep(50);
    } while (std::chrono::steady_clock::now() < end);
    return holds();
}

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool OnDesktop()
{
    return Env("MORVANE_TEST_DESKTOP") == "1";
}

DemoSite::DemoSite(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {BinaryDir() + "/tools/demo_site/demo_site", "--port", "18080", "--lifetime", "600"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = Spawn(argv, WorkFile("flow-site.log"));
    // The new process needs time before it listens, so this polls until the stats page answers
    // 200. After 30 seconds the constructor goes on in either case.
    WaitFor([] { return Shell("curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:18080/stats") == "200"; },
            30000);
}

DemoSite::~DemoSite()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for the real end, so that no zombie is left and the port is free before another
        // site starts on it.
        waitpid(pid_, nullptr, 0);
    }
}

int DemoSite::Count(const std::string& path) const
{
    std::string stats = Shell("curl -s http://127.0.0.1:18080/stats");
    // Finds the path as a quoted key: for "/a", the text "/a": 3 gives 3, as atoi stops at the
    // first character that is no digit. A path that is not listed counts as 0.
    std::string key = "\"" + path + "\": ";
    size_t at = stats.find(key);
    return at == std::string::npos ? 0 : std::atoi(stats.c_str() + at + key.size());
}

int DemoSite::Served(const std::string& target) const
{
    const std::string stats = Shell("curl -s http://127.0.0.1:18080/stats");
    // The closing quote makes the match exact: "/a" does not count requests for "/ab" or "/a?x=1".
    const std::string entry = "\"GET " + target + "\"";
    int count = 0;
    for (size_t at = stats.find(entry); at != std::string::npos; at = stats.find(entry, at + 1))
        ++count;
    return count;
}

bool DemoSite::Saw(const std::string& target) const
{
    return Served(target) > 0;
}

// Returns right after the fork, without waiting for a window; callers poll for one.
Client::Client()
{
    pid_ = Spawn({BinaryDir() + "/app/Roviza_Mx"}, WorkFile("flow-client.log"));
}

Client::Client(const std::vector<std::string>& argv)
{
    pid_ = Spawn(argv, WorkFile("flow-client.log"));
}

Client::~Client()
{
    // Running also refreshes signal_, so the branch below sees a death that nobody had noticed
    // yet. A client that ended by a normal exit needs nothing here.
    if (Running()) {
        kill(pid_, SIGKILL);
        WaitForExit(5000);
    } else if (signal_ != 0) {
        // It died by itself: what it said last explains the failures above.
        std::fprintf(stderr, "---- the client died of signal %d; its last words ----\n%s\n", signal_,
                     Shell("tail -n 30 '" + WorkFile("flow-client.log") + "'").c_str());
    }
}

bool Client::Running()
{
    if (ended_ || pid_ <= 0)
        return false;
    int status = 0;
    // A child can be reaped only once, so its result is stored here and ended_ keeps later calls
    // from asking again. With WNOHANG the call returns 0 while the client still runs. Death by a
    // signal is kept as status -1 plus the signal number.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return false;
    }
    return true;
}

// Takes a snapshot of all processes first, then follows parent links within it. The name is
// matched as a prefix, and the ancestor itself is not part of the result.
std::set<pid_t> DescendantsNamed(pid_t ancestor, const std::string& name)
{
    // /proc/<pid>/stat: "pid (comm) state ppid ..."; the name may hold blanks and parentheses,
    // so it ends at the last ')'.
    std::map<pid_t, std::pair<pid_t, std::string>> processes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while we read: its file then reads as nothing.
        std::string stat;
        if (FILE* in = std::fopen((entry.path() / "stat").c_str(), "r")) {
            char buffer[1024];
            const size_t got = std::fread(buffer, 1, sizeof buffer, in);
            stat.assign(buffer, got);
            std::fclose(in);
        }
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size())
            continue; // the process ended while we read
        // The parent's pid starts four characters after the last ')': in "12 (a b) S 7 1" these
        // are the blank, the state, another blank and then the 7.
        const pid_t parent = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
        processes[static_cast<pid_t>(std::stoi(pidText))] = {parent, stat.substr(open + 1, close - open - 1)};
    }
    std::set<pid_t> found;
    for (const auto& [pid, process] : processes) {
        if (process.second.rfind(name, 0) != 0)
            continue;
        // The walk ends at pid 1, at 0, or at a parent that is not in the snapshot. Asking count
        // first keeps operator[] from adding entries to the map while the outer loop goes through
        // it.
        for (pid_t up = process.first; up > 1; up = processes.count(up) ? processes[up].first : 0) {
            if (up == ancestor) {
                found.insert(pid);
                break;
            }
        }
    }
    return found;
}

int Client::WaitForExit(int timeoutMs)
{
    // Polling Running is what reaps the client and sets ended_ and status_. The result -1 stands
    // for both a timeout and a death by signal.
    WaitFor([this] { return !Running(); }, timeoutMs);
    return ended_ ? status_ : -1;
}

std::string DemoSite::Log() const
{
    return ReadBytes(WorkFile("flow-site.log"));
}

std::string ToString(const Rect& r)
{
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + ") " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

std::vector<ClientWindow> ClientWindows()
{
    Display* d = TheDisplay();
    // Makes the server handle all requests sent so far before the tree is read. False keeps the
    // queued events, which HeldKey::Pressed relies on.
    XSync(d, False);
    std::vector<ClientWindow> out;
    Collect(d, DefaultRootWindow(d), 0, out);
    return out;
}

bool FindLauncher(ClientWindow& out)
{
    // The popup over the launcher has the same name and size; it is told apart as the owned one
    // once the launcher is mapped (the owner hint follows then), so two unowned candidates mean
    // the hint is still on its way.
    int candidates = 0;
    for (const ClientWindow& w : ClientWindows())
        if (!w.owned && w.name == kClientTitle && w.rect.w == 1600 && w.rect.h == 800) {
            // Written for every candidate, so out is meaningful only when the function returns
            // true.
            out = w;
            ++candidates;
        }
    return candidates == 1;
}

bool FindPopup(ClientWindow& out)
{
    return FindBy([](const ClientWindow& w) { return w.owned && w.rect.w == 1600 && w.rect.h == 800; }, out);
}

bool FindFrame(ClientWindow& out)
{
    return FindBy(
        [](const ClientWindow& w) { return !w.owned && w.name == kClientTitle && !(w.rect.w == 1600 && w.rect.h == 800); },
        out);
}

// Recognised by size alone, whatever its title or owner.
bool FindMessageBox(ClientWindow& out)
{
    return FindBy([](const ClientWindow& w) { return w.rect.w == 256 && w.rect.h == 112; }, out);
}

// Clicks the middle of a button: for a box at (100, 200), OK is at x = 100 + 45 + 41 = 186 and y =
// 200 + 67 + 17 = 284, and cancel at x = 278.
void AnswerMessageBox(const ClientWindow& box, bool ok)
{
    // The buttons: OK at (45, 67), cancel at (137, 67), each 82 × 34.
    Xdotool("mousemove --sync " + std::to_string(box.rect.x + (ok ? 45 : 137) + 41) + " " +
            std::to_string(box.rect.y + 67 + 17) + " click 1");
    ClientWindow still;
    // Waits for this very window id to go, so another box of the same size opening right after
    // does not hold it up.
    WaitFor([&] { return !FindBy([&](const ClientWindow& w) { return w.id == box.id; }, still); }, 15000);
}

Pixels Screenshot(const Rect& r)
{
    Display* d = TheDisplay();
    XSync(d, False);
    Pixels pixels;
    pixels.rect = r;
    // Reads from the root window, so the picture shows what is on the screen, including windows
    // that overlap. The rectangle must lie within the screen: otherwise the request fails, the
    // error handler swallows the error and the null image leads to the exception.
    XImage* image = XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.w),
                              static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    pixels.rgb.resize(static_cast<size_t>(r.w) * r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            pixels.rgb[static_cast<size_t>(y) * r.w + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixels;
}

void SavePng(const Pixels& pixels, const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.rect.w, pixels.rect.h);
    // cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards. The
    // rows are copied one by one because the stride may be longer than four bytes per pixel.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.rect.h; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, &pixels.rgb[static_cast<size_t>(y) * pixels.rect.w],
                    static_cast<size_t>(pixels.rect.w) * 4);
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

Picture SkinPicture(int id)
{
    return SkinPictureFile(BinaryDir() + "/res/png/" + std::to_string(id) + ".png");
}

Picture SkinPictureFile(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    Picture picture;
    // On failure cairo returns a surface in an error state, not null, and that one has to be
    // destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot read " + path);
    }
    picture.w = cairo_image_surface_get_width(surface);
    picture.h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Without an alpha channel the top byte of a pixel is undefined, so such pictures are taken as
    // fully opaque.
    bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            uint32_t a = hasAlpha ? p >> 24 : 255;
            auto channel = [&](int shift) {
                uint32_t c = (p >> shift) & 0xFF;
                // With alpha 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128; adding a / 2
                // rounds to the nearest value. Alpha 0 is handled apart to avoid dividing by zero.
                return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); // undo the premultiplication
            };
            picture.argb.push_back(a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
        }
    cairo_surface_destroy(surface);
    return picture;
}

// The arguments pass through a shell, so special characters need quoting by the caller. True means
// that xdotool ran and exited with 0.
bool Xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

void ParkPointer()
{
    Xdotool("mousemove 1 1079");
}

void PointerPosition(int& x, int& y)
{
    Display* d = TheDisplay();
    Window root, child;
    int windowX, windowY;
    unsigned int buttons;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &windowX, &windowY, &buttons);
}

HeldKey::HeldKey(const std::string& keysym)
{
    Display* d = TheDisplay();
    keycode_ = XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
    if (keycode_ == 0)
        throw std::runtime_error("no key " + keysym);
    // While the grab holds, presses of this key go to this connection instead of the focused
    // window. The modifier mask of 0 covers only presses without modifiers, and Caps Lock counts
    // as one.
    XGrabKey(d, keycode_, 0, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
    // Makes sure the grab has reached the server before the caller sends a key.
    XSync(d, False);
}

HeldKey::~HeldKey()
{
    Display* d = TheDisplay();
    XUngrabKey(d, keycode_, 0, DefaultRootWindow(d));
    XSync(d, False);
}

bool HeldKey::Pressed()
{
    Display* d = TheDisplay();
    XSync(d, False);
    bool pressed = false;
    XEvent event;
    // Empties the queue of all key presses, other keys included, so a press is reported by one
    // call only. The sync before it fetches the events the server has already sent.
    while (XCheckTypedEvent(d, KeyPress, &event))
        pressed = pressed || static_cast<int>(event.xkey.keycode) == keycode_;
    return pressed;
}

namespace {

// The window's parent, or None when that is the root (or the window is gone).
Window ParentBelowRoot(Display* d, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return None;
    // Xlib allocates the list of children even though only the parent is wanted.
    if (children)
        XFree(children);
    return parent == root ? None : parent;
}

} // namespace

// Climbs from the focused window to the nearest client window. The result is 0 when the focus is
// on no window, follows the pointer, or lies in another program.
unsigned long KeyboardFocus()
{
    Display* d = TheDisplay();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // GTK hands the focus to a small window of its own inside the top-level window.
    for (Window w = focus; w != None && w != PointerRoot;) {
        if (IsClientWindow(d, w))
            return w;
        w = ParentBelowRoot(d, w);
    }
    return 0;
}

namespace {

// One window as a failure's message names it: id, class, process, title, and whether it shows.
std::string Describe(Display* d, Window w)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", w);
    std::string text = id;
    XWindowAttributes attributes{};
    // Doubles as the test for whether the window still exists.
    if (!XGetWindowAttributes(d, w, &attributes))
        return text + " (gone)";
    if (attributes.map_state != IsViewable)
        text += " (not viewable)";
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        text += std::string(" class ") + (hint.res_class ? hint.res_class : "");
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        // Xlib hands over 32-bit items as an array of long, whatever the size of long, so the
        // value is read as unsigned long.
        if (count == 1 && format == 32)
            text += " pid " + std::to_string(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    const std::string name = TextProperty(d, w, "_NET_WM_NAME");
    return name.empty() ? text : text + " \"" + name + "\"";
}

} // namespace

std::string FocusChain()
{
    Display* d = TheDisplay();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == None)
        return "the focus is on no window";
    if (focus == PointerRoot)
        return "the focus follows the pointer";
    std::string chain = "the focus is in ";
    // Goes from the innermost window outwards and stops below the root, giving for example "the
    // focus is in 0x2 in 0x1".
    for (Window w = focus; w != None;) {
        chain += (w == focus ? "" : " in ") + Describe(d, w);
        w = ParentBelowRoot(d, w);
    }
    return chain;
}

} // namespace clienttest
