// Version information read from executables on disk.
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/core/version.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::wstring RunningExecutable()
{
    wchar_t path[4096];
    EXPECT_GT(GetModuleFileNameW(nullptr, path, 4096), 0u);
    return path;
}

// GetFileVersionString's steps: every translation's FileVersion, back to back.
std::wstring FileVersions(const std::wstring& path)
{
    // The two texts in angle brackets keep the failures apart from an empty result, which means
    // that translations are listed but none of them yielded a text.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    if (size == 0)
        return L"<none>";
    std::vector<std::uint8_t> block(size);
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length))
        return L"<no translation>";
    std::wstring result;
    const auto* pairs = static_cast<const WORD*>(value);
    // `length` is in bytes and a translation is two 16-bit words, so 4 bytes make one pair and 8
    // make two.
    for (UINT i = 0; i < length / 4; ++i) {
        CString query;
        // Language first, then code page, each as four hex digits with leading zeros: 0x0804 and
        // 0x04b0 give "080404b0".
        query.Format(L"\\StringFileInfo\\%04x%04x\\FileVersion", pairs[2 * i], pairs[2 * i + 1]);
        void* text = nullptr;
        UINT chars = 0;
        // A translation whose text is not handed out adds nothing and the loop goes on, so the
        // other texts still appear.
        if (VerQueryValueW(block.data(), query, &text, &chars))
            result += static_cast<const wchar_t*>(text);
    }
    return result;
}

class VersionFiles : public ::testing::Test {
protected:
    // Puts the bytes into the test's own directory and returns the path in the wide form that the
    // version functions take.
    std::wstring Write(const char* name, const std::vector<char>& bytes)
    {
        const std::string path = dir.file(name);
        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return Utf8ToWide(path);
    }
    TempDir dir;
};

std::vector<char> ReadAll(const std::wstring& path)
{
    const std::string bytes = ReadBytes(WideToUtf8(path));
    return std::vector<char>(bytes.begin(), bytes.end());
}

}  // namespace

TEST(VersionInfo, TheClientCarriesTheProjectVersion)
{
    const std::wstring self = RunningExecutable();
    EXPECT_EQ(FileVersions(self), Utf8ToWide(PROJECT_VERSION_TEXT));

    std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(self.c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(self.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The four numbers start at 0, so parts absent from the version text are expected as zeros.
    std::sscanf(PROJECT_VERSION_TEXT, "%u.%u.%u.%u", &a, &b, &c, &d);
    EXPECT_EQ(fixed->dwFileVersionMS, a << 16 | b);
    EXPECT_EQ(fixed->dwFileVersionLS, c << 16 | d);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    // 0x0804 is Chinese (Simplified) and 0x04b0 is code page 1200, Unicode. They form the table
    // name in the queries below.
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0804);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 0x04b0);
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(value), L"《Morvane》微端");
    // The client has no US English table, and asking for one must fail instead of falling back to
    // the Chinese text.
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
}

TEST(VersionInfo, TwoTranslationsGiveBothTexts)
{
    // The probe lists English before Chinese, and the texts are joined without a separator, so the
    // order of the translations is checked as well.
    EXPECT_EQ(FileVersions(Utf8ToWide(VERSION_PROBE_PATH)), L"2.5.0.1-en2.5.0.1-zh");
}

TEST(VersionInfo, ShortBufferIsRefused)
{
    const std::wstring probe = Utf8ToWide(VERSION_PROBE_PATH);
    const DWORD size = GetFileVersionInfoSizeW(probe.c_str(), nullptr);
    std::vector<std::uint8_t> block(size);
    // The vector has the full size; it is the size argument, one byte short, that must cause the
    // refusal.
    EXPECT_FALSE(GetFileVersionInfoW(probe.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(VersionFiles, FilesWithoutVersionInformation)
{
    const std::vector<char> self = ReadAll(RunningExecutable());
    const std::vector<char> half(self.begin(), self.begin() + static_cast<std::ptrdiff_t>(self.size() / 2));
    // A version record whose root node claims more bytes than the record holds.
    std::vector<char> overlong = ReadAll(Utf8ToWide(VERSION_PROBE_PATH));
    const std::wstring rootKey = L"VS_VERSION_INFO";
    const char* keyBytes = reinterpret_cast<const char*>(rootKey.c_str());
    // Looks for the key's characters as they lie in the file, in this platform's wchar_t, without
    // the terminator.
    const auto key = std::search(overlong.begin(), overlong.end(), keyBytes, keyBytes + rootKey.size() * sizeof(wchar_t));
    ASSERT_NE(key, overlong.end());
    const std::uint32_t huge = 0x7FFFFFF0;
    // The node's length field starts 12 bytes before its key. memcpy is used because the position
    // in a byte vector need not be aligned for a 32-bit write.
    std::memcpy(&*(key - 12), &huge, sizeof huge);
    const struct {
        std::wstring path;
        DWORD error;
    } table[] = {
        {Utf8ToWide(RESCOMP_PATH), ERROR_RESOURCE_TYPE_NOT_FOUND},  // an executable without resources
        {Write("notes.txt", {'h', 'e', 'l', 'l', 'o'}), ERROR_RESOURCE_DATA_NOT_FOUND},
        {Write("empty.exe", {}), ERROR_RESOURCE_DATA_NOT_FOUND},
        {Write("cut.exe", half), ERROR_RESOURCE_DATA_NOT_FOUND},  // section table lost
        {Write("overlong.exe", overlong), ERROR_RESOURCE_DATA_NOT_FOUND},
        {Utf8ToWide(dir.path()) + L"\\missing.exe", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& row : table) {
        SetLastError(0);
        // Starts at a value other than 0 to show that the function resets the handle even when it
        // fails.
        DWORD handle = 99;
        EXPECT_EQ(GetFileVersionInfoSizeW(row.path.c_str(), &handle), 0u) << WideToUtf8(row.path);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(GetLastError(), row.error) << WideToUtf8(row.path);
    }
}

TEST_F(VersionFiles, DamagedNodesAreNotHandedOut)
{
    // The English FileVersion text marked binary, the Chinese one with an unknown value type.
    std::vector<char> bytes = ReadAll(Utf8ToWide(VERSION_PROBE_PATH));
    const std::wstring key = L"FileVersion";
    const char* keyBytes = reinterpret_cast<const char*>(key.c_str());
    const size_t keySize = key.size() * sizeof(wchar_t);
    auto first = std::search(bytes.begin(), bytes.end(), keyBytes, keyBytes + keySize);
    ASSERT_NE(first, bytes.end());
    // Starts one byte further on, since a search from `first` itself would return the same match
    // again.
    auto second = std::search(first + 1, bytes.end(), keyBytes, keyBytes + keySize);
    ASSERT_NE(second, bytes.end());
    const std::uint32_t binary = 0, unknown = 7;
    // The value type is the last 4 bytes of the node header, directly before the key.
    std::memcpy(&*(first - 4), &binary, 4);
    std::memcpy(&*(second - 4), &unknown, 4);
    const std::wstring path = Write("typed.exe", bytes);
    EXPECT_EQ(FileVersions(path), L"");
    // The untouched probe still gives both texts, so the empty result above comes from the patched
    // types.
    EXPECT_EQ(FileVersions(Utf8ToWide(VERSION_PROBE_PATH)), L"2.5.0.1-en2.5.0.1-zh");
}
