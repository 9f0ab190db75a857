/*
 * Carries calls on another process's window to the process that owns it, as one request and one
 * reply. The process number inside the handle picks the peer, and a reply counts only if its kind
 * is the expected one and its payload parses. Posts, sends and placements run through
 * ExchangeForResult, which sets the last error when the exchange fails, while queries and listings
 * show failure in what they return. Messages and placement flags are filtered before anything goes
 * out.
 */
#include "platform/user/foreign_windows.h"

#include "platform/core/errors.h"
#include "platform/user/peer_transport.h"
#include "platform/user/window_internals.h"

namespace {

// A handle that names no process, or this one, fails here before the transport is used, and no
// last error is set at this level.
bool Exchange(HWND hwnd, peer::Kind kind, const std::vector<std::uint8_t>& payload, peer::Frame& reply,
              bool serveSends = false)
{
    if (!IsForeignHandle(hwnd))
        return false;
    if (!serveSends)
        return ExchangeWithPeer(HandleProcessNumber(hwnd), kind, payload, reply);
    // The peer's window procedure may itself send to this thread before it answers. The wake
    // descriptor and the callback let the wait serve such sends; without them each side could wait
    // for the other.
    auto thread = CurrentThread();
    return ExchangeWithPeer(HandleProcessNumber(hwnd), kind, payload, reply, ThreadWakeFd(*thread),
                            [&] { DispatchIncomingSends(*thread); });
}

// A request the window's thread carries out (or refuses); its result.
bool ExchangeForResult(HWND hwnd, peer::Kind kind, const std::vector<std::uint8_t>& payload, bool waitsForThread,
                       LRESULT& result)
{
    result = 0;
    peer::Frame reply;
    peer::MessageResult answer;
    // The order matters: answer is read only after the kind matched and the payload parsed. A
    // silent peer, a wrong or malformed reply and a refusal all end in the same error, so callers
    // cannot tell them apart.
    if (!Exchange(hwnd, kind, payload, reply, waitsForThread) || reply.kind != peer::Kind::MessageReply ||
        !peer::Parse(reply.payload, answer) || !answer.delivered) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    result = static_cast<LRESULT>(answer.result);
    return true;
}

bool ExchangeMessage(peer::Kind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (!IsCrossProcessMessage(message)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    peer::MessageRequest request{HandleValue(hwnd), message, static_cast<std::uint64_t>(wParam),
                                 static_cast<std::uint64_t>(lParam)};
    // A send waits for the window's procedure, so it serves incoming sends meanwhile; a post does
    // not.
    return ExchangeForResult(hwnd, kind, peer::Encode(request), kind == peer::Kind::Send, result);
}

}  // namespace

bool IsCrossProcessMessage(UINT message)
{
    switch (message) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
        return true;
    // So 0x0400 (WM_USER) and 0xBFFF pass, while WM_SETTEXT (0x000C) and 0xC000 do not.
    default:
        // The application's own messages (WM_USER and WM_APP ranges). Registered messages are
        // numbered per process here, and the system's others carry pointers.
        return message >= WM_USER && message < 0xC000;
    }
}

bool IsForeignHandle(HWND hwnd)
{
    std::uint32_t number = HandleProcessNumber(hwnd);
    // Number 0 is no process at all, so false does not prove that the window is ours.
    return number != 0 && number != ProcessWindowNumber();
}

bool QueryForeignWindow(HWND hwnd, peer::WindowInfo& info)
{
    peer::Frame reply;
    return Exchange(hwnd, peer::Kind::QueryWindow, peer::Encode(peer::QueryRequest{HandleValue(hwnd)}), reply) &&
           reply.kind == peer::Kind::WindowInfoReply && peer::Parse(reply.payload, info) && info.exists;
}

std::vector<peer::TopLevel> ForeignTopLevels()
{
    std::vector<peer::TopLevel> all;
    // A peer that fails to answer is skipped, so the list may be partial but the call itself does
    // not fail.
    for (std::uint32_t number : PeerNumbers()) {
        peer::Frame reply;
        std::vector<peer::TopLevel> tops;
        if (!ExchangeWithPeer(number, peer::Kind::ListTopLevels, {}, reply) || reply.kind != peer::Kind::TopLevelsReply ||
            !peer::Parse(reply.payload, tops))
            continue;
        for (auto& top : tops)
            if (HandleProcessNumber(HandleFromValue(top.hwnd)) == number)
                all.push_back(std::move(top));  // a peer speaks only for its own windows
    }
    return all;
}

bool PostForeignMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT ignored = 0;
    return ExchangeMessage(peer::Kind::Post, hwnd, message, wParam, lParam, ignored);
}

bool SendForeignMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return ExchangeMessage(peer::Kind::Send, hwnd, message, wParam, lParam, result);
}

bool IsCrossProcessPlacement(std::uint32_t flags)
{
    // One unknown bit refuses the whole request: 0x0003 (no size, no move) passes, 0x8003 does
    // not.
    const std::uint32_t known = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                                SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOCOPYBITS |
                                SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_DEFERERASE | SWP_ASYNCWINDOWPOS;
    return (flags & ~known) == 0;
}

bool SetForeignWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // A window to place it after must be the other process's own, or one of the special places.
    auto after = reinterpret_cast<std::uintptr_t>(insertAfter);
    bool special = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                   insertAfter == HWND_NOTOPMOST;
    if (!IsCrossProcessPlacement(flags) ||
        (!(flags & SWP_NOZORDER) && !special && HandleProcessNumber(insertAfter) != HandleProcessNumber(hwnd))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // With SWP_NOZORDER the place is ignored, so 0 is sent for it. Otherwise it is narrowed to 32
    // bits: HWND_TOPMOST, which is -1, travels as 0xFFFFFFFF.
    peer::WindowPosRequest request{HandleValue(hwnd), (flags & SWP_NOZORDER) ? 0 : static_cast<std::uint32_t>(after),
                                   x, y, cx, cy, flags};
    LRESULT result = 0;
    // False also covers a request that was delivered but came back with 0; no last error is set
    // here in that case.
    return ExchangeForResult(hwnd, peer::Kind::SetWindowPos, peer::Encode(request), true, result) && result != 0;
}
