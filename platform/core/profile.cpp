/*
 * Parses an INI file into lines that keep their raw bytes beside their meaning, then answers
 * lookups or makes edits on that list. A read resolves the file name, loads the file afresh and
 * searches it, so nothing is remembered between calls. A write locks the folder first, then loads,
 * edits the lines and replaces the file with the joined raw bytes, so the lock spans the whole
 * read-modify-write cycle. Results leave through copyOut for one string or copyList for names, and
 * the integer reader is built on the string reader.
 */
#include "platform/core/profile.h"

#include "platform/core/atomic_file.h"
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/stdlib_compat.h"

#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// Kept apart from the first line; left in the text it would hide a "[" at the very start of the
// file from parseLine.
const std::string kUtf8Bom = "\xEF\xBB\xBF";

std::wstring trim(const std::wstring& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::iswspace(static_cast<wint_t>(s[b])))
        ++b;
    while (e > b && std::iswspace(static_cast<wint_t>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// b must not be null. The exported functions deal with a null section or key name before any
// search.
bool sameName(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// One line of the file: its bytes as read (line end included) and what it means.
struct Line {
    // The only member that is written back, so a change to name or value alone never reaches the
    // file.
    std::string raw;
    // Other covers blank lines, comments and text without a usable "=".
    enum Kind { Other, Section, Entry } kind = Other;
    std::wstring name;  // section or key name, trimmed
    std::wstring value; // entry value, trimmed and unquoted
};

struct IniFile {
    std::string bom;
    std::vector<Line> lines;
    // Line end for added lines; this default holds for a file without a single line end.
    std::string newline = "\r\n";

    // [first, end) of the first section of that name: the header line and its body.
    std::optional<std::pair<size_t, size_t>> findSection(const wchar_t* section) const
    {
        // The first matching header wins, so keys under a later section of the same name are not
        // found.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Section && sameName(lines[i].name, section)) {
                size_t end = i + 1;
                while (end < lines.size() && lines[end].kind != Line::Section)
                    ++end;
                return std::make_pair(i, end);
            }
        }
        return std::nullopt;
    }

    // The first of duplicate keys wins. The result indexes lines and goes stale once lines are
    // inserted or erased.
    std::optional<size_t> findKey(std::pair<size_t, size_t> section, const wchar_t* key) const
    {
        for (size_t i = section.first + 1; i < section.second; ++i)
            if (lines[i].kind == Line::Entry && sameName(lines[i].name, key))
                return i;
        return std::nullopt;
    }

    std::string bytes() const
    {
        std::string out = bom;
        for (const auto& line : lines)
            out += line.raw;
        return out;
    }
};

Line parseLine(const std::string& raw)
{
    Line line;
    line.raw = raw;
    std::string text = raw;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::wstring t = trim(Utf8ToWide(text));
    if (t.empty() || t[0] == L';')
        return line;
    if (t[0] == L'[') {
        const size_t close = t.find(L']');
        line.kind = Line::Section;
        // Text after the bracket is ignored. For "[ab]" close is 3, so two characters are taken;
        // without a closing bracket the rest of the line is the name.
        line.name = trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
        return line;
    }
    const size_t eq = t.find(L'=');
    // A line that starts with "=" has no name and stays Other, so it is kept in the file but never
    // found.
    if (eq == std::wstring::npos || eq == 0)
        return line;
    line.kind = Line::Entry;
    line.name = trim(t.substr(0, eq));
    line.value = trim(t.substr(eq + 1));
    // The length test stops a lone quote from matching itself. One pair is removed, after the
    // trim, so blanks inside the quotes survive.
    if (line.value.size() >= 2 && (line.value.front() == L'"' || line.value.front() == L'\'')
        && line.value.back() == line.value.front())
        line.value = line.value.substr(1, line.value.size() - 2);
    return line;
}

IniFile parseIni(const std::string& bytes)
{
    IniFile ini;
    size_t pos = 0;
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        ini.bom = kUtf8Bom;
        pos = kUtf8Bom.size();
    }
    // The first line end decides the style for the whole file, even when later lines differ.
    const size_t firstNewline = bytes.find('\n', pos);
    if (firstNewline != std::string::npos && !(firstNewline > 0 && bytes[firstNewline - 1] == '\r'))
        ini.newline.erase(0, 1); // "\r\n" becomes "\n"
    while (pos < bytes.size()) {
        const size_t end = bytes.find('\n', pos);
        // A last line without a line end runs to the end of the bytes, which also ends the loop.
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        ini.lines.push_back(parseLine(bytes.substr(pos, next - pos)));
        pos = next;
    }
    return ini;
}

// Missing file or folder read as an empty file, like Windows does.
IniFile loadIni(const std::string& path)
{
    std::string bytes;
    DWORD error = 0;
    ReadWholeFile(path, bytes, error);
    return parseIni(bytes);
}

bool endsWithNewline(const Line& line) { return !line.raw.empty() && line.raw.back() == '\n'; }

// Goes through the parser so that kind, name and value agree with the raw bytes.
Line makeLine(const std::wstring& text, const std::string& newline) { return parseLine(WideToUtf8(text) + newline); }

// size must be at least 1, or size - 1 would wrap around. "hello" with size 4 gives "hel" and
// returns 3.
DWORD copyOut(const std::wstring& text, LPWSTR buffer, DWORD size)
{
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::wmemcpy(buffer, text.c_str(), n);
    buffer[n] = L'\0';
    return static_cast<DWORD>(n);
}

// The names "ab" and "c" in a buffer of 10 are stored as a, b, null, c, null, null and give 5:
// each name's null is counted, the closing one is not.
DWORD copyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size)
{
    if (size < 2) {
        buffer[0] = L'\0';
        return 0;
    }
    size_t used = 0;
    for (const auto& name : names) {
        if (used + name.size() + 1 > size - 1) {
            // Cut: copy what fits, end with two nulls, report size-2 as Windows does.
            const size_t room = size - 2 - used;
            std::wmemcpy(buffer + used, name.c_str(), room);
            buffer[size - 2] = L'\0';
            buffer[size - 1] = L'\0';
            return size - 2;
        }
        std::wmemcpy(buffer + used, name.c_str(), name.size());
        used += name.size();
        buffer[used++] = L'\0';
    }
    buffer[used] = L'\0';
    return static_cast<DWORD>(used == 0 ? 0 : used);
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString, DWORD size,
                               LPCWSTR fileName)
{
    if (!returnedString || size == 0)
        return 0;
    std::string path;
    // An unresolvable file name gives an empty string, not the default.
    if (!ResolveFilePath(fileName, path)) {
        returnedString[0] = L'\0';
        return 0;
    }
    const IniFile ini = loadIni(path);
    // A null section name takes precedence over the key name. Sections are listed in file order,
    // repeated ones repeatedly.
    if (!appName) {
        std::vector<std::wstring> names;
        for (const auto& line : ini.lines)
            if (line.kind == Line::Section)
                names.push_back(line.name);
        return copyList(names, returnedString, size);
    }
    const auto section = ini.findSection(appName);
    // A missing section gives an empty list here; the default value plays no part.
    if (!keyName) {
        std::vector<std::wstring> names;
        if (section)
            for (size_t i = section->first + 1; i < section->second; ++i)
                if (ini.lines[i].kind == Line::Entry)
                    names.push_back(ini.lines[i].name);
        return copyList(names, returnedString, size);
    }
    // A key that is present with an empty value counts as found and returns an empty string, not
    // the default.
    if (section) {
        if (const auto key = ini.findKey(*section, keyName))
            return copyOut(ini.lines[*key].value, returnedString, size);
    }
    std::wstring fallback = defaultValue ? defaultValue : L"";
    // Only blanks at the end of the default are dropped; tabs and leading blanks stay.
    while (!fallback.empty() && fallback.back() == L' ')
        fallback.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return copyOut(fallback, returnedString, size);
}

BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName)
{
    if (!appName) {
        // With everything null Windows flushes its cache; there is no cache here.
        if (!keyName && !value && !fileName)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return FALSE;
    const size_t slash = path.rfind('/');
    // "/etc/a.ini" gives "/etc" and "a.ini" gives ".". "/a.ini" needs its own case, as cutting at
    // the slash would leave an empty name.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // Held until return. Loading before taking it could lose a key that another writer stores in
    // between.
    FileLock lock(folder);
    if (!lock.locked()) {
        SetLastError(lock.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : lock.error());
        return FALSE;
    }

    IniFile ini = loadIni(path);
    const auto section = ini.findSection(appName);
    if (!keyName) {
        if (!section)
            return TRUE;
        // Comments and blank lines in the body go with the section, up to the next header.
        ini.lines.erase(ini.lines.begin() + static_cast<long>(section->first),
                        ini.lines.begin() + static_cast<long>(section->second));
    } else if (!value) {
        // Deleting a key that is not there succeeds without rewriting the file.
        const auto key = section ? ini.findKey(*section, keyName) : std::nullopt;
        if (!key)
            return TRUE;
        ini.lines.erase(ini.lines.begin() + static_cast<long>(*key));
    } else {
        const std::wstring entry = trim(keyName) + L"=" + value;
        const auto key = section ? ini.findKey(*section, keyName) : std::nullopt;
        if (key) {
            Line& line = ini.lines[*key];
            // The replaced line keeps its own line end, which may differ from the file's style or
            // be absent on the last line. The key takes the caller's spelling.
            const std::string ending = endsWithNewline(line)
                ? (line.raw.size() >= 2 && line.raw[line.raw.size() - 2] == '\r' ? "\r\n" : "\n")
                : "";
            line = makeLine(entry, ending);
        } else {
            // After the section's last entry, or a new section at the end of the file.
            size_t at = ini.lines.size();
            std::vector<Line> added;
            if (section) {
                // Finds the place after the last line that is not blank, comments included, so
                // blank lines before the next header stay there. With a header at 4, entries at 5
                // and 6 and a blank at 7, the new entry goes in at 7.
                at = section->first + 1;
                for (size_t i = section->first + 1; i < section->second; ++i)
                    if (ini.lines[i].kind != Line::Other || !trim(Utf8ToWide(ini.lines[i].raw)).empty())
                        at = i + 1;
            } else {
                added.push_back(makeLine(L"[" + trim(appName) + L"]", ini.newline));
            }
            added.push_back(makeLine(entry, ini.newline));
            // Without this, adding "b=2" after an unterminated "a=1" would produce the single line
            // "a=1b=2".
            if (at > 0 && !endsWithNewline(ini.lines[at - 1]))
                ini.lines[at - 1] = parseLine(ini.lines[at - 1].raw + ini.newline);
            ini.lines.insert(ini.lines.begin() + static_cast<long>(at), added.begin(), added.end());
        }
    }
    DWORD error = 0;
    if (!ReplaceFileContents(path, ini.bytes(), error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName)
{
    wchar_t buffer[64];
    if (!appName || !keyName)
        return static_cast<UINT>(defaultValue);
    // The empty default makes a missing key and an empty value both return 0 characters. Values
    // longer than 63 characters are cut before conversion.
    const DWORD n = GetPrivateProfileStringW(appName, keyName, L"", buffer, 64, fileName);
    if (n == 0)
        return static_cast<UINT>(defaultValue);
    // Text that does not start with a number gives 0, not the default; "-1" comes back as
    // 4294967295.
    return static_cast<UINT>(_wtoi(buffer));
}
