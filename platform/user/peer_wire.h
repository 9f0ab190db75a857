// The bytes windows of different processes exchange over the per-process socket (see
// peer_transport.h). Every frame is a 12-byte header (kind, payload length, both 32-bit little
// endian, and a fixed magic) followed by the payload; one request and its one reply travel per
// connection. Plain values only: no pointer ever crosses.
//
// The decoder reads bytes from another process, so it trusts nothing: a length above the limit,
// an unknown kind, a wrong magic or a payload of the wrong size for its kind is Bad, and the
// connection is dropped.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace peer {

enum class Kind : std::uint32_t {
    QueryWindow = 1,    // request: QueryRequest     reply: WindowInfo
    ListTopLevels = 2,  // request: empty            reply: TopLevelList
    Post = 3,           // request: MessageRequest   reply: MessageResult
    Send = 4,           // request: MessageRequest   reply: MessageResult
    SetWindowPos = 5,   // request: WindowPosRequest reply: MessageResult (the call's BOOL)
    WindowInfoReply = 0x81,
    TopLevelsReply = 0x82,
    MessageReply = 0x83,
};

constexpr std::uint32_t kMagic = 0x4D574E44;  // "MWND"
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxPayload = 64 * 1024;

struct QueryRequest {
    std::uint32_t hwnd = 0;
};

struct WindowInfo {
    std::uint32_t exists = 0;
    std::uint32_t processId = 0;
    std::uint32_t threadId = 0;
    std::uint32_t visible = 0;
    RECT window{};  // screen coordinates
    RECT client{};  // client area, relative to the window rectangle's top-left
};

struct MessageRequest {
    std::uint32_t hwnd = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::uint64_t lParam = 0;
};

// SetWindowPos of the target's window: `insertAfter` is 0, 1, 0xFFFFFFFF or 0xFFFFFFFE (HWND_TOP,
// _BOTTOM, _TOPMOST, _NOTOPMOST) or another window of the same process.
struct WindowPosRequest {
    std::uint32_t hwnd = 0;
    std::uint32_t insertAfter = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    std::uint32_t flags = 0;
};

struct MessageResult {
    std::uint32_t delivered = 0;  // 0: no such window, refused, or the window's thread is gone
    std::uint64_t result = 0;
};

struct TopLevel {
    std::uint32_t hwnd = 0;
    std::wstring className;
    std::wstring title;
};

struct Frame {
    Kind kind{};
    std::vector<std::uint8_t> payload;
};

enum class Decode { NeedMore, Bad, Ok };

// Takes one frame from the front of `data`; on Ok, `consumed` is its whole size.
Decode DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& frame, std::size_t& consumed);
std::vector<std::uint8_t> EncodeFrame(Kind kind, const std::vector<std::uint8_t>& payload);

// Payloads. The parsers fail on any payload that is not exactly what its kind holds.
std::vector<std::uint8_t> Encode(const QueryRequest& value);
std::vector<std::uint8_t> Encode(const WindowInfo& value);
std::vector<std::uint8_t> Encode(const MessageRequest& value);
std::vector<std::uint8_t> Encode(const WindowPosRequest& value);
std::vector<std::uint8_t> Encode(const MessageResult& value);
// Entries that would not fit the payload limit are left out.
std::vector<std::uint8_t> Encode(const std::vector<TopLevel>& value);
bool Parse(const std::vector<std::uint8_t>& payload, QueryRequest& value);
bool Parse(const std::vector<std::uint8_t>& payload, WindowInfo& value);
bool Parse(const std::vector<std::uint8_t>& payload, MessageRequest& value);
bool Parse(const std::vector<std::uint8_t>& payload, WindowPosRequest& value);
bool Parse(const std::vector<std::uint8_t>& payload, MessageResult& value);
bool Parse(const std::vector<std::uint8_t>& payload, std::vector<TopLevel>& value);

}  // namespace peer
