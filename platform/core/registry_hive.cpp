/*
 * Turns a tree of registry keys into the hive's text form and back, and supplies the caseless
 * lookups the tree relies on. SerializeHive walks the tree from the root, writing a key's line,
 * then its values, then its subkeys. ParseHive goes through the text line by line, remembers the
 * key named last and hangs the following values on it. Both directions share one escaping scheme,
 * so delimiters inside names or texts cannot be mistaken for structure. Values that have no exact
 * text form are written as raw hex bytes instead, which keeps type and data intact.
 */
#include "platform/core/registry_hive.h"

#include "platform/core/cstring.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace {

// Written as the first line and compared whole when reading, so changing this text makes ParseHive
// reject every hive already on disk.
const std::string kHeader = "MORVANE-REGISTRY 1";

// Works on UTF-8 bytes: "a=b" becomes "a%3Db", while bytes from 0x80 up pass through unchanged.
// The parser finds quotes, brackets and separators by plain search, which holds only while every
// such character in a name or text is escaped here.
std::string escape(const std::wstring& text)
{
    const std::string utf8 = WideToUtf8(text);
    std::string out;
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and count as
    // control characters.
    for (const unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '\\' || c == '[' || c == ']' || c == '=') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses escape: "%5C" gives a backslash. It collects bytes first and converts once at the end,
// because one character may span several bytes. A bare delimiter or a broken % sequence means
// failure, and out is then left untouched.
bool unescape(const std::string& text, std::wstring& out)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must exist: in "a%4" the % is at index 1, and 1 + 2 >= 3 rejects it
            // before text[i + 2] is read.
            if (i + 2 >= text.size())
                return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '"' || c == '\\' || c == '[' || c == ']' || c == '=') {
            return false;
        } else {
            bytes += c;
        }
    }
    out = Utf8ToWide(bytes);
    return true;
}

// A wide string value that round-trips as text: whole characters ending with the only null.
bool isPlainText(const RegValue& v, std::wstring& text)
{
    // Data of these types can be any bytes a caller stored, so an empty, odd-sized or unterminated
    // value is refused here and serializeKey writes it as hex.
    if ((v.type != 1 && v.type != 2) || v.data.empty() || v.data.size() % sizeof(wchar_t) != 0)
        return false;
    const size_t n = v.data.size() / sizeof(wchar_t);
    std::wstring chars(n, L'\0');
    std::memcpy(chars.data(), v.data.data(), v.data.size());
    if (chars.back() != L'\0' || chars.find(L'\0') != n - 1)
        return false;
    // Surrogates and numbers above 0x10FFFF have no valid UTF-8 form and would not come back
    // unchanged.
    for (const wchar_t ch : chars)
        if (static_cast<char32_t>(ch) > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
            return false;
    chars.pop_back();
    text = chars;
    return true;
}

// Writes one key and recurses into its subkeys, in the order of their lower-case names. Each key
// gets its own line even without values, so empty keys survive. The root has an empty path and is
// written as "[]", which ParseHive reads back as the root itself.
void serializeKey(const RegKeyNode& key, const std::wstring& path, std::string& out)
{
    std::string line = "[";
    bool first = true;
    // Components are escaped one by one so that the backslash between them stays bare; escaping
    // the whole path would turn the separators into %5C.
    for (const auto& part : RegSplitPath(path)) {
        if (!first)
            line += '\\';
        line += escape(part);
        first = false;
    }
    out += line + "]\n";
    // Values must come before the recursion: the parser assigns a value line to the key line last
    // seen.
    for (const auto& v : key.values) {
        out += "\"" + escape(v.name) + "\"=";
        std::wstring text;
        if (isPlainText(v, text)) {
            out += (v.type == 1 ? "sz:\"" : "expand_sz:\"") + escape(text) + "\"";
        } else if (v.type == 4 && v.data.size() == 4) {
            DWORD d = 0;
            std::memcpy(&d, v.data.data(), 4);
            char hex[16];
            std::snprintf(hex, sizeof hex, "dword:%08x", d);
            out += hex;
        } else {
            // The fallback keeps the type number and every byte: type 3 with bytes 0A FF gives
            // hex(3):0a,ff, and a value without data ends after the colon.
            char type[24];
            std::snprintf(type, sizeof type, "hex(%u):", v.type);
            out += type;
            for (size_t i = 0; i < v.data.size(); ++i) {
                char hex[4];
                std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", v.data[i]);
                out += hex;
            }
        }
        out += "\n";
    }
    for (const auto& [lower, sub] : key.subkeys)
        serializeKey(*sub, path.empty() ? sub->name : path + L"\\" + sub->name, out);
}

// Fills value from one line. On failure value may be partly filled, so the caller has to discard
// it.
bool parseValue(const std::string& line, RegValue& value)
{
    // "name"=type:data
    if (line.size() < 4 || line[0] != '"')
        return false;
    // The first quote after the opening one ends the name, because quotes inside names are stored
    // as %22. An empty name works too: for ""= the closing quote is at 1 and the name has length
    // 0.
    const size_t close = line.find('"', 1);
    if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != '=')
        return false;
    if (!unescape(line.substr(1, close - 1), value.name))
        return false;
    const std::string rest = line.substr(close + 2);
    const auto textValue = [&](const std::string& prefix, DWORD type) {
        const std::string body = rest.substr(prefix.size());
        // The length test stops a single quote from serving as both ends. Stray quotes further in
        // are caught by unescape.
        if (body.size() < 2 || body.front() != '"' || body.back() != '"')
            return false;
        std::wstring text;
        if (!unescape(body.substr(1, body.size() - 2), text))
            return false;
        value.type = type;
        // The file omits the terminating null, so it is added back here: "ab" takes (2 + 1) *
        // sizeof(wchar_t) bytes.
        value.data.resize((text.size() + 1) * sizeof(wchar_t));
        std::memcpy(value.data.data(), text.c_str(), value.data.size());
        return true;
    };
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (rest.rfind("sz:", 0) == 0)
        return textValue("sz:", 1);
    if (rest.rfind("expand_sz:", 0) == 0)
        return textValue("expand_sz:", 2);
    if (rest.rfind("dword:", 0) == 0) {
        const std::string hex = rest.substr(6);
        if (hex.size() != 8)
            return false;
        DWORD d = 0;
        for (const char c : hex) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return false;
            d = d * 16 + static_cast<DWORD>(digit);
        }
        value.type = 4;
        value.data.resize(4);
        // Copied in the machine's own byte order, matching the memcpy in serializeKey.
        std::memcpy(value.data.data(), &d, 4);
        return true;
    }
    unsigned type = 0;
    int consumed = 0;
    // sscanf already returns 1 once the number is read. Only consumed, set by %n after "):" has
    // matched, shows that the whole prefix was there.
    if (std::sscanf(rest.c_str(), "hex(%u):%n", &type, &consumed) != 1 || consumed == 0)
        return false;
    value.type = type;
    const std::string bytes = rest.substr(static_cast<size_t>(consumed));
    // Steps over two digits and a comma. For "0a,ff" i is 0, then 3; at 3, i + 2 equals the size
    // 5, so no comma is needed after the last byte.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        if (i + 2 > bytes.size() || (i + 2 < bytes.size() && bytes[i + 2] != ','))
            return false;
        const int hi = hexDigit(bytes[i]);
        const int lo = hexDigit(bytes[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        value.data.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
}

} // namespace

// Folds one character at a time with towlower, which follows the current C locale. Subkey map keys
// are made with it, so lookups must run under the same locale as the insertion.
std::wstring RegLower(const std::wstring& text)
{
    std::wstring out = text;
    for (auto& ch : out)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return out;
}

std::vector<std::wstring> RegSplitPath(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // start may equal the size after a trailing separator; substr then yields an empty part, which
    // is skipped. "A\\B\" gives A and B.
    while (start <= path.size()) {
        const size_t end = path.find(L'\\', start);
        const std::wstring part = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// The returned node stays owned by this key's map; null means there is no such subkey.
RegKeyNode* RegKeyNode::child(const std::wstring& childName) const
{
    const auto it = subkeys.find(RegLower(childName));
    return it == subkeys.end() ? nullptr : it->second.get();
}

// Returns the existing subkey if the name matches without case, keeping the spelling it was first
// created with; otherwise creates an empty one.
RegKeyNode* RegKeyNode::addChild(const std::wstring& childName)
{
    auto& slot = subkeys[RegLower(childName)];
    if (!slot) {
        slot = std::make_unique<RegKeyNode>();
        slot->name = childName;
    }
    return slot.get();
}

// Linear search without case. The pointer goes into the values vector, so adding or removing
// values can invalidate it.
RegValue* RegKeyNode::value(const std::wstring& valueName)
{
    const std::wstring lower = RegLower(valueName);
    for (auto& v : values)
        if (RegLower(v.name) == lower)
            return &v;
    return nullptr;
}

// Replaces whatever root held. On false, root may contain the part read so far and must not be
// used as the hive.
bool ParseHive(const std::string& text, RegKeyNode& root)
{
    root.subkeys.clear();
    root.values.clear();
    if (text.empty())
        return true; // a hive nobody has written yet
    size_t pos = 0;
    bool header = false;
    RegKeyNode* current = nullptr;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return false; // every line the writer produces ends with a line end: a cut file
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!header) {
            if (line != kHeader)
                return false;
            header = true;
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return false;
            // Every key line starts again from the root and creates missing parents on the way. A
            // repeated key line reopens the same node. For "[]" the loop below does not run and
            // current stays the root.
            current = &root;
            const std::string path = line.substr(1, line.size() - 2);
            size_t start = 0;
            while (start < path.size()) {
                const size_t sep = path.find('\\', start);
                std::wstring name;
                // A name holding the separator would be read back as two keys: no writer makes one.
                if (!unescape(path.substr(start, sep == std::string::npos ? std::string::npos : sep - start), name)
                    || name.empty() || name.find(L'\\') != std::wstring::npos)
                    return false;
                current = current->addChild(name);
                if (sep == std::string::npos)
                    break;
                start = sep + 1;
            }
            continue;
        }
        RegValue value;
        // Refuses a value before the first key line, a malformed line, and a second value whose
        // name differs at most in case, since lookup could reach only the first of the two.
        if (!current || !parseValue(line, value) || current->value(value.name))
            return false;
        current->values.push_back(std::move(value));
    }
    return header;
}

std::string SerializeHive(const RegKeyNode& root)
{
    std::string out = kHeader + "\n";
    serializeKey(root, L"", out);
    return out;
}
