// The whole client as a user meets it: the launcher with the web login form, the login, then the
// skinned main frame with the game page. The client runs as built, against the demo site on its
// built-in address; everything is observed from outside, through the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tests/integration/client_session.h"
#include "tests/integration/web_processes.h"

namespace {

using namespace clienttest;

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr uint32_t kLoginPageBackground = 0x1d2433;
constexpr uint32_t kGamePageBackground = 0x0b1020;
constexpr uint32_t kLoginButton = 0xcbae5b;

// Under the harness's desktop the taskbar takes 40 pixels of the screen; a bare X server has none.
int PanelHeight()
{
    return OnDesktop() ? 40 : 0;
}

// Where the web form sits in the popup.
const Rect kFormInPopup{337, 175, 986, 526};

Rect Offset(const Rect& r, const Rect& origin)
{
    return Rect{origin.x + r.x, origin.y + r.y, r.w, r.h};
}

std::string Point(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

// A press, a drag in steps and a release, as a hand does it.
void Drag(int x, int y, int dx, int dy)
{
    Xdotool("mousemove --sync " + Point(x, y) + " mousedown 1 sleep 0.2 mousemove " + Point(x + dx / 2, y + dy / 2) +
            " sleep 0.2 mousemove " + Point(x + dx, y + dy) + " sleep 0.3 mouseup 1");
}

void ClickAt(int x, int y, int repeat = 1)
{
    Xdotool("mousemove --sync " + Point(x, y) + " click --repeat " + std::to_string(repeat) + " --delay 80 1");
}

// Keys to a window that has the keyboard focus.
void KeysTo(const ClientWindow& window, const std::string& keys)
{
    Xdotool("windowfocus --sync " + std::to_string(window.id));
    Xdotool("key --delay 100 " + keys);
}

bool Gone(const std::function<bool(ClientWindow&)>& find)
{
    ClientWindow w;
    return WaitFor([&] { return !find(w); }, 15000);
}

// The web form shows the login page (its background colour) at the centre of its place.
bool FormShown(const ClientWindow& popup)
{
    Rect form = Offset(kFormInPopup, popup.rect);
    return Screenshot(Rect{form.x + 20, form.y + form.h - 20, 1, 1}).At(0, 0) == kLoginPageBackground;
}

// The launcher with its login popup over it. The popup is made and shown in the launcher's
// initialisation, before the launcher itself: until its owner's hint has come, the popup alone
// looks like a launcher, so both are waited for, as two windows.
ClientWindow WaitForLauncher()
{
    ClientWindow launcher, popup;
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher) && FindPopup(popup) && launcher.id != popup.id; }, 60000))
        << "the launcher never showed";
    return launcher;
}

ClientWindow WaitForFrame()
{
    ClientWindow frame;
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame); }, 60000)) << "the frame never showed";
    return frame;
}

// Every pixel of the title strip and its buttons: the three pieces where no button covers them
// and the button pictures where they are opaque. (Where a picture is transparent the button
// shows the photograph of the strip it took when it was first drawn, which may be stale.)
struct ButtonLook {
    int offsetFromRight;
    int picture;
};

void ExpectTitleStrip(const Rect& frame, const std::vector<ButtonLook>& buttons)
{
    const Picture left = SkinPicture(203);
    const Picture mid = SkinPicture(172);
    const Picture right = SkinPicture(206);
    const int w = frame.w;
    auto stripAt = [&](int x, int y) {
        if (x < left.w)
            return left.At(x, y) & 0xFFFFFF;
        if (x >= w - right.w)
            return right.At(x - (w - right.w), y) & 0xFFFFFF;
        return mid.At((x - left.w) % mid.w, y) & 0xFFFFFF;
    };
    std::vector<Picture> pictures;
    for (const ButtonLook& b : buttons)
        pictures.push_back(SkinPicture(b.picture));

    int wrong = 0, opaqueButtonPixels = 0;
    std::string first;
    // Looked at again until it matches, for a while: the strip may still be painting.
    WaitFor([&] {
    const Pixels strip = Screenshot(Rect{frame.x, frame.y, frame.w, 30});
    wrong = opaqueButtonPixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t expected = stripAt(x, y);
            bool skip = false;
            for (size_t i = 0; i < buttons.size(); ++i) {
                int bx = x - (w - buttons[i].offsetFromRight), by = y - 3;
                const Picture& p = pictures[i];
                if (bx < 0 || by < 0 || bx >= p.w || by >= p.h)
                    continue;
                if (p.At(bx, by) >> 24 == 255) {
                    expected = p.At(bx, by) & 0xFFFFFF;
                    ++opaqueButtonPixels;
                } else {
                    skip = true;
                }
            }
            if (!skip && strip.At(x, y) != expected && wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d,%d) is %06x, expected %06x", x, y, strip.At(x, y), expected);
                first = text;
            }
        }
    return wrong == 0;
    }, 15000);
    EXPECT_EQ(wrong, 0) << "title strip pixels differ, first " << first;
    EXPECT_GT(opaqueButtonPixels, 0);
}

// The nine buttons as the maximised frame shows them: restore in the maximise place.
const std::vector<ButtonLook> kMaximisedButtons = {{28, 207}, {57, 221}, {86, 209},  {192, 224}, {294, 223},
                                                    {384, 252}, {458, 226}, {522, 211}};
const std::vector<ButtonLook> kRestoredButtons = {{28, 207}, {57, 220}, {86, 209},  {192, 224}, {294, 223},
                                                   {384, 252}, {458, 226}, {522, 211}};

TEST(ClientFlow, LauncherFirstThenTheFrameWithTheGame)
{
    DemoSite site({"--autologin", "--autologin-ms", "15000"});
    ParkPointer();
    Client client;

    ClientWindow launcher = WaitForLauncher();
    EXPECT_EQ(launcher.rect, (Rect{(kScreenW - 1600) / 2, (kScreenH - PanelHeight() - 800) / 2, 1600, 800}))
        << ToString(launcher.rect);
    ClientWindow popup;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup); }, 15000));
    EXPECT_EQ(popup.rect, launcher.rect);
    ClientWindow frame;
    EXPECT_FALSE(FindFrame(frame)) << "the frame showed before the login";

    // The form appears once its first page has loaded; the frame still waits for the login.
    EXPECT_TRUE(WaitFor([&] { return FormShown(popup); }, 60000)) << "the login form never showed";
    // The form fits its place at any text scale of the desktop: its login button shows where the
    // page puts it, not pushed out of the view below.
    const std::pair<int, int> buttonPoints[] = {{660, 548}, {1000, 548}, {760, 540}, {900, 556}};
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const auto& [x, y] : buttonPoints)
                if (Screenshot(Rect{popup.rect.x + x, popup.rect.y + y, 1, 1}).At(0, 0) != kLoginButton)
                    return false;
            return true;
        },
        15000))
        << "the login button is not where the page puts it";
    EXPECT_GE(site.Count("/pc_game_morvane.php"), 1);
    EXPECT_EQ(site.Count("/play.php"), 0);
    EXPECT_FALSE(FindFrame(frame)) << "the frame showed before the login";

    // The demo site logs in by itself: the launcher goes, the frame shows the game maximised.
    frame = WaitForFrame();
    EXPECT_FALSE(FindLauncher(launcher));
    EXPECT_FALSE(FindPopup(popup));
    const int height = kScreenH - PanelHeight();
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, height}); }, 15000))
        << ToString(frame.rect);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/play.php") >= 1; }, 30000));
    EXPECT_TRUE(WaitFor(
        [&] {
            return Screenshot(Rect{2, 31, 1, 1}).At(0, 0) == kGamePageBackground &&
                   Screenshot(Rect{kScreenW - 3, height - 3, 1, 1}).At(0, 0) == kGamePageBackground;
        },
        20000))
        << "the view below the strip does not show the game page";
    ParkPointer();
    ExpectTitleStrip(frame.rect, kMaximisedButtons);
    EXPECT_TRUE(client.Running());
}

// The game page comes in the web process that showed the login form: no second process starts
// for it, so it loads in one that is already warm.
TEST(ClientFlow, GamePageLoadsInTheLoginFormsWebProcess)
{
    DemoSite site({"--autologin", "--autologin-ms", "2000"});
    ParkPointer();
    Client client;
    WaitForLauncher();
    ClientWindow popup;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000)) << "the login form never showed";
    const std::set<pid_t> formProcesses = DescendantsNamed(client.Pid(), "WebKitWebProces");
    ASSERT_FALSE(formProcesses.empty()) << "no web process shows the form";

    std::set<pid_t> seen;
    ClientWindow frame;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::set<pid_t> now = DescendantsNamed(client.Pid(), "WebKitWebProces");
            seen.insert(now.begin(), now.end());
            return FindFrame(frame) && Screenshot(Rect{frame.rect.x + 2, frame.rect.y + 31, 1, 1}).At(0, 0) ==
                                           kGamePageBackground;
        },
        60000))
        << "the game page never showed";
    const std::set<pid_t> gameProcesses = DescendantsNamed(client.Pid(), "WebKitWebProces");
    EXPECT_FALSE(gameProcesses.empty());
    for (pid_t pid : seen)
        EXPECT_TRUE(formProcesses.count(pid)) << "web process " << pid << " started after the form showed";
}

// The skinned question as the kit draws it on its own: the box on the screen must look the same.
void ExpectCloseQuestion(const ClientWindow& box)
{
    std::string reference = std::string(std::getenv("MORVANE_TEST_WORK") ? std::getenv("MORVANE_TEST_WORK") : "/tmp") +
                            "/close-question.png";
    std::string render = std::string(std::getenv("MORVANE_BINARY_DIR")) + "/tests/kit/kit_render_message_box '" +
                         reference + "' '关闭提示' '是否退出《Morvane》微端？' >/dev/null 2>&1";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const Picture expected = SkinPictureFile(reference);
    ASSERT_EQ(expected.w, box.rect.w);
    ASSERT_EQ(expected.h, box.rect.h);
    int wrong = 0;
    WaitFor( // the box may still be painting
        [&] {
            const Pixels shown = Screenshot(box.rect);
            wrong = 0;
            for (int y = 0; y < expected.h; ++y)
                for (int x = 0; x < expected.w; ++x)
                    wrong += (expected.At(x, y) & 0xFFFFFF) != shown.At(x, y);
            return wrong == 0;
        },
        15000);
    EXPECT_EQ(wrong, 0) << "the question on the screen differs from the kit's close question in " << wrong
                        << " pixels";
}

TEST(Launcher, KeepsItsKeysAndAsksBeforeClosing)
{
    DemoSite site;
    ParkPointer();
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ClientWindow popup, box, frame;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000));

    // Enter and Escape end nothing.
    KeysTo(launcher, "Return Escape");
    EXPECT_TRUE(StaysTrue([&] { return FindLauncher(launcher) && FindPopup(popup); }, 1000))
        << "Enter or Escape ended the launcher";
    EXPECT_EQ(popup.name, kClientTitle) << "every window of the client has a name";
    EXPECT_FALSE(FindMessageBox(box));

    // Alt+F4 on the launcher and on the popup asks; cancel leaves both.
    for (const ClientWindow* target : {&launcher, &popup}) {
        KeysTo(*target, "alt+F4");
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "no question on Alt+F4";
        ParkPointer();
        ExpectCloseQuestion(box);
        EXPECT_EQ(box.name, "关闭提示") << "the box is named by its title line";
        AnswerMessageBox(box, false);
        EXPECT_TRUE(Gone(FindMessageBox));
        EXPECT_TRUE(FindLauncher(launcher));
        EXPECT_TRUE(FindPopup(popup));
        EXPECT_TRUE(client.Running());
    }

    // The popup's close button asks the same; yes ends the process at once with 0.
    ClickAt(popup.rect.x + 1349 + 14, popup.rect.y + 153 + 14);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "no question from the close button";
    AnswerMessageBox(box, true);
    EXPECT_EQ(client.WaitForExit(30000), 0);
    EXPECT_FALSE(FindFrame(frame));
    EXPECT_EQ(site.Count("/play.php"), 0);
}

// The demo login page's two fields, in the form: a click lands after any short text in them.
constexpr int kFieldClickX = 350;
constexpr int kUserFieldY = 240;

// A click into the page makes the popup the active window, which has the keyboard focus.
void ClickUserField(const ClientWindow& popup)
{
    const Rect form = Offset(kFormInPopup, popup.rect);
    ClickAt(form.x + kFieldClickX, form.y + kUserFieldY);
    EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == popup.id; }, 15000)) << "the click did not activate the popup";
}

bool SiteSaid(const DemoSite& site, const std::string& text)
{
    return site.Log().find(text) != std::string::npos;
}

void TypeKeys(const std::string& keys)
{
    Xdotool("key --delay 150 " + keys);
}

// The site logs the user name each login sent, so it shows what the keys made of the fields.
TEST(Launcher, LoginFormGetsTheKeysThePopupLetsThrough)
{
    DemoSite site;
    ParkPointer();
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ClientWindow popup, box, frame;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000));

    // Space and Escape are eaten ("ze d" → "zed") and leave the launcher alone; Control+A and C
    // copy the name, End and Control+V double it, Tab moves to the password, where Control+V
    // pastes the copy; Enter sends the form.
    ClickUserField(popup);
    TypeKeys("z e space d Escape");
    EXPECT_TRUE(StaysTrue([&] { return FindLauncher(launcher) && FindPopup(popup) && !FindMessageBox(box); }, 1000))
        << "Escape in the form ended or asked something";
    TypeKeys("ctrl+a ctrl+c End ctrl+v Tab ctrl+v Return");
    EXPECT_TRUE(WaitFor([&] { return SiteSaid(site, "login refused for user 'zedzed'"); }, 30000))
        << "the form did not send the user name \"zedzed\"; the site said:\n" << site.Log();
    EXPECT_TRUE(FindLauncher(launcher)) << "a refused login ends nothing";

    // The refused page comes back with the form. Control+X cuts the whole name: pasted into the
    // password and then into the emptied name field it logs the demo account in.
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000));
    ClickUserField(popup);
    TypeKeys("d e m o ctrl+a ctrl+x Tab ctrl+v");
    ClickUserField(popup);
    TypeKeys("ctrl+v Return");
    EXPECT_TRUE(WaitFor([&] { return SiteSaid(site, "login accepted for user 'demo'"); }, 30000))
        << "the second login was not the demo account's; the site said:\n" << site.Log();
    frame = WaitForFrame();
    EXPECT_FALSE(FindLauncher(launcher));
    EXPECT_TRUE(client.Running());
}

// The page asks for the focus on the user name: the player types at once, without a click, and
// the keys land in that field. The refused page asks the same, and takes typing the same way.
TEST(Launcher, LoginFormTakesTypingAsSoonAsItShows)
{
    DemoSite site;
    ParkPointer();
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ClientWindow popup;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000));
    TypeKeys("n o b o d y Return");
    ASSERT_TRUE(WaitFor([&] { return SiteSaid(site, "login refused for user 'nobody'"); }, 30000))
        << "the keys typed as the form showed did not reach its user name; the site said:\n" << site.Log();

    ASSERT_TRUE(WaitFor([&] { return site.Count("/pc_game_morvane.php") >= 2 && FormShown(popup); }, 60000));
    TypeKeys("d e m o Tab d e m o Return");
    EXPECT_TRUE(WaitFor([&] { return SiteSaid(site, "login accepted for user 'demo'"); }, 30000))
        << "the refused page did not take the keys in its user name; the site said:\n" << site.Log();
    WaitForFrame();
}

// A pixel of the launcher picture that is opaque and lies under no part of the popup.
bool OpaqueLauncherPixel(int& x, int& y)
{
    const Picture picture = SkinPicture(319);
    for (y = 300; y < 500; ++y)
        for (x = 60; x < 330; ++x)
            if (picture.At(x, y) >> 24 == 255)
                return true;
    return false;
}

TEST(Launcher, DragsByItsPictureAndMinimisesWithThePopup)
{
    DemoSite site;
    ParkPointer();
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ClientWindow popup;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup) && FormShown(popup); }, 60000));

    int px = 0, py = 0;
    ASSERT_TRUE(OpaqueLauncherPixel(px, py));
    const Rect before = launcher.rect;
    Drag(before.x + px, before.y + py, 150, 80);
    const Rect moved{before.x + 150, before.y + 80, 1600, 800};
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher) && launcher.rect == moved; }, 15000))
        << ToString(launcher.rect);
    EXPECT_TRUE(WaitFor([&] { return FindPopup(popup) && popup.rect == moved; }, 15000)) << ToString(popup.rect);

    // The popup's minimise button takes the launcher and the popup off the screen together.
    ClickAt(popup.rect.x + 1325 + 12, popup.rect.y + 171 + 12);
    EXPECT_TRUE(Gone(FindLauncher));
    EXPECT_TRUE(Gone(FindPopup));
    EXPECT_TRUE(client.Running());
    if (OnDesktop()) {
        // Restored from the taskbar, the launcher comes back with the popup over it.
        Xdotool("windowactivate " + std::to_string(launcher.id));
        EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher) && launcher.rect == moved; }, 15000));
        EXPECT_TRUE(WaitFor([&] { return FindPopup(popup) && popup.rect == moved; }, 15000));
    }
}

TEST(Launcher, PictureShowsTheDesktopThroughItsTransparentPixels)
{
    // The login page never comes, so the form stays hidden and only the two buttons cover the
    // picture.
    DemoSite site({"--login-page", "hang"});
    ParkPointer();
    const Rect place{(kScreenW - 1600) / 2, (kScreenH - PanelHeight() - 800) / 2, 1600, 800};
    const Pixels desktop = Screenshot(place);
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ASSERT_EQ(launcher.rect, place);

    const Picture picture = SkinPicture(319);
    const Rect buttons[] = {{1325, 171, 24, 24}, {1349, 153, 28, 28}};
    // The version text on the plaque, 60 pixels from the right and 33 from the bottom edge.
    const Rect version{1540, 767, 60, 31};
    auto inside = [](const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; };
    int transparent = 0, opaque = 0, wrong = 0, versionInk = 0;
    std::string first;
    // Looked at again until it matches, for a while: the popup may still be drawing its buttons.
    WaitFor([&] {
    const Pixels shown = Screenshot(place);
    transparent = opaque = wrong = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1600; ++x) {
            bool underButton = false;
            for (const Rect& b : buttons)
                underButton |= inside(b, x, y);
            if (underButton)
                continue;
            if (inside(version, x, y)) {
                versionInk += picture.At(x, y) >> 24 == 255 && shown.At(x, y) != (picture.At(x, y) & 0xFFFFFF);
                continue;
            }
            const uint32_t a = picture.At(x, y) >> 24;
            uint32_t expected;
            if (a == 0) {
                expected = desktop.At(x, y);
                ++transparent;
            } else if (a == 255) {
                expected = picture.At(x, y) & 0xFFFFFF;
                ++opaque;
            } else {
                continue;
            }
            if (shown.At(x, y) != expected && wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d,%d) is %06x, expected %06x", x, y, shown.At(x, y), expected);
                first = text;
            }
        }
    return wrong == 0;
    }, 15000);
    EXPECT_GT(transparent, 10000);
    EXPECT_GT(opaque, 10000);
    EXPECT_EQ(wrong, 0) << "launcher pixels differ, first " << first;
    EXPECT_GT(versionInk, 20) << "the version text shows on the plaque";
}

// Logs in through the demo site and waits for the maximised frame with the game page.
ClientWindow LoggedInFrame(DemoSite& site)
{
    ClientWindow frame = WaitForFrame();
    const Rect maximised{0, 0, kScreenW, kScreenH - PanelHeight()};
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == maximised; }, 30000)) << ToString(frame.rect);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/play.php") >= 1; }, 30000));
    EXPECT_TRUE(WaitFor([&] { return Screenshot(Rect{2, 31, 1, 1}).At(0, 0) == kGamePageBackground; }, 60000));
    ExpectWebContentSandboxed();
    return frame;
}

TEST(Frame, RestoresMaximisesDragsRefreshesAndMinimises)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    ClientWindow frame = LoggedInFrame(site);
    const int height = kScreenH - PanelHeight();
    const Rect restored{(kScreenW - 1000) / 2, (height - 700) / 2, 1000, 700};

    // A click on the strip of a zoomed frame does not drag it.
    Drag(700, 15, 100, 50);
    EXPECT_TRUE(StaysTrue([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, height}); }, 1000))
        << ToString(frame.rect);

    // Double click: restored at its centred place, with the maximise button.
    ClickAt(700, 15, 2);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == restored; }, 15000)) << ToString(frame.rect);
    ParkPointer();
    ExpectTitleStrip(frame.rect, kRestoredButtons);

    // Restored, the strip drags the frame.
    Drag(frame.rect.x + 300, frame.rect.y + 15, 100, 50);
    EXPECT_TRUE(WaitFor(
        [&] { return FindFrame(frame) && frame.rect == (Rect{restored.x + 100, restored.y + 50, 1000, 700}); }, 15000))
        << ToString(frame.rect);

    // Double click again: maximised above the taskbar.
    ClickAt(frame.rect.x + 300, frame.rect.y + 15, 2);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, height}); }, 15000))
        << ToString(frame.rect);

    // The refresh button loads the game page again.
    const int loads = site.Count("/play.php");
    ClickAt(kScreenW - 458 + 39, 15);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/play.php") == loads + 1; }, 30000)) << site.Count("/play.php");

    // The minimise button takes the frame off the screen; the client goes on.
    ClickAt(kScreenW - 86 + 14, 16);
    EXPECT_TRUE(Gone(FindFrame));
    EXPECT_TRUE(client.Running());
    if (OnDesktop()) {
        // Restored from the taskbar, the frame fits itself above the taskbar again.
        Xdotool("windowactivate " + std::to_string(frame.id));
        EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, height}); }, 15000))
            << ToString(frame.rect);
    }
}

TEST(Frame, FullScreenCoversTheScreenWithTheGameAlone)
{
    DemoSite site({"--autologin", "--autologin-ms", "500"});
    ParkPointer();
    Client client;
    ClientWindow frame = LoggedInFrame(site);

    ClickAt(kScreenW - 192 + 42, 15);
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, kScreenH}); }, 15000))
        << ToString(frame.rect);
    ParkPointer();
    // No strip and no button: the game page reaches the top edge, where the buttons were too.
    EXPECT_TRUE(WaitFor(
        [&] {
            const Pixels top = Screenshot(Rect{0, 0, kScreenW, 30});
            for (int x : {2, kScreenW - 14, kScreenW - 43, kScreenW - 72, kScreenW - 150, kScreenW - 500})
                for (int y : {2, 15, 28})
                    if (top.At(x, y) != kGamePageBackground)
                        return false;
            return true;
        },
        5000))
        << "the strip or a button still shows in full screen";
    EXPECT_TRUE(WaitFor(
        [&] { return Screenshot(Rect{kScreenW - 3, kScreenH - 3, 1, 1}).At(0, 0) == kGamePageBackground; }, 15000))
        << "the view does not reach the bottom edge";
}

// What the platform's site may do wrong: the launcher stays usable and closes when asked.
TEST(BadInput, LauncherOutlivesABrokenLoginPage)
{
    for (const char* mode : {"error500", "hang", "unreachable"}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<DemoSite> site;
        if (std::string(mode) != "unreachable")
            site = std::make_unique<DemoSite>(std::vector<std::string>{"--login-page", mode});
        ParkPointer();
        Client client;
        ClientWindow launcher = WaitForLauncher();
        ClientWindow popup, box, frame;
        ASSERT_TRUE(WaitFor([&] { return FindPopup(popup); }, 15000));
        if (!StaysTrue([&] { return FindLauncher(launcher) && !FindFrame(frame); }, 3000)) {
            ADD_FAILURE() << "the broken page ended the launcher or led to the frame";
            for (const ClientWindow& w : ClientWindows())
                std::fprintf(stderr, "window \"%s\" %s%s\n", w.name.c_str(), ToString(w.rect).c_str(),
                             w.owned ? " owned" : "");
        }
        ClickAt(popup.rect.x + 1349 + 14, popup.rect.y + 153 + 14);
        ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "the close button does not ask";
        AnswerMessageBox(box, true);
        EXPECT_EQ(client.WaitForExit(30000), 0);
    }
}

// The frame goes wherever the login leads, and keeps running there.
TEST(BadInput, FrameFollowsAnOddGameAddress)
{
    DemoSite site({"--autologin", "--autologin-ms", "500", "--game-entry", "/missing.php?play_gamecode=7"});
    ParkPointer();
    Client client;
    ClientWindow frame = WaitForFrame();
    EXPECT_TRUE(WaitFor([&] { return site.Count("/missing.php") == 1; }, 30000));
    EXPECT_TRUE(StaysTrue([&] { return FindFrame(frame) && client.Running(); }, 2000))
        << "the frame did not stay at the odd address";
}

// Only a web address is the game's: a login that leads to an about: address that carries the
// marker leaves the launcher in place.
TEST(BadInput, LauncherStaysForAnAddressThatIsNotTheWeb)
{
    DemoSite site({"--autologin", "--autologin-ms", "500", "--game-entry", "about:blank#play_gamecode"});
    ParkPointer();
    Client client;
    ClientWindow launcher = WaitForLauncher();
    ClientWindow popup, frame;
    ASSERT_TRUE(WaitFor([&] { return FindPopup(popup); }, 15000));
    ASSERT_TRUE(WaitFor([&] { return site.Count("/pc_game_morvane.php") >= 2; }, 30000)) << "no login was sent";
    EXPECT_TRUE(StaysTrue([&] { return !FindFrame(frame) && FindLauncher(launcher) && client.Running(); }, 3000))
        << "an about: address was taken for the game's";
}

} // namespace
