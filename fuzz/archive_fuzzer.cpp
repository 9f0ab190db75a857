// The ZIP extraction layer over any bytes: open, list, and extract every entry under its own
// name into a fresh folder. Nothing may appear outside that folder, a successful entry leaves a
// file of its listed size, and a failed one leaves what was at its name as it was (no partial
// or temporary file).
#include "fuzz/fuzz_check.h"
#include "install/archive_layer.h"
#include "platform/core/cstring.h"
#include "platform/core/paths.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Entries from index 64 on are not extracted, which bounds the work for one input.
constexpr int kMaxEntries = 64;

// A missing file gives nullopt and an empty one gives an empty string, so comparing before and
// after also notices a file that was created or deleted.
std::optional<std::string> Contents(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The root may hold nothing but the base folder, which exposes an entry such as "../x" that climbs
// one level. Inside the base, folders are accepted but each regular file must be in the written
// set.
void CheckOnlyKnownFiles(const fs::path& root, const fs::path& base, const std::set<fs::path>& written)
{
    for (const auto& item : fs::directory_iterator(root))
        FUZZ_CHECK(item.path() == base);
    for (const auto& item : fs::recursive_directory_iterator(base)) {
        if (item.is_regular_file())
            FUZZ_CHECK(written.count(fs::canonical(item.path())) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A fixed zone keeps local time conversions the same on any machine.
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const fs::path root = FuzzScratchFolder() + "/archive";
    const fs::path base = root / "base";
    // Files left by the previous input would fail the check for unknown files, so each run starts
    // empty.
    fs::remove_all(root);
    fs::create_directories(base);
    const std::wstring baseName = Utf8ToWide(base.string());

    HARCHIVE archive = OpenArchiveFromMemory(data, static_cast<unsigned>(size));
    std::set<fs::path> written;
    if (archive) {
        FUZZ_CHECK(SetExtractBaseDir(archive, baseName.c_str()) == ARCHIVE_OK);
        // Index -1 asks for the archive's totals; the number of entries comes back in the index
        // field.
        ArchiveEntry count{};
        FUZZ_CHECK(GetArchiveEntry(archive, -1, &count) == ARCHIVE_OK);
        FUZZ_CHECK(count.index >= 0);
        for (int i = 0; i < count.index && i < kMaxEntries; ++i) {
            ArchiveEntry entry{};
            if (GetArchiveEntry(archive, i, &entry) != ARCHIVE_OK)
                continue;
            FUZZ_CHECK(entry.index == i);
            FUZZ_CHECK(std::char_traits<wchar_t>::length(entry.name) < MAX_PATH);
            const fs::path target = ToPosixPath(baseName + L"/" + entry.name);
            const std::optional<std::string> before = Contents(target);
            const DWORD result = ExtractArchiveEntry(archive, i, entry.name);
            const std::optional<std::string> after = Contents(target);
            // Success without a regular file at the target, as a folder entry can give, meets
            // neither branch.
            if (result == ARCHIVE_OK && after) {
                FUZZ_CHECK(after->size() == static_cast<std::uint32_t>(entry.uncompressedSize));
                // Canonical paths make different spellings of one file equal, and a duplicate name
                // simply stays one element of the set.
                written.insert(fs::canonical(target));
            } else if (result != ARCHIVE_OK) {
                FUZZ_CHECK(after == before);
            }
            // Checking after each entry ties a stray file to the extraction that made it.
            CheckOnlyKnownFiles(root, base, written);
        }
        FUZZ_CHECK(CloseArchive(archive) == ARCHIVE_OK);
    }
    // This also covers input that did not open as an archive, where the base must still be empty.
    CheckOnlyKnownFiles(root, base, written);
    return 0;
}
