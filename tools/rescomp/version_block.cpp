/*
 * Builds the version record as a tree of nodes, written depth first into one buffer. WriteNode
 * emits a node's header and value, then runs a callback that appends the children to the same
 * writer, so the nesting of the calls is the nesting of the data. The root holds the fixed numeric
 * fields; string tables and translations hang below it, and either branch is left out when the
 * record has none.
 */
#include "tools/rescomp/version_block.h"

#include "tools/rescomp/byte_writer.h"
#include "tools/rescomp/utf.h"

#include <cstdio>
#include <functional>

namespace {

enum class NodeType : std::uint32_t { Binary = 0, Text = 1 };

// Writes one node: length, value length, type, key, value, children; patches the length once
// the children are written, since it covers them.
void WriteNode(ByteWriter& out, const std::u32string& key, NodeType type,
               const std::vector<std::uint8_t>& value, const std::function<void()>& children = {})
{
    // Kept as an offset, since the children append to the same buffer before the length is
    // patched.
    const size_t start = out.size();
    out.u32(0);
    // Counts the value's bytes without the padding that follows it.
    out.u32(static_cast<std::uint32_t>(value.size()));
    out.u32(static_cast<std::uint32_t>(type));
    out.chars(key);
    out.u32(0);
    out.bytes(value);
    // Aligns the first child; the padding counts towards this node's length.
    out.alignTo(4);
    if (children)
        children();
    out.patchU32(start, static_cast<std::uint32_t>(out.size() - start));
}

// The terminating zero is part of the value, so it is included in the node's value length.
std::vector<std::uint8_t> TextValue(const std::u32string& text)
{
    ByteWriter w;
    w.chars(text);
    w.u32(0);
    return w.take();
}

std::uint32_t High(const std::array<std::uint16_t, 4>& v) { return (std::uint32_t(v[0]) << 16) | v[1]; }
std::uint32_t Low(const std::array<std::uint16_t, 4>& v) { return (std::uint32_t(v[2]) << 16) | v[3]; }

}  // namespace

std::vector<std::uint8_t> BuildVersionBlock(const VersionInfoRecord& record)
{
    ByteWriter fixed;
    fixed.u32(0xFEEF04BDu);  // signature
    fixed.u32(0x00010000u);  // structure version
    fixed.u32(High(record.fileVersion));
    fixed.u32(Low(record.fileVersion));
    fixed.u32(High(record.productVersion));
    fixed.u32(Low(record.productVersion));
    fixed.u32(record.fileFlagsMask);
    fixed.u32(record.fileFlags);
    fixed.u32(record.fileOS);
    fixed.u32(record.fileType);
    fixed.u32(record.fileSubtype);
    fixed.u32(0);  // file date, unused
    fixed.u32(0);

    ByteWriter out;
    // Capturing by reference works because WriteNode runs the callback before it returns.
    WriteNode(out, U"VS_VERSION_INFO", NodeType::Binary, fixed.take(), [&] {
        if (!record.stringTables.empty()) {
            WriteNode(out, U"StringFileInfo", NodeType::Text, {}, [&] {
                for (const VersionStringTable& table : record.stringTables) {
                    // Two 16-bit numbers as four hex digits each plus the terminator fill exactly
                    // nine characters: 0x0409 and 1200 give 040904b0.
                    char key[9];
                    std::snprintf(key, sizeof key, "%04x%04x", table.language, table.codePage);
                    WriteNode(out, AsciiToU32(key), NodeType::Text, {}, [&] {
                        for (const auto& [name, text] : table.values)
                            WriteNode(out, name, NodeType::Text, TextValue(text));
                    });
                }
            });
        }
        if (!record.translations.empty()) {
            WriteNode(out, U"VarFileInfo", NodeType::Text, {}, [&] {
                // All pairs share one binary value, four bytes per pair with the language first.
                ByteWriter pairs;
                for (const auto& [language, codePage] : record.translations) {
                    pairs.u16(language);
                    pairs.u16(codePage);
                }
                WriteNode(out, U"Translation", NodeType::Binary, pairs.take());
            });
        }
    });
    return out.take();
}
