// The ZIP extraction layer on crafted archives: names that try to leave the base folder,
// damaged archives and entries, extended timestamps, attributes, and archive 269 itself.
#include "install/archive_layer.h"
#include "platform/core/cstring.h"
#include "platform/core/resource.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"
#include "tools/resgen/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Text(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Builds an entry stamped 2016-08-18 09:57:20, the time the tests expect back when nothing
// overrides it. DOS times count seconds in steps of two, so the even 20 survives the round trip
// exactly.
ZipEntryLayout Entry(const std::string& name, const std::string& content)
{
    ZipEntryLayout e;
    e.name = name;
    e.data = Text(content);
    e.dosDate = DosDate(2016, 8, 18);
    e.dosTime = DosTime(9, 57, 20);
    return e;
}

// A FILETIME counts 100 ns ticks since 1601. Dividing by 10,000,000 gives whole seconds, and
// 11,644,473,600 is the number of seconds from 1601 to 1970.
std::time_t UnixFrom(const FILETIME& ft)
{
    const std::uint64_t ticks = (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::time_t>(ticks / 10000000 - 11644473600ULL);
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // With -1, mktime decides from the time zone whether summer time applies on that date. A fixed
    // 0 would shift the August and April times used here by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Sets the compression method of entry `name` in its local and central header.
void SetMethod(std::vector<std::uint8_t>& zip, const std::string& name, std::uint16_t method)
{
    // The first match of the name is in the local header and the next in the central directory,
    // provided the entry's content does not contain its own name. The name follows 30 fixed bytes
    // in a local header and 46 in a central one, so stepping back by that much finds the header's
    // start. The method field sits at offset 8 or 10 from there.
    auto at = zip.begin();
    for (size_t header : {30u, 46u}) {
        at = std::search(at, zip.end(), name.begin(), name.end());
        const size_t field = (at - zip.begin()) - header + (header == 30 ? 8 : 10);
        zip[field] = static_cast<std::uint8_t>(method);
        zip[field + 1] = static_cast<std::uint8_t>(method >> 8);
        // Steps past this match, or the second search would find the local header again.
        ++at;
    }
}

// Builds an extended timestamp record: the id "UT", the little-endian data size 5, a flag byte
// saying that only the write time is present, and the time itself, lowest byte first. For
// 1262304000 (0x4B3D3B00) the last four bytes are 00 3B 3D 4B.
std::vector<std::uint8_t> UtWriteTime(std::int32_t seconds)
{
    std::vector<std::uint8_t> record = {'U', 'T', 5, 0, 0x01};
    for (int i = 0; i < 4; ++i)
        record.push_back(static_cast<std::uint8_t>(seconds >> (8 * i)));
    return record;
}

// Each test works in a temporary root with the extraction folder one level below it. A name that
// climbs out with ".." would therefore land in the root, where Files() sees it.
class Archive : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = root / "base";
        fs::create_directory(base);
        // Fixes the zone so that DOS times, which carry none, convert to the same instant on every
        // machine. tzset makes the C library take up the new value.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // daylight saving in August
        tzset();
    }
    void TearDown() override
    {
        // The handle stays null in tests that expect opening to fail. It is closed here, while
        // `bytes`, which the archive reads from, still exists.
        if (handle)
            CloseArchive(handle);
    }

    // Opens the archive (kept alive in `bytes`) with `base` as the extraction folder.
    void Open(const std::vector<ZipEntryLayout>& entries)
    {
        OpenBytes(BuildZip(entries));
    }

    // Opens `raw` as it stands (kept alive in `bytes`).
    void OpenBytes(std::vector<std::uint8_t> raw)
    {
        // The buffer moves into the fixture before its address is handed over. Tests alter `bytes`
        // after opening and expect the archive to notice, so the vector must not be resized or
        // replaced while the handle is open.
        bytes = std::move(raw);
        handle = OpenArchiveFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()));
        // A failed ASSERT leaves only this helper. The calling test carries on, possibly with a
        // null handle.
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(SetExtractBaseDir(handle, Utf8ToWide(base.string()).c_str()), ARCHIVE_OK);
    }

    // Extracts entry `index` under its own cleaned name, as the unpacking does.
    DWORD ExtractOwnName(int index, ArchiveEntry* seen = nullptr)
    {
        ArchiveEntry entry{};
        const DWORD listed = GetArchiveEntry(handle, index, &entry);
        // The entry is passed out even when listing failed, so a caller can still look at the name
        // of a refused entry.
        if (seen)
            *seen = entry;
        // A listing error is returned as it is, and no extraction is tried. A test that needs the
        // extraction's own error for such an entry must call ExtractArchiveEntry directly.
        return listed != ARCHIVE_OK ? listed : ExtractArchiveEntry(handle, index, entry.name);
    }

    // Every file below the root, as paths relative to it.
    std::vector<std::string> Files() const
    {
        // Paths are taken from the root rather than from `base`, so a file written outside the
        // base folder spoils the comparison. Folders are left out, and sorting is needed because
        // directory iteration has no fixed order.
        std::vector<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(root))
            if (item.is_regular_file())
                files.push_back(fs::relative(item.path(), root).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // `root` is initialised from `dir`, so `dir` has to be declared first.
    TempDir dir;
    const fs::path root = dir.path();
    fs::path base;
    std::vector<std::uint8_t> bytes;
    HARCHIVE handle = nullptr;
};

}  // namespace

// Checks two outcomes for awkward names: either cleaning makes them harmless and the file lands
// below `base`, or a ".." is left over and extraction is refused. In "a/../../b" the first ".."
// cancels "a", which leaves "../b", and that is refused. The listing still succeeds for refused
// names, since the cleaned name is compared for those rows too.
TEST_F(Archive, NamesNeverLeaveTheBaseFolder)
{
    const struct {
        const char* raw;
        const wchar_t* cleaned;
        DWORD result;
        const char* written;  // relative to the root; null: nothing written
    } table[] = {
        {"C:\\x\\..\\evil.txt", L"evil.txt", ARCHIVE_OK, "base/evil.txt"},
        {"/abs/../name", L"name", ARCHIVE_OK, "base/name"},
        {"/rooted.txt", L"rooted.txt", ARCHIVE_OK, "base/rooted.txt"},
        {"sub/dir/nested.txt", L"sub/dir/nested.txt", ARCHIVE_OK, "base/sub/dir/nested.txt"},
        {"../escape.txt", L"../escape.txt", ARCHIVE_ERROR_ARGUMENT, nullptr},
        {"..\\escape2.txt", L"..\\escape2.txt", ARCHIVE_ERROR_ARGUMENT, nullptr},
        {"a/../../b", L"../b", ARCHIVE_ERROR_ARGUMENT, nullptr},
        {"x/..", L"x/..", ARCHIVE_ERROR_ARGUMENT, nullptr},
    };
    std::vector<ZipEntryLayout> entries;
    // The raw name doubles as the content, so reading a file back proves which entry wrote it.
    for (const auto& row : table)
        entries.push_back(Entry(row.raw, row.raw));
    Open(entries);

    std::vector<std::string> expected;
    for (int i = 0; i < static_cast<int>(std::size(table)); ++i) {
        ArchiveEntry entry{};
        EXPECT_EQ(ExtractOwnName(i, &entry), table[i].result) << table[i].raw;
        EXPECT_STREQ(entry.name, table[i].cleaned) << table[i].raw;
        if (table[i].written) {
            expected.push_back(table[i].written);
            EXPECT_EQ(ReadBytes(root / table[i].written), table[i].raw);
        }
    }
    // Comparing the whole list, and not just the expected paths, also catches stray files from the
    // refused rows.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);

    // An absolute output name is refused too, whatever the caller passes.
    const std::wstring outside = Utf8ToWide((root / "outside.txt").string());
    EXPECT_EQ(ExtractArchiveEntry(handle, 0, outside.c_str()), ARCHIVE_ERROR_ARGUMENT);
    // A drive letter with no slash after it must be refused as well, although it does not look
    // like a rooted path. Entry 0 itself is extractable, so only the output name can cause these
    // errors.
    EXPECT_EQ(ExtractArchiveEntry(handle, 0, L"C:evil.txt"), ARCHIVE_ERROR_ARGUMENT);
    EXPECT_FALSE(fs::exists(root / "outside.txt"));
}

// Puts damaged entries between good ones and expects each to fail with its own error while the
// others still extract. Some damage is written into the entries before the archive is built, and
// the rest is done to the open archive's buffer.
TEST_F(Archive, DamagedEntriesFailAloneAndLeaveNoFile)
{
    ZipEntryLayout badCrc = Entry("badcrc.txt", "checksum does not match");
    badCrc.storedCrc = 0x12345678;
    ZipEntryLayout encrypted = Entry("secret.txt", "not really encrypted");
    // Bit 0 of the general purpose flags marks an entry as encrypted. The data stays plain, so the
    // refusal must come from the flag alone.
    encrypted.flags = 1;
    encrypted.deflate = false;
    ZipEntryLayout garbled = Entry("garbled.txt", std::string(4000, 'x') + "tail");
    ZipEntryLayout folder = Entry("folder/inner/", "");
    // 0x10 is the directory attribute. Together with the trailing slash it makes the entry a
    // folder, which has no data to extract.
    folder.externalAttributes = 0x10;
    std::string noise;
    // Yields 5000 lowercase letters. Without a dot among them the text cannot contain "short.txt",
    // so the name search below hits only the two headers.
    for (int i = 0; i < 5000; ++i)
        noise += static_cast<char>('a' + (i * 7919) % 26);
    ZipEntryLayout cut = Entry("short.txt", noise);
    cut.deflate = false;
    Open({badCrc, Entry("good1.txt", "one"), encrypted, garbled, folder, cut, Entry("good2.txt", "two")});

    // "short.txt" (stored): both headers claim half its bytes, so its data ends early, with no
    // inflate error and no CRC check to notice it.
    const std::string shortName = "short.txt";
    auto at = bytes.begin();
    for (size_t header : {30u, 46u}) {
        at = std::search(at, bytes.end(), shortName.begin(), shortName.end());
        // The compressed size is at offset 18 of the local header and 20 of the central one. Only
        // its low two bytes are changed, which is enough below 65536: 5000 becomes 2500, stored as
        // C4 09. The uncompressed size still says 5000, so the entry delivers less than it
        // promises.
        const size_t sizeField = (at - bytes.begin()) - header + (header == 30 ? 18 : 20);
        const std::uint32_t half = (bytes[sizeField] | bytes[sizeField + 1] << 8) / 2;
        bytes[sizeField] = static_cast<std::uint8_t>(half);
        bytes[sizeField + 1] = static_cast<std::uint8_t>(half >> 8);
        ++at;
    }

    // Spoil the deflate stream of "garbled.txt" in place: the entry fails to inflate.
    ArchiveEntry listed{};
    // Confirms that index 3 is still listed properly before its data is spoiled, so the later
    // failure comes from the stream and not from the headers.
    ASSERT_EQ(GetArchiveEntry(handle, 3, &listed), ARCHIVE_OK);
    const std::string marker = "garbled.txt";
    // The first match is the name in the local header. This entry has no extra field, so its data
    // begins right after the name; the loop leaves the first two data bytes alone and inverts the
    // next eight.
    const size_t nameAt = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin();
    for (size_t i = 0; i < 8; ++i)
        bytes[nameAt + marker.size() + 2 + i] ^= 0xFF;

    // In the order of the Open call: bad CRC, good1, encrypted, garbled, folder, cut, good2.
    const DWORD results[] = {ARCHIVE_ERROR_DATA, ARCHIVE_OK, ARCHIVE_ERROR_ENCRYPTED, ARCHIVE_ERROR_DATA,
                             ARCHIVE_OK, ARCHIVE_ERROR_DATA, ARCHIVE_OK};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ExtractOwnName(i), results[i]) << i;
    EXPECT_EQ(Files(), (std::vector<std::string>{"base/good1.txt", "base/good2.txt"}));
    // Files() lists regular files only, so the folder entry needs a check of its own.
    EXPECT_TRUE(fs::is_directory(base / "folder" / "inner"));
}

TEST_F(Archive, InconsistentLocalHeaderIsReported)
{
    Open({Entry("first.txt", "1"), Entry("second.txt", "2")});
    // Break the signature of the second local header; the central directory still lists it.
    const std::string marker = "second.txt";
    const size_t nameAt = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin();
    // The name starts 30 bytes into the local header, so this overwrites the "P" of its "PK"
    // signature.
    bytes[nameAt - 30] = 'X';
    ArchiveEntry entry{};
    EXPECT_EQ(GetArchiveEntry(handle, 1, &entry), ARCHIVE_ERROR_HEADER);
    EXPECT_EQ(ExtractOwnName(0), ARCHIVE_OK);
    // The cleaned name is passed by hand, because ExtractOwnName would stop at the listing error
    // and never reach the extraction.
    EXPECT_EQ(ExtractArchiveEntry(handle, 1, L"second.txt"), ARCHIVE_ERROR_HEADER);
    EXPECT_EQ(Files(), std::vector<std::string>{"base/first.txt"});
}

TEST_F(Archive, UnreadableArchivesDoNotOpen)
{
    const std::vector<std::uint8_t> good = BuildZip({Entry("a.txt", "abc"), Entry("b.txt", "def")});
    // The end record is 22 bytes long when it has no comment, so cutting 10 leaves it incomplete.
    // Cutting the archive in half loses it altogether, and without it a reader cannot find the
    // central directory.
    const std::vector<std::vector<std::uint8_t>> table = {
        std::vector<std::uint8_t>(good.begin(), good.end() - 10),               // end record cut
        std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),  // directory lost
        Text("this is not a zip archive at all"),
        {},
    };
    for (const auto& data : table)
        EXPECT_EQ(OpenArchiveFromMemory(data.data(), static_cast<unsigned>(data.size())), nullptr) << data.size();
    EXPECT_EQ(OpenArchiveFromMemory(nullptr, 0), nullptr);
}

TEST_F(Archive, BadArgumentsAndHandles)
{
    Open({Entry("only.txt", "x")});
    ArchiveEntry entry{};
    // Index -1 is not an entry but a query: it succeeds and puts the number of entries into
    // `index`. It is accepted for listing only, as the extraction below refuses it. With one
    // entry, 0 is the only valid index.
    EXPECT_EQ(GetArchiveEntry(handle, -1, &entry), ARCHIVE_OK);
    EXPECT_EQ(entry.index, 1);
    EXPECT_EQ(GetArchiveEntry(handle, -2, &entry), ARCHIVE_ERROR_ARGUMENT);
    EXPECT_EQ(GetArchiveEntry(handle, 1, &entry), ARCHIVE_ERROR_ARGUMENT);
    EXPECT_EQ(ExtractArchiveEntry(handle, 1, L"x"), ARCHIVE_ERROR_ARGUMENT);
    EXPECT_EQ(ExtractArchiveEntry(handle, -1, L"x"), ARCHIVE_ERROR_ARGUMENT);
    EXPECT_EQ(GetArchiveEntry(nullptr, 0, &entry), ARCHIVE_ERROR_ARGUMENT);
    // Shares the real archive pointer but carries a different kind value, so only the kind check
    // can refuse it. Closing must be refused as well without releasing the archive, because
    // TearDown still closes the real handle.
    ArchiveHandle wrongKind{2, handle->archive};
    EXPECT_EQ(GetArchiveEntry(&wrongKind, 0, &entry), ARCHIVE_ERROR_NOT_READING);
    EXPECT_EQ(CloseArchive(&wrongKind), ARCHIVE_ERROR_NOT_READING);
    EXPECT_EQ(CloseArchive(nullptr), ARCHIVE_ERROR_ARGUMENT);
}

TEST_F(Archive, TimesComeFromDosFieldsOrTheExtendedTimestamp)
{
    ZipEntryLayout stamped = Entry("stamped.txt", "with UT");
    const std::int32_t writeTime = 1262304000;  // 2010-01-01 00:00:00 UTC
    // The record goes into the local header, and its flag byte announces a write time only. The
    // access and creation times therefore still have to come from the DOS fields.
    stamped.localExtra = UtWriteTime(writeTime);
    Open({Entry("plain.txt", "dos time"), stamped});

    const std::time_t dos = LocalTime(2016, 8, 18, 9, 57, 20);
    EXPECT_EQ(dos, 1471507040);  // 07:57:20 UTC: summer time counts

    ArchiveEntry plain{}, withUt{};
    ASSERT_EQ(ExtractOwnName(0, &plain), ARCHIVE_OK);
    ASSERT_EQ(ExtractOwnName(1, &withUt), ARCHIVE_OK);
    EXPECT_EQ(UnixFrom(plain.writeTime), dos);
    EXPECT_EQ(UnixFrom(plain.accessTime), dos);
    EXPECT_EQ(UnixFrom(plain.creationTime), dos);
    EXPECT_EQ(UnixFrom(withUt.writeTime), writeTime);
    EXPECT_EQ(UnixFrom(withUt.accessTime), dos);
    EXPECT_EQ(UnixFrom(withUt.creationTime), dos);

    // Nothing has read the extracted file yet, so its access time is still the one the extraction
    // set. Reading it before this check could change that time.
    struct stat st {};
    ASSERT_EQ(stat((base / "plain.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, dos);
    EXPECT_EQ(st.st_atime, dos);
    ASSERT_EQ(stat((base / "stamped.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, writeTime);
}

// The high byte of `madeBy` names the host system, which decides how the external attributes are
// read: 0 is DOS, 0x0B NTFS and 3 Unix. For Unix the file mode sits in the upper 16 bits, so
// 0100444 without owner write becomes 0x21, archive plus read-only. For the other two the low byte
// already holds the Windows attributes.
TEST_F(Archive, AttributesFollowTheHostSystem)
{
    const struct {
        const char* name;
        std::uint16_t madeBy;
        std::uint32_t external;
        DWORD attributes;
        bool writable;
    } table[] = {
        {"dos.txt", 0x0014, 0x20, 0x20, true},
        {"dos-readonly.txt", 0x0014, 0x21, 0x21, false},
        {"ntfs-hidden.txt", 0x0B14, 0x22, 0x22, true},
        {"unix-644.txt", 0x0314, 0100644u << 16, 0x20, true},
        {"unix-444.txt", 0x0314, 0100444u << 16, 0x21, false},
    };
    std::vector<ZipEntryLayout> entries;
    for (const auto& row : table) {
        ZipEntryLayout e = Entry(row.name, row.name);
        e.versionMadeBy = row.madeBy;
        e.externalAttributes = row.external;
        entries.push_back(e);
    }
    Open(entries);
    for (int i = 0; i < static_cast<int>(std::size(table)); ++i) {
        ArchiveEntry entry{};
        ASSERT_EQ(ExtractOwnName(i, &entry), ARCHIVE_OK) << table[i].name;
        EXPECT_EQ(entry.attributes, table[i].attributes) << table[i].name;
        // Looks at the permission bits instead of trying to write, because a test run as root
        // could write to a read-only file anyway.
        const fs::perms perms = fs::status(base / table[i].name).permissions();
        EXPECT_EQ((perms & fs::perms::owner_write) != fs::perms::none, table[i].writable) << table[i].name;
    }
}

TEST_F(Archive, TheClientArchiveHoldsTheDefaultFiles)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(269), L"ZIP");
    ASSERT_NE(found, nullptr);
    // Opened straight from the resource memory, so `bytes` stays empty here. TearDown closes the
    // handle as usual.
    handle = OpenArchiveFromMemory(LockResource(LoadResource(nullptr, found)), SizeofResource(nullptr, found));
    ASSERT_NE(handle, nullptr);
    SetExtractBaseDir(handle, Utf8ToWide(base.string()).c_str());

    ArchiveEntry count{};
    // The count is checked first, since the loop below relies on exactly two entries.
    ASSERT_EQ(GetArchiveEntry(handle, -1, &count), ARCHIVE_OK);
    ASSERT_EQ(count.index, 2);
    const struct {
        const wchar_t* name;
        int size;
        std::time_t time;
    } table[] = {
        {L"systemset.ini", 160, LocalTime(2016, 8, 18, 9, 57, 20)},
        {L"uninstall.ico", 1150, LocalTime(2015, 4, 15, 14, 53, 54)},
    };
    for (int i = 0; i < 2; ++i) {
        ArchiveEntry entry{};
        ASSERT_EQ(ExtractOwnName(i, &entry), ARCHIVE_OK);
        EXPECT_STREQ(entry.name, table[i].name);
        EXPECT_EQ(entry.uncompressedSize, table[i].size);
        EXPECT_LT(entry.compressedSize, entry.uncompressedSize);  // deflated
        EXPECT_EQ(entry.attributes, 0x20u);
        EXPECT_EQ(UnixFrom(entry.writeTime), table[i].time);
        struct stat st {};
        ASSERT_EQ(stat((base / WideToUtf8(table[i].name)).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, table[i].size);
        EXPECT_EQ(st.st_mtime, table[i].time);
    }
    // Compares with the file in the source tree, which must be present when the test runs. The
    // "\r\n" in the next check shows that line ends were not converted.
    EXPECT_EQ(ReadBytes(base / "systemset.ini"), ReadBytes(fs::path(MORVANE_SOURCE_DIR) / "res/archive/systemset.ini"));
    EXPECT_EQ(ReadBytes(base / "systemset.ini").substr(0, 8), "[Info]\r\n");
    const std::string icon = ReadBytes(base / "uninstall.ico");
    // The length 8 is given explicitly because the text holds zero bytes; without it the string
    // would end at the first one and be empty.
    EXPECT_EQ(icon.substr(0, 8), std::string("\0\0\1\0\1\0\x10\x10", 8));  // one 16 x 16 icon
    // The icon header takes 6 bytes, and the bit depth is at offset 6 of the directory entry that
    // follows.
    EXPECT_EQ(icon[6 + 6], 32);                                             // 32 bits per pixel
}

// Each record states its own size, and the walk must check that against what is left of the field.
// In "overrun.txt" the size bytes F0 FF mean 65520 while five bytes remain. In "cut-ut.txt" the
// record claims five bytes and four remain. In "short-ut.txt" the size 1 covers just the flag
// byte, so the four zeros after it must not be taken as the time 1970-01-01.
TEST_F(Archive, ExtraFieldRecordsRunningPastTheFieldEndTheWalk)
{
    const std::int32_t writeTime = 1262304000;
    const std::vector<std::uint8_t> ut = UtWriteTime(writeTime);
    const struct {
        const char* name;
        std::vector<std::uint8_t> extra;
        bool stamped;
    } table[] = {
        // A record claiming far more bytes than the field holds.
        {"overrun.txt", {'X', 'Y', 0xF0, 0xFF, 1, 2, 3, 4, 5}, false},
        // The same after a good record: the good one is still used when it comes first.
        {"after.txt", [&] { auto e = ut; e.insert(e.end(), {'X', 'Y', 0xF0, 0xFF, 1}); return e; }(), true},
        // A "UT" record cut short by the field's end is not used.
        {"cut-ut.txt", std::vector<std::uint8_t>(ut.begin(), ut.end() - 1), false},
        // A "UT" record whose own size leaves out its time.
        {"short-ut.txt", {'U', 'T', 1, 0, 0x01, 0, 0, 0, 0}, false},
    };
    std::vector<ZipEntryLayout> entries;
    for (const auto& row : table) {
        ZipEntryLayout e = Entry(row.name, row.name);
        e.localExtra = row.extra;
        entries.push_back(e);
    }
    Open(entries);
    const std::time_t dos = LocalTime(2016, 8, 18, 9, 57, 20);
    for (int i = 0; i < static_cast<int>(std::size(table)); ++i) {
        ArchiveEntry entry{};
        ASSERT_EQ(ExtractOwnName(i, &entry), ARCHIVE_OK) << table[i].name;
        // A damaged extra field costs only the better time: the entry still extracts and falls
        // back to its DOS time.
        EXPECT_EQ(UnixFrom(entry.writeTime), table[i].stamped ? writeTime : dos) << table[i].name;
        EXPECT_EQ(UnixFrom(entry.accessTime), dos) << table[i].name;
    }
}

TEST_F(Archive, LeadingBytesBeforeTheArchiveDoNotMoveTheExtraField)
{
    const std::int32_t writeTime = 1262304000;
    ZipEntryLayout stamped = Entry("stamped.txt", "behind a stub");
    stamped.localExtra = UtWriteTime(writeTime);
    // The offsets stored inside the archive count from its own start, so with 300 bytes in front
    // each of them is 300 too small. The reader has to add that shift wherever it uses one,
    // including when it fetches the local extra field. If it missed the shift there, the write
    // time would come out as 2016 instead of 2010.
    std::vector<std::uint8_t> zip(300, 0x90);  // a self-extracting stub
    zip[0] = 'M';
    zip[1] = 'Z';
    const std::vector<std::uint8_t> archive = BuildZip({Entry("first.txt", "first"), stamped});
    zip.insert(zip.end(), archive.begin(), archive.end());
    OpenBytes(zip);

    ArchiveEntry entry{};
    ASSERT_EQ(ExtractOwnName(1, &entry), ARCHIVE_OK);
    EXPECT_EQ(UnixFrom(entry.writeTime), writeTime);
    EXPECT_EQ(UnixFrom(entry.accessTime), LocalTime(2016, 8, 18, 9, 57, 20));
    EXPECT_EQ(ReadBytes(base / "stamped.txt"), "behind a stub");
    ASSERT_EQ(ExtractOwnName(0), ARCHIVE_OK);
    EXPECT_EQ(ReadBytes(base / "first.txt"), "first");
}

TEST_F(Archive, OnlyStoredAndDeflatedEntriesAreExtracted)
{
    std::vector<ZipEntryLayout> entries = {Entry("bzip2.txt", "sizes match"), Entry("lzma.txt", "sizes match"),
                                           Entry("ppmd.txt", "sizes match"), Entry("after.txt", "still written")};
    // Stored data keeps sizes and checksum consistent, so a reader that ignored the method number
    // would extract these entries without an error. Only the number patched in below can make them
    // fail.
    for (int i = 0; i < 3; ++i)
        entries[i].deflate = false;
    std::vector<std::uint8_t> zip = BuildZip(entries);
    // 12, 14 and 98 are the ZIP method numbers for bzip2, LZMA and PPMd. They are patched in
    // before opening.
    SetMethod(zip, "bzip2.txt", 12);
    SetMethod(zip, "lzma.txt", 14);
    SetMethod(zip, "ppmd.txt", 98);
    OpenBytes(zip);

    const wchar_t* names[] = {L"bzip2.txt", L"lzma.txt", L"ppmd.txt"};
    for (int i = 0; i < 3; ++i) {
        ArchiveEntry entry{};
        ASSERT_EQ(GetArchiveEntry(handle, i, &entry), ARCHIVE_OK) << i;  // still listed
        EXPECT_STREQ(entry.name, names[i]);
        EXPECT_EQ(entry.uncompressedSize, 11);
        EXPECT_EQ(ExtractArchiveEntry(handle, i, entry.name), ARCHIVE_ERROR_METHOD) << i;
    }
    EXPECT_EQ(ExtractOwnName(3), ARCHIVE_OK);
    EXPECT_EQ(Files(), std::vector<std::string>{"base/after.txt"});
}

// Extraction must not touch an existing file until the new content has proved good. One entry
// fails its checksum, one is refused as encrypted, and the third shows that a good entry does
// replace the old file.
TEST_F(Archive, AFailedEntryKeepsTheFileItWouldHaveReplaced)
{
    ZipEntryLayout badCrc = Entry("settings.ini", "damaged copy");
    badCrc.storedCrc = 0x12345678;
    ZipEntryLayout encrypted = Entry("icon.ico", "locked");
    encrypted.flags = 1;
    Open({badCrc, encrypted, Entry("replaced.txt", "new")});
    for (const char* name : {"settings.ini", "icon.ico", "replaced.txt"})
        std::ofstream(base / name) << "good old " << name;

    EXPECT_EQ(ExtractOwnName(0), ARCHIVE_ERROR_DATA);
    EXPECT_EQ(ExtractOwnName(1), ARCHIVE_ERROR_ENCRYPTED);
    EXPECT_EQ(ExtractOwnName(2), ARCHIVE_OK);
    EXPECT_EQ(ReadBytes(base / "settings.ini"), "good old settings.ini");
    EXPECT_EQ(ReadBytes(base / "icon.ico"), "good old icon.ico");
    EXPECT_EQ(ReadBytes(base / "replaced.txt"), "new");
    // No temporary file is left beside them.
    EXPECT_EQ(Files(), (std::vector<std::string>{"base/icon.ico", "base/replaced.txt", "base/settings.ini"}));
}

// A date that does not exist must be ignored, not rolled over: a plain conversion would turn 30
// February 2016 into 1 March. In "month13.txt" the year is 1980 + 36 = 2016 and the month field
// holds 13. Hour 25 fits the five-bit hour field but is no valid hour. Extraction still succeeds
// in each case.
TEST_F(Archive, AnInvalidDosDateSetsNoTime)
{
    const struct {
        const char* name;
        std::uint16_t date;
        std::uint16_t time;
    } table[] = {
        {"zero.txt", 0, 0},
        {"month13.txt", static_cast<std::uint16_t>((36 << 9) | (13 << 5) | 1), DosTime(12, 0, 0)},
        {"feb30.txt", DosDate(2016, 2, 30), DosTime(12, 0, 0)},
        {"hour25.txt", DosDate(2016, 2, 3), static_cast<std::uint16_t>(25 << 11)},
    };
    std::vector<ZipEntryLayout> entries;
    for (const auto& row : table) {
        ZipEntryLayout e = Entry(row.name, row.name);
        e.dosDate = row.date;
        e.dosTime = row.time;
        entries.push_back(e);
    }
    Open(entries);
    // Taken before the first extraction as the lower bound. The second of slack on either side
    // allows for file times that come from a coarser clock.
    const std::time_t before = std::time(nullptr);
    for (int i = 0; i < static_cast<int>(std::size(table)); ++i) {
        ASSERT_EQ(ExtractOwnName(i), ARCHIVE_OK) << table[i].name;
        struct stat st {};
        ASSERT_EQ(stat((base / table[i].name).c_str(), &st), 0);
        // The file keeps the time of its writing.
        EXPECT_GE(st.st_mtime, before - 1) << table[i].name;
        EXPECT_LE(st.st_mtime, std::time(nullptr) + 1) << table[i].name;
    }
}
