/*
 * Builds a whole ZIP archive in memory in one pass over the entries. BuildZip appends each entry's
 * local header and body to one buffer while a second collects the matching central directory
 * records, which follow the last entry and precede the end record. LittleEndian writes both, so
 * the result does not depend on the host's byte order. There are no ZIP64 records, so sizes and
 * offsets must fit 32 bits, and name lengths and the entry count 16.
 */
#include "tools/resgen/zip_writer.h"

#include <stdexcept>
#include <zlib.h>

namespace {

class LittleEndian {
public:
    explicit LittleEndian(std::vector<std::uint8_t>& out) : m_out(out) {}
    // Keeps only the low 16 bits of v.
    void u16(std::uint32_t v)
    {
        m_out.push_back(static_cast<std::uint8_t>(v));
        m_out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        // Low half first: 0x04034b50 goes out as 50 4b 03 04.
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void bytes(const void* data, size_t size)
    {
        auto p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }

private:
    std::vector<std::uint8_t>& m_out;
};

std::vector<std::uint8_t> RawDeflate(const std::vector<std::uint8_t>& data)
{
    z_stream z{};
    // Negative window bits give raw deflate without the zlib header and checksum, as ZIP method 8
    // requires.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Room for the worst case, so the single Z_FINISH call below can complete.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    // Released before the check, so the throw does not leak zlib's state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    return out;
}

}  // namespace

std::uint16_t DosDate(int year, int month, int day)
{
    // 2024-03-15 gives 44 << 9 | 3 << 5 | 15 = 0x586F. Years 1980 to 2107 fit the seven bits.
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t DosTime(int hour, int minute, int second)
{
    // Seconds are kept in steps of two: 13:45:31 gives 0x6DAF, which reads back as 13:45:30.
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::vector<std::uint8_t> BuildZip(const std::vector<ZipEntryLayout>& entries)
{
    std::vector<std::uint8_t> zip;
    std::vector<std::uint8_t> central;
    LittleEndian out(zip);
    LittleEndian dir(central);

    for (const ZipEntryLayout& e : entries) {
        // The checksum covers the uncompressed data; a storedCrc replaces it in both headers.
        const std::uint32_t crc = e.storedCrc.value_or(
            static_cast<std::uint32_t>(crc32(0L, e.data.data(), static_cast<uInt>(e.data.size()))));
        const std::vector<std::uint8_t> body = e.deflate ? RawDeflate(e.data) : e.data;
        const std::uint16_t method = e.deflate ? 8 : 0;
        // Taken before the local header is appended, so the directory record points at its
        // signature.
        const auto offset = static_cast<std::uint32_t>(zip.size());

        out.u32(0x04034b50);
        out.u16(20);  // version needed: deflate
        out.u16(e.flags);
        out.u16(method);
        out.u16(e.dosTime);
        out.u16(e.dosDate);
        out.u32(crc);
        out.u32(static_cast<std::uint32_t>(body.size()));
        out.u32(static_cast<std::uint32_t>(e.data.size()));
        out.u16(static_cast<std::uint32_t>(e.name.size()));
        out.u16(static_cast<std::uint32_t>(e.localExtra.size()));
        out.bytes(e.name.data(), e.name.size());
        out.bytes(e.localExtra.data(), e.localExtra.size());
        out.bytes(body.data(), body.size());

        dir.u32(0x02014b50);
        dir.u16(e.versionMadeBy);
        dir.u16(20);
        dir.u16(e.flags);
        dir.u16(method);
        dir.u16(e.dosTime);
        dir.u16(e.dosDate);
        dir.u32(crc);
        dir.u32(static_cast<std::uint32_t>(body.size()));
        dir.u32(static_cast<std::uint32_t>(e.data.size()));
        dir.u16(static_cast<std::uint32_t>(e.name.size()));
        dir.u16(static_cast<std::uint32_t>(e.centralExtra.size()));
        dir.u16(0);  // comment
        dir.u16(0);  // disk
        dir.u16(0);  // internal attributes
        dir.u32(e.externalAttributes);
        dir.u32(offset);
        dir.bytes(e.name.data(), e.name.size());
        dir.bytes(e.centralExtra.data(), e.centralExtra.size());
    }

    // Taken before the directory is appended, so it marks where the directory starts.
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    out.bytes(central.data(), central.size());
    out.u32(0x06054b50);
    out.u16(0);
    out.u16(0);
    // Entries on this disk, then in total: equal, as the archive is one piece.
    out.u16(static_cast<std::uint32_t>(entries.size()));
    out.u16(static_cast<std::uint32_t>(entries.size()));
    out.u32(static_cast<std::uint32_t>(central.size()));
    out.u32(directoryOffset);
    out.u16(0);
    return zip;
}
