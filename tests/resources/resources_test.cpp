// The client's resources as the running executable serves them: string table, PNG skins,
// icon, bitmap, and the lookup rules of FindResourceW.
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/core/resource.h"
#include "platform/core/resource_blob.h"
#include "res/skin_sizes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8); }

// A view that owns nothing: `data` points at the bytes the resource functions handed out. Null
// with size 0 stands for a resource that was not found.
struct Bytes {
    const std::uint8_t* data = nullptr;
    DWORD size = 0;
};

// Goes through find, load and lock. A failed lookup gives an empty view, so callers check `data`
// or `size` before they read through it.
Bytes Resource(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    return {static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

// The top byte is made unsigned before the shift, because a value of 0x80 or more shifted by 24
// does not fit a signed int. Bytes 28 00 00 00 give 40.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
// PNG numbers are stored high byte first: 00 00 01 00 gives 256.
std::uint32_t Be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

}  // namespace

TEST(StringTable, HoldsEveryTextOfTheClient)
{
    const struct {
        UINT id;
        std::wstring text;
    } table[] = {
        {102, L"Morvane"},
        {105, L"Zelqo"},
        {107, L"《Morvane》微端"},
        {109, L"卸载-《Morvane》"},
        {114, Wide(PLATFORM_HOST_TEXT) + L"/pc_game_morvane.php"},
        {116, L"缓存清理中，请稍后……"},
        {117, L"morvane"},
        {118, L"\\Zelqomorvanetmp.exe"},
        {120, L"\\cache\\Zelqomorvanetmpu.exe"},
        {124, L"Zelqo"},
        {125, L"Zelqo"},
        {191, Wide(UPDATE_HOST_TEXT)},
        {192, L"getClientVersion.php?p=9211&g=morvane&v="},
        {197, L"res//systemset.ini"},
        {32779, L"Zelqo《Morvane》"},
        {32781, L"1"},
    };
    // Each text is read by two routes, LoadStringW and CString::LoadString, which must agree. The
    // returned length leaves out the terminator: 102 gives 7 for "Morvane".
    for (const auto& row : table) {
        wchar_t buffer[260];
        const int length = LoadStringW(nullptr, row.id, buffer, 260);
        EXPECT_EQ(std::wstring(buffer), row.text) << row.id;
        EXPECT_EQ(length, static_cast<int>(row.text.size())) << row.id;

        CString loaded;
        EXPECT_TRUE(loaded.LoadString(row.id)) << row.id;
        EXPECT_EQ(loaded.str(), row.text) << row.id;
    }
}

TEST(StringTable, MissingIdsGiveEmptyText)
{
    // 106, 127 and 500 are absent on purpose; 103 shares a bundle with present ids, 40000 has none.
    for (UINT id : {106u, 127u, 500u, 103u, 40000u}) {
        // The old text shows that a failed lookup still writes a terminator; an untouched buffer
        // would begin with 's'.
        wchar_t buffer[16] = L"stale";
        EXPECT_EQ(LoadStringW(nullptr, id, buffer, 16), 0) << id;
        EXPECT_EQ(buffer[0], L'\0') << id;

        // The same rule for CString: a failed load clears the former text instead of keeping it.
        CString text(L"stale");
        EXPECT_FALSE(text.LoadString(id)) << id;
        EXPECT_TRUE(text.IsEmpty()) << id;
    }
}

TEST(StringTable, ShortBufferIsCutAndTerminated)
{
    wchar_t buffer[4] = {};
    // Four characters hold three of the text and the terminator. The result is the number copied,
    // 3, not the full length of 7.
    EXPECT_EQ(LoadStringW(nullptr, 102, buffer, 4), 3);
    EXPECT_EQ(std::wstring(buffer), L"Mor");
}

TEST(StringTable, ZeroBufferSizeHandsOutTheTextInPlace)
{
    const wchar_t* text = nullptr;
    // With a size of 0 the buffer argument is taken as the address of a pointer, and the function
    // stores there where the text lies. Hence the cast of &text, which is no character buffer.
    const int length = LoadStringW(nullptr, 117, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_EQ(length, 7);
    // Built from the returned length, so the check does not depend on a terminator after the text
    // in place.
    EXPECT_EQ(std::wstring(text, 7), L"morvane");
}

TEST(FindResource, LooksUpByIdNameAndHashForm)
{
    // The comparisons below are of addresses, not contents: different spellings of a name or type
    // must lead to the very same entry. "#269" is the text form of id 269, and "#14" that of the
    // type RT_GROUP_ICON.
    Bytes byId = Resource(MAKEINTRESOURCEW(269), L"ZIP");
    ASSERT_NE(byId.data, nullptr);
    EXPECT_EQ(Resource(MAKEINTRESOURCEW(269), L"zip").data, byId.data);  // type names ignore case
    EXPECT_EQ(Resource(L"#269", L"ZIP").data, byId.data);
    EXPECT_EQ(Resource(MAKEINTRESOURCEW(273), L"#14").data, Resource(MAKEINTRESOURCEW(273), RT_GROUP_ICON).data);
    // The module handle of the executable is the same as null.
    EXPECT_EQ(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(269), L"ZIP"),
              FindResourceW(nullptr, MAKEINTRESOURCEW(269), L"ZIP"));
    // Served in place: the same bytes every time, no copy.
    EXPECT_EQ(Resource(MAKEINTRESOURCEW(269), L"ZIP").data, byId.data);
}

TEST(FindResource, ReportsWhatIsMissing)
{
    // Different levels of the lookup have their own error: a handle that is not the executable's,
    // a type the executable does not hold, and a name absent from a type it does hold.
    const struct {
        LPCWSTR name;
        LPCWSTR type;
        HMODULE module;
        DWORD error;
    } table[] = {
        {MAKEINTRESOURCEW(999), L"PNG", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(172), L"GIF", nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(172), RT_RCDATA, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {L"PNG172", L"PNG", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(172), L"PNG", reinterpret_cast<HMODULE>(0x1234), ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const auto& row : table) {
        // Cleared for each row, so that the code left by the row before cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(row.module, row.name, row.type), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(row.error));
    }
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    // The address of a local variable serves as a handle that points outside the resource data. It
    // must be refused, not read as an entry.
    EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(const_cast<void*>(static_cast<const void*>(&table)))), nullptr);
}

TEST(Skin, EveryPngHasItsSize)
{
    for (const SkinSize& skin : kSkinSizes) {
        Bytes png = Resource(MAKEINTRESOURCEW(skin.id), L"PNG");
        // The checks below read up to byte 23: 8 of signature, 4 of chunk length, 4 of chunk type,
        // then 4 each of width and height. A shorter resource, or one not found, has to stop the
        // test here.
        ASSERT_GE(png.size, 24u) << skin.id;
        EXPECT_EQ(std::memcmp(png.data, "\x89PNG\r\n\x1a\n", 8), 0) << skin.id;
        // The first chunk starts after the 8-byte signature with its length, so its type is at 12,
        // the width at 16 and the height at 20.
        EXPECT_EQ(std::memcmp(png.data + 12, "IHDR", 4), 0) << skin.id;
        EXPECT_EQ(Be32(png.data + 16), skin.width) << skin.id;
        EXPECT_EQ(Be32(png.data + 20), skin.height) << skin.id;
    }
}

TEST(Icon, ApplicationIconHasTheLargeSize)
{
    // The resource is laid out like a whole icon file with the images inside it: 6 bytes of header
    // with the count at byte 4, then 16 bytes per image.
    Bytes ico = Resource(MAKEINTRESOURCEW(273), RT_GROUP_ICON);
    ASSERT_GE(ico.size, 6u);
    const int count = ico.data[4] | ico.data[5] << 8;
    bool has32 = false;
    for (int i = 0; i < count; ++i) {
        // Entry 0 starts at byte 6 and entry 1 at 22. Width and height are the first two bytes,
        // the image's size is at 8 and its offset from the start of the resource at 12.
        const std::uint8_t* entry = ico.data + 6 + 16 * i;
        const std::uint32_t size = Le32(entry + 8), offset = Le32(entry + 12);
        // Has to hold before the image header is read through `offset` below.
        ASSERT_LE(offset + size, ico.size);
        EXPECT_EQ(Le32(ico.data + offset), 40u);                      // BITMAPINFOHEADER
        // The header counts the rows of the colour image and of the mask together, so a 32-pixel
        // icon states 64.
        EXPECT_EQ(Le32(ico.data + offset + 8), 2u * entry[1]);       // colour + mask height
        has32 = has32 || (entry[0] == 32 && entry[1] == 32);
    }
    EXPECT_TRUE(has32);
}

TEST(Bitmap, LoginBackgroundIsAllKeyColour)
{
    Bytes bmp = Resource(MAKEINTRESOURCEW(318), RT_BITMAP);
    ASSERT_GE(bmp.size, 40u);
    ASSERT_EQ(Le32(bmp.data), 40u);  // no file header: the info header comes first
    const std::int32_t width = static_cast<std::int32_t>(Le32(bmp.data + 4));
    const std::int32_t height = static_cast<std::int32_t>(Le32(bmp.data + 8));
    const int bits = bmp.data[14];
    EXPECT_EQ(width, 986);
    EXPECT_EQ(height, 526);
    ASSERT_EQ(bits, 24);
    // Rows are padded to a multiple of four bytes: 986 * 3 = 2958 becomes 2960. With 526 rows and
    // the 40-byte header the resource must be 1557000 bytes, which keeps the pixel reads below
    // inside it.
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    ASSERT_EQ(bmp.size, 40 + stride * height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = bmp.data + 40 + y * stride + x * 3;  // blue, green, red
            // ASSERT ends the test at the first wrong pixel; EXPECT could print a message for each
            // of the 518636.
            ASSERT_TRUE(p[0] == 0 && p[1] == 255 && p[2] == 0) << x << "," << y;
        }
}

TEST(OtherPrograms, SeeOnlyTheirOwnResources)
{
    const struct {
        const char* program;
        const char* report;
    } table[] = {
        // Only a version record: strings are missing by name.
        {VERSION_PROBE_PATH, "version=1 error=0 string=0 empty=1\n"},
        // No resources at all: the executable has no resource data.
        {BARE_PROBE_PATH, "version=0 error=1812 string=0 empty=1\n"},
    };
    for (const auto& row : table) {
        // A null module means the running executable, so another program's resources can be looked
        // up this way only from inside that program. It runs as a child and its single line of
        // output is compared.
        FILE* out = popen(row.program, "r");
        ASSERT_NE(out, nullptr);
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
        EXPECT_EQ(pclose(out), 0);
        EXPECT_STREQ(line, row.report) << row.program;
    }
}

TEST(ResourceBlobTest, DamagedHeadersAttachNothing)
{
    // Fills in the four header words, 16 bytes, and leaves the rest zero. One directory entry
    // takes 24 bytes, so with a count of 1 the total must be at least 40; the second row says 39.
    const auto header = [](std::uint32_t count, std::uint32_t totalSize) {
        std::vector<std::uint32_t> words(16, 0);  // room for one directory entry
        words[0] = morvane_rsrc::kMagic;
        words[1] = morvane_rsrc::kFormatVersion;
        words[2] = count;
        words[3] = totalSize;
        return words;
    };
    const struct {
        std::vector<std::uint32_t> words;
        bool attaches;
    } table[] = {
        {header(1, 0), false},                  // a total size below the header's own
        {header(1, 16 + 24 - 1), false},        // the directory runs past the total size
        {header(1, 64), true},                  // one empty record at offset 0
        {header(0, 16), true},
    };
    for (const auto& row : table) {
        ResourceBlob blob;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.words.data());
        // The buffer is 64 bytes in each row, so the outcome turns on the header words and not on
        // the length passed.
        EXPECT_EQ(blob.Attach(bytes, row.words.size() * 4), row.attaches) << row.words[2] << " " << row.words[3];
        // Empty() is true after a refused Attach, but also after a successful one with a count of
        // 0, as in the last row.
        EXPECT_EQ(blob.Empty(), !row.attaches || row.words[2] == 0);
    }
}
