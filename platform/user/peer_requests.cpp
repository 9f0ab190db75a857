// What this process answers to the user's other processes about its windows. Runs on the
// transport's thread; a sent message is handed to its window's thread and answered from there.
#include "platform/user/foreign_windows.h"
#include "platform/user/peer_transport.h"
#include "platform/user/window_internals.h"

#include "platform/core/process.h"

#include <cstdio>
#include <mutex>

namespace {

// Ours: of this process's number (a peer could name any value).
Window* OwnWindow(std::uint32_t value)
{
    HWND hwnd = HandleFromValue(value);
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

void Answer(PeerReply& reply, bool delivered, LRESULT result)
{
    reply.Send(peer::Kind::MessageReply, peer::Encode(peer::MessageResult{delivered, static_cast<std::uint64_t>(result)}));
}

// Said once per process: a peer that keeps trying must not flood the log.
void ReportDropped(std::uint32_t window, UINT message)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        std::fprintf(stderr,
                     "morvane: dropped message 0x%04X of another process to window %u, which does not take it from "
                     "other processes (later ones are dropped without a word)\n",
                     message, window);
    });
}

// Whether a message of another process may reach our window `value`: only one the window
// takes from other processes. The window procedure would otherwise read the peer's numbers as
// whatever the message means here (a pointer, a command); the rest is dropped.
bool Admitted(std::uint32_t value, UINT message)
{
    bool admitted;
    {
        WmGuard guard(WmLock());
        Window* w = OwnWindow(value);
        if (!w || w->destroying)
            return false;
        admitted = AcceptsFromPeers(*w, message);
    }
    if (!admitted)
        ReportDropped(value, message);
    return admitted;
}

void Post(const peer::MessageRequest& request, PeerReply& reply)
{
    bool delivered = Admitted(request.hwnd, request.message) &&
                     PostMessageW(HandleFromValue(request.hwnd), request.message, static_cast<WPARAM>(request.wParam),
                                  static_cast<LPARAM>(request.lParam));
    Answer(reply, delivered, 0);
}

// Hands `sent` to the thread of its window, which answers once it has handled it; a window
// that is not ours, or whose thread is gone, is answered "not delivered" at once.
void QueueOnWindowThread(const std::shared_ptr<SentMessage>& sent, const std::shared_ptr<PeerReply>& reply)
{
    std::shared_ptr<ThreadState> owner;
    {
        WmGuard guard(WmLock());
        if (Window* w = OwnWindow(HandleValue(sent->msg.hwnd)))
            owner = ThreadById(w->threadId);
    }
    if (!owner) {
        Answer(*reply, false, 0);
        return;
    }
    sent->remoteReply = [reply](bool handled, LRESULT result) { Answer(*reply, handled, result); };
    {
        WmGuard guard(WmLock());
        owner->inbox.push_back(sent);
    }
    WakeThread(*owner);
}

void Send(const peer::MessageRequest& request, const std::shared_ptr<PeerReply>& reply)
{
    if (!Admitted(request.hwnd, request.message)) {
        Answer(*reply, false, 0);
        return;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MSG{HandleFromValue(request.hwnd), request.message, static_cast<WPARAM>(request.wParam),
                    static_cast<LPARAM>(request.lParam), 0, {}};
    QueueOnWindowThread(sent, reply);
}

// The place to put the window after: a special place, or another window of ours.
bool InsertAfterOf(std::uint32_t value, HWND& insertAfter)
{
    switch (value) {
    case 0:
        insertAfter = HWND_TOP;
        return true;
    case 1:
        insertAfter = HWND_BOTTOM;
        return true;
    case 0xFFFFFFFF:
        insertAfter = HWND_TOPMOST;
        return true;
    case 0xFFFFFFFE:
        insertAfter = HWND_NOTOPMOST;
        return true;
    default:
        WmGuard guard(WmLock());
        insertAfter = HandleFromValue(value);
        return OwnWindow(value) != nullptr;
    }
}

// Placed by the window's own thread, as its own SetWindowPos call would place it.
void Place(const peer::WindowPosRequest& request, const std::shared_ptr<PeerReply>& reply)
{
    HWND insertAfter = nullptr;
    // No window grows beyond what the user could drag it to: a peer asking for a larger one
    // would only make us allocate its backing store.
    bool sizeFits = (request.flags & SWP_NOSIZE) ||
                    (request.cx <= GetSystemMetrics(SM_CXMAXTRACK) && request.cy <= GetSystemMetrics(SM_CYMAXTRACK));
    if (!IsCrossProcessPlacement(request.flags) || !sizeFits || !InsertAfterOf(request.insertAfter, insertAfter)) {
        Answer(*reply, false, 0);
        return;
    }
    auto sent = std::make_shared<SentMessage>();
    HWND hwnd = HandleFromValue(request.hwnd);
    sent->msg = MSG{hwnd, WM_NULL, 0, 0, 0, {}};
    sent->call = [hwnd, insertAfter, request] {
        return static_cast<LRESULT>(
            SetWindowPos(hwnd, insertAfter, request.x, request.y, request.cx, request.cy, request.flags));
    };
    QueueOnWindowThread(sent, reply);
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
            Answer(*reply, false, 0);
        else if (request.kind == peer::Kind::Post)
            Post(message, *reply);
        else
            Send(message, reply);
        return;
    }
    case peer::Kind::SetWindowPos: {
        peer::WindowPosRequest place;
        if (peer::Parse(request.payload, place))
            Place(place, reply);
        else
            Answer(*reply, false, 0);
        return;
    }
    default:
        // A reply kind sent as a request: nothing to answer; the connection ends with no reply.
        return;
    }
}
