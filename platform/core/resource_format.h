// Byte layout of the resource blob that tools/rescomp writes and the platform reads.
// Shared by the compiler and the reader so the two cannot drift apart.
//
// All integers are little-endian; all text is UTF-32LE (the platform's wchar_t), so strings can
// be served in place from the mapped section. Every record starts at a multiple of 16.
//
//   header     BlobHeader
//   directory  BlobEntry[count], sorted by (type, name)
//   names      resource names: NUL-terminated upper-case wide text
//   data       the records, each 16-byte aligned
//
// Records by type:
//   RT_STRING       one bundle of 16 strings (ids (bundle-1)*16 .. +15): per string a u32 length
//                   and that many characters; length 0 for an id the table lacks
//   RT_DIALOG       u32 style, u32 exStyle, i16 x, y, cx, cy, u16 font point size,
//                   u16 control count, text caption, text font name, then per control:
//                   u32 id, u32 style, u32 exStyle, i16 x, y, cx, cy, text class, text text
//   RT_MENU         item list: u32 count, then per item u32 flags, u32 id, text,
//                   and for a popup item (flags & 0x10) its own item list
//   RT_ACCELERATOR  u32 count, then per entry u16 fVirt, u16 key, u16 cmd, u16 0
//   RT_VERSION      the version block as GetFileVersionInfoW hands it out (VersionNode tree)
//   anything else   the bytes of the source file
// where "text" is a u32 character count followed by the characters (no terminator).
//
// Version block: a tree of nodes, each
//   u32 length (whole node with children), u32 value length (bytes), u32 type (0 binary, 1 text),
//   key (NUL-terminated wide text), value (text values NUL-terminated), children
// every part 4-byte aligned: root "VS_VERSION_INFO" (value VS_FIXEDFILEINFO) with children
// "StringFileInfo" -> "llllcccc" tables -> key/text nodes, and "VarFileInfo" -> "Translation"
// (value: one u32 per translation, language in the low word, code page in the high word).
#pragma once

#include <cstdint>

namespace morvane_rsrc {

// The ELF section the blob lives in, and the symbols that bracket it in the running program.
inline constexpr const char* kSectionName = ".morvane_rsrc";
inline constexpr const char* kBeginSymbol = "morvane_rsrc_begin";
inline constexpr const char* kEndSymbol = "morvane_rsrc_end";

inline constexpr std::uint32_t kMagic = 0x5352564Du;  // "MVRS"
inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::uint32_t kAlignment = 16;

struct BlobHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t count;      // number of directory entries
    std::uint32_t totalSize;  // bytes of the whole blob
};

// A type or name is an integer id when its name offset is 0, else the text at that offset.
struct BlobEntry {
    std::uint32_t typeId;
    std::uint32_t typeNameOffset;
    std::uint32_t nameId;
    std::uint32_t nameOffset;
    std::uint32_t dataOffset;
    std::uint32_t dataSize;
};

static_assert(sizeof(BlobHeader) == 16 && sizeof(BlobEntry) == 24);

inline constexpr std::uint32_t kStringsPerBundle = 16;
inline constexpr std::uint32_t kMenuPopupFlag = 0x10;
inline constexpr std::uint32_t kMaxMenuDepth = 8;
inline constexpr std::uint32_t kVersionInfoId = 1;

}  // namespace morvane_rsrc
