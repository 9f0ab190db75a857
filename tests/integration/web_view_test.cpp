// The game view (CMyHtmlView with its click listener) in a real window under the harness's X
// server, against the demo site.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "platform/startup/platform_startup.h"
#include "platform/backend/gtk/gtk_backend.h"
#include "platform/com/ole.h"
#include "platform/core/cstring.h"
#include "tests/integration/game_view_host.h"
#include "tests/integration/web_processes.h"

namespace {

using namespace webtest;

const char kClickLine[] = "\xE5\x8D\x95\xE5\x87\xBB\xE4\xBA\x8B\xE4\xBB\xB6:"; // "单击事件:"

class GameView : public GameViewHost {
protected:
    // A page whose elements sit at known places: the link with an image at (0, 0), nested text
    // links below, plain text to the right.
    std::wstring LinksPage()
    {
        // The positions and sizes are fixed because the tests click by coordinates: (30, 30) is
        // inside the 64 by 64 image, (50, 115) inside the bold text from y 100 to 140. Anyone
        // moving an element has to move the points in the tests as well.
        return PageAddress(
            "<a id=\"imglink\" href=\"/nested_img.html\" style=\"position:absolute;left:0;top:0\">"
            "<img src=\"/cacheable.png\" width=\"64\" height=\"64\" style=\"display:block\"></a>"
            "<a id=\"textlink\" href=\"/nested_text.html\" style=\"position:absolute;left:0;top:100px\">"
            "<span><b style=\"display:inline-block;width:200px;height:40px\">nested text</b></span></a>"
            "<a id=\"nohref\" style=\"position:absolute;left:0;top:200px;display:block;width:200px;height:40px\">"
            "no address</a>"
            "<p id=\"nolink\" style=\"position:absolute;left:400px;top:0;width:200px;height:40px;margin:0\">"
            "text outside any link</p>");
    }
};

// Picks the click lines out of everything else written to standard error, line ends included.
// Repeated lines are kept, so a click reported twice fails a comparison with one line. A last line
// without its newline is taken as far as it goes.
std::string ClickLines(const std::string& text)
{
    std::string lines;
    for (size_t at = text.find(kClickLine); at != std::string::npos; at = text.find(kClickLine, at + 1)) {
        size_t end = text.find('\n', at);
        lines += text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return lines;
}

TEST_F(GameView, ClickOnALinkWritesItsAddressOnce)
{
    // Two cases differ though neither has an address: outside a link nothing is written, while a
    // link without href writes the prefix with nothing after it.
    struct Case {
        const char* name;
        int x, y; // in the page
        std::string line;
    } cases[] = {
        {"text outside links", 450, 15, ""},
        {"link without an address", 50, 215, std::string(kClickLine) + "\r\n"},
        {"text nested in a link", 50, 115, std::string(kClickLine) + "/nested_text.html\r\n"},
        {"image inside a link", 30, 30, std::string(kClickLine) + "/nested_img.html\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(LinksPage(), 1)); // a followed link leaves the page: start from it again
        EXPECT_NE(view->m_dwCookie, 0u);
        // Begun after the page has loaded, so only what the click causes is in it.
        StderrCapture capture;
        // xdotool counts from the corner of the screen, and the page begins at (100, 100) there:
        // the image's point (30, 30) is clicked at (130, 130).
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string(100 + c.x) + " " + std::to_string(100 + c.y) + " click 1"));
        // No event tells that nothing was written, so that case waits a full second; the others
        // stop at the first line.
        if (c.line.empty())
            PumpFor(1000);
        else
            PumpUntil([&] { return !ClickLines(capture.Text()).empty(); }, 5000);
        // Leaves time for a second line from the same click, which the exact comparison below
        // would then catch.
        PumpFor(300);
        EXPECT_EQ(ClickLines(capture.Text()), c.line);
    }
}

TEST_F(GameView, ReconnectsItsListenerOncePerCompletedDocument)
{
    // A page with two frames completes three documents; the listener ends up connected once.
    ASSERT_TRUE(Load(SiteUrlW() + L"/frames.html", 3));
    EXPECT_NE(view->m_dwCookie, 0u);
    ASSERT_TRUE(Load(LinksPage(), 1));
    StderrCapture capture;
    ASSERT_TRUE(Xdotool("mousemove 130 130 click 1"));
    PumpUntil([&] { return !ClickLines(capture.Text()).empty(); }, 5000);
    PumpFor(500);
    // If each completed document had added a connection without dropping the one before, this one
    // click would write its line several times.
    EXPECT_EQ(ClickLines(capture.Text()), std::string(kClickLine) + "/nested_img.html\r\n");
}

TEST_F(GameView, NewWindowsOpenInTheExternalBrowserOnlyWhenTheUserAsks)
{
    // The page asks for windows by itself at load and from a timer; then the user clicks a
    // button that asks for one. Only the click's window opens, and only outside.
    ASSERT_TRUE(Load(PageAddress(
        "<button id=\"open\" onclick=\"window.open('/opened.html')\" "
        "style=\"position:absolute;left:0;top:0;width:200px;height:60px\">open</button>"
        "<script>window.open('/blank_target.html');"
        "setTimeout(function(){window.open('/spam_target.html');document.title='asked';},0);</script>"),
        1));
    // The title is set after the timer's window.open, so once it reads "asked" both windows the
    // page wants by itself have been requested, and the click comes after them.
    ASSERT_TRUE(PumpUntil([&] { return view->title == L"asked"; }, 10000)) << "the timer did not run";
    // On the page this is (50, 30), inside the button of 200 by 60.
    ASSERT_TRUE(Xdotool("mousemove 150 130 click 1"));
    ASSERT_TRUE(PumpUntil([] { return StubBrowserLog().find("/opened.html") != std::string::npos; }, 15000))
        << StubBrowserLog();
    // The host gets the full address: the page's relative one is resolved against its base
    // element, which names the demo site.
    EXPECT_EQ(view->newWindows, std::vector<std::wstring>{SiteUrlW() + L"/opened.html"})
        << "a window the page asked for by itself reached the host";
    std::string log = StubBrowserLog();
    EXPECT_EQ(log.find("/blank_target.html"), std::string::npos) << log;
    EXPECT_EQ(log.find("/spam_target.html"), std::string::npos) << log;
    // The stub browser only logs the address and fetches nothing, so a request at the site could
    // only have come from the view.
    EXPECT_EQ(SiteRequests().find("/opened.html"), std::string::npos) << "nothing was loaded inside";
    // Found at position 0, the scheme shows that the view is still on the test's own page.
    EXPECT_EQ(view->GetLocationURL().Find(L"data:"), 0);
}

TEST_F(GameView, RefusesEveryDownload)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"a page answered as an attachment", "/attachment"},
        {"a frame answered as an attachment", "/download_frame.html"},
        {"a link with a download attribute", "/download_link.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, or the refusal line of the case before would satisfy the
        // wait at once.
        StderrCapture capture;
        view->Navigate(Utf8ToWide(SiteUrl() + c.path).c_str());
        // Once refused, a download has no file to write to, ever.
        EXPECT_TRUE(PumpUntil([&] { return capture.Text().find(kDownloadRefusedLine) != std::string::npos; }, 15000))
            << capture.Text();
        // The search matches parts of names, so a partly written file with an added ending would
        // be found as well.
        EXPECT_EQ(FilesUnderHome("attachment"), std::vector<std::string>{});
        EXPECT_EQ(FilesUnderHome("morvane-link"), std::vector<std::string>{});
    }
}

TEST_F(GameView, APageWhoseWebProcessCrashedComesBackInANewOne)
{
    ASSERT_TRUE(Load(LinksPage(), 1));
    const std::vector<clienttest::WebProcess> before = clienttest::WebProcesses();
    ASSERT_FALSE(before.empty());
    // Load has already counted a completed document, so only a count above this one proves that
    // the page came back.
    const int completed = view->completed;
    StderrCapture capture;
    // Every web process below this test program is killed, so whichever of them shows the page, it
    // is gone.
    for (const clienttest::WebProcess& p : before)
        kill(p.pid, SIGKILL);
    EXPECT_TRUE(PumpUntil([&] { return view->completed > completed; }, 20000)) << "the page did not come back";
    EXPECT_NE(capture.Text().find("crashed: the page is loaded again"), std::string::npos) << capture.Text();
    EXPECT_EQ(view->GetLocationURL(), CString(LinksPage().c_str()));
    // New process numbers show that the page was loaded in another process and did not merely
    // survive in an old one.
    for (const clienttest::WebProcess& now : clienttest::WebProcesses())
        for (const clienttest::WebProcess& old : before)
            EXPECT_NE(now.pid, old.pid) << "a killed process still shows the page";
}

TEST_F(GameView, DestroyingTheWindowLeavesTheViewToItsOwner)
{
    ASSERT_TRUE(Load(LinksPage(), 1));
    // The lines below still use the view object, so it must outlive its window: a view that
    // deleted itself along with the window would leave the pointer dangling.
    view->DestroyWindow();
    EXPECT_EQ(view->GetSafeHwnd(), nullptr);
    view->Refresh(); // no control any more: nothing happens
    EXPECT_EQ(view->m_pBrowserApp, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The stub is registered before the platform starts, since the desktop's applications must not
    // be asked for earlier. X11 is requested because xdotool sends its clicks through an X server.
    // If the platform does not start, no test runs and the exit code is 1.
    RegisterStubBrowser();
    std::string error;
    if (!StartPlatform(PlatformDisplay::X11, error)) {
        std::fprintf(stderr, "web_view_test: %s\n", error.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
