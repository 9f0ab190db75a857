// POSIX file helpers the file calls of the layer share: whole reads and writes on a descriptor
// (retrying interrupted calls) and the parts of a POSIX path.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Writes all `size` bytes; false with errno set when a write fails.
bool WriteAll(int fd, const void* data, size_t size);
// Reads until `size` bytes or the end of the file; the count read, or -1 with errno set.
ssize_t ReadAll(int fd, void* data, size_t size);

// The folder of a POSIX path ("." for a bare name, "/" for a top-level entry) and its last part;
// trailing slashes are ignored.
std::string PosixParentOf(const std::string& path);
std::string PosixBaseOf(const std::string& path);
