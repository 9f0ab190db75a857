#include "tools/rescomp/script_compiler.h"

#include "platform/core/resource_format.h"
#include "tools/rescomp/constants.h"
#include "tools/rescomp/utf.h"
#include "tools/rescomp/version_block.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

namespace {

// The numbers are those of the Windows RT_ resource types, so they must not be renumbered.
constexpr std::uint32_t kBitmapType = 2;
constexpr std::uint32_t kMenuType = 4;
constexpr std::uint32_t kDialogType = 5;
constexpr std::uint32_t kStringType = 6;
constexpr std::uint32_t kAcceleratorType = 9;
constexpr std::uint32_t kGroupIconType = 14;
constexpr std::uint32_t kVersionType = 16;

// Size of BITMAPFILEHEADER as stored in a file: 2 + 4 + 2 + 2 + 4 bytes.
constexpr std::uint32_t kBitmapFileHeaderSize = 14;

// Resource names compare without regard to (ASCII) case; they are stored upper-case.
std::u32string ToUpperAscii(std::u32string s)
{
    for (char32_t& c : s)
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
    return s;
}

// Reads decimal or 0x-prefixed hexadecimal with an optional minus sign; the whole text must be
// digits. "-0x10" gives -16. The magnitude may reach 0xFFFFFFFF, and value is written only on
// success.
bool ParseInteger(const std::string& text, std::int64_t& value)
{
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    int base = 10;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    // Refuses a sign or prefix without digits, such as "-" or "0x".
    if (i >= text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        int digit;
        // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text
        // can have as plain char.
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        v = v * base + digit;
        // Tested after each digit, so v never grows far enough to overflow 64 bits, however long
        // the text is.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

ScriptCompiler::ScriptCompiler(std::string scriptPath, std::map<std::string, std::string> settings)
    : m_path(std::move(scriptPath)), m_settings(std::move(settings))
{
}

// Good for one call per object: the result is moved out and the cursor stays at the end. The list
// of files read remains available afterwards.
std::vector<CompiledResource> ScriptCompiler::Compile()
{
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        throw ScriptError(m_path + ": cannot read the resource script");
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_filesRead.push_back(m_path);
    m_lines = TokenizeScript(source, m_path, m_settings);

    // The cursor steps past the statement before its handler runs. Block handlers rely on this:
    // their first NextLine is the line after the head, and the head itself is at m_next - 1.
    while (m_next < m_lines.size())
        CompileStatement(m_lines[m_next++]);
    // Has to wait for the last statement, since several STRINGTABLE blocks may add to the same
    // bundle.
    FinishStringTable();

    // Establishes the order BuildResourceBlob requires. Numeric types have an empty typeName and
    // so come before named ones; within a type, numeric names likewise come before text names.
    std::sort(m_resources.begin(), m_resources.end(), [](const CompiledResource& a, const CompiledResource& b) {
        return std::tie(a.typeName, a.typeId, a.name, a.nameId) < std::tie(b.typeName, b.typeId, b.name, b.nameId);
    });
    return std::move(m_resources);
}

void ScriptCompiler::CompileStatement(const ScriptLine& line)
{
    const std::string& keyword = Keyword(line);
    if (keyword == "STRINGTABLE") {
        ExpectTokens(line, 1, 1);
        if (m_stringTableLine == 0)
            m_stringTableLine = line.number;
        CompileStringTable();
    } else if (keyword == "DIALOG") {
        CompileDialog(line);
    } else if (keyword == "MENU") {
        CompileMenu(line);
    } else if (keyword == "ACCELERATORS") {
        CompileAccelerators(line);
    } else if (keyword == "VERSIONINFO") {
        CompileVersionInfo(line);
    } else if (keyword == "ICON") {
        ExpectTokens(line, 3, 3);
        CompileFile(line, kGroupIconType, {}, 1);
    } else if (keyword == "BITMAP") {
        ExpectTokens(line, 3, 3);
        CompileFile(line, kBitmapType, {}, 1);
    } else if (keyword == "SYMBOLS") {
        ExpectTokens(line, 2, 2);
        ReadSymbols(line);
    } else if (keyword == "DATA") {
        ExpectTokens(line, 4, 4);
        const Token& type = line.tokens[1];
        std::int64_t id;
        if (!type.quoted && ParseInteger(type.text, id)) {
            if (id <= 0 || id > 0xFFFF)
                Fail(line, "resource type id out of range: " + type.text);
            CompileFile(line, static_cast<std::uint32_t>(id), {}, 2);
        } else {
            CompileFile(line, 0, ToUpperAscii(Text(line, 1, true)), 2);
        }
    } else {
        Fail(line, "unknown statement " + keyword);
    }
}

// Each line is an id and a quoted text. Nothing is emitted here; the texts only go into m_strings.
void ScriptCompiler::CompileStringTable()
{
    const ScriptLine& head = m_lines[m_next - 1];
    for (;;) {
        const ScriptLine& line = NextLine(head);
        if (IsEnd(line))
            return;
        ExpectTokens(line, 2, 2);
        std::int64_t id = SignedNumber(line, 0);
        if (id < 0 || id > 0xFFFF)
            Fail(line, "string id out of range");
        // emplace does not replace an existing entry, so a repeated id is caught even when it
        // comes from another block.
        if (!m_strings.emplace(static_cast<std::uint32_t>(id), Text(line, 1)).second)
            Fail(line, "string " + std::to_string(id) + " is defined twice");
    }
}

void ScriptCompiler::FinishStringTable()
{
    // Strings travel in bundles of 16, one resource per bundle, as the string table is looked up.
    std::map<std::uint32_t, std::vector<std::u32string>> bundles;
    for (const auto& [id, text] : m_strings) {
        // With 16 strings per bundle, id 35 goes to bundle 35 / 16 + 1 = 3, slot 35 % 16 = 3. The
        // + 1 keeps bundle ids from being 0.
        auto& bundle = bundles[id / morvane_rsrc::kStringsPerBundle + 1];
        // Gives the bundle all its slots at once; ids that were not defined stay empty and are
        // written as a zero length, which keeps the later slots in place.
        bundle.resize(morvane_rsrc::kStringsPerBundle);
        bundle[id % morvane_rsrc::kStringsPerBundle] = text;
    }
    // Carries only a line number for Add's error message. A clash is possible here: DATA 6 3 may
    // already have defined what would be string bundle 3.
    ScriptLine where{m_stringTableLine, {}};
    for (const auto& [bundleId, texts] : bundles) {
        ByteWriter out;
        for (const std::u32string& text : texts)
            out.text(text);
        Add(where, kStringType, {}, ResourceName{bundleId, {}}, out.take());
    }
}

void ScriptCompiler::ReadSymbols(const ScriptLine& line)
{
    const std::vector<std::uint8_t> bytes = ReadFile(line, 1);
    std::istringstream header(std::string(bytes.begin(), bytes.end()));
    std::string text;
    for (int number = 1; std::getline(header, text); ++number) {
        std::istringstream words(text.substr(0, text.find("//")));
        std::string directive, name, value, rest;
        words >> directive >> name >> value >> rest;
        if (directive != "#define")
            continue;
        const std::string where = line.tokens[1].text + ":" + std::to_string(number) + ": ";
        std::int64_t v;
        if (name.empty() || !rest.empty() || !ParseInteger(value, v) || v < 0)
            Fail(line, where + "a symbol is \"#define NAME number\"");
        if (!m_symbols.emplace(name, static_cast<std::uint32_t>(v)).second)
            Fail(line, where + name + " is defined twice");
    }
}

// Controls are collected in a writer of their own, because their number and the dialog's settings
// must precede them in the record but are known only at END. This also lets STYLE, CAPTION and
// FONT stand anywhere in the block; a repeated one replaces the earlier value.
void ScriptCompiler::CompileDialog(const ScriptLine& head)
{
    ExpectTokens(head, 6, 6);
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::u32string caption;
    std::u32string fontName;
    std::uint16_t fontSize = 0;
    ByteWriter controls;
    std::uint32_t controlCount = 0;

    for (;;) {
        const ScriptLine& line = NextLine(head);
        if (IsEnd(line))
            break;
        const std::string& keyword = Keyword(line);
        if (keyword == "STYLE") {
            ExpectTokens(line, 2, 2);
            style = Flags(line, 1);
        } else if (keyword == "EXSTYLE") {
            ExpectTokens(line, 2, 2);
            exStyle = Flags(line, 1);
        } else if (keyword == "CAPTION") {
            ExpectTokens(line, 2, 2);
            caption = Text(line, 1);
        } else if (keyword == "FONT") {
            ExpectTokens(line, 3, 3);
            fontSize = Word16(line, 1);
            fontName = Text(line, 2);
        } else if (keyword == "CONTROL") {
            ExpectTokens(line, 9, 10);
            std::int64_t id = SignedNumber(line, 1);
            // -1 is allowed for controls that need no id of their own and is stored as 0xFFFFFFFF.
            if (id < -1 || id > 0xFFFF)
                Fail(line, "control id out of range");
            // The record order differs from the script's: id, style, extended style, four
            // coordinates, then class and text.
            controls.u32(static_cast<std::uint32_t>(id));
            controls.u32(Flags(line, 4));
            // The extended style is the optional last operand; leaving it out means 0.
            controls.u32(line.tokens.size() == 10 ? Flags(line, 9) : 0);
            for (size_t i = 5; i < 9; ++i)
                controls.i16(Coordinate(line, i));
            std::u32string className = Text(line, 2);
            if (className.empty())
                Fail(line, "a control needs a window class");
            controls.text(className);
            controls.text(Text(line, 3));
            ++controlCount;
        } else {
            Fail(line, "unknown dialog statement " + keyword);
        }
    }
    // The count is stored in 16 bits, and u16 would cut off a larger one without notice.
    if (controlCount > 0xFFFF)
        Fail(head, "too many controls");

    ByteWriter out;
    out.u32(style);
    out.u32(exStyle);
    // Token 1 of the head is the resource name, so the four coordinates are tokens 2 to 5.
    for (size_t i = 2; i < 6; ++i)
        out.i16(Coordinate(head, i));
    out.u16(fontSize);
    out.u16(controlCount);
    out.text(caption);
    out.text(fontName);
    out.bytes(controls.data());
    Add(head, kDialogType, {}, Name(head, 1), out.take());
}

// The record is just the top-level item list, with submenus nested inside it.
void ScriptCompiler::CompileMenu(const ScriptLine& head)
{
    ExpectTokens(head, 2, 2);
    ByteWriter out;
    CompileMenuItems(out, 0);
    Add(head, kMenuType, {}, Name(head, 1), out.take());
}

// Writes the item list up to the END of the current block; returns the number of items.
std::uint32_t ScriptCompiler::CompileMenuItems(ByteWriter& out, unsigned depth)
{
    // At depth 0 this is the MENU line, in a recursive call the POPUP line just consumed. A
    // missing END is therefore reported at the innermost open block.
    const ScriptLine& head = m_lines[m_next - 1];
    // The top level is depth 0, so kMaxMenuDepth is the number of nested lists allowed; it also
    // bounds the recursion.
    if (depth >= morvane_rsrc::kMaxMenuDepth)
        Fail(head, "menus nest too deeply");
    // Keeps the place of the item count until END is reached. The position is absolute in the
    // shared writer, so it stays valid while submenus append to it.
    const size_t countAt = out.size();
    out.u32(0);
    std::uint32_t count = 0;
    for (;;) {
        const ScriptLine& line = NextLine(head);
        if (IsEnd(line))
            break;
        const std::string& keyword = Keyword(line);
        if (keyword == "SEPARATOR") {
            ExpectTokens(line, 1, 1);
            // A separator has the same three fields as an item (flags, id, text), so a reader can
            // take every entry the same way.
            out.u32(0x0800);  // MF_SEPARATOR
            out.u32(0);
            out.text({});
        } else if (keyword == "MENUITEM" || keyword == "POPUP") {
            const bool popup = keyword == "POPUP";
            // POPUP has no command id, so its text is one token earlier than a MENUITEM's. Up to
            // three options may follow the text.
            const size_t textIndex = popup ? 1 : 2;
            ExpectTokens(line, textIndex + 1, textIndex + 4);
            std::uint32_t flags = popup ? morvane_rsrc::kMenuPopupFlag : 0;
            for (size_t i = textIndex + 1; i < line.tokens.size(); ++i) {
                const std::string option = line.tokens[i].text;
                if (option == "GRAYED")
                    flags |= 0x1;
                else if (option == "DISABLED")
                    flags |= 0x2;
                else if (option == "CHECKED")
                    flags |= 0x8;
                else
                    Fail(line, "unknown menu item option " + option);
            }
            // A popup stores id 0.
            std::int64_t id = popup ? 0 : SignedNumber(line, 1);
            if (id < 0 || id > 0xFFFF)
                Fail(line, "menu command id out of range");
            out.u32(flags);
            out.u32(static_cast<std::uint32_t>(id));
            out.text(Text(line, textIndex));
            // The submenu's count and items follow its own entry directly; the popup flag tells a
            // reader to expect them.
            if (popup)
                CompileMenuItems(out, depth + 1);
        } else {
            Fail(line, "unknown menu statement " + keyword);
        }
        // Counts entries of this level only; a popup is one entry, whatever it contains.
        ++count;
    }
    out.patchU32(countAt, count);
    return count;
}

// Each KEY line becomes four 16-bit words. They gather in a separate writer because the count
// precedes them.
void ScriptCompiler::CompileAccelerators(const ScriptLine& head)
{
    ExpectTokens(head, 2, 2);
    ByteWriter entries;
    std::uint32_t count = 0;
    for (;;) {
        const ScriptLine& line = NextLine(head);
        if (IsEnd(line))
            break;
        if (Keyword(line) != "KEY")
            Fail(line, "unknown accelerator statement " + Keyword(line));
        ExpectTokens(line, 3, 7);
        // The bits follow the fVirt member of the Windows ACCEL structure.
        std::uint16_t fVirt = 0;
        for (size_t i = 3; i < line.tokens.size(); ++i) {
            const std::string& option = line.tokens[i].text;
            if (option == "VIRTKEY")
                fVirt |= 0x01;
            else if (option == "SHIFT")
                fVirt |= 0x04;
            else if (option == "CONTROL")
                fVirt |= 0x08;
            else if (option == "ALT")
                fVirt |= 0x10;
            else
                Fail(line, "unknown accelerator option " + option);
        }
        std::uint16_t key;
        // A quoted key is a character and a bare one a number or constant: "A" gives 65, VK_F5
        // gives 0x74.
        if (line.tokens[1].quoted) {
            std::u32string ch = Text(line, 1);
            // The key field has 16 bits, so a character beyond U+FFFF does not fit.
            if (ch.size() != 1 || ch[0] > 0xFFFF)
                Fail(line, "a character key is one character");
            key = static_cast<std::uint16_t>(ch[0]);
        } else {
            key = Word16(line, 1);
        }
        entries.u16(fVirt);
        entries.u16(key);
        entries.u16(Word16(line, 2));
        // Fills the entry up to eight bytes.
        entries.u16(0);
        ++count;
    }
    ByteWriter out;
    out.u32(count);
    out.bytes(entries.data());
    Add(head, kAcceleratorType, {}, Name(head, 1), out.take());
}

// Collects the block into a record and leaves the binary layout to BuildVersionBlock.
void ScriptCompiler::CompileVersionInfo(const ScriptLine& head)
{
    ExpectTokens(head, 1, 2);
    // Without a name operand the resource gets the standard version id.
    const ResourceName name = head.tokens.size() == 2 ? Name(head, 1) : ResourceName{morvane_rsrc::kVersionInfoId, {}};
    VersionInfoRecord record;

    auto parseVersion = [&](const ScriptLine& line, std::array<std::uint16_t, 4>& version) {
        ExpectTokens(line, 2, 2);
        std::string text = line.tokens[1].text;
        std::replace(text.begin(), text.end(), ',', '.');
        std::istringstream parts(text);
        std::string part;
        size_t index = 0;
        while (std::getline(parts, part, '.')) {
            std::int64_t v;
            // The index test comes first, so a fifth part fails before it could be written past
            // the array. An empty part, as in "1..2", fails in ParseInteger.
            if (index >= 4 || !ParseInteger(part, v) || v < 0 || v > 0xFFFF)
                Fail(line, "a version is up to four numbers 0-65535: " + line.tokens[1].text);
            version[index++] = static_cast<std::uint16_t>(v);
        }
        if (index == 0)
            Fail(line, "empty version");
    };

    for (;;) {
        const ScriptLine& line = NextLine(head);
        if (IsEnd(line))
            break;
        const std::string& keyword = Keyword(line);
        if (keyword == "FILEVERSION") {
            parseVersion(line, record.fileVersion);
        } else if (keyword == "PRODUCTVERSION") {
            parseVersion(line, record.productVersion);
        } else if (keyword == "FILEFLAGSMASK" || keyword == "FILEFLAGS" || keyword == "FILEOS" ||
                   keyword == "FILETYPE" || keyword == "FILESUBTYPE") {
            ExpectTokens(line, 2, 2);
            std::uint32_t v = Flags(line, 1);
            if (keyword == "FILEFLAGSMASK")
                record.fileFlagsMask = v;
            else if (keyword == "FILEFLAGS")
                record.fileFlags = v;
            else if (keyword == "FILEOS")
                record.fileOS = v;
            else if (keyword == "FILETYPE")
                record.fileType = v;
            else
                record.fileSubtype = v;
        } else if (keyword == "TRANSLATION") {
            ExpectTokens(line, 3, 3);
            // Translations are listed as written; they are not compared with the STRINGS tables.
            record.translations.emplace_back(Word16(line, 1), Word16(line, 2));
        } else if (keyword == "STRINGS") {
            ExpectTokens(line, 3, 3);
            VersionStringTable table;
            table.language = Word16(line, 1);
            table.codePage = Word16(line, 2);
            // STRINGS is a block inside the block with an END of its own; passing its line to
            // NextLine makes a missing END point at it.
            for (;;) {
                const ScriptLine& value = NextLine(line);
                if (IsEnd(value))
                    break;
                if (Keyword(value) != "VALUE")
                    Fail(value, "unknown version string statement " + Keyword(value));
                ExpectTokens(value, 3, 3);
                table.values.emplace_back(Text(value, 1), Text(value, 2));
            }
            record.stringTables.push_back(std::move(table));
        } else {
            Fail(line, "unknown version statement " + keyword);
        }
    }
    Add(head, kVersionType, {}, name, BuildVersionBlock(record));
}

// Shared by ICON, BITMAP and DATA. The checks go by type id, so DATA with type 2 or 14 is held to
// the same format as BITMAP or ICON.
void ScriptCompiler::CompileFile(const ScriptLine& line, std::uint32_t typeId, const std::u32string& typeName,
                                 size_t nameIndex)
{
    std::vector<std::uint8_t> bytes = ReadFile(line, nameIndex + 1);
    // The minimum size is the 6-byte header plus one 16-byte image entry, and testing it first
    // keeps the byte accesses in range. An icon file is stored whole.
    if (typeId == kGroupIconType) {
        // An .ico file: reserved 0, type 1, at least one image.
        if (bytes.size() < 6 + 16 || bytes[0] || bytes[1] || bytes[2] != 1 || bytes[3] || (bytes[4] | bytes[5]) == 0)
            Fail(line, "not an icon file: " + line.tokens[nameIndex + 1].text);
    } else if (typeId == kBitmapType) {
        // Bitmap resources carry the file without its BITMAPFILEHEADER.
        if (bytes.size() < kBitmapFileHeaderSize + 40 || bytes[0] != 'B' || bytes[1] != 'M')
            Fail(line, "not a BMP file: " + line.tokens[nameIndex + 1].text);
        // The test above guarantees at least 54 bytes, so the erased range exists and a 40-byte
        // info header is left.
        bytes.erase(bytes.begin(), bytes.begin() + kBitmapFileHeaderSize);
    }
    Add(line, typeId, typeName, Name(line, nameIndex), std::move(bytes));
}

// Resources are identified by type and name together. Names from Name are already upper-case, so
// "Logo" and "LOGO" clash here.
void ScriptCompiler::Add(const ScriptLine& line, std::uint32_t typeId, std::u32string typeName,
                         const ResourceName& name, std::vector<std::uint8_t> data)
{
    for (const CompiledResource& r : m_resources)
        if (r.typeId == typeId && r.typeName == typeName && r.nameId == name.id && r.name == name.name)
            Fail(line, "resource defined twice");
    m_resources.push_back(CompiledResource{typeId, std::move(typeName), name.id, name.name, std::move(data)});
}

// Returns the next line of a block, END included, and moves the cursor past it; the caller must
// test IsEnd.
const ScriptLine& ScriptCompiler::NextLine(const ScriptLine& blockHead)
{
    if (m_next >= m_lines.size())
        Fail(blockHead, "block has no END");
    return m_lines[m_next++];
}

// A quoted "END" is data, and END with operands does not close a block but goes on to the caller's
// own checks. Every line must have at least one token.
bool ScriptCompiler::IsEnd(const ScriptLine& line)
{
    return !line.tokens[0].quoted && line.tokens[0].text == "END" && line.tokens.size() == 1;
}

// Does not return. Callers depend on that: they go on as if the tested condition held.
void ScriptCompiler::Fail(const ScriptLine& line, const std::string& message) const
{
    throw ScriptError(m_path + ":" + std::to_string(line.number) + ": " + message);
}

// The limits include the keyword, the message does not: CONTROL passes 9 and 10 and reports
// "expected 8 to 9 operands".
void ScriptCompiler::ExpectTokens(const ScriptLine& line, size_t minimum, size_t maximum) const
{
    if (line.tokens.size() < minimum || line.tokens.size() > maximum)
        Fail(line, Keyword(line) + ": expected " + std::to_string(minimum - 1) +
                       (maximum != minimum ? " to " + std::to_string(maximum - 1) : std::string()) + " operands");
}

const std::string& ScriptCompiler::Keyword(const ScriptLine& line) const
{
    if (line.tokens[0].quoted)
        Fail(line, "a statement starts with a keyword");
    return line.tokens[0].text;
}

std::int64_t ScriptCompiler::SignedNumber(const ScriptLine& line, size_t index) const
{
    const Token& token = line.tokens[index];
    std::int64_t v;
    if (!token.quoted && ParseInteger(token.text, v))
        return v;
    if (!token.quoted) {
        if (auto constant = LookupConstant(token.text))
            return *constant;
        if (auto symbol = m_symbols.find(token.text); symbol != m_symbols.end())
            return symbol->second;
    }
    Fail(line, "not a number: " + token.text);
}

// Combines the parts of one token by OR: WS_CHILD|WS_VISIBLE gives 0x40000000 | 0x10000000 =
// 0x50000000. Numbers and names may be mixed; a negative number is refused.
std::uint32_t ScriptCompiler::Flags(const ScriptLine& line, size_t index) const
{
    const Token& token = line.tokens[index];
    if (token.quoted)
        Fail(line, "not a number: \"" + token.text + "\"");
    std::uint32_t value = 0;
    std::istringstream parts(token.text);
    std::string part;
    while (std::getline(parts, part, '|')) {
        std::int64_t v;
        if (ParseInteger(part, v) && v >= 0)
            value |= static_cast<std::uint32_t>(v);
        else if (auto constant = LookupConstant(part))
            value |= *constant;
        else
            Fail(line, "unknown flag " + part);
    }
    return value;
}

// Checked before narrowing, since the cast would otherwise turn 40000 into a negative position.
std::int16_t ScriptCompiler::Coordinate(const ScriptLine& line, size_t index) const
{
    std::int64_t v = SignedNumber(line, index);
    if (v < -32768 || v > 32767)
        Fail(line, "coordinate out of range: " + line.tokens[index].text);
    return static_cast<std::int16_t>(v);
}

// The unsigned counterpart of Coordinate, for ids, key codes, font sizes and languages.
std::uint16_t ScriptCompiler::Word16(const ScriptLine& line, size_t index) const
{
    std::int64_t v = SignedNumber(line, index);
    if (v < 0 || v > 0xFFFF)
        Fail(line, "value out of range 0-65535: " + line.tokens[index].text);
    return static_cast<std::uint16_t>(v);
}

// Text operands must be quoted so that a forgotten operand or a stray keyword is not taken for
// text. The type name of DATA is the one caller that allows a bare word.
std::u32string ScriptCompiler::Text(const ScriptLine& line, size_t index, bool bareWordAllowed) const
{
    const Token& token = line.tokens[index];
    if (!token.quoted && !bareWordAllowed)
        Fail(line, "expected a quoted text, found " + token.text);
    auto text = DecodeUtf8(token.text);
    if (!text)
        Fail(line, "text is not valid UTF-8");
    return *text;
}

// Yields either a number or a text, never both: a text name has id 0, which is why 0 is refused as
// a numeric id. Constants are accepted as ids too.
ScriptCompiler::ResourceName ScriptCompiler::Name(const ScriptLine& line, size_t index) const
{
    const Token& token = line.tokens[index];
    if (token.quoted) {
        if (token.text.empty())
            Fail(line, "empty resource name");
        return ResourceName{0, ToUpperAscii(Text(line, index))};
    }
    std::int64_t id = SignedNumber(line, index);
    if (id <= 0 || id > 0xFFFF)
        Fail(line, "resource id out of range 1-65535: " + token.text);
    return ResourceName{static_cast<std::uint32_t>(id), {}};
}

// A relative name is resolved against the script's directory, not the working directory:
// "img/a.bmp" in res/app.txt becomes res/img/a.bmp.
std::vector<std::uint8_t> ScriptCompiler::ReadFile(const ScriptLine& line, size_t index)
{
    const Token& token = line.tokens[index];
    if (!token.quoted)
        Fail(line, "expected a quoted file name, found " + token.text);
    std::string path = token.text;
    if (path.empty() || path[0] != '/') {
        size_t slash = m_path.rfind('/');
        path = (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(line, "cannot read " + path);
    // Recorded for the dependency file, so the build notices when this input changes.
    m_filesRead.push_back(path);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
