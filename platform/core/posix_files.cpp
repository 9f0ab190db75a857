/*
 * Repeats read and write until the whole count is moved or nothing more can be, and splits paths
 * purely as text, without asking the file system.
 */
#include "platform/core/posix_files.h"

#include <cerrno>
#include <unistd.h>

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was offered: if 4 of 10 bytes went out, the next round
        // offers the last 6.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ssize_t ReadAll(int fd, void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // End of file is no error; the short count tells the caller.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string PosixParentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a/b/" gives "/a", and "/a" gives "/" rather than an empty string.
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string PosixBaseOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    // For "/" alone the result is empty.
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
