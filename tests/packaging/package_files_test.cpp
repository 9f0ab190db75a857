/*
 * Checks the packaging files in the build tree against what the program carries. The picture test
 * decodes the bitmaps of icon 273 from the resources linked into this test binary and compares
 * them pixel by pixel with the PNGs that cairo loads. The desktop entry and the metainfo go
 * through their command-line validators, and selected values are then compared by GLib key lookup
 * or text search. The tests share only constants and helpers, so they can run in any order, but
 * the packaging directory has to be built first.
 */
#include "platform/core/resource.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kPackaging = std::string(MORVANE_BINARY_DIR) + "/packaging";
// Serves both as the file name stem of the packaged files and as the expected Icon value, so a
// rename has to reach both.
const char* const kAppId = "com.zelqo.Morvane";

// Reads a little-endian value byte by byte, so p needs no alignment. The top byte is widened to
// unsigned before its shift; as a plain int, a byte of 0x80 or more would reach the sign bit.
std::uint32_t Get32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// The premultiplied ARGB of (x, y) in the side × side image of icon 273, as this test program
// carries it (the 32-bit bitmaps of its .ico, bottom-up BGRA rows), or 0 with found false.
std::uint32_t IconPixel(int side, int x, int y, bool& found)
{
    found = false;
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(273), RT_GROUP_ICON);
    if (!resource)
        return 0;
    // The resource is laid out as a whole .ico file: a 6-byte header with the image count at
    // offset 4, then 16-byte entries. Image offsets count from the start of that file.
    const auto* ico = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
    const int count = ico[4] | ico[5] << 8;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = ico + 6 + 16 * i;
        if (entry[0] != side)
            continue;
        const std::uint8_t* image = ico + Get32(entry + 12);
        // The first field of the bitmap header is its own size, so adding it lands on the pixels.
        // Rows are stored bottom-up: for side 16, y = 0 is stored row 15, which starts 240 pixels
        // or 960 bytes in.
        const std::uint8_t* p = image + Get32(image) + (static_cast<std::size_t>(side - 1 - y) * side + x) * 4;
        const std::uint32_t a = p[3];
        // Adding 127 rounds the division to nearest: c = 200 with a = 128 gives 25727 / 255 = 100.
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        found = true;
        return a << 24 | pm(p[2]) << 16 | pm(p[1]) << 8 | pm(p[0]);
    }
    return 0;
}

// Runs the command through the shell with stderr merged into output. The result is the raw wait
// status, not the exit code: 0 means a clean exit, while an exit code of 1 arrives as 256. It is
// -1 when no pipe could be opened.
int RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    return pclose(pipe);
}

TEST(PackageFiles, EachThemePictureIsIcon273AtItsSize)
{
    for (int side : {16, 32, 48}) {
        const std::string path =
            kPackaging + "/icons/" + std::to_string(side) + "x" + std::to_string(side) + "/" + kAppId + ".png";
        cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << path;
        ASSERT_EQ(cairo_image_surface_get_width(png), side) << path;
        ASSERT_EQ(cairo_image_surface_get_height(png), side) << path;
        const auto* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        // Cairo loads a PNG without transparency in a format whose top byte is undefined, so such
        // pixels get full alpha before the comparison.
        const bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
        int differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                bool found = false;
                const std::uint32_t expected = IconPixel(side, x, y, found);
                ASSERT_TRUE(found) << "icon 273 has no " << side << "-pixel image";
                std::uint32_t shown = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                if (!alpha)
                    shown |= 0xFF000000u;
                // A PNG holds straight colour: back to premultiplied, a channel may round by one.
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((shown >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1) {
                        // The break makes a pixel count once, however many of its channels differ.
                        ++differing;
                        break;
                    }
            }
        EXPECT_EQ(differing, 0) << path;
        cairo_surface_destroy(png);
    }
}

TEST(PackageFiles, MenuEntryNamesTheWindowClassAndTheIconAndValidates)
{
    const std::string path = kPackaging + "/" + kAppId + ".desktop";
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) << path;
    // A missing key yields a null text, which becomes an empty string here, so the comparison
    // fails with a readable message instead of building a string from null.
    auto value = [&](const char* key) {
        gchar* text = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    };
    EXPECT_EQ(value(G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS), "Roviza_Mx");
    EXPECT_EQ(value(G_KEY_FILE_DESKTOP_KEY_ICON), kAppId);
    EXPECT_EQ(value(G_KEY_FILE_DESKTOP_KEY_EXEC), "/usr/games/Roviza_Mx");
    g_key_file_free(file);
    std::string output;
    EXPECT_EQ(RunCommand("desktop-file-validate '" + path + "'", output), 0) << output;
    // Output must be empty too, so a remark printed with a zero status also fails.
    EXPECT_EQ(output, "");
}

TEST(PackageFiles, MetainfoValidatesWithItsReleaseAndScreenshots)
{
    const std::string path = kPackaging + "/" + std::string(kAppId) + ".metainfo.xml";
    std::string output;
    // With --no-net the validator does not contact the addresses in the file, so the result does
    // not depend on a connection.
    EXPECT_EQ(RunCommand("appstreamcli validate --no-net '" + path + "'", output), 0) << output;
    gchar* text = nullptr;
    ASSERT_TRUE(g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) << path;
    const std::string xml = text;
    g_free(text);
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time. The closing quote in the search text keeps 1.2 from matching 1.2.3.
    EXPECT_NE(xml.find("<release version=\"" PROJECT_VERSION_TEXT "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("/docs/screenshots/launcher.png</image>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">com.zelqo.Morvane.desktop</launchable>"), std::string::npos);
}

} // namespace
