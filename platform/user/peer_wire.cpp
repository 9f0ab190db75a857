/*
 * Turns the structures that processes exchange into bytes and back, lowest byte first whatever the
 * machine's own order. A frame is three 32-bit words, namely magic, kind and payload length,
 * followed by the payload. EncodeFrame and DecodeFrame handle that shell; an Encode and Parse pair
 * handles each payload through Writer and Reader. Nothing in the bytes names a field, so the two
 * functions of a pair must keep the same order and widths.
 */
#include "platform/user/peer_wire.h"

#include <algorithm>

namespace peer {
namespace {

class Writer {
public:
    // Keeps the low 16 bits only: 0x1234 goes out as 34 12.
    void U16(std::uint32_t v)
    {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Rect(const RECT& r)
    {
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            U32(static_cast<std::uint32_t>(v));
    }
    // UTF-16 code units, at most 0xFFFF of them.
    void Text(const std::wstring& text)
    {
        std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
        U16(static_cast<std::uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            auto c = static_cast<std::uint32_t>(text[i]);
            // One unit goes out per wchar_t, because n is already written. A character above
            // 0xFFFF, such as 0x1F600, would need two, so it becomes the replacement character
            // 0xFFFD.
            U16(c > 0xFFFF ? 0xFFFD : c);
        }
    }
    std::vector<std::uint8_t> bytes;
};

// Each read gives false when too few bytes are left, so reads can be chained with &&. It holds a
// reference: the payload must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool U16(std::uint32_t& v) { return Take(2, v); }
    bool U32(std::uint32_t& v) { return Take(4, v); }
    bool I32(std::int32_t& v)
    {
        std::uint32_t raw = 0;
        if (!U32(raw))
            return false;
        v = static_cast<std::int32_t>(raw);
        return true;
    }
    bool U64(std::uint64_t& v)
    {
        std::uint32_t low = 0, high = 0;
        if (!U32(low) || !U32(high))
            return false;
        v = (static_cast<std::uint64_t>(high) << 32) | low;
        return true;
    }
    // Goes through int32_t so that a negative coordinate keeps its sign even where LONG is wider:
    // FF FF FF FF reads as -1.
    bool Rect(RECT& r)
    {
        for (LONG* v : {&r.left, &r.top, &r.right, &r.bottom}) {
            std::uint32_t raw = 0;
            if (!U32(raw))
                return false;
            *v = static_cast<LONG>(static_cast<std::int32_t>(raw));
        }
        return true;
    }
    bool Text(std::wstring& text)
    {
        std::uint32_t n = 0;
        // Checks the whole text first, 6 bytes for n = 3, so the U16 calls in the loop can't fail
        // and their result is ignored.
        if (!U16(n) || m_bytes.size() - m_at < 2 * std::size_t{n})
            return false;
        text.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t c = 0;
            U16(c);
            text.push_back(static_cast<wchar_t>(c));
        }
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    bool Take(std::size_t n, std::uint32_t& v)
    {
        // m_at never passes the size, so the subtraction can't wrap; m_at + n > size would be the
        // riskier form with a large n.
        if (m_bytes.size() - m_at < n)
            return false;
        v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(m_bytes[m_at + i]) << (8 * i);
        m_at += n;
        return true;
    }
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at = 0;
};

// Needs four readable bytes. Only p[3] is cast: as an int, a value of 0x80 or more shifted by 24
// would reach the sign bit.
std::uint32_t ReadU32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A new kind must be listed here too, or DecodeFrame rejects its frames.
bool KnownKind(std::uint32_t kind)
{
    switch (static_cast<Kind>(kind)) {
    case Kind::QueryWindow:
    case Kind::ListTopLevels:
    case Kind::Post:
    case Kind::Send:
    case Kind::SetWindowPos:
    case Kind::WindowInfoReply:
    case Kind::TopLevelsReply:
    case Kind::MessageReply:
        return true;
    }
    return false;
}

}  // namespace

// Works on everything received so far and keeps no state, so callers append and call again. frame
// is filled and consumed set only on Ok; bytes beyond consumed are the caller's to judge.
Decode DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& frame, std::size_t& consumed)
{
    consumed = 0;
    // Judge what has arrived as early as it can be judged: a peer that sends a bad header and
    // then waits is dropped at once rather than when its silence runs out.
    if (size >= 4 && ReadU32(data) != kMagic)
        return Decode::Bad;
    if (size >= 8 && !KnownKind(ReadU32(data + 4)))
        return Decode::Bad;
    if (size < kHeaderSize)
        return Decode::NeedMore;
    std::uint32_t length = ReadU32(data + 8);
    // Checked before waiting for the payload, so an oversized length is refused at once instead of
    // making the caller gather that many bytes.
    if (length > kMaxPayload)
        return Decode::Bad;
    if (size - kHeaderSize < length)
        return Decode::NeedMore;
    frame.kind = static_cast<Kind>(ReadU32(data + 4));
    frame.payload.assign(data + kHeaderSize, data + kHeaderSize + length);
    consumed = kHeaderSize + length;
    return Decode::Ok;
}

// The payload must not exceed kMaxPayload, or the receiver's DecodeFrame answers Bad.
std::vector<std::uint8_t> EncodeFrame(Kind kind, const std::vector<std::uint8_t>& payload)
{
    Writer w;
    w.U32(kMagic);
    w.U32(static_cast<std::uint32_t>(kind));
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
    return w.bytes;
}

std::vector<std::uint8_t> Encode(const QueryRequest& value)
{
    Writer w;
    w.U32(value.hwnd);
    return w.bytes;
}

std::vector<std::uint8_t> Encode(const WindowInfo& value)
{
    Writer w;
    w.U32(value.exists);
    w.U32(value.processId);
    w.U32(value.threadId);
    w.U32(value.visible);
    w.Rect(value.window);
    w.Rect(value.client);
    return w.bytes;
}

std::vector<std::uint8_t> Encode(const MessageRequest& value)
{
    Writer w;
    w.U32(value.hwnd);
    w.U32(value.message);
    w.U64(value.wParam);
    w.U64(value.lParam);
    return w.bytes;
}

std::vector<std::uint8_t> Encode(const WindowPosRequest& value)
{
    Writer w;
    w.U32(value.hwnd);
    w.U32(value.insertAfter);
    for (std::int32_t v : {value.x, value.y, value.cx, value.cy})
        w.U32(static_cast<std::uint32_t>(v));
    w.U32(value.flags);
    return w.bytes;
}

std::vector<std::uint8_t> Encode(const MessageResult& value)
{
    Writer w;
    w.U32(value.delivered);
    w.U64(value.result);
    return w.bytes;
}

// Each entry is built apart so that it goes in whole or not at all; "ab" and "c" make 4 + 6 + 4 =
// 14 bytes. The first one that would pass kMaxPayload ends the list, even if a later one would
// fit, so the count is known only at the end.
std::vector<std::uint8_t> Encode(const std::vector<TopLevel>& value)
{
    Writer w;
    w.U32(0);  // count, patched below
    std::uint32_t count = 0;
    for (const TopLevel& top : value) {
        Writer entry;
        entry.U32(top.hwnd);
        entry.Text(top.className);
        entry.Text(top.title);
        if (w.bytes.size() + entry.bytes.size() > kMaxPayload)
            break;
        w.bytes.insert(w.bytes.end(), entry.bytes.begin(), entry.bytes.end());
        ++count;
    }
    for (int i = 0; i < 4; ++i)
        w.bytes[i] = static_cast<std::uint8_t>(count >> (8 * i));
    return w.bytes;
}

// As in the other Parse functions, AtEnd refuses a payload with bytes left over. On false the
// value may be partly filled.
bool Parse(const std::vector<std::uint8_t>& payload, QueryRequest& value)
{
    Reader r(payload);
    return r.U32(value.hwnd) && r.AtEnd();
}

bool Parse(const std::vector<std::uint8_t>& payload, WindowInfo& value)
{
    Reader r(payload);
    return r.U32(value.exists) && r.U32(value.processId) && r.U32(value.threadId) && r.U32(value.visible) &&
           r.Rect(value.window) && r.Rect(value.client) && r.AtEnd();
}

bool Parse(const std::vector<std::uint8_t>& payload, MessageRequest& value)
{
    Reader r(payload);
    return r.U32(value.hwnd) && r.U32(value.message) && r.U64(value.wParam) && r.U64(value.lParam) && r.AtEnd();
}

bool Parse(const std::vector<std::uint8_t>& payload, WindowPosRequest& value)
{
    Reader r(payload);
    return r.U32(value.hwnd) && r.U32(value.insertAfter) && r.I32(value.x) && r.I32(value.y) && r.I32(value.cx) &&
           r.I32(value.cy) && r.U32(value.flags) && r.AtEnd();
}

bool Parse(const std::vector<std::uint8_t>& payload, MessageResult& value)
{
    Reader r(payload);
    return r.U32(value.delivered) && r.U64(value.result) && r.AtEnd();
}

// The count is not used to reserve memory: one that is too large just fails at the first missing
// entry, with value holding those read before it.
bool Parse(const std::vector<std::uint8_t>& payload, std::vector<TopLevel>& value)
{
    Reader r(payload);
    std::uint32_t count = 0;
    if (!r.U32(count))
        return false;
    value.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        TopLevel top;
        if (!r.U32(top.hwnd) || !r.Text(top.className) || !r.Text(top.title))
            return false;
        value.push_back(std::move(top));
    }
    return r.AtEnd();
}

}  // namespace peer
