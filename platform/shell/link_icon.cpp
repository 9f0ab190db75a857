/*
 * Finds the application icon embedded in a target program, installs it in the user's icon theme
 * and names the window class. AppearanceForTarget drives this: it gets the icon as .ico bytes,
 * which are then turned into one PNG per square size. Finding an icon is also the test for a
 * program of this platform, so without one both names stay empty.
 */
#include "platform/shell/link_icon.h"

#include "platform/core/elf_section.h"
#include "platform/core/resource.h"
#include "platform/core/resource_blob.h"
#include "platform/core/resource_format.h"
#include "platform/shell/desktop_file_write.h"
#include "platform/shell/xdg_dirs.h"
#include "platform/user/icon_file.h"

#include <cairo.h>

#include <glib.h>

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// The .ico bytes of the lowest-numbered group icon in the resources of the ELF file at path.
bool ReadApplicationIcon(const std::string& path, std::vector<std::uint8_t>& ico)
{
    // The section is read into memory whole, so its size is limited first, to 64 MiB (64 << 20
    // bytes).
    ElfSection section(path, morvane_rsrc::kSectionName);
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
        bool isGroupIconId = entry.typeNameOffset == 0 && entry.typeId == groupIcon && entry.nameOffset == 0;
        // Entries whose type or name is a string were ruled out above. The strict comparison keeps
        // the first of equal ids: with ids 7, 3, 3 the first 3 wins.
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

// Every size of the .ico as a PNG of the user's hicolor theme. False when none could be written.
bool InstallThemeIcons(const std::vector<std::uint8_t>& ico, const std::string& name)
{
    bool any = false;
    for (const icons::IcoEntry& listed : icons::ListIcoEntries(ico.data(), ico.size())) {
        if (listed.width != listed.height)
            continue; // the theme's folders hold square icons only
        // An .ico may list one size several times, for example 32x32 at two colour depths. The
        // lookup goes by size alone, so both passes ask for the same image and end at the same
        // path.
        const auto entry = icons::PickIcoEntry(ico.data(), ico.size(), listed.width, listed.height);
        cairo_surface_t* image = entry ? icons::DecodeIcoImage(entry->data, entry->size) : nullptr;
        if (!image)
            continue;
        std::string png;
        const cairo_status_t written = cairo_surface_write_to_png_stream(
            image,
            [](void* closure, const unsigned char* data, unsigned int length) {
                // Cairo hands over the PNG in pieces, so each one is appended.
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            },
            &png);
        cairo_surface_destroy(image);
        if (written != CAIRO_STATUS_SUCCESS)
            continue;
        const std::string side = std::to_string(listed.width);
        const std::string folder = XdgDataHome() + "/icons/hicolor/" + side + "x" + side + "/apps";
        // A folder that already exists counts as success here. One size written is enough for the
        // whole call to succeed; a size that fails is passed over.
        if (g_mkdir_with_parents(folder.c_str(), 0755) == 0 &&
            WriteDesktopFile(folder + "/" + name + ".png", png, 0644, nullptr))
            any = true;
    }
    return any;
}

} // namespace

LinkAppearance AppearanceForTarget(const std::string& targetPath, bool wantIcon)
{
    std::vector<std::uint8_t> ico;
    struct stat info;
    bool targetExists = stat(targetPath.c_str(), &info) == 0;
    // The icon is read even without wantIcon, because the result decides whether wmClass is set.
    // An existing target without an icon does not fall back to the running program.
    if (targetExists ? !ReadApplicationIcon(targetPath, ico) : !ReadApplicationIcon("/proc/self/exe", ico))
        return {};
    gchar* base = g_path_get_basename(targetPath.c_str());
    const std::string name = base;
    g_free(base);
    LinkAppearance appearance;
    appearance.wmClass = name;
    if (wantIcon && InstallThemeIcons(ico, name))
        appearance.iconName = name;
    return appearance;
}
