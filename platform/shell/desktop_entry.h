// The Desktop Entry form of a shell link, and the conversions its Exec line needs.
#pragma once

#include <string>
#include <vector>

struct ShellLinkData {
    std::wstring target;
    std::wstring arguments; // Windows command-line tail
    std::wstring description;
    std::wstring workingDirectory;
    std::wstring iconPath;
    int iconIndex = 0;
    int showCmd = 1; // SW_SHOWNORMAL
};

// One argument of an Exec line (Desktop Entry quoting rules, before the key file's own string
// escaping): arguments with reserved characters are double-quoted with ", `, $ and \ escaped;
// every % is doubled.
std::string QuoteExecArgument(const std::string& argument, bool alwaysQuote);

// Writes the entry (UTF-8 paths). icon (a theme icon's name or a file's path) and wmClass (the
// StartupWMClass of the target's windows) may be empty: no such key. Replaces an existing file
// atomically and makes it executable. False with errno set on failure.
bool WriteDesktopEntry(const std::string& path, const std::string& name, const ShellLinkData& link,
                       const std::string& icon, const std::string& wmClass = {});
// Reads an entry written by WriteDesktopEntry; for other entries the target and arguments come
// from the Exec line. False when the file is not a readable application entry.
bool ReadDesktopEntry(const std::string& path, ShellLinkData& link);
