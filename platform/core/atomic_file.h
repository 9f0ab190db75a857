// Whole-file replacement that never leaves a half-written file behind: the bytes go to a
// temporary file in the same folder, are flushed to disk, and the temporary file is renamed over
// the target. A kill in the middle leaves either the old or the new contents, and perhaps the
// temporary file: the next write of the same file removes those no live writer holds.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

// Reads the whole file. Missing file: false with error ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND.
bool ReadWholeFile(const std::string& path, std::string& bytes, DWORD& error);
// Replaces (or creates) the file; an existing file keeps its permission bits, a new one gets
// newMode (less the umask). The folder is not created. On failure error holds the Windows code.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, DWORD& error, unsigned newMode = 0666);

// An exclusive advisory lock on a file or folder, held for the object's life. Locks on separate
// opens exclude each other, so threads of one process and other processes are both kept out.
class FileLock {
public:
    explicit FileLock(const std::string& path, bool create = false);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return m_fd >= 0; }
    DWORD error() const { return m_error; }

private:
    int m_fd = -1;
    DWORD m_error = 0;
};
