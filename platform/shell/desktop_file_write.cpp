/*
 * Writes a file only when its type, mode or content differs from what is wanted. The cheap checks
 * come first: the content is read only if the size matches, and a rewrite goes through GLib's
 * replace-by-rename.
 */
#include "platform/shell/desktop_file_write.h"

#include <glib/gstdio.h>

#include <sys/stat.h>

namespace {

bool HoldsAlready(const std::string& path, const std::string& bytes, int mode)
{
    GStatBuf info;
    // lstat does not follow a symbolic link, so a link at path counts as different and is replaced
    // by a regular file.
    if (g_lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 07777) != static_cast<mode_t>(mode) ||
        static_cast<std::size_t>(info.st_size) != bytes.size())
        return false;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        return false;
    const bool same = length == bytes.size() && bytes.compare(0, bytes.size(), contents, length) == 0;
    g_free(contents);
    return same;
}

} // namespace

bool WriteDesktopFile(const std::string& path, const std::string& bytes, int mode, GError** error)
{
    if (HoldsAlready(path, bytes, mode))
        return true;
    if (!g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, mode, error))
        return false;
    // The mode is given to a new file only; one that existed keeps its own otherwise.
    g_chmod(path.c_str(), mode);
    return true;
}
