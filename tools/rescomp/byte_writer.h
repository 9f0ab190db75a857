// Little-endian byte output for the records of the resource blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Appends integers, text and raw bytes to one growing buffer, lowest byte first whatever the
// host's byte order. A caller can write a placeholder, remember size() as its position and fill it
// in later with patchU32.
class ByteWriter {
public:
    // Keeps the low 16 bits; range checks are up to the caller.
    void u16(std::uint32_t v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // Two's complement: -2 is written as FE FF.
    void i16(int v) { u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    // Text as stored in the blob: a character count, then UTF-32LE characters.
    void text(const std::u32string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        chars(s);
    }
    void chars(const std::u32string& s)
    {
        for (char32_t c : s)
            u32(static_cast<std::uint32_t>(c));
    }
    void bytes(const std::vector<std::uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
    // Pads with zeros, counted from the start of this buffer; alignment must not be 0.
    void alignTo(std::size_t alignment)
    {
        while (m_bytes.size() % alignment)
            m_bytes.push_back(0);
    }
    // Overwrites four bytes that must already exist; it does not extend the buffer.
    void patchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& data() const { return m_bytes; }
    // Moves the buffer out, so call it last.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};
