// The whole client as a user meets it: the launcher with the web login form, the login, then the
// skinned main frame with the game page. The client runs as built, against the demo site on its
// built-in address; everything is observed from outside, through the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/integration/client_session.h"

namespace {

using namespace clienttest;

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr uint32_t kLoginPageBackground = 0x1d2433;
constexpr uint32_t kGamePageBackground = 0x0b1020;

// The height the panel of the harness's desktop reserves at the bottom (0 on a bare X server).
int PanelHeight()
{
    const char* value = std::getenv("MORVANE_IT_PANEL_HEIGHT");
    return value ? std::atoi(value) : 0;
}

// Where the web form sits in the popup.
const Rect kFormInPopup{337, 175, 986, 526};

Rect Offset(const Rect& r, const Rect& origin)
{
    return Rect{origin.x + r.x, origin.y + r.y, r.w, r.h};
}

// The web form shows the login page (its background colour) at the centre of its place.
bool FormShown(const ClientWindow& popup)
{
    Rect form = Offset(kFormInPopup, popup.rect);
    return Screenshot(Rect{form.x + 20, form.y + form.h - 20, 1, 1}).At(0, 0) == kLoginPageBackground;
}

ClientWindow WaitForLauncher()
{
    ClientWindow launcher;
    EXPECT_TRUE(WaitFor([&] { return FindLauncher(launcher); }, 30000)) << "the launcher never showed";
    return launcher;
}

ClientWindow WaitForFrame()
{
    ClientWindow frame;
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame); }, 30000)) << "the frame never showed";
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
    const Pixels strip = Screenshot(Rect{frame.x, frame.y, frame.w, 30});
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
    DemoSite site({"--autologin", "--autologin-ms", "8000"});
    ParkPointer();
    Client client;

    ClientWindow launcher = WaitForLauncher();
    EXPECT_EQ(launcher.rect, (Rect{(kScreenW - 1600) / 2, (kScreenH - 800) / 2, 1600, 800})) << ToString(launcher.rect);
    ClientWindow popup;
    ASSERT_TRUE(FindPopup(popup));
    EXPECT_EQ(popup.rect, launcher.rect);
    ClientWindow frame;
    EXPECT_FALSE(FindFrame(frame)) << "the frame showed before the login";

    // The form appears once its first page has loaded; the frame still waits for the login.
    EXPECT_TRUE(WaitFor([&] { return FormShown(popup); }, 20000)) << "the login form never showed";
    EXPECT_GE(site.Count("/pc_game_morvane.php"), 1);
    EXPECT_EQ(site.Count("/play.php"), 0);
    EXPECT_FALSE(FindFrame(frame)) << "the frame showed before the login";

    // The demo site logs in by itself: the launcher goes, the frame shows the game maximised.
    frame = WaitForFrame();
    EXPECT_FALSE(FindLauncher(launcher));
    EXPECT_FALSE(FindPopup(popup));
    const int height = kScreenH - PanelHeight();
    EXPECT_TRUE(WaitFor([&] { return FindFrame(frame) && frame.rect == (Rect{0, 0, kScreenW, height}); }, 5000))
        << ToString(frame.rect);
    EXPECT_TRUE(WaitFor([&] { return site.Count("/play.php") >= 1; }, 10000));
    EXPECT_TRUE(WaitFor(
        [&] {
            return Screenshot(Rect{2, 31, 1, 1}).At(0, 0) == kGamePageBackground &&
                   Screenshot(Rect{kScreenW - 3, height - 3, 1, 1}).At(0, 0) == kGamePageBackground;
        },
        20000))
        << "the view below the strip does not show the game page";
    ParkPointer();
    Sleep(300);
    ExpectTitleStrip(frame.rect, kMaximisedButtons);
    EXPECT_TRUE(client.Running());
}

} // namespace
