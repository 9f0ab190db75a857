#include "install/archive_reader.h"

#include "install/archive_entry_fields.h"
#include "install/memory_zip_stream.h"
#include "platform/core/cstring.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"

#include <minizip/unzip.h>
#include <vector>

namespace {

constexpr size_t kWriteBufferSize = 16384;

std::wstring WithSeparator(std::wstring directory)
{
    if (directory.empty() || !IsEntryPathSeparator(directory.back()))
        directory += L'\\';
    return directory;
}

const FILETIME* TimeOrNull(const FILETIME& time)
{
    return time.dwLowDateTime == 0 && time.dwHighDateTime == 0 ? nullptr : &time;
}

}  // namespace

std::unique_ptr<ArchiveReader> ArchiveReader::Open(const void* bytes, unsigned int length)
{
    if (!bytes)
        return nullptr;
    std::unique_ptr<ArchiveReader> reader(new ArchiveReader);
    WCHAR current[MAX_PATH] = L"";
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    reader->m_base = WithSeparator(n > 0 && n < MAX_PATH ? current : L"");

    reader->m_stream = std::make_unique<MemoryZipStream>();
    reader->m_stream->data = static_cast<const std::uint8_t*>(bytes);
    reader->m_stream->size = length;
    zlib_filefunc64_def functions;
    SetMemoryZipStreamFunctions(reader->m_stream.get(), functions);
    reader->m_zip = unzOpen2_64("", &functions);
    if (!reader->m_zip)
        return nullptr;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(reader->m_zip, &global) != UNZ_OK || global.number_entry > 0x7FFFFFFF)
        return nullptr;
    reader->m_count = static_cast<int>(global.number_entry);
    return reader;
}

ArchiveReader::~ArchiveReader()
{
    CloseOpenEntry();
    if (m_zip)
        unzClose(m_zip);
}

void ArchiveReader::SetBaseDir(const WCHAR* directory)
{
    m_base = WithSeparator(directory ? directory : L"");
}

void ArchiveReader::CloseOpenEntry()
{
    if (m_openEntry != -1) {
        unzCloseCurrentFile(m_zip);
        m_openEntry = -1;
    }
}

// Back to the first entry when the index lies before the current one, then forward one by one.
DWORD ArchiveReader::MoveTo(int index)
{
    if (index < m_current || m_current >= m_count) {
        if (unzGoToFirstFile(m_zip) != UNZ_OK)
            return ARCHIVE_ERROR_HEADER;
        m_current = 0;
    }
    while (m_current < index) {
        if (unzGoToNextFile(m_zip) != UNZ_OK)
            return ARCHIVE_ERROR_HEADER;
        ++m_current;
    }
    return ARCHIVE_OK;
}

DWORD ArchiveReader::GetEntry(int index, ArchiveEntry& entry)
{
    if (index < -1 || index >= m_count)
        return ARCHIVE_ERROR_ARGUMENT;
    CloseOpenEntry();
    if (index == -1) {
        entry = ArchiveEntry{};
        entry.index = m_count;
        return ARCHIVE_OK;
    }
    if (index != m_cachedIndex) {
        const DWORD result = ReadEntry(index);
        if (result != ARCHIVE_OK)
            return result;
    }
    entry = m_cached;
    return ARCHIVE_OK;
}

DWORD ArchiveReader::ReadEntry(int index)
{
    m_cachedIndex = -1;
    DWORD result = MoveTo(index);
    if (result != ARCHIVE_OK)
        return result;

    unz_file_info64 info{};
    char rawName[MAX_PATH + 1] = {};
    if (unzGetCurrentFileInfo64(m_zip, &info, rawName, MAX_PATH, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ARCHIVE_ERROR_HEADER;
    rawName[std::min<uLong>(info.size_filename, MAX_PATH)] = '\0';

    // Only stored and deflated data can be extracted; an entry in any other method is listed
    // from its central header alone and refused when extracted.
    const bool supported = info.compression_method == 0 || info.compression_method == Z_DEFLATED;
    std::vector<std::uint8_t> extra;
    if (supported) {
        result = ReadLocalExtraField(extra);
        if (result != ARCHIVE_OK)
            return result;
    }

    ArchiveEntry entry{};
    entry.index = index;
    std::wstring name = CleanEntryName(Utf8ToWide(rawName));
    name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
    std::copy(name.begin(), name.end(), entry.name);
    entry.name[name.size()] = L'\0';
    entry.attributes = EntryAttributes(static_cast<std::uint32_t>(info.version), static_cast<std::uint32_t>(info.external_fa));
    entry.writeTime = entry.accessTime = entry.creationTime = EntryDosTime(static_cast<std::uint32_t>(info.dosDate));
    ApplyExtendedTimestamps(extra.data(), extra.size(), entry);
    entry.compressedSize = static_cast<int>(info.compressed_size);
    entry.uncompressedSize = static_cast<int>(info.uncompressed_size);

    m_cached = entry;
    m_cachedIndex = index;
    m_cachedEncrypted = (info.flag & 1) != 0;
    m_cachedSupported = supported;
    return ARCHIVE_OK;
}

// The local header must agree with the central one; its extra field may carry exact times.
DWORD ArchiveReader::ReadLocalExtraField(std::vector<std::uint8_t>& extra)
{
    if (unzOpenCurrentFile3(m_zip, nullptr, nullptr, 1, nullptr) != UNZ_OK)
        return ARCHIVE_ERROR_HEADER;
    // The field lies right before the entry's data. The reader's own extra-field call seeks
    // without the bytes that may precede the archive (a self-extracting stub), so the field is
    // taken from the archive bytes at the data position, which does count them.
    DWORD result = ARCHIVE_OK;
    const int size = unzGetLocalExtrafield(m_zip, nullptr, 0);
    const ZPOS64_T dataAt = unzGetCurrentFileZStreamPos64(m_zip);
    if (size < 0 || static_cast<ZPOS64_T>(size) > dataAt || dataAt > m_stream->size) {
        result = ARCHIVE_ERROR_EXTRA;
    } else {
        const std::uint8_t* field = m_stream->data + (dataAt - static_cast<ZPOS64_T>(size));
        extra.assign(field, field + size);
    }
    unzCloseCurrentFile(m_zip);
    return result;
}

DWORD ArchiveReader::Extract(int index, const WCHAR* outputName)
{
    CloseOpenEntry();
    if (index < 0 || index >= m_count || !outputName)
        return ARCHIVE_ERROR_ARGUMENT;
    DWORD result = MoveTo(index);
    if (result == ARCHIVE_OK && index != m_cachedIndex)
        result = ReadEntry(index);
    if (result != ARCHIVE_OK)
        return result;

    // Whatever the archive's names say, nothing is written outside the base folder.
    const std::wstring name = outputName;
    if (!StaysInsideBase(name))
        return ARCHIVE_ERROR_ARGUMENT;
    if ((m_cached.attributes & FILE_ATTRIBUTE_DIRECTORY) || IsEntryPathSeparator(name.back()))
        return ExtractDirectory(name);
    return ExtractFile(name);
}

DWORD ArchiveReader::ExtractDirectory(const std::wstring& name)
{
    if (m_base.size() + name.size() >= MAX_PATH)
        return ARCHIVE_ERROR_OPEN;
    EnsureDirectoryPath(m_base.c_str(), name.c_str());
    return ARCHIVE_OK;
}

// The entry goes to a temporary file beside the target, which replaces the target only once all
// data came and its CRC is right: a damaged entry never destroys a good file of the same name.
DWORD ArchiveReader::ExtractFile(const std::wstring& name)
{
    const size_t split = name.find_last_of(L"\\/");
    const std::wstring folder = split == std::wstring::npos ? std::wstring() : name.substr(0, split + 1);
    const std::wstring path = m_base + name;
    if (path.size() >= MAX_PATH)
        return ARCHIVE_ERROR_OPEN;
    if (m_cachedEncrypted)
        return ARCHIVE_ERROR_ENCRYPTED;
    if (!m_cachedSupported)
        return ARCHIVE_ERROR_METHOD;
    EnsureDirectoryPath(m_base.c_str(), folder.c_str());

    const std::wstring folderPath = m_base + folder;
    WCHAR temporary[MAX_PATH];
    if (!GetTempFileNameW(folderPath.c_str(), L"zip", 0, temporary))
        return ARCHIVE_ERROR_OPEN;
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(temporary);
        return ARCHIVE_ERROR_OPEN;
    }
    DWORD result = CopyData(file);
    CloseHandle(file);
    if (result == ARCHIVE_OK && m_cached.attributes && !SetFileAttributesW(temporary, m_cached.attributes))
        result = ARCHIVE_ERROR_WRITE;
    if (result == ARCHIVE_OK && !MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING))
        result = ARCHIVE_ERROR_OPEN;
    if (result != ARCHIVE_OK)
        DeleteFileW(temporary);
    return result;
}

DWORD ArchiveReader::CopyData(HANDLE file)
{
    const int opened = unzOpenCurrentFile3(m_zip, nullptr, nullptr, 0, nullptr);
    if (opened != UNZ_OK)
        return opened == UNZ_BADZIPFILE ? ARCHIVE_ERROR_HEADER : ARCHIVE_ERROR_DATA;
    m_openEntry = m_current;
    if (!m_buffer)
        m_buffer.reset(new std::uint8_t[kWriteBufferSize]);

    for (;;) {
        const int n = unzReadCurrentFile(m_zip, m_buffer.get(), kWriteBufferSize);
        if (n > 0) {
            DWORD written = 0;
            if (!WriteFile(file, m_buffer.get(), static_cast<DWORD>(n), &written, nullptr) || written != DWORD(n)) {
                CloseOpenEntry();
                return ARCHIVE_ERROR_WRITE;
            }
            continue;
        }
        // The reader also stops early (0) when the compressed bytes run out; only its own
        // end-of-entry mark means all data came, and the CRC is checked when the entry closes.
        const bool complete = n == 0 && unzeof(m_zip) == 1;
        m_openEntry = -1;
        const int closed = unzCloseCurrentFile(m_zip);
        if (!complete || closed != UNZ_OK)
            return ARCHIVE_ERROR_DATA;
        // A time the entry does not give (an invalid DOS date) is left as the writing set it.
        SetFileTime(file, TimeOrNull(m_cached.creationTime), TimeOrNull(m_cached.accessTime),
                    TimeOrNull(m_cached.writeTime));
        return ARCHIVE_OK;
    }
}
