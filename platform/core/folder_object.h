// The kernel object behind a folder handle of OpenFolderW: an open directory descriptor.
#pragma once

#include "platform/core/handles.h"

#include <unistd.h>

class FolderObject : public KernelObject {
public:
    explicit FolderObject(int fd) : m_fd(fd) {}
    ~FolderObject() override { ::close(m_fd); }
    FolderObject(const FolderObject&) = delete;
    FolderObject& operator=(const FolderObject&) = delete;
    int fd() const { return m_fd; }

private:
    const int m_fd;
};
