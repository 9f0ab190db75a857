/*
 * Extracts a program's icon from the resource section of its ELF file and saves it as an .ico file
 * next to the link's target. ReadApplicationIcon loads the section and picks the icon;
 * IconFileForTarget decides which program to read and writes the result.
 */
#include "platform/shell/link_icon.h"

#include "platform/core/elf_section.h"
#include "platform/core/resource.h"
#include "platform/core/resource_blob.h"
#include "platform/core/resource_format.h"

#include <glib.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// The .ico bytes of the lowest-numbered group icon in the resources of the ELF file at path.
bool ReadApplicationIcon(const std::string& path, std::vector<std::uint8_t>& ico)
{
    ElfSection section(path, morvane_rsrc::kSectionName);
    // The size comes from the file, so it is limited to 64 MiB before that much memory is
    // allocated.
    if (!section.Found() || section.Size() == 0 || section.Size() > (64u << 20))
        return false;
    std::vector<std::uint8_t> blobBytes(section.Size());
    if (!section.Read(0, blobBytes.data(), blobBytes.size()))
        return false;
    ResourceBlob blob;
    if (!blob.Attach(blobBytes.data(), blobBytes.size()))
        return false;
    // The directory follows the header; Attach has checked every entry against the blob.
    morvane_rsrc::BlobHeader header;
    std::memcpy(&header, blobBytes.data(), sizeof header);
    const auto groupIcon = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON));
    morvane_rsrc::BlobEntry best{};
    bool found = false;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        morvane_rsrc::BlobEntry entry;
        std::memcpy(&entry, blobBytes.data() + sizeof header + i * sizeof entry, sizeof entry);
        // Zero name offsets mark a type and a name given as numbers, so icons with a text name are
        // passed over.
        bool isGroupIconId = entry.typeNameOffset == 0 && entry.typeId == groupIcon && entry.nameOffset == 0;
        // Entries need not be sorted: with ids 5, 2 and 9, best goes from 5 to 2 and stays there.
        if (isGroupIconId && (!found || entry.nameId < best.nameId)) {
            best = entry;
            found = true;
        }
    }
    if (!found)
        return false;
    ico.assign(blob.DataOf(best), blob.DataOf(best) + best.dataSize);
    return true;
}
} // namespace

std::string IconFileForTarget(const std::string& targetPath)
{
    std::vector<std::uint8_t> ico;
    struct stat info;
    bool targetExists = stat(targetPath.c_str(), &info) == 0;
    // The running program stands in only for a target that does not exist; an existing target
    // without an icon yields an empty path.
    if (targetExists ? !ReadApplicationIcon(targetPath, ico) : !ReadApplicationIcon("/proc/self/exe", ico))
        return {};
    std::string iconPath = targetPath + ".ico";
    if (!g_file_set_contents(iconPath.c_str(), reinterpret_cast<const gchar*>(ico.data()),
                             static_cast<gssize>(ico.size()), nullptr))
        return {};
    return iconPath;
}
