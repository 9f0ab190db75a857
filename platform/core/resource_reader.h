// Bounds-checked little-endian reading of resource records. Every read past the end marks the
// reader failed instead of touching memory outside the record, so a damaged blob yields an
// error, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ResourceReader {
public:
    ResourceReader(const void* data, size_t size) : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}

    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

    // Text as the compiler stores it: a character count and UTF-32LE characters.
    std::wstring text()
    {
        const std::uint32_t length = u32();
        if (!m_ok || length > remaining() / 4) {
            m_ok = false;
            return {};
        }
        std::wstring out(length, L'\0');
        for (std::uint32_t i = 0; i < length; ++i)
            out[i] = static_cast<wchar_t>(u32());
        return out;
    }

    size_t remaining() const { return m_size - m_pos; }
    size_t position() const { return m_pos; }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_ok && m_pos == m_size; }

private:
    std::uint64_t take(size_t n)
    {
        if (!m_ok || remaining() < n) {
            m_ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += n;
        return v;
    }

    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};
