/*
 * Drives a web control from the test's own thread and observes the results from outside it.
 * Messages are pumped until a condition holds, while the outcome is read from the site's /stats
 * answer, the log of a stub browser script, the files under HOME or the redirected standard error.
 * The site's address and the home folder come from environment variables read at each call.
 * Commands sent to the host window go into one list for the whole process, each with the text a
 * replaceable callback gives at that moment.
 */
#include "tests/integration/web_test_support.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/cstring.h"

namespace webtest {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The temporary stream is closed at the end of its statement, so the text is written before the
// mode is set. A file already there is replaced.
void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// Nothing empties this list, so commands from earlier tests in the same process stay in it.
std::vector<HostCommand> g_commands;
std::function<std::wstring()> g_snapshot;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        g_commands.push_back({wParam, g_snapshot ? g_snapshot() : std::wstring()});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

std::string SiteUrl()
{
    return Env("DEMO_SITE_URL");
}

std::wstring SiteUrlW()
{
    return Utf8ToWide(SiteUrl());
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs, const std::function<bool(MSG&)>& preTranslate)
{
    // done() is asked only between messages, so a slow handler can overrun the deadline.
    // GetMessageW blocks while the queue is empty, hence the timer every 20 ms. It has no window,
    // so KillTimer needs the number SetTimer returned. WM_QUIT or an error ends the loop early.
    // The last done() counts a condition that came true with the final message, so done() must
    // bear being called again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr); // wakes the loop to look at the clock
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
            break;
        if (preTranslate && preTranslate(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, timer);
    return done();
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// The request blocks the thread and pumps no messages. If it fails the result is empty, the same
// as for a site that has seen no request.
std::string SiteRequests()
{
    SoupSession* session = soup_session_new();
    SoupMessage* message = soup_message_new("GET", (SiteUrl() + "/stats").c_str());
    GBytes* body = soup_session_send_and_read(session, message, nullptr, nullptr);
    std::string json;
    if (body != nullptr) {
        gsize size = 0;
        const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
        json.assign(data, size);
        g_bytes_unref(body);
    }
    g_object_unref(message);
    g_object_unref(session);
    // Only the list of requests is wanted: "requests": ["GET /a", ...]
    std::string lines;
    size_t start = json.find("\"requests\"");
    // q is an opening quote and end its closing one; after that, the next quote opens another
    // entry, while a bracket ends the list. ["GET /a", "GET /b"] gives "GET /a\nGET /b\n". Without
    // the key, start is npos and the loop does not run.
    for (size_t q = json.find('"', json.find('[', start)); start != std::string::npos && q != std::string::npos;) {
        size_t end = json.find('"', q + 1);
        // A quote after a backslash belongs to the text, so the search goes on; the backslash
        // stays in the line.
        while (end != std::string::npos && json[end - 1] == '\\')
            end = json.find('"', end + 1);
        if (end == std::string::npos)
            break;
        lines += json.substr(q + 1, end - q - 1) + "\n";
        size_t next = json.find_first_of("\"]", end + 1);
        if (next == std::string::npos || json[next] == ']')
            break;
        q = next;
    }
    return lines;
}

void RegisterStubBrowser()
{
    std::string home = Env("HOME");
    // An unset and an empty variable both read as "" here, and both mean the default folder under
    // HOME.
    std::string data = Env("XDG_DATA_HOME").empty() ? home + "/.local/share" : Env("XDG_DATA_HOME");
    std::string config = Env("XDG_CONFIG_HOME").empty() ? home + "/.config" : Env("XDG_CONFIG_HOME");
    std::string bin = home + "/stub-bin";
    std::system(("mkdir -p '" + data + "/applications' '" + config + "' '" + bin + "'").c_str());
    // The script appends, so the log keeps the addresses of earlier tests. The file has to be
    // executable for the desktop entry's Exec line, whose %u passes one address as $1. The paths
    // stand in single quotes in the shell text, so HOME must not contain one.
    WriteFile(bin + "/stub-browser",
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + home + "/stub-browser.log'\n", 0755);
    WriteFile(data + "/applications/stub-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Stub browser\nExec=" + bin + "/stub-browser %u\n"
              "NoDisplay=true\n");
    // This replaces any list already in the folder, so the configuration folder must be one the
    // tests may overwrite.
    WriteFile(config + "/mimeapps.list", "[Default Applications]\n"
                                         "x-scheme-handler/http=stub-browser.desktop\n"
                                         "x-scheme-handler/https=stub-browser.desktop\n");
}

std::string StubBrowserLog()
{
    return ReadBytes(Env("HOME") + "/stub-browser.log");
}

const char kDownloadRefusedLine[] = "web: a download was refused";

std::vector<std::string> FilesUnderHome(const std::string& part)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    // Errors go into the code instead of being thrown: the walk then stops and what was found so
    // far is returned. Names come in no particular order.
    for (fs::recursive_directory_iterator it(Env("HOME"), fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().filename().string().find(part) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

std::wstring PageAddress(const std::string& body)
{
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><base href=\"" + SiteUrl() +
                       "/\"><style>html,body{margin:0;padding:0}</style></head><body>" + body + "</body></html>";
    // Everything but unreserved characters is escaped, so <b> becomes %3Cb%3E. A bare # in the
    // page would otherwise start a fragment and cut the page off there. The base element is needed
    // because a relative link cannot be resolved against a data: address.
    gchar* escaped = g_uri_escape_string(html.c_str(), nullptr, FALSE);
    std::wstring address = Utf8ToWide(std::string("data:text/html;charset=utf-8,") + escaped);
    g_free(escaped);
    return address;
}

StderrCapture::StderrCapture()
{
    char pattern[] = "/tmp/web-stderr-XXXXXX";
    int fd = mkstemp(pattern);
    path_ = pattern;
    // Text still buffered belongs to the old destination, so it is flushed before descriptor 2 is
    // redirected. Since the descriptor itself changes, processes started meanwhile inherit it and
    // are captured too.
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fd, 2);
    close(fd);
}

StderrCapture::~StderrCapture()
{
    // Flushed while descriptor 2 still leads to the file, so nothing captured leaks into the
    // restored output. Nested captures have to end in reverse order, as each restores what it
    // found.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    unlink(path_.c_str());
}

std::string StderrCapture::Text() const
{
    std::fflush(stderr);
    return ReadBytes(path_);
}

HWND CreateHostWindow(int x, int y, int width, int height)
{
    // A class name can be registered only once per process, so the result is kept for later
    // windows. The popup style has no frame: the client area begins exactly at x, y on the screen.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = L"WebTestHost";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, L"WebTestHost", L"web test host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

const std::vector<HostCommand>& HostCommands()
{
    return g_commands;
}

void SetCommandSnapshot(std::function<std::wstring()> snapshot)
{
    // The function is called at later commands, so whatever it refers to must live until another
    // one, or an empty one, is set.
    g_snapshot = std::move(snapshot);
}

RECT ChildRect(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    // A RECT is mapped as two points, its top left and bottom right corners; the null window
    // stands for the screen.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

bool Xdotool(const std::string& arguments)
{
    // The shell splits the arguments, so one call can chain commands, as in "mousemove 130 130
    // click 1". The call does not pump messages: the input is handled only when the caller pumps
    // afterwards.
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace webtest
