// The in-memory form of one registry hive and its text file format (see registry.h).
#pragma once

#include "platform/core/wintypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RegValue {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegKeyNode {
    std::wstring name;
    // Keyed by the lower-case name: registry names compare without case.
    std::map<std::wstring, std::unique_ptr<RegKeyNode>> subkeys;
    std::vector<RegValue> values;

    RegKeyNode* child(const std::wstring& name) const;
    RegKeyNode* addChild(const std::wstring& name);
    RegValue* value(const std::wstring& name);
};

std::wstring RegLower(const std::wstring& text);
// The components of a key path; empty components (doubled or leading separators) are skipped.
std::vector<std::wstring> RegSplitPath(const std::wstring& path);

// Reads the hive text; false when the text is not a hive.
bool ParseHive(const std::string& text, RegKeyNode& root);
std::string SerializeHive(const RegKeyNode& root);
