// What other processes send to our windows' socket, decoded and then delivered: frames are taken
// one after another from any bytes; what decodes lies inside the input, and a payload that
// parses as its kind encodes back to the same bytes. Each request is then served as the
// transport serves it, aimed at one of a few windows of ours (a tooltip with a tool, a window
// that takes some messages from other processes, one that takes none), and the queue is pumped
// so that posted and sent messages reach their window procedures: a message that the window
// does not take never reaches it, and the tooltip never sees one (its messages carry pointers;
// the sanitizers stop the run should one be read).
#include "fuzz/fuzz_check.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/user/commctrl.h"
#include "platform/user/peer_transport.h"
#include "platform/user/peer_wire.h"
#include "platform/user/winuser.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

template <typename T>
void CheckRoundTrip(const std::vector<std::uint8_t>& payload)
{
    T value{};
    if (peer::Parse(payload, value))
        FUZZ_CHECK(peer::Encode(value) == payload);
}

// The messages the taking window takes from other processes.
constexpr UINT kTaken[] = {WM_NULL, WM_CLOSE, WM_COMMAND, WM_USER + 1, WM_APP + 1};

HWND g_taking = nullptr;
HWND g_closed = nullptr;

bool Taken(UINT message) { return std::find(std::begin(kTaken), std::end(kTaken), message) != std::end(kTaken); }

// Whether a message has the form of one another process may send (see IsCrossProcessMessage).
bool FromPeerShaped(UINT message)
{
    return message == WM_NULL || message == WM_CLOSE || message == WM_COMMAND || message == WM_SYSCOMMAND ||
           (message >= WM_USER && message < 0xC000);
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (FromPeerShaped(message)) {
        FUZZ_CHECK(hwnd != g_closed);
        FUZZ_CHECK(Taken(message));
        return 0;  // nothing closes or commands here: every input meets the same windows
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Windows {
    std::vector<std::uint32_t> values;
};

std::uint32_t ValueOf(HWND hwnd) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd)); }

const Windows& Targets()
{
    static const Windows& windows = *[] {
        auto* made = new Windows;
        SetWindowBackend(std::make_unique<HeadlessBackend>());
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TargetProc;
        wc.lpszClassName = L"PeerFuzzTarget";
        RegisterClassExW(&wc);
        g_taking = CreateWindowExW(0, L"PeerFuzzTarget", L"taking", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
        g_closed = CreateWindowExW(0, L"PeerFuzzTarget", L"closed", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
        for (UINT message : kTaken)
            ChangeWindowMessageFilterEx(g_taking, message, MSGFLT_ALLOW, nullptr);
        HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, g_taking, nullptr, nullptr,
                                   nullptr);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = g_taking;
        tool.uId = reinterpret_cast<UINT_PTR>(g_closed);
        tool.lpszText = const_cast<LPWSTR>(L"tip");
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        for (HWND hwnd : {g_taking, g_closed, tip})
            made->values.push_back(ValueOf(hwnd));
        return made;
    }();
    return windows;
}

// A window's number as the input names it: one of ours, or (top bit set) the number as it is.
std::uint32_t Aim(std::uint32_t value)
{
    const auto& values = Targets().values;
    return (value & 0x80000000u) ? value & 0x7FFFFFFFu : values[value % values.size()];
}

class CollectedReply : public PeerReply {
public:
    void Send(peer::Kind kind, const std::vector<std::uint8_t>& payload) override
    {
        FUZZ_CHECK(!answered);
        answered = true;
        if (kind == peer::Kind::MessageReply)
            FUZZ_CHECK(peer::Parse(payload, result));
    }
    bool answered = false;
    peer::MessageResult result;
};

// The request as the transport hands it on, aimed at our windows.
peer::Frame Aimed(const peer::Frame& frame)
{
    peer::Frame aimed = frame;
    peer::QueryRequest query;
    peer::MessageRequest message;
    peer::WindowPosRequest place;
    if (peer::Parse(frame.payload, message)) {
        message.hwnd = Aim(message.hwnd);
        aimed.payload = peer::Encode(message);
    } else if (peer::Parse(frame.payload, place)) {
        place.hwnd = Aim(place.hwnd);
        aimed.payload = peer::Encode(place);
    } else if (peer::Parse(frame.payload, query)) {
        query.hwnd = Aim(query.hwnd);
        aimed.payload = peer::Encode(query);
    }
    return aimed;
}

void Deliver(const peer::Frame& frame)
{
    // Only request kinds reach ServePeerRequest (the transport drops the rest).
    if (static_cast<std::uint32_t>(frame.kind) >= 0x80)
        return;
    peer::Frame aimed = Aimed(frame);
    auto reply = std::make_shared<CollectedReply>();
    ServePeerRequest(aimed, reply);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    FUZZ_CHECK(reply->answered || aimed.kind != peer::Kind::Send);
    peer::MessageRequest request;
    if ((aimed.kind == peer::Kind::Send || aimed.kind == peer::Kind::Post) && peer::Parse(aimed.payload, request) &&
        reply->result.delivered)
        FUZZ_CHECK(request.hwnd == ValueOf(g_taking) && Taken(request.message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Targets();
    size_t at = 0;
    while (at <= size) {
        peer::Frame frame;
        size_t consumed = 0;
        peer::Decode result = peer::DecodeFrame(data + at, size - at, frame, consumed);
        if (result != peer::Decode::Ok)
            break;
        FUZZ_CHECK(consumed == peer::kHeaderSize + frame.payload.size());
        FUZZ_CHECK(consumed <= size - at);
        FUZZ_CHECK(frame.payload.size() <= peer::kMaxPayload);
        CheckRoundTrip<peer::QueryRequest>(frame.payload);
        CheckRoundTrip<peer::WindowInfo>(frame.payload);
        CheckRoundTrip<peer::MessageRequest>(frame.payload);
        CheckRoundTrip<peer::WindowPosRequest>(frame.payload);
        CheckRoundTrip<peer::MessageResult>(frame.payload);
        CheckRoundTrip<std::vector<peer::TopLevel>>(frame.payload);
        Deliver(frame);
        at += consumed;
    }
    return 0;
}
