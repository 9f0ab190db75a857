// The game's icon as the desktop reads it: the launcher, its login popup, the frame and the exit
// question carry icon 273 in every size it has as their _NET_WM_ICON, pixel for pixel, and the
// WM_CLASS the menu entries name. The expected pixels come from the .ico the resource compiler put into the
// executable, read here by the test itself.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/integration/client_session.h"
#include "tests/support/test_files.h"

namespace {

using namespace clienttest;

// One picture of straight (not premultiplied) 0xAARRGGBB words, top row first.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
};
using ImagesBySide = std::map<int, Image>;

uint32_t Get32(const std::string& bytes, size_t at)
{
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Every 32-bit image of icon 273's .ico (each is a BITMAPINFOHEADER, bottom-up BGRA rows, then
// the AND mask), by its side.
ImagesBySide Icon273()
{
    const std::string ico = ReadBytes(std::string(std::getenv("MORVANE_BINARY_DIR")) + "/res/generated/morvane.ico");
    ImagesBySide images;
    if (ico.size() < 6)
        return images;
    const int count = static_cast<unsigned char>(ico[4]) | static_cast<unsigned char>(ico[5]) << 8;
    for (int i = 0; i < count && ico.size() >= 6 + 16u * (i + 1); ++i) {
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        const int side = static_cast<unsigned char>(ico[entry]);
        const size_t offset = Get32(ico, entry + 12);
        const size_t header = Get32(ico, offset);
        Image image{side, side, std::vector<uint32_t>(static_cast<size_t>(side) * side)};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const size_t p = offset + header + (static_cast<size_t>(side - 1 - y) * side + x) * 4;
                image.argb[static_cast<size_t>(y) * side + x] = Get32(ico, p); // B G R A = 0xAARRGGBB
            }
        images[side] = image;
    }
    return images;
}

// The window's _NET_WM_ICON: width, height, then width × height ARGB words, picture after picture.
ImagesBySide NetWmIcon(unsigned long window)
{
    ImagesBySide images;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return images;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Format 32 comes as longs, whatever their width.
        const auto* words = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long at = 0; at + 2 <= count;) {
            const int w = static_cast<int>(words[at]), h = static_cast<int>(words[at + 1]);
            at += 2;
            if (w <= 0 || h <= 0 || count - at < static_cast<unsigned long>(w) * h)
                break;
            Image image{w, h, {}};
            for (unsigned long i = 0; i < static_cast<unsigned long>(w) * h; ++i)
                image.argb.push_back(static_cast<uint32_t>(words[at + i]));
            at += static_cast<unsigned long>(w) * h;
            images[w] = image;
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return images;
}

std::string WmClass(unsigned long window)
{
    std::string name;
    if (Display* d = XOpenDisplay(nullptr)) {
        XClassHint hint{};
        if (XGetClassHint(d, window, &hint)) {
            name = std::string(hint.res_name ? hint.res_name : "") + "." + (hint.res_class ? hint.res_class : "");
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        XCloseDisplay(d);
    }
    return name;
}

// How many pixels differ between a shown picture and icon 273's: the alpha exactly, the colour
// within the rounding of one premultiplication and back (where the pixel is at least half opaque;
// fainter colours carry too few bits to compare).
int DifferingPixels(const Image& shown, const Image& expected)
{
    if (shown.w != expected.w || shown.h != expected.h)
        return -1;
    int differing = 0;
    for (size_t i = 0; i < expected.argb.size(); ++i) {
        const uint32_t a = shown.argb[i], b = expected.argb[i];
        bool same = (a >> 24) == (b >> 24);
        if (same && (b >> 24) >= 128)
            for (int shift = 0; shift < 24; shift += 8)
                same = same && std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) <= 2;
        differing += same ? 0 : 1;
    }
    return differing;
}

void ExpectIcon273(const ClientWindow& window, const char* what)
{
    const ImagesBySide expected = Icon273();
    ASSERT_EQ(expected.size(), 3u) << "icon 273 has 16, 32 and 48 pixels";
    ImagesBySide shown;
    // The icon comes with the window's first requests; give the X server a moment to have it.
    WaitFor([&] { return (shown = NetWmIcon(window.id)).size() >= expected.size(); }, 10000);
    EXPECT_EQ(shown.size(), expected.size()) << what << ": _NET_WM_ICON has " << shown.size() << " pictures";
    for (const auto& [side, image] : expected) {
        auto it = shown.find(side);
        if (it == shown.end()) {
            ADD_FAILURE() << what << ": no " << side << "-pixel picture in _NET_WM_ICON";
            continue;
        }
        EXPECT_EQ(DifferingPixels(it->second, image), 0) << what << ": the " << side << "-pixel picture";
    }
    // The menu entries' StartupWMClass names the class.
    EXPECT_EQ(WmClass(window.id), "Roviza_Mx.Roviza_Mx") << what;
}

// Started by a link of another name, as a launcher may start it: the class stays the
// executable's own.
std::vector<std::string> ClientThroughALink()
{
    const std::string link = std::string(std::getenv("MORVANE_TEST_WORK")) + "/morvane";
    if (access(link.c_str(), F_OK) != 0) {
        EXPECT_EQ(symlink((std::string(std::getenv("MORVANE_BINARY_DIR")) + "/app/Roviza_Mx").c_str(), link.c_str()), 0);
    }
    // As for every client of the integration tests (client_session.cpp): the sandbox is tested
    // elsewhere.
    setenv("MORVANE_WEB_SANDBOX", "0", 1);
    return {link};
}

TEST(WindowIcon, LauncherAndItsLoginPopupShowIcon273InEverySize)
{
    // No automatic login: the launcher and its popup stay until the test has looked.
    DemoSite site;
    Client client(ClientThroughALink());
    ClientWindow launcher, popup;
    ASSERT_TRUE(WaitFor([&] { return FindLauncher(launcher) && FindPopup(popup); }, 60000)) << "no launcher";
    ExpectIcon273(launcher, "launcher");
    ExpectIcon273(popup, "login popup");
}

TEST(WindowIcon, FrameAndExitQuestionShowIcon273InEverySize)
{
    DemoSite site({"--autologin"});
    Client client(ClientThroughALink());
    ClientWindow frame, box;
    ASSERT_TRUE(WaitFor([&] { return FindFrame(frame); }, 90000)) << "no frame after the automatic login";
    ExpectIcon273(frame, "frame");

    // The close button, 28 pixels from the frame's right edge, asks first.
    ParkPointer();
    Xdotool("mousemove --sync " + std::to_string(frame.rect.x + frame.rect.w - 28 + 12) + " " +
            std::to_string(frame.rect.y + 14) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(box); }, 15000)) << "no exit question";
    ExpectIcon273(box, "exit question");
}

} // namespace
