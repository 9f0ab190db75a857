/*
 * Writes the blob in one forward pass: header, directory, names, then data. Sizes and offsets that
 * are not yet known go out as zeros and are patched once the bytes they describe have a position.
 */
#include "tools/rescomp/blob_builder.h"

#include "platform/core/resource_format.h"
#include "tools/rescomp/byte_writer.h"

#include <stdexcept>

std::vector<std::uint8_t> BuildResourceBlob(const std::vector<CompiledResource>& resources)
{
    using namespace morvane_rsrc;
    ByteWriter out;
    out.u32(kMagic);
    out.u32(kFormatVersion);
    out.u32(static_cast<std::uint32_t>(resources.size()));
    const size_t totalSizeAt = out.size();
    out.u32(0);

    // Directory first with placeholders, then names, then data; offsets are patched in.
    const size_t directoryAt = out.size();
    // Six 32-bit fields per entry; this must match sizeof(BlobEntry), which entryField uses as its
    // stride.
    for (size_t i = 0; i < resources.size(); ++i)
        for (int field = 0; field < 6; ++field)
            out.u32(0);
    auto entryField = [&](size_t entry, int field) { return directoryAt + entry * sizeof(BlobEntry) + field * 4; };

    // Returns the offset of the zero-terminated name, or 0 for a numeric one. No real name can sit
    // at 0, because the header is there.
    auto writeName = [&](const std::u32string& name) -> std::uint32_t {
        if (name.empty())
            return 0;
        out.alignTo(4);
        auto at = static_cast<std::uint32_t>(out.size());
        out.chars(name);
        out.u32(0);
        return at;
    };
    for (size_t i = 0; i < resources.size(); ++i) {
        const CompiledResource& r = resources[i];
        out.patchU32(entryField(i, 0), r.typeId);
        out.patchU32(entryField(i, 1), writeName(r.typeName));
        out.patchU32(entryField(i, 2), r.nameId);
        out.patchU32(entryField(i, 3), writeName(r.name));
    }
    for (size_t i = 0; i < resources.size(); ++i) {
        // The padding must come before the offset is taken, or the entry would point at the
        // padding.
        out.alignTo(kAlignment);
        out.patchU32(entryField(i, 4), static_cast<std::uint32_t>(out.size()));
        out.patchU32(entryField(i, 5), static_cast<std::uint32_t>(resources[i].data.size()));
        out.bytes(resources[i].data);
    }
    out.alignTo(kAlignment);
    // Offsets are stored in 32 bits, so a larger blob is refused as a whole.
    if (out.size() > 0x7FFFFFFF)
        throw std::runtime_error("resources exceed 2 GiB");
    out.patchU32(totalSizeAt, static_cast<std::uint32_t>(out.size()));
    return out.take();
}
