// What the web integration tests share: a message pump with a deadline, the demo site's
// request log, a stub web browser registered as the desktop's default, stderr capture and
// pages made for the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/winuser.h"

namespace webtest {

// The demo site of the harness (http://127.0.0.1:PORT).
std::string SiteUrl();
std::wstring SiteUrlW();

// Runs the thread's messages until done() holds or timeoutMs passed; true when done.
// preTranslate may take a message before it is dispatched (returns true when it did).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs,
               const std::function<bool(MSG&)>& preTranslate = {});
// Runs the thread's messages for a while (to see that something does NOT happen).
void PumpFor(int milliseconds);

// The requests the demo site has seen, one "METHOD /path?query" per line.
std::string SiteRequests();

// Registers a stub web browser as the default handler of http and https addresses in the
// harness's HOME. Call before anything asks the desktop for applications.
void RegisterStubBrowser();
// The addresses the stub browser was started with, one per line.
std::string StubBrowserLog();

// Paths of the files and folders under the harness's HOME whose names contain `part`.
std::vector<std::string> FilesUnderHome(const std::string& part);

// The line the web layer writes when it refuses a download.
extern const char kDownloadRefusedLine[];

// A data: address of an HTML page whose relative links point at the demo site.
std::wstring PageAddress(const std::string& body);

// Collects what the process writes to standard error while it lives.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string Text() const;

private:
    int saved_ = -1;
    std::string path_;
};

// A top-level window of its own class for the control to live in; records the commands it gets.
HWND CreateHostWindow(int x, int y, int width, int height);
// wParam of every WM_COMMAND the host windows received, with the text `snapshot` returned at that
// moment (set with SetCommandSnapshot).
struct HostCommand {
    WPARAM id;
    std::wstring snapshot;
};
const std::vector<HostCommand>& HostCommands();
void SetCommandSnapshot(std::function<std::wstring()> snapshot);

// The rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND child);

// Runs xdotool with the arguments (under the harness's X server); true on success.
bool Xdotool(const std::string& arguments);

} // namespace webtest
