#include "install/resource_archive.h"

#include "install/archive_layer.h"
#include "install/settings.h"
#include "platform/core/cstring.h"
#include "platform/core/files.h"
#include "platform/core/resource.h"
#include "platform/core/stdlib_compat.h"
#include "res/resource.h"

namespace {

constexpr int kUnpackedMarker = 1001;

} // namespace

void UnpackResourceArchive(LPCWSTR installDir)
{
    const CString resFolder = CString(installDir) + L"\\res";

    WCHAR start[MAX_PATH] = L"";
    ReadSetting(L"Setting", L"start", L"-1", start);
    if (_wtoi(start) == kUnpackedMarker)
        return;

    if (!PathFileExistsW(resFolder))
        CreateDirectoryW(resFolder, nullptr);

    // The archive is read straight from the mapped resource, never copied to disk. The class
    // library's resource module is the executable itself, which a null module names.
    HMODULE module = nullptr;
    HARCHIVE archive = nullptr;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_RESOURCE_ARCHIVE), L"ZIP")) {
        const DWORD size = SizeofResource(module, found);
        const void* bytes = LockResource(LoadResource(module, found));
        if (bytes && size)
            archive = OpenArchiveFromMemory(bytes, size);
    }
    if (archive) {
        SetExtractBaseDir(archive, resFolder);
        ArchiveEntry entry{};
        GetArchiveEntry(archive, -1, &entry);
        const int count = entry.index;
        for (int index = 0; index < count; ++index) {
            // An entry that cannot be described has no name to write it under: skip it.
            if (GetArchiveEntry(archive, index, &entry) != ARCHIVE_OK)
                continue;
            // The user's settings file stays as it is; everything else is refreshed.
            if (CString(entry.name) == L"systemset.ini" && PathFileExistsW(resFolder + L"\\" + entry.name))
                continue;
            ExtractArchiveEntry(archive, index, entry.name);
        }
        CloseArchive(archive);
    }

    const CString leftover = resFolder + L"\\data.zip";
    if (PathFileExistsW(leftover))
        DeleteFileW(leftover);

    CString marker;
    marker.Format(L"%d", kUnpackedMarker);
    WriteSetting(L"Setting", L"start", marker);
}
