/*
 * Exposes ArchiveReader as plain functions over an HARCHIVE handle. OpenArchiveFromMemory makes
 * the handle; the other calls pass it through ReaderOf first, then forward to the reader and
 * return its code. CloseArchive ends the handle's life, so it must be the last call made with it.
 */
#include "install/archive_layer.h"

#include "install/archive_reader.h"

#include <memory>

namespace {

// Sets `reader` only when it returns ARCHIVE_OK, so callers must test the result before they use
// the pointer.
DWORD ReaderOf(HARCHIVE archive, ArchiveReader*& reader)
{
    if (!archive)
        return ARCHIVE_ERROR_ARGUMENT;
    if (archive->kind != ARCHIVE_KIND_READ || !archive->archive)
        return ARCHIVE_ERROR_NOT_READING;
    reader = archive->archive;
    return ARCHIVE_OK;
}

}  // namespace

HARCHIVE OpenArchiveFromMemory(const void* bytes, unsigned int length)
{
    std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(bytes, length);
    if (!reader)
        return nullptr;
    return new ArchiveHandle{ARCHIVE_KIND_READ, reader.release()};
}

DWORD SetExtractBaseDir(HARCHIVE archive, const WCHAR* directory)
{
    ArchiveReader* reader = nullptr;
    const DWORD result = ReaderOf(archive, reader);
    if (result == ARCHIVE_OK)
        reader->SetBaseDir(directory);
    return result;
}

DWORD GetArchiveEntry(HARCHIVE archive, int index, ArchiveEntry* entry)
{
    ArchiveReader* reader = nullptr;
    DWORD result = ReaderOf(archive, reader);
    // GetEntry takes a reference, so a null `entry` has to be refused here; the index range is
    // checked by the reader.
    if (result == ARCHIVE_OK && !entry)
        result = ARCHIVE_ERROR_ARGUMENT;
    return result == ARCHIVE_OK ? reader->GetEntry(index, *entry) : result;
}

DWORD ExtractArchiveEntry(HARCHIVE archive, int index, const WCHAR* outputName)
{
    ArchiveReader* reader = nullptr;
    const DWORD result = ReaderOf(archive, reader);
    return result == ARCHIVE_OK ? reader->Extract(index, outputName) : result;
}

DWORD CloseArchive(HARCHIVE archive)
{
    ArchiveReader* reader = nullptr;
    const DWORD result = ReaderOf(archive, reader);
    if (result != ARCHIVE_OK)
        return result;
    // The handle owns its reader, so both are deleted; the archive bytes stay with the caller.
    delete reader;
    delete archive;
    return ARCHIVE_OK;
}
