// One archive opened for reading: the object behind an HARCHIVE (see archive_layer.h). The
// minizip reader it drives stays inside archive_reader.cpp.
#pragma once

#include "install/archive_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MemoryZipStream;

class ArchiveReader {
public:
    // Null when the bytes are not a ZIP archive the reader accepts.
    static std::unique_ptr<ArchiveReader> Open(const void* bytes, unsigned int length);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    void SetBaseDir(const WCHAR* directory);
    DWORD GetEntry(int index, ArchiveEntry& entry);
    DWORD Extract(int index, const WCHAR* outputName);

private:
    ArchiveReader() = default;

    void CloseOpenEntry();
    DWORD MoveTo(int index);
    DWORD ReadEntry(int index);
    DWORD ReadLocalExtraField(std::vector<std::uint8_t>& extra);
    DWORD ExtractDirectory(const std::wstring& name);
    DWORD ExtractFile(const std::wstring& name);
    DWORD CopyData(HANDLE file);

    std::unique_ptr<MemoryZipStream> m_stream;
    void* m_zip = nullptr;      // unzFile
    int m_count = 0;
    int m_current = 0;          // entry the reader stands on
    int m_openEntry = -1;       // entry whose data is open
    ArchiveEntry m_cached{};
    int m_cachedIndex = -1;
    bool m_cachedEncrypted = false;
    bool m_cachedSupported = true;  // stored or deflated
    std::unique_ptr<std::uint8_t[]> m_buffer;  // write buffer, made on first extraction
    std::wstring m_base;
};
