// What this process answers to the user's other processes about its windows. Runs on the
// transport's thread; a sent message is handed to its window's thread and answered from there.
#include "platform/user/foreign_windows.h"
#include "platform/user/peer_transport.h"
#include "platform/user/window_internals.h"

#include "platform/core/process.h"

namespace {

HWND ToHandle(std::uint32_t value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }

// Ours: of this process's number (a peer could name any value).
Window* OwnWindow(std::uint32_t value)
{
    HWND hwnd = ToHandle(value);
    if (HandleValue(hwnd) != value || HandleProcessNumber(hwnd) != ProcessWindowNumber())
        return nullptr;
    return LookupWindow(hwnd);
}

peer::WindowInfo Describe(std::uint32_t value)
{
    peer::WindowInfo info;
    WmGuard guard(WmLock());
    Window* w = OwnWindow(value);
    if (!w || w->destroying)
        return info;
    info.exists = 1;
    info.processId = GetCurrentProcessId();
    info.threadId = w->threadId;
    info.visible = IsReallyVisible(w);
    POINT origin = WindowOriginOnScreen(w);
    info.window = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
                       origin.y + (w->rect.bottom - w->rect.top)};
    info.client = w->client;
    return info;
}

std::vector<peer::TopLevel> TopLevels()
{
    std::vector<peer::TopLevel> tops;
    WmGuard guard(WmLock());
    for (HWND hwnd : TopLevelOrder())
        if (Window* w = LookupWindow(hwnd))
            if (!w->destroying)
                tops.push_back(peer::TopLevel{HandleValue(hwnd), w->cls ? w->cls->name : std::wstring(), w->text});
    return tops;
}

void Post(const peer::MessageRequest& request, PeerReply& reply)
{
    bool delivered = false;
    if (IsCrossProcessMessage(request.message)) {
        bool ours;
        {
            WmGuard guard(WmLock());
            ours = OwnWindow(request.hwnd) != nullptr;
        }
        delivered = ours && PostMessageW(ToHandle(request.hwnd), request.message, static_cast<WPARAM>(request.wParam),
                                         static_cast<LPARAM>(request.lParam));
    }
    reply.Send(peer::Kind::MessageReply, peer::Encode(peer::MessageResult{delivered, 0}));
}

void Send(const peer::MessageRequest& request, const std::shared_ptr<PeerReply>& reply)
{
    std::shared_ptr<ThreadState> owner;
    if (IsCrossProcessMessage(request.message)) {
        WmGuard guard(WmLock());
        if (Window* w = OwnWindow(request.hwnd))
            owner = ThreadById(w->threadId);
    }
    if (!owner) {
        reply->Send(peer::Kind::MessageReply, peer::Encode(peer::MessageResult{0, 0}));
        return;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MSG{ToHandle(request.hwnd), request.message, static_cast<WPARAM>(request.wParam),
                    static_cast<LPARAM>(request.lParam), 0, {}};
    sent->remoteReply = [reply](bool handled, LRESULT result) {
        reply->Send(peer::Kind::MessageReply,
                    peer::Encode(peer::MessageResult{handled, static_cast<std::uint64_t>(result)}));
    };
    {
        WmGuard guard(WmLock());
        owner->inbox.push_back(sent);
    }
    WakeThread(*owner);
}

}  // namespace

void ServePeerRequest(const peer::Frame& request, std::shared_ptr<PeerReply> reply)
{
    switch (request.kind) {
    case peer::Kind::QueryWindow: {
        peer::QueryRequest query;
        peer::WindowInfo info;
        if (peer::Parse(request.payload, query))
            info = Describe(query.hwnd);
        reply->Send(peer::Kind::WindowInfoReply, peer::Encode(info));
        return;
    }
    case peer::Kind::ListTopLevels:
        reply->Send(peer::Kind::TopLevelsReply, peer::Encode(TopLevels()));
        return;
    case peer::Kind::Post:
    case peer::Kind::Send: {
        peer::MessageRequest message;
        if (!peer::Parse(request.payload, message))
            reply->Send(peer::Kind::MessageReply, peer::Encode(peer::MessageResult{0, 0}));
        else if (request.kind == peer::Kind::Post)
            Post(message, *reply);
        else
            Send(message, reply);
        return;
    }
    default:
        // A reply kind sent as a request: nothing to answer; the connection ends with no reply.
        return;
    }
}
