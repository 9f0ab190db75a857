// The tooltip control ("tooltips_class32"): a list of tools (a window, or a rectangle of one),
// fed with the mouse messages of those windows (TTM_RELAYEVENT, or TTF_SUBCLASS); after the
// initial delay over a tool it shows the tool's text in a small topmost pop-up near the pointer,
// and hides it after the automatic pop time, on a click, or when the pointer leaves the tool.
// Without TTS_ALWAYSTIP, tips show only while the tool's top-level window is active.
#include "platform/gdi/gdi.h"
#include "platform/user/commctrl.h"
#include "platform/user/controls.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace {

// One registered tool, identified by hwnd and id together. With TTF_IDISHWND the id is itself a
// window handle and the whole of that window is the tool; otherwise rect, in client coordinates of
// hwnd, bounds it.
struct Tool {
    UINT flags;
    HWND hwnd;
    UINT_PTR id;
    RECT rect;
    std::wstring text;
    // The text is not stored; TextOf asks the tool's window for it whenever it is needed.
    bool callback;
    LPARAM lParam;
};

// State of one tooltip window. It is idle, pending (the show timer runs) or shown; current names
// the tool concerned and can stay set while idle, after a click or the pop time, until the pointer
// leaves that tool.
struct Tooltip {
    std::vector<Tool> tools;
    bool active = true;
    UINT initial = 500, autopop = 5000, reshow = 100;
    // Zero or less means one unwrapped line; a positive value is the width in pixels at which the
    // text wraps.
    int maxWidth = -1;
    // Index into tools, or -1 for none. Deleting a tool shifts the later ones, so OnDelTool has to
    // adjust it.
    int current = -1;
    bool shown = false;
    bool pending = false;  // waiting for the initial delay
    COLORREF back = GetSysColor(COLOR_INFOBK);
    COLORREF fore = GetSysColor(COLOR_INFOTEXT);
    RECT margin{};
    HFONT font = nullptr;
    // The text Show measured. Paint draws this copy, so the drawing fits the window size and a
    // callback tool is not asked again at each repaint.
    std::wstring shownText;
};

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kWatchTimer = 3;  // hides the tip when the pointer has left the tool
constexpr size_t kMaxText = 1024;

// The map is searched and changed under the window manager lock. Each Tooltip is allocated on its
// own, so a pointer to it stays valid while other tooltips come and go, until Forget erases it.
std::map<HWND, std::unique_ptr<Tooltip>>& Tooltips()
{
    static auto& tips = *new std::map<HWND, std::unique_ptr<Tooltip>>;
    return tips;
}

// Tool windows whose mouse messages go to tooltips by themselves (TTF_SUBCLASS).
std::map<HWND, std::set<HWND>>& Subclassed()
{
    static auto& windows = *new std::map<HWND, std::set<HWND>>;
    return windows;
}

Tooltip* Get(HWND hwnd)
{
    auto it = Tooltips().find(hwnd);
    return it == Tooltips().end() ? nullptr : it->second.get();
}

bool SameTool(const Tool& tool, HWND hwnd, UINT_PTR id) { return tool.hwnd == hwnd && tool.id == id; }

// Returns -1 for a null info as well, so a caller that gets an index of 0 or more may read info
// without another check.
int FindTool(Tooltip* tip, const TOOLINFOW* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < tip->tools.size(); ++i)
        if (SameTool(tip->tools[i], info->hwnd, info->uId))
            return static_cast<int>(i);
    return -1;
}

void SetToolText(Tool& tool, LPCWSTR text)
{
    // LPSTR_TEXTCALLBACKW and resource ids are values dressed as pointers, so both are ruled out
    // before the text is read. A resource id leaves the tool with empty text.
    tool.callback = text == LPSTR_TEXTCALLBACKW;
    if (tool.callback || !text || IS_INTRESOURCE(text))
        tool.text.clear();
    else
        tool.text.assign(text, std::min(wcslen(text), kMaxText));
}

// Here lpszText is the caller's buffer, to be filled. The message carries no size for it, so it
// must have room for the tool's text and a terminator, at most 1024 characters. For a callback
// tool the buffer is left untouched.
void FillInfo(const Tool& tool, TOOLINFOW* info)
{
    info->uFlags = tool.flags;
    info->hwnd = tool.hwnd;
    info->uId = tool.id;
    info->rect = tool.rect;
    info->lParam = tool.lParam;
    if (info->lpszText && !tool.callback && !IS_INTRESOURCE(info->lpszText)) {
        size_t n = std::min(tool.text.size(), kMaxText - 1);
        tool.text.copy(info->lpszText, n);
        info->lpszText[n] = 0;
    }
}

// The window the tool's mouse messages come from: the tool itself (TTF_IDISHWND) or its window.
HWND ToolWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }

// When tools overlap, the one added first wins. A TTF_IDISHWND tool matches anywhere in its
// window, without a look at rect.
int ToolAt(Tooltip* tip, HWND hwnd, POINT client)
{
    for (size_t i = 0; i < tip->tools.size(); ++i) {
        const Tool& tool = tip->tools[i];
        if (ToolWindow(tool) != hwnd)
            continue;
        if ((tool.flags & TTF_IDISHWND) || PtInRect(&tool.rect, client))
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring TextOf(HWND tooltip, const Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    // The owner answers during the send, either by pointing lpszText at its own text or by filling
    // szText. The structure starts zeroed, so an owner that does not answer yields an empty
    // string, and Show then displays nothing. The result is a copy, so the owner's buffer need not
    // outlive the call.
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tooltip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACKW)
        return std::wstring(info.lpszText).substr(0, kMaxText);
    return std::wstring(info.szText);
}

HFONT FontOf(Tooltip* tip)
{
    if (!tip->font)
        tip->font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return tip->font;
}

// Cancels a pending tip or takes down a shown one. It does not touch current: a caller that wants
// the tool forgotten sets current to -1 first.
void Hide(HWND hwnd, Tooltip* tip)
{
    tip->pending = false;
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    if (tip->shown) {
        tip->shown = false;
        ShowWindow(hwnd, SW_HIDE);
    }
    // While a tool is still current the watch timer goes on, so that the pointer's leaving is
    // noticed and entering the tool again counts as new.
    if (tip->current < 0)
        KillTimer(hwnd, kWatchTimer);
}

// The range check on current guards the indexing below and in Show.
bool MayShow(HWND hwnd, Tooltip* tip)
{
    if (!tip->active || tip->current < 0 || tip->current >= static_cast<int>(tip->tools.size()))
        return false;
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & TTS_ALWAYSTIP)
        return true;
    HWND root = GetAncestor(ToolWindow(tip->tools[static_cast<size_t>(tip->current)]), GA_ROOT);
    return root && GetActiveWindow() == root;
}

// Serves both the first display and a refresh of a visible tip: text, size and place are worked
// out anew each time.
void Show(HWND hwnd, Tooltip* tip)
{
    tip->pending = false;
    KillTimer(hwnd, kShowTimer);
    if (!MayShow(hwnd, tip))
        return;
    tip->shownText = TextOf(hwnd, tip->tools[static_cast<size_t>(tip->current)]);
    if (tip->shownText.empty())
        return;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(tip));
    // With DT_CALCRECT nothing is drawn; DrawTextW changes the rectangle to the size the text
    // needs. The 4096 is just ample room for a single line.
    RECT text{0, 0, tip->maxWidth > 0 ? tip->maxWidth : 4096, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | (tip->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, tip->shownText.c_str(), static_cast<int>(tip->shownText.size()), &text, format);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The 8 and 6 are Paint's insets, 4 at each side and 3 at top and bottom. Text of 100 by 16
    // with no margin gives a window of 108 by 22, in which Paint's text rectangle is again 100 by
    // 16.
    int width = text.right - text.left + 8 + tip->margin.left + tip->margin.right;
    int height = text.bottom - text.top + 6 + tip->margin.top + tip->margin.bottom;
    POINT cursor{};
    GetCursorPos(&cursor);
    int x = cursor.x, y = cursor.y + 20;  // below the pointer
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Keeps the tip on the screen: with a 1920 wide screen and a 108 wide tip, a pointer at 1900
    // gives 1812. The outer max puts a tip wider than the screen at 0, so its beginning stays
    // visible.
    x = std::max(0, std::min(x, screenW - width));
    // With no room below, the tip goes above the pointer: on a screen 1080 high, a pointer at 1070
    // and a height of 22 give 1046.
    if (y + height > screenH)
        y = cursor.y - height - 2;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    tip->shown = true;
    // Setting a timer that already runs restarts it, so a refreshed tip gets the full pop time
    // again.
    SetTimer(hwnd, kPopTimer, tip->autopop, nullptr);
}

void Relay(HWND hwnd, Tooltip* tip, const MSG* msg)
{
    if (!msg)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        // The coordinates are signed 16-bit values; without the casts a captured mouse just left
        // of the window would read as 65535 instead of -1.
        POINT p{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
        int tool = ToolAt(tip, msg->hwnd, p);
        if (tool < 0) {
            // Cleared before Hide, which then stops the watch timer too.
            tip->current = -1;
            Hide(hwnd, tip);
            return;
        }
        // After a click or the pop time neither flag is set, so the next move over the same tool
        // starts the initial delay again.
        if (tool == tip->current && (tip->shown || tip->pending))
            return;  // the delay runs from entering the tool, not from the last move
        bool wasShown = tip->shown;
        tip->current = tool;
        // The tool's window gets no move message once the pointer is over another window, so the
        // place is polled every 100 ms.
        SetTimer(hwnd, kWatchTimer, 100, nullptr);
        // Going from one tool to another with a tip up shows the new text at once, without the
        // delay.
        if (wasShown) {
            Show(hwnd, tip);
        } else {
            tip->pending = true;
            SetTimer(hwnd, kShowTimer, tip->initial, nullptr);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // The tool stays current, so the watch timer keeps running.
        Hide(hwnd, tip);
        return;
    default:
        return;
    }
}

// The pointer is still over the current tool?
bool PointerOnTool(Tooltip* tip)
{
    if (tip->current < 0 || tip->current >= static_cast<int>(tip->tools.size()))
        return false;
    const Tool& tool = tip->tools[static_cast<size_t>(tip->current)];
    POINT cursor{};
    GetCursorPos(&cursor);
    HWND window = ToolWindow(tool);
    // Asks for the topmost window at the pointer, so a tool covered by another window does not
    // count as under it.
    if (WindowFromPoint(cursor) != window)
        return false;
    if (tool.flags & TTF_IDISHWND)
        return true;
    ScreenToClient(window, &cursor);
    return PtInRect(&tool.rect, cursor);
}

// A tooltip told to update while nothing shows (a control that has just made its tooltip anew
// under the resting pointer, as the skinned buttons do on hover) has had no mouse message to
// start its delay from: the pointer's place tells which tool it rests on, and the delay starts
// now, as if the pointer had just entered that tool.
void ArmAtPointer(HWND hwnd, Tooltip* tip)
{
    if (tip->shown || tip->pending)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    HWND window = WindowFromPoint(cursor);
    if (!window)
        return;
    // Tool rectangles are in client coordinates, while the cursor position is in screen
    // coordinates.
    ScreenToClient(window, &cursor);
    int tool = ToolAt(tip, window, cursor);
    if (tool < 0)
        return;
    tip->current = tool;
    tip->pending = true;
    SetTimer(hwnd, kWatchTimer, 100, nullptr);
    SetTimer(hwnd, kShowTimer, tip->initial, nullptr);
}

void Paint(HWND hwnd, Tooltip* tip)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        RECT client{};
        GetClientRect(hwnd, &client);
        HBRUSH back = CreateSolidBrush(tip->back);
        FillRect(dc, &client, back);
        // This brush was created here and must be freed; the system colour brush used for the
        // frame is shared and must not be.
        DeleteObject(back);
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        HGDIOBJ old = SelectObject(dc, FontOf(tip));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, tip->fore);
        RECT text{client.left + 4 + tip->margin.left, client.top + 3 + tip->margin.top,
                  client.right - 4 - tip->margin.right, client.bottom - 3 - tip->margin.bottom};
        DrawTextW(dc, tip->shownText.c_str(), static_cast<int>(tip->shownText.size()), &text,
                  DT_NOPREFIX | (tip->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

// Call with the lock held. It removes the tooltip from every tool window's set and then frees its
// state, so a Tooltip pointer obtained earlier is dead afterwards.
void Forget(HWND hwnd)
{
    for (auto it = Subclassed().begin(); it != Subclassed().end();) {
        it->second.erase(hwnd);
        // Erasing yields the next iterator, so the walk goes on correctly when a set has become
        // empty and its entry is dropped.
        it = it->second.empty() ? Subclassed().erase(it) : std::next(it);
    }
    Tooltips().erase(hwnd);
}

// ---- Messages: one handler each, found through the table of TooltipProc ----

using MessageHandler = LRESULT (*)(HWND hwnd, Tooltip* tip, WPARAM wParam, LPARAM lParam);

TOOLINFOW* InfoOf(LPARAM lParam) { return reinterpret_cast<TOOLINFOW*>(lParam); }

// The tool list.

LRESULT OnAddTool(HWND hwnd, Tooltip* tip, WPARAM, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    // The oldest layout accepted ends before lParam, so that field is read only when cbSize says
    // the caller's structure has it.
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE)
        return FALSE;
    Tool tool{info->uFlags, info->hwnd, info->uId, info->rect, {}, false, 0};
    if (info->cbSize >= TTTOOLINFOW_V2_SIZE)
        tool.lParam = info->lParam;
    SetToolText(tool, info->lpszText);
    tip->tools.push_back(tool);
    if (tool.flags & TTF_SUBCLASS) {
        WmGuard guard(WmLock());
        Subclassed()[ToolWindow(tool)].insert(hwnd);
    }
    return TRUE;
}

// The tool window stops feeding this tooltip once no tool of it asks for subclassing.
void DropSubclassing(HWND hwnd, Tooltip* tip, HWND window)
{
    // The deleted tool must already be out of the list, or it would count as still asking for the
    // messages.
    bool stillSubclassed = std::any_of(tip->tools.begin(), tip->tools.end(), [&](const Tool& t) {
        return ToolWindow(t) == window && (t.flags & TTF_SUBCLASS);
    });
    if (stillSubclassed)
        return;
    WmGuard guard(WmLock());
    auto it = Subclassed().find(window);
    if (it != Subclassed().end()) {
        it->second.erase(hwnd);
        if (it->second.empty())
            Subclassed().erase(it);
    }
}

LRESULT OnDelTool(HWND hwnd, Tooltip* tip, WPARAM, LPARAM lParam)
{
    int index = FindTool(tip, InfoOf(lParam));
    if (index < 0)
        return 0;
    // Keeps current on the same tool as the list closes up: with current 3, deleting index 1 makes
    // it 2. Deleting the current tool itself clears current first, so Hide stops every timer.
    if (index == tip->current) {
        tip->current = -1;
        Hide(hwnd, tip);
    } else if (index < tip->current) {
        --tip->current;
    }
    // Read before the erase, because the subclassing check still needs the window when the tool is
    // gone.
    HWND window = ToolWindow(tip->tools[static_cast<size_t>(index)]);
    tip->tools.erase(tip->tools.begin() + index);
    DropSubclassing(hwnd, tip, window);
    return 0;
}

LRESULT OnUpdateTipText(HWND hwnd, Tooltip* tip, WPARAM, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    int index = FindTool(tip, info);
    if (index >= 0) {
        SetToolText(tip->tools[static_cast<size_t>(index)], info->lpszText);
        // The new text may need another size, so a visible tip is measured and placed again.
        if (tip->shown && index == tip->current)
            Show(hwnd, tip);
    }
    return 0;
}

LRESULT OnNewToolRect(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    int index = FindTool(tip, info);
    if (index >= 0)
        tip->tools[static_cast<size_t>(index)].rect = info->rect;
    return 0;
}

LRESULT OnGetToolCount(HWND, Tooltip* tip, WPARAM, LPARAM) { return static_cast<LRESULT>(tip->tools.size()); }

LRESULT OnGetToolInfo(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    int index = FindTool(tip, info);
    if (index < 0)
        return FALSE;
    FillInfo(tip->tools[static_cast<size_t>(index)], info);
    return TRUE;
}

// The window and id pick the tool and so cannot be changed here; flags, rectangle and text are
// replaced.
LRESULT OnSetToolInfo(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    int index = FindTool(tip, info);
    if (index >= 0) {
        Tool& tool = tip->tools[static_cast<size_t>(index)];
        tool.flags = info->uFlags;
        tool.rect = info->rect;
        SetToolText(tool, info->lpszText);
    }
    return 0;
}

LRESULT OnGetText(HWND hwnd, Tooltip* tip, WPARAM wParam, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    int index = FindTool(tip, info);
    if (index >= 0 && info->lpszText) {
        std::wstring text = TextOf(hwnd, tip->tools[static_cast<size_t>(index)]);
        // wParam counts the terminator: with 10, a text of 25 characters is cut to 9. Zero means
        // 80, which also keeps the subtraction below from wrapping round.
        size_t capacity = wParam ? static_cast<size_t>(wParam) : 80;
        size_t n = std::min(text.size(), capacity - 1);
        text.copy(info->lpszText, n);
        info->lpszText[n] = 0;
    }
    return 0;
}

LRESULT OnEnumTools(HWND, Tooltip* tip, WPARAM wParam, LPARAM lParam)
{
    auto* info = InfoOf(lParam);
    // wParam is an unsigned index, so this one comparison covers the whole range, an empty list
    // included.
    if (!info || wParam >= tip->tools.size())
        return FALSE;
    FillInfo(tip->tools[wParam], info);
    return TRUE;
}

LRESULT OnGetCurrentTool(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    // A tool that is only waiting for its delay does not count as current to the caller.
    if (tip->current < 0 || !tip->shown)
        return FALSE;
    if (auto* info = InfoOf(lParam))
        FillInfo(tip->tools[static_cast<size_t>(tip->current)], info);
    return TRUE;
}

// Delays.

LRESULT OnSetDelayTime(HWND, Tooltip* tip, WPARAM wParam, LPARAM lParam)
{
    // The low word is read as signed, so -1 arrives as a negative number and restores the default.
    int ms = static_cast<short>(LOWORD(lParam));
    switch (wParam) {
    case TTDT_AUTOMATIC: {
        // One value sets all three: 300 gives 300 initial, 3000 autopop and 60 reshow. The default
        // of 500 yields 5000 and 100, the values a new tooltip starts with.
        UINT t = ms < 0 ? 500 : static_cast<UINT>(ms);
        tip->initial = t;
        tip->autopop = t * 10;
        tip->reshow = t / 5;
        break;
    }
    case TTDT_INITIAL: tip->initial = ms < 0 ? 500 : static_cast<UINT>(ms); break;
    case TTDT_AUTOPOP: tip->autopop = ms < 0 ? 5000 : static_cast<UINT>(ms); break;
    case TTDT_RESHOW: tip->reshow = ms < 0 ? 100 : static_cast<UINT>(ms); break;
    default: break;
    }
    return 0;
}

LRESULT OnGetDelayTime(HWND, Tooltip* tip, WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case TTDT_INITIAL: return tip->initial;
    case TTDT_AUTOPOP: return tip->autopop;
    case TTDT_RESHOW: return tip->reshow;
    default: return tip->initial;
    }
}

// Looks: width, colours, margin, font.

LRESULT OnSetMaxTipWidth(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    int old = tip->maxWidth;
    tip->maxWidth = static_cast<int>(lParam);
    return old;
}

LRESULT OnGetMaxTipWidth(HWND, Tooltip* tip, WPARAM, LPARAM) { return tip->maxWidth; }

LRESULT OnSetTipBkColor(HWND, Tooltip* tip, WPARAM wParam, LPARAM)
{
    tip->back = static_cast<COLORREF>(wParam);
    return 0;
}

LRESULT OnSetTipTextColor(HWND, Tooltip* tip, WPARAM wParam, LPARAM)
{
    tip->fore = static_cast<COLORREF>(wParam);
    return 0;
}

LRESULT OnGetTipBkColor(HWND, Tooltip* tip, WPARAM, LPARAM) { return tip->back; }

LRESULT OnGetTipTextColor(HWND, Tooltip* tip, WPARAM, LPARAM) { return tip->fore; }

LRESULT OnSetMargin(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    if (lParam)
        tip->margin = *reinterpret_cast<RECT*>(lParam);
    return 0;
}

LRESULT OnGetMargin(HWND, Tooltip* tip, WPARAM, LPARAM lParam)
{
    if (lParam)
        *reinterpret_cast<RECT*>(lParam) = tip->margin;
    return 0;
}

LRESULT OnSetFont(HWND, Tooltip* tip, WPARAM wParam, LPARAM)
{
    // The font remains the caller's and is not deleted here, so it must live as long as the
    // tooltip uses it. Null makes FontOf fall back to the stock font.
    tip->font = reinterpret_cast<HFONT>(wParam);
    return 0;
}

LRESULT OnGetFont(HWND, Tooltip* tip, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(FontOf(tip)); }

// Showing and hiding.

LRESULT OnActivate(HWND hwnd, Tooltip* tip, WPARAM wParam, LPARAM)
{
    tip->active = wParam != 0;
    if (!tip->active)
        Hide(hwnd, tip);
    return 0;
}

LRESULT OnRelayEvent(HWND hwnd, Tooltip* tip, WPARAM, LPARAM lParam)
{
    Relay(hwnd, tip, reinterpret_cast<const MSG*>(lParam));
    return 0;
}

LRESULT OnPop(HWND hwnd, Tooltip* tip, WPARAM, LPARAM)
{
    Hide(hwnd, tip);
    return 0;
}

LRESULT OnUpdate(HWND hwnd, Tooltip* tip, WPARAM, LPARAM)
{
    if (tip->shown)
        Show(hwnd, tip);
    else
        ArmAtPointer(hwnd, tip);
    return 0;
}

LRESULT OnTimer(HWND hwnd, Tooltip* tip, WPARAM wParam, LPARAM)
{
    if (wParam == kShowTimer) {
        // The pointer may have left during the delay without a message reaching this tooltip, so
        // its place is checked before showing.
        if (PointerOnTool(tip)) {
            Show(hwnd, tip);
        } else {
            tip->pending = false;
            // A timer repeats until it is killed; Show kills it on the other path.
            KillTimer(hwnd, kShowTimer);
        }
    } else if (wParam == kPopTimer) {
        Hide(hwnd, tip);
    } else if (wParam == kWatchTimer && !PointerOnTool(tip)) {
        tip->current = -1;
        Hide(hwnd, tip);
    }
    return 0;
}

// The window itself: it lets the pointer through, never takes activation, paints in one go.

LRESULT OnNcHitTest(HWND, Tooltip*, WPARAM, LPARAM) { return HTTRANSPARENT; }

LRESULT OnMouseActivate(HWND, Tooltip*, WPARAM, LPARAM) { return MA_NOACTIVATE; }

// Claims the background is erased, since Paint fills the whole client area itself; a separate
// erase would flicker.
LRESULT OnEraseBkgnd(HWND, Tooltip*, WPARAM, LPARAM) { return 1; }

LRESULT OnPaint(HWND hwnd, Tooltip* tip, WPARAM, LPARAM)
{
    Paint(hwnd, tip);
    return 0;
}

LRESULT OnNcDestroy(HWND hwnd, Tooltip*, WPARAM, LPARAM)
{
    WmGuard guard(WmLock());
    // From here on TooltipProc finds no state for the window and passes its messages to
    // DefWindowProcW.
    Forget(hwnd);
    return 0;
}

const std::unordered_map<UINT, MessageHandler>& Handlers()
{
    static const auto& handlers = *new std::unordered_map<UINT, MessageHandler>{
        {TTM_ADDTOOLW, OnAddTool},
        {TTM_DELTOOLW, OnDelTool},
        {TTM_UPDATETIPTEXTW, OnUpdateTipText},
        {TTM_NEWTOOLRECTW, OnNewToolRect},
        {TTM_GETTOOLCOUNT, OnGetToolCount},
        {TTM_GETTOOLINFOW, OnGetToolInfo},
        {TTM_SETTOOLINFOW, OnSetToolInfo},
        {TTM_GETTEXTW, OnGetText},
        {TTM_ENUMTOOLSW, OnEnumTools},
        {TTM_GETCURRENTTOOLW, OnGetCurrentTool},
        {TTM_SETDELAYTIME, OnSetDelayTime},
        {TTM_GETDELAYTIME, OnGetDelayTime},
        {TTM_SETMAXTIPWIDTH, OnSetMaxTipWidth},
        {TTM_GETMAXTIPWIDTH, OnGetMaxTipWidth},
        {TTM_SETTIPBKCOLOR, OnSetTipBkColor},
        {TTM_SETTIPTEXTCOLOR, OnSetTipTextColor},
        {TTM_GETTIPBKCOLOR, OnGetTipBkColor},
        {TTM_GETTIPTEXTCOLOR, OnGetTipTextColor},
        {TTM_SETMARGIN, OnSetMargin},
        {TTM_GETMARGIN, OnGetMargin},
        {WM_SETFONT, OnSetFont},
        {WM_GETFONT, OnGetFont},
        {TTM_ACTIVATE, OnActivate},
        {TTM_RELAYEVENT, OnRelayEvent},
        {TTM_POP, OnPop},
        {TTM_UPDATE, OnUpdate},
        {WM_TIMER, OnTimer},
        {WM_NCHITTEST, OnNcHitTest},
        {WM_MOUSEACTIVATE, OnMouseActivate},
        {WM_ERASEBKGND, OnEraseBkgnd},
        {WM_PAINT, OnPaint},
        {WM_NCDESTROY, OnNcDestroy},
    };
    return handlers;
}

LRESULT OnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    {
        WmGuard guard(WmLock());
        // Made before the style changes and DefWindowProcW, so messages these send to the window
        // already find its state.
        Tooltips()[hwnd] = std::make_unique<Tooltip>();
    }
    // A tooltip is a topmost pop-up that never takes activation.
    SetWindowLongPtrW(hwnd, GWL_STYLE, (GetWindowLongPtrW(hwnd, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

}  // namespace

void RelayToSubclassingTooltips(const MSG& msg)
{
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)
        return;
    // The set is copied so that the sends happen without the lock: they run window procedures,
    // which take the lock themselves and may add or delete tools, changing the set during the
    // loop.
    std::vector<HWND> tips;
    {
        WmGuard guard(WmLock());
        auto it = Subclassed().find(msg.hwnd);
        if (it == Subclassed().end())
            return;
        tips.assign(it->second.begin(), it->second.end());
    }
    for (HWND tip : tips)
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled apart from the table, because no Tooltip exists yet and the handlers expect one.
    if (message == WM_NCCREATE)
        return OnNcCreate(hwnd, wParam, lParam);
    Tooltip* tip;
    {
        // The lock covers only the lookup. Handlers run without it, since they send messages and
        // call window functions.
        WmGuard guard(WmLock());
        tip = Get(hwnd);
    }
    auto handler = Handlers().find(message);
    if (!tip || handler == Handlers().end())
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return handler->second(hwnd, tip, wParam, lParam);
}
