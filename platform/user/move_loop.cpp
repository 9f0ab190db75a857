// The window move loop of WM_SYSCOMMAND SC_MOVE (a drag by the caption or by a window that answers
// HTCAPTION): the window follows the pointer until the left button goes up, Escape puts it back
// where it started, and the rest of the thread's queue keeps running meanwhile.
#include "platform/user/input_state.h"
#include "platform/user/window_internals.h"

void RunMoveLoop(HWND hwnd)
{
    if (!(GetKeyState(VK_LBUTTON) & 0x8000))
        return;  // the button was already released: a click, not a drag
    auto thread = CurrentThread();
    const POINT startCursor = ProcessedCursor();
    RECT start{};
    GetWindowRect(hwnd, &start);
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    bool child = parent && parent != GetDesktopWindow();
    if (child)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&start), 2);
    SetCapture(hwnd);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetInMoveLoop(true);
    bool done = false;
    while (!done && IsWindow(hwnd) && GetCapture() == hwnd) {
        RawInput raw;
        while (!done && PopRaw(*thread, raw)) {
            if (raw.kind == RawInput::Kind::Key) {
                NoteProcessedKey(raw.virtualKey, raw.down);
                if (raw.down && raw.virtualKey == VK_ESCAPE) {
                    SetWindowPos(hwnd, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                    done = true;
                }
                continue;
            }
            if (raw.kind == RawInput::Kind::Leave)
                continue;
            NoteProcessedCursor(raw.screenPoint);
            if (raw.kind == RawInput::Kind::Button) {
                NoteProcessedButton(raw.button, raw.down);
                if (raw.button == MouseButton::Left && !raw.down)
                    done = true;
            }
            RECT moved = start;
            OffsetRect(&moved, raw.screenPoint.x - startCursor.x, raw.screenPoint.y - startCursor.y);
            SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&moved));
            SetWindowPos(hwnd, nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (done)
            break;
        // Meanwhile the rest of the queue keeps running (timers, painting, posted messages).
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            DispatchMessageW(&msg);
            continue;
        }
        std::unique_lock<std::recursive_mutex> lock(WmLock());
        if (thread->raw.empty() && thread->posted.empty() && thread->inbox.empty()) {
            MSG timer{};
            int waitMs = -1;
            TakeDueTimer(*thread, nullptr, timer, waitMs);
            if (waitMs != 0)
                WaitForWake(*thread, lock, waitMs);
        }
    }
    SetInMoveLoop(false);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}
