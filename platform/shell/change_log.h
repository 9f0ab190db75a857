// The process's record of SHChangeNotify events, newest last. It keeps the most recent
// kChangeLogCapacity events so that a long-running process does not grow without bound.
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <vector>

struct ShellChangeEvent {
    LONG eventId;
    UINT flags;
    std::wstring item1; // path of the first item (empty when none)
    std::wstring item2;
};

constexpr size_t kChangeLogCapacity = 256;

std::vector<ShellChangeEvent> GetShellChangeLog();
void ClearShellChangeLog();
