/*
 * Compares a recorded message log with a table of expected messages and explains the first
 * mismatch in words. The log is first reduced to the listed windows and the messages not ignored,
 * with each window replaced by its place in the list; then both sequences are walked side by side.
 * An entry constrains just what its flags name, and an optional one may be passed over. Success is
 * an empty string, so a test compares the result with "" and gets the whole report printed on
 * failure.
 */
#include "message_sequence.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

struct Name {
    UINT message;
    const char* name;
};

#define NAME(m) Name{m, #m}
// Searched from the front, so where two entries share a number the first name is printed:
// DM_GETDEFID is WM_USER + 0, and 0x400 reads as WM_USER.
constexpr Name kNames[] = {
    NAME(WM_CREATE), NAME(WM_DESTROY), NAME(WM_MOVE), NAME(WM_SIZE), NAME(WM_ACTIVATE), NAME(WM_SETFOCUS),
    NAME(WM_KILLFOCUS), NAME(WM_ENABLE), NAME(WM_SETTEXT), NAME(WM_GETTEXT), NAME(WM_GETTEXTLENGTH),
    NAME(WM_PAINT), NAME(WM_CLOSE), NAME(WM_QUIT), NAME(WM_ERASEBKGND), NAME(WM_SHOWWINDOW),
    NAME(WM_ACTIVATEAPP), NAME(WM_CANCELMODE), NAME(WM_SETCURSOR), NAME(WM_MOUSEACTIVATE),
    NAME(WM_CHILDACTIVATE), NAME(WM_GETMINMAXINFO), NAME(WM_NEXTDLGCTL), NAME(WM_DRAWITEM), NAME(WM_SETFONT),
    NAME(WM_GETFONT), NAME(WM_WINDOWPOSCHANGING), NAME(WM_WINDOWPOSCHANGED), NAME(WM_NOTIFY),
    NAME(WM_STYLECHANGING), NAME(WM_STYLECHANGED), NAME(WM_GETICON), NAME(WM_SETICON), NAME(WM_NCCREATE),
    NAME(WM_NCDESTROY), NAME(WM_NCCALCSIZE), NAME(WM_NCHITTEST), NAME(WM_NCPAINT), NAME(WM_NCACTIVATE),
    NAME(WM_GETDLGCODE), NAME(WM_NCMOUSEMOVE), NAME(WM_NCLBUTTONDOWN), NAME(WM_KEYDOWN), NAME(WM_KEYUP),
    NAME(WM_CHAR), NAME(WM_SYSKEYDOWN), NAME(WM_SYSKEYUP), NAME(WM_SYSCHAR), NAME(WM_INITDIALOG),
    NAME(WM_COMMAND), NAME(WM_SYSCOMMAND), NAME(WM_TIMER), NAME(WM_CTLCOLORBTN), NAME(WM_CTLCOLORDLG),
    NAME(WM_CTLCOLORSTATIC), NAME(WM_MOUSEMOVE), NAME(WM_LBUTTONDOWN), NAME(WM_LBUTTONUP),
    NAME(WM_PARENTNOTIFY), NAME(WM_CAPTURECHANGED), NAME(WM_ENTERSIZEMOVE), NAME(WM_EXITSIZEMOVE),
    NAME(WM_MOUSELEAVE), NAME(WM_HOTKEY), NAME(WM_USER), NAME(DM_GETDEFID), NAME(DM_SETDEFID),
    NAME(BM_GETSTATE), NAME(BM_SETSTATE), NAME(BM_SETSTYLE), NAME(BM_CLICK),
};
#undef NAME

// The # flag adds 0x except for zero: 255 gives "0xff", 0 gives "0". The longest value takes 18
// characters, within the buffer.
std::string Hex(unsigned long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%#llx", value);
    return text;
}

std::string Describe(int window, UINT message, bool posted, WPARAM wParam, LPARAM lParam)
{
    return "window " + std::to_string(window) + " " + MessageName(message) + (posted ? " posted" : " sent") +
           " wParam=" + Hex(wParam) + " lParam=" + Hex(static_cast<unsigned long long>(lParam));
}

std::string Describe(const ExpectedMessage& e)
{
    std::string text = "window " + std::to_string(e.window) + " " + MessageName(e.message);
    if (e.flags & kSent)
        text += " sent";
    if (e.flags & kPosted)
        text += " posted";
    if (e.flags & kWParam)
        text += " wParam=" + Hex(e.wParam);
    if (e.flags & kLParam)
        text += " lParam=" + Hex(static_cast<unsigned long long>(e.lParam));
    if (e.flags & kOptional)
        text += " (optional)";
    return text;
}

// Points into the recorder's log, so it holds only as long as the log is not changed.
struct Seen {
    int window;
    const Logged* entry;
};

// A condition counts only when its flag is set. With neither kSent nor kPosted either route fits;
// with both nothing does.
bool Matches(const ExpectedMessage& e, const Seen& s)
{
    const Logged& l = *s.entry;
    return e.window == s.window && e.message == l.message && (!(e.flags & kSent) || !l.posted) &&
           (!(e.flags & kPosted) || l.posted) && (!(e.flags & kWParam) || e.wParam == l.wParam) &&
           (!(e.flags & kLParam) || e.lParam == l.lParam);
}

}  // namespace

std::string MessageName(UINT message)
{
    for (const Name& n : kNames)
        if (n.message == message)
            return n.name;
    return Hex(message);
}

std::string CompareSequence(const Recorder& rec, const std::vector<HWND>& windows,
                            std::span<const ExpectedMessage> expected, std::initializer_list<UINT> ignored)
{
    std::vector<Seen> seen;
    for (const Logged& l : rec.log) {
        auto w = std::find(windows.begin(), windows.end(), l.hwnd);
        if (w != windows.end() && std::find(ignored.begin(), ignored.end(), l.message) == ignored.end())
            seen.push_back(Seen{static_cast<int>(w - windows.begin()), &l});
    }
    size_t e = 0, s = 0;
    std::string difference;
    while (e < expected.size() || s < seen.size()) {
        // A match is tried first and there is no backtracking: an optional entry takes a message
        // that fits it. With an optional A before a required A and a single A in the log, the
        // required one is left without a partner.
        if (e < expected.size() && s < seen.size() && Matches(expected[e], seen[s])) {
            ++e;
            ++s;
        } else if (e < expected.size() && (expected[e].flags & kOptional)) {
            // Also skips optional entries left over once the log has run out.
            ++e;
        } else {
            // The position counts from 0 in the filtered log, not in the raw one.
            difference = "first difference at message " + std::to_string(s) + ": expected " +
                         (e < expected.size() ? Describe(expected[e]) : std::string("nothing more")) + ", got ";
            if (s < seen.size()) {
                const Logged& l = *seen[s].entry;
                difference += Describe(seen[s].window, l.message, l.posted, l.wParam, l.lParam);
            } else {
                difference += "nothing more";
            }
            break;
        }
    }
    if (difference.empty())
        return "";
    std::ostringstream out;
    out << difference << "\nexpected:\n";
    for (const auto& x : expected)
        out << "  " << Describe(x) << "\n";
    out << "got:\n";
    for (const auto& x : seen)
        out << "  " << Describe(x.window, x.entry->message, x.entry->posted, x.entry->wParam, x.entry->lParam) << "\n";
    return out.str();
}
