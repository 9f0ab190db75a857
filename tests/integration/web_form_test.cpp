// The login form's browser host (WebFormLogin over the WebBrowser control) in a real window
// under the harness's X server, against the demo site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/startup/platform_startup.h"
#include "install/update_log.h"
#include "login/web_form_login.h"
#include "platform/backend/gtk/gtk_backend.h"
#include "platform/com/html_interfaces.h"
#include "platform/core/cstring.h"
#include "platform/core/files.h"
#include "shared/client_paths.h"
#include "shared/game_url.h"
#include "tests/integration/web_test_support.h"

namespace {

using namespace webtest;

// WebFormLogin as the popup uses it, with a record of what it saw.
class RecordingForm : public WebFormLogin {
public:
    void OnDocumentComplete(CString strURL) override
    {
        completed.push_back(strURL.str());
        WebFormLogin::OnDocumentComplete(strURL);
    }
    void OnBeforeNavigate2(CString strURL, VARIANT_BOOL* pbCancel) override
    {
        WebFormLogin::OnBeforeNavigate2(strURL, pbCancel);
        navigations.push_back({strURL.str(), *pbCancel != VARIANT_FALSE});
    }
    struct Navigation {
        std::wstring url;
        bool cancelled;
    };
    std::vector<std::wstring> completed;
    std::vector<Navigation> navigations;
};

// Lines of the client's update log (UTF-16LE) that record an address.
int UpdateLogQueries()
{
    CString path = GetUpdateLogPath();
    std::string posix = WideToUtf8(path.str());
    for (char& c : posix)
        if (c == '\\')
            c = '/';
    FILE* file = std::fopen(posix.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::u16string text;
    char16_t unit;
    while (std::fread(&unit, 2, 1, file) == 1)
        text.push_back(unit);
    std::fclose(file);
    int count = 0;
    for (size_t at = text.find(u"http"); at != std::u16string::npos; at = text.find(u"http", at + 1))
        ++count;
    return count;
}

class WebForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The update log's folder exists once the client is installed.
        CString res = GetClientDir() + L"res";
        std::string posix = WideToUtf8(res.str());
        for (char& c : posix)
            if (c == '\\')
                c = '/';
        std::system(("mkdir -p '" + posix + "'").c_str());

        host = CreateHostWindow(100, 100, 1000, 700);
        ASSERT_NE(host, nullptr);
        form.m_hHostWnd = host;
        SetCommandSnapshot([] { return g_strGameUrl.str(); });
        ASSERT_TRUE(form.InPlaceActivate());
        form.m_rcDisplay = RECT{337, 175, 1000 - 277, 700 - 99};
        queriesBefore = UpdateLogQueries();
    }
    void TearDown() override { DestroyWindow(host); }

    // Navigates the way the popup does: hidden until the page completes.
    void Open(const std::wstring& address)
    {
        VARIANT url;
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(address.c_str());
        EXPECT_TRUE(form.NavigateTo(url));
        VariantClear(&url);
    }

    bool WaitForCompletions(size_t count)
    {
        return PumpUntil([&] { return form.completed.size() >= count; }, 20000);
    }

    HWND host = nullptr;
    RecordingForm form;
    int queriesBefore = 0;
};

TEST_F(WebForm, StaysHiddenUntilTheFirstPageThenShowsAtTheDisplayRectangle)
{
    Open(SiteUrlW() + L"/pc_game_morvane.php");
    RECT empty{0, 0, 0, 0};
    ASSERT_TRUE(form.SetObjectRect(empty));
    HWND server = form.FindServerWindow();
    ASSERT_NE(server, nullptr);
    WCHAR className[MAX_PATH] = {};
    GetClassNameW(server, className, MAX_PATH);
    EXPECT_STREQ(className, L"Internet Explorer_Server");
    EXPECT_FALSE(IsWindowVisible(server));

    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_TRUE(IsWindowVisible(server));
    RECT placed = ChildRect(server);
    EXPECT_EQ(placed.left, 337);
    EXPECT_EQ(placed.top, 175);
    EXPECT_EQ(placed.right, 723);
    EXPECT_EQ(placed.bottom, 601);
    EXPECT_EQ(UpdateLogQueries() - queriesBefore, 1);

    // A later page: placed again, no second update preparation.
    ASSERT_TRUE(form.SetObjectRect(empty));
    EXPECT_FALSE(IsWindowVisible(server));
    Open(SiteUrlW() + L"/plain_target.html");
    ASSERT_TRUE(WaitForCompletions(2));
    EXPECT_TRUE(IsWindowVisible(server));
    EXPECT_EQ(UpdateLogQueries() - queriesBefore, 1);
}

TEST_F(WebForm, CancelsTheGameAddressAndReportsEveryNavigation)
{
    // The page itself goes to the game's entry address, as the login page does after a login.
    std::string game = SiteUrl() + "/play.php?play_gamecode=morvane&server=1";
    // (The marker is put together by the script: in the page's own address it would count.)
    Open(PageAddress("<p>logging in</p><script>setTimeout(function(){location.href='" + SiteUrl() +
                     "/play.php?play_'+'gamecode=morvane&server=1';},300);</script>"));
    ASSERT_TRUE(WaitForCompletions(1));
    ASSERT_TRUE(PumpUntil([&] { return g_strGameUrl.Find(L"play_gamecode") != -1; }, 10000));
    PumpFor(1500);

    EXPECT_EQ(g_strGameUrl.str(), Utf8ToWide(game));
    ASSERT_FALSE(form.navigations.empty());
    EXPECT_TRUE(form.navigations.back().cancelled);
    ASSERT_FALSE(HostCommands().empty());
    EXPECT_EQ(HostCommands().back().id, WPARAM(ID_LOGIN_NAVIGATED));
    EXPECT_EQ(HostCommands().back().snapshot, Utf8ToWide(game)) << "the address is stored before the command";
    EXPECT_EQ(SiteRequests().find("play_gamecode"), std::string::npos) << "the server never saw the request";
    EXPECT_EQ(form.completed.size(), 1u) << "the page stayed where it was";

    // Ordinary navigations and the marker in capitals are reported and go ahead.
    for (std::string path : {"/plain_target.html", "/play.php?PLAY_GAMECODE=morvane"}) {
        SCOPED_TRACE(path);
        size_t commands = HostCommands().size();
        size_t completions = form.completed.size();
        Open(Utf8ToWide(SiteUrl() + path));
        ASSERT_TRUE(WaitForCompletions(completions + 1));
        EXPECT_GT(HostCommands().size(), commands);
        EXPECT_EQ(g_strGameUrl.str(), Utf8ToWide(SiteUrl() + path));
        EXPECT_FALSE(form.navigations.back().cancelled);
        EXPECT_NE(SiteRequests().find("GET " + path), std::string::npos);
    }

    // A data: address that carries the marker, for the page and for a frame in it, is no game
    // address: both load.
    size_t completions = form.completed.size();
    size_t navigations = form.navigations.size();
    Open(PageAddress("<p>play_gamecode</p><iframe src=\"data:text/html,<p>play_gamecode</p>\"></iframe>"));
    ASSERT_TRUE(WaitForCompletions(completions + 2));
    ASSERT_GE(form.navigations.size(), navigations + 2);
    for (size_t i = navigations; i < form.navigations.size(); ++i) {
        SCOPED_TRACE(WideToUtf8(form.navigations[i].url));
        EXPECT_EQ(form.navigations[i].url.rfind(L"data:", 0), 0u);
        EXPECT_FALSE(form.navigations[i].cancelled);
    }
}

TEST_F(WebForm, NewWindowsTheUserAsksForOpenInTheExternalBrowserOnly)
{
    // At load and from a timer the page asks for windows by itself; then the user clicks a link
    // with a new-window target and a button that opens one.
    Open(PageAddress("<a href=\"/blank_target.html\" target=\"_blank\" "
                     "style=\"position:absolute;left:0;top:0;width:150px;height:40px;display:block\">new window</a>"
                     "<button onclick=\"window.open('/opened.html')\" "
                     "style=\"position:absolute;left:0;top:80px;width:150px;height:40px\">open</button>"
                     "<script>window.open('/spam_target.html');"
                     "setTimeout(function(){window.open('/frame_a.html');document.title='asked';},0);</script>"));
    ASSERT_TRUE(WaitForCompletions(1));
    IWebBrowser2* browser = form.GetWebBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(PumpUntil(
        [browser] {
            BSTR text = nullptr;
            browser->get_LocationName(&text);
            bool asked = text != nullptr && std::wstring(text) == L"asked";
            SysFreeString(text);
            return asked;
        },
        10000))
        << "the timer did not run";
    // The host is at (100, 100) and the page at (337, 175) in it.
    ASSERT_TRUE(Xdotool("mousemove 500 295 click 1"));
    ASSERT_TRUE(PumpUntil([] { return StubBrowserLog().find("/blank_target.html") != std::string::npos; }, 15000))
        << StubBrowserLog();
    ASSERT_TRUE(Xdotool("mousemove 500 375 click 1"));
    ASSERT_TRUE(PumpUntil([] { return StubBrowserLog().find("/opened.html") != std::string::npos; }, 15000))
        << StubBrowserLog();
    std::string log = StubBrowserLog();
    EXPECT_EQ(log.find("/spam_target.html"), std::string::npos) << "opened without the user: " << log;
    EXPECT_EQ(log.find("/frame_a.html"), std::string::npos) << "opened without the user: " << log;
    std::string requests = SiteRequests();
    EXPECT_EQ(requests.find("/blank_target.html"), std::string::npos) << "nothing was loaded inside";
    EXPECT_EQ(requests.find("/opened.html"), std::string::npos);
    EXPECT_EQ(form.completed.size(), 1u);
}

TEST_F(WebForm, RefusesADownload)
{
    StderrCapture capture;
    Open(Utf8ToWide(SiteUrl() + "/attachment"));
    EXPECT_TRUE(PumpUntil([&] { return capture.Text().find(kDownloadRefusedLine) != std::string::npos; }, 15000))
        << capture.Text();
    EXPECT_EQ(FilesUnderHome("attachment"), std::vector<std::string>{});
    EXPECT_NE(SiteRequests().find("GET /attachment"), std::string::npos);
}

TEST_F(WebForm, TabAndEditingKeysWorkInsideTheForm)
{
    // The page shows its state in its title: the focused field and both values.
    Open(PageAddress("<input id=\"a\" value=\"hello\"><input id=\"b\" value=\"\">"
                     "<script>var a=document.getElementById('a'),b=document.getElementById('b');a.focus();"
                     "setInterval(function(){document.title=(document.activeElement||{}).id+':'+a.value+':'+b.value;},50);"
                     "</script>"));
    ASSERT_TRUE(WaitForCompletions(1));
    IWebBrowser2* browser = form.GetWebBrowser();
    ASSERT_NE(browser, nullptr);
    auto title = [browser] {
        BSTR text = nullptr;
        browser->get_LocationName(&text);
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        return result;
    };
    auto waitForTitle = [&](const std::wstring& expected) {
        return PumpUntil([&] { return title() == expected; }, 5000);
    };
    ASSERT_TRUE(waitForTitle(L"a:hello:")) << WideToUtf8(title());

    // The keys the popup forwards: through the document's in-place active object.
    IDispatch* document = nullptr;
    ASSERT_EQ(browser->get_Document(&document), S_OK);
    IOleInPlaceActiveObject* active = nullptr;
    ASSERT_EQ(document->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)), S_OK);
    document->Release();
    MSG tab{form.FindServerWindow(), WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
    EXPECT_EQ(active->TranslateAccelerator(&tab), S_OK);
    EXPECT_TRUE(waitForTitle(L"b:hello:")) << WideToUtf8(title());
    MSG plainA{form.FindServerWindow(), WM_KEYDOWN, 'A', 0x001E0001, 0, {0, 0}};
    EXPECT_EQ(active->TranslateAccelerator(&plainA), S_FALSE) << "a letter without Control is the page's";
    active->Release();

    // Control with A, C, V and X as a user types them: select and copy in the first field,
    // paste into the second, cut the first.
    // The host is at (100, 100) and the page at (337, 175) in it: click into the first field.
    ASSERT_TRUE(Xdotool("mousemove 450 285 click 1"));
    EXPECT_TRUE(waitForTitle(L"a:hello:")) << WideToUtf8(title());
    const char* steps[][2] = {
        {"key ctrl+a ctrl+c Tab", "b:hello:"},
        {"key ctrl+v", "b:hello:hello"},
        {"key shift+Tab ctrl+a ctrl+x", "a::hello"},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step[0]);
        ASSERT_TRUE(Xdotool(step[0]));
        EXPECT_TRUE(waitForTitle(Utf8ToWide(step[1]))) << WideToUtf8(title());
    }
}

// Keys typed into the page go through the thread's message loop first, where a filter like the
// login popup's decides: Space and Escape are eaten, Tab and Control+A/C/V/X are forwarded
// through the document's in-place active object, Enter and the rest go on to the page.
TEST_F(WebForm, TypedKeysPassTheLoopWhereAFilterDecides)
{
    Open(PageAddress("<form action=\"/typed\" method=\"get\"><input id=\"a\" name=\"a\">"
                     "<input id=\"b\" name=\"b\"><input id=\"c\" name=\"c\"><input type=\"submit\"></form>"
                     "<script>var f=function(i){return document.getElementById(i).value;};"
                     "setInterval(function(){document.title=(document.activeElement||{}).id+':'+f('a')+':'+f('b')+':'"
                     "+f('c');},50);</script>"));
    ASSERT_TRUE(WaitForCompletions(1));
    IWebBrowser2* browser = form.GetWebBrowser();
    ASSERT_NE(browser, nullptr);
    const HWND server = form.FindServerWindow();
    std::vector<MSG> keys;  // the key presses the loop saw
    auto filter = [&](MSG& msg) {
        if (msg.message != WM_KEYDOWN)
            return false;
        keys.push_back(msg);
        if (msg.wParam == VK_RETURN)
            return false;
        bool control = GetAsyncKeyState(VK_CONTROL) != 0;
        bool editing = msg.wParam == 'A' || msg.wParam == 'C' || msg.wParam == 'V' || msg.wParam == 'X';
        if (msg.wParam == VK_TAB || (control && editing)) {
            IDispatch* document = nullptr;
            IOleInPlaceActiveObject* active = nullptr;
            if (browser->get_Document(&document) != S_OK || document == nullptr)
                return false;
            document->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
            document->Release();
            if (active == nullptr)
                return false;
            MSG forwarded{server, WM_KEYDOWN, msg.wParam, msg.lParam, 0, {0, 0}};
            bool consumed = active->TranslateAccelerator(&forwarded) == S_OK;
            active->Release();
            return consumed;
        }
        return msg.wParam == VK_SPACE || msg.wParam == VK_ESCAPE;
    };
    auto title = [browser] {
        BSTR text = nullptr;
        browser->get_LocationName(&text);
        std::wstring result = text ? text : L"";
        SysFreeString(text);
        return result;
    };
    auto waitForTitle = [&](const std::wstring& expected) {
        return PumpUntil([&] { return title() == expected; }, 15000, filter);
    };
    ASSERT_TRUE(waitForTitle(L":::") || waitForTitle(L"body:::")) << WideToUtf8(title());

    // The host is at (100, 100) and the page at (337, 175) in it: click into the first field.
    ASSERT_TRUE(Xdotool("mousemove 450 285 click 1"));
    ASSERT_TRUE(waitForTitle(L"a:::")) << WideToUtf8(title());
    const char* steps[][2] = {
        {"type 'x y'", "a:xy::"},
        {"key Escape", "a:xy::"},
        {"key Tab", "b:xy::"},
        {"type ab", "b:xy:ab:"},
        {"key ctrl+a ctrl+c", "b:xy:ab:"},
        {"key End", "b:xy:ab:"},
        {"key ctrl+v", "b:xy:abab:"},
        {"key Tab", "c:xy:abab:"},
        {"type zz", "c:xy:abab:zz"},
        {"key ctrl+a ctrl+x", "c:xy:abab:"},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step[0]);
        keys.clear();
        ASSERT_TRUE(Xdotool(step[0]));
        // Let every key arrive before judging: an eaten key shows as nothing happening.
        PumpUntil([] { return false; }, 400, filter);
        EXPECT_TRUE(waitForTitle(Utf8ToWide(step[1]))) << WideToUtf8(title());
        EXPECT_FALSE(keys.empty()) << "the loop saw the keys";
        for (const MSG& key : keys)
            EXPECT_EQ(key.hwnd, server) << "the page's window has the focus";
    }
    keys.clear();
    ASSERT_TRUE(Xdotool("key Return"));
    EXPECT_TRUE(PumpUntil([] { return SiteRequests().find("/typed?a=xy&b=abab&c=") != std::string::npos; }, 10000,
                          filter))
        << SiteRequests();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0].wParam, WPARAM(VK_RETURN));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    RegisterStubBrowser();
    std::string error;
    if (!StartPlatform(PlatformDisplay::X11, error)) {
        std::fprintf(stderr, "web_form_test: %s\n", error.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
