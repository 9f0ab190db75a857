// Compiles a resource script into the records of the resource blob.
//
// Script statements (ids are numbers or symbolic constants, see constants.cpp; a quoted id is a
// resource name):
//   STRINGTABLE / <id> "text" ... / END
//   DIALOG <id> <x> <y> <cx> <cy>
//     STYLE <flags>   EXSTYLE <flags>   CAPTION "text"   FONT <points> "face"
//     CONTROL <id> "class" "text" <style> <x> <y> <cx> <cy> [<exstyle>]
//   END
//   MENU <id> / POPUP "text" ... END / MENUITEM <id> "text" [GRAYED|DISABLED|CHECKED] / SEPARATOR / END
//   ACCELERATORS <id> / KEY <vk-or-"c"> <cmd> [VIRTKEY] [SHIFT] [CONTROL] [ALT] ... / END
//   VERSIONINFO
//     FILEVERSION a.b.c.d   PRODUCTVERSION a.b.c.d   FILEFLAGSMASK/FILEFLAGS/FILEOS/FILETYPE/FILESUBTYPE <n>
//     TRANSLATION <language> <codepage>      (repeatable, in this order)
//     STRINGS <language> <codepage> / VALUE "key" "text" ... / END
//   END
//   ICON <id> "file.ico"     BITMAP <id> "file.bmp"     DATA <type> <id> "file"
//   SYMBOLS "resource.h"     named ids for the statements after it: the header's
//                            "#define NAME number" lines (the header the C++ code includes too)
// Flags are numbers or constants joined by '|' without blanks. Relative file names are taken
// from the script's folder.
#pragma once

#include "tools/rescomp/byte_writer.h"
#include "tools/rescomp/script_lexer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CompiledResource {
    std::uint32_t typeId = 0;
    std::u32string typeName;  // empty: the type is typeId
    std::uint32_t nameId = 0;
    std::u32string name;      // empty: the name is nameId
    std::vector<std::uint8_t> data;
};

class ScriptCompiler {
public:
    ScriptCompiler(std::string scriptPath, std::map<std::string, std::string> settings);

    // Throws ScriptError with "file:line: message".
    std::vector<CompiledResource> Compile();
    // Every file the script read, the script included (for the build's dependency file).
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

private:
    struct ResourceName {
        std::uint32_t id = 0;
        std::u32string name;
    };

    void CompileStatement(const ScriptLine& line);
    void CompileStringTable();
    void CompileDialog(const ScriptLine& head);
    void CompileMenu(const ScriptLine& head);
    std::uint32_t CompileMenuItems(ByteWriter& out, unsigned depth);
    void CompileAccelerators(const ScriptLine& head);
    void CompileVersionInfo(const ScriptLine& head);
    void CompileFile(const ScriptLine& line, std::uint32_t typeId, const std::u32string& typeName,
                     size_t nameIndex);
    void FinishStringTable();
    void ReadSymbols(const ScriptLine& line);

    const ScriptLine& NextLine(const ScriptLine& blockHead);
    static bool IsEnd(const ScriptLine& line);
    [[noreturn]] void Fail(const ScriptLine& line, const std::string& message) const;
    void ExpectTokens(const ScriptLine& line, size_t minimum, size_t maximum) const;
    const std::string& Keyword(const ScriptLine& line) const;
    std::int64_t SignedNumber(const ScriptLine& line, size_t index) const;
    std::uint32_t Flags(const ScriptLine& line, size_t index) const;
    std::int16_t Coordinate(const ScriptLine& line, size_t index) const;
    std::uint16_t Word16(const ScriptLine& line, size_t index) const;
    std::u32string Text(const ScriptLine& line, size_t index, bool bareWordAllowed = false) const;
    ResourceName Name(const ScriptLine& line, size_t index) const;
    std::vector<std::uint8_t> ReadFile(const ScriptLine& line, size_t index);
    void Add(const ScriptLine& line, std::uint32_t typeId, std::u32string typeName, const ResourceName& name,
             std::vector<std::uint8_t> data);

    std::string m_path;
    std::map<std::string, std::string> m_settings;
    std::vector<ScriptLine> m_lines;
    size_t m_next = 0;
    std::map<std::uint32_t, std::u32string> m_strings;
    int m_stringTableLine = 0;
    std::vector<CompiledResource> m_resources;
    std::vector<std::string> m_filesRead;
    std::map<std::string, std::uint32_t> m_symbols;  // from SYMBOLS headers
};
