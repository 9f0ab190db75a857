/*
 * Finds one named section in an ELF file and serves bounded reads from it. The constructor opens
 * the file, records its size and runs the search, which leaves the section's offset and size in
 * the object for later reads. A failure at any stage ends up as a non-zero error code, and that
 * code alone decides whether the section counts as found. Header parsing and section reads share
 * one routine that checks ranges against the recorded file size. The descriptor stays open for the
 * object's whole life.
 */
#include "platform/core/elf_section.h"

#include "platform/core/errors.h"
#include "platform/core/resource.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parts of the file header and section headers this reader needs, in a width-neutral form.
struct Header {
    std::uint64_t sectionTableOffset;
    std::uint32_t sectionHeaderSize;
    std::uint32_t sectionCount;
    std::uint32_t namesIndex;
};

struct Section {
    std::uint32_t name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
};

}  // namespace

ElfSection::ElfSection(const std::string& posixPath, const char* name)
{
    m_fd = ::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        SetLastErrorFromErrno(posixPath.c_str());
        m_error = GetLastError();
        return;
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        SetLastErrorFromErrno(posixPath.c_str());
        m_error = GetLastError();
        return;
    }
    // Only regular files go on, because st_size is used below as the limit for every read.
    if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_RESOURCE_DATA_NOT_FOUND;
        return;
    }
    m_fileSize = static_cast<std::uint64_t>(st.st_size);
    // Locate sets m_error only when no section has the name. Its other failures leave 0, which
    // Found() would take for success, so the code is filled in here.
    if (!Locate(name) && m_error == 0)
        m_error = ERROR_RESOURCE_DATA_NOT_FOUND;
}

ElfSection::~ElfSection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ElfSection::ReadFileAt(std::uint64_t offset, void* out, size_t length) const
{
    // Subtracting keeps the check from wrapping. With a 100-byte file and offset 90, 10 bytes
    // remain, so a length of 20 is refused.
    if (offset > m_fileSize || length > m_fileSize - offset)
        return false;
    auto* p = static_cast<char*>(out);
    while (length) {
        const ssize_t n = ::pread(m_fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file has become shorter than the size recorded at opening;
        // without this exit the loop would never end.
        if (n <= 0)
            return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool ElfSection::Read(std::uint64_t offset, void* out, size_t length) const
{
    if (!Found() || offset > m_size || length > m_size - offset)
        return false;
    return ReadFileAt(m_offset + offset, out, length);
}

bool ElfSection::Locate(const char* name)
{
    unsigned char ident[EI_NIDENT];
    if (!ReadFileAt(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return false;
    const bool wide = ident[EI_CLASS] == ELFCLASS64;
    if (!wide && ident[EI_CLASS] != ELFCLASS32)
        return false;

    Header header;
    if (wide) {
        Elf64_Ehdr e;
        if (!ReadFileAt(0, &e, sizeof e))
            return false;
        header = {e.e_shoff, e.e_shentsize, e.e_shnum, e.e_shstrndx};
    } else {
        Elf32_Ehdr e;
        if (!ReadFileAt(0, &e, sizeof e))
            return false;
        header = {e.e_shoff, e.e_shentsize, e.e_shnum, e.e_shstrndx};
    }
    // Entries larger than the known structure are accepted, since readSection steps by the size
    // the header states and reads just the leading fields.
    if (header.sectionTableOffset == 0 ||
        header.sectionHeaderSize < (wide ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr)))
        return false;

    auto readSection = [&](std::uint64_t index, Section& s) {
        const std::uint64_t at = header.sectionTableOffset + index * header.sectionHeaderSize;
        if (wide) {
            Elf64_Shdr h;
            if (!ReadFileAt(at, &h, sizeof h))
                return false;
            s = {h.sh_name, h.sh_type, h.sh_offset, h.sh_size, h.sh_link};
        } else {
            Elf32_Shdr h;
            if (!ReadFileAt(at, &h, sizeof h))
                return false;
            s = {h.sh_name, h.sh_type, h.sh_offset, h.sh_size, h.sh_link};
        }
        return true;
    };

    // Large section counts and the names index spill into section 0.
    Section first;
    if (!readSection(0, first))
        return false;
    std::uint64_t count = header.sectionCount ? header.sectionCount : first.size;
    std::uint64_t namesIndex = header.namesIndex == SHN_XINDEX ? first.link : header.namesIndex;
    // The limit of 0x100000 (1,048,576) sections bounds the loop below, whatever count the file
    // claims.
    if (count == 0 || count > 0x100000 || namesIndex >= count)
        return false;

    Section names;
    if (!readSection(namesIndex, names) || names.type != SHT_STRTAB || names.size > 0x1000000)
        return false;
    // The string keeps a terminator after its last byte, so strcmp stops inside the buffer even if
    // the table's final name has none.
    std::string table(names.size, '\0');
    if (!ReadFileAt(names.offset, table.data(), table.size()))
        return false;

    for (std::uint64_t i = 1; i < count; ++i) {
        Section s;
        if (!readSection(i, s))
            return false;
        if (s.name >= table.size() || std::strcmp(table.c_str() + s.name, name) != 0)
            continue;
        // The first section with a matching name settles the result. SHT_NOBITS occupies no bytes
        // in the file, so there would be nothing to read.
        if (s.type == SHT_NOBITS || s.offset > m_fileSize || s.size > m_fileSize - s.offset)
            return false;
        m_offset = s.offset;
        m_size = s.size;
        return true;
    }
    m_error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    return false;
}
