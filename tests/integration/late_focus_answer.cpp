/*
 * Plays the window manager's side of a click over plain Xlib connections, apart from any toolkit.
 * ButtonPressClock subscribes to raw button presses when it is made, and they queue on its
 * connection until LastPress drains them and keeps the newest time. AnswerWithTakeFocus opens a
 * connection for each call, sends its two messages and reads events until the matching ping comes
 * back. Both wait through NextEvent against one fixed deadline, so unrelated events do not
 * lengthen the wait.
 */
#include "tests/integration/late_focus_answer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

#include <chrono>

namespace clienttest {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event of the connection until `end`; false when none came.
bool NextEvent(Display* d, XEvent& event, Clock::time_point end)
{
    // Xlib may already have read events off the socket, where poll would not see them, so its
    // queue is checked before each sleep. A wake-up without a complete event just goes round again
    // with the time that is left.
    while (!XPending(d)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    XNextEvent(d, &event);
    return true;
}

void SendProtocolMessage(Display* d, Window window, const char* protocol, Time time)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, protocol, False));
    event.xclient.data.l[1] = static_cast<long>(time);
    // The ping's echo still carries this window, which is how AnswerWithTakeFocus knows whose
    // answer it is.
    event.xclient.data.l[2] = static_cast<long>(window);
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(d, window, False, NoEventMask, &event);
}

} // namespace

ButtonPressClock::ButtonPressClock()
{
    Display* d = XOpenDisplay(nullptr);
    display_ = d;
    int event = 0, error = 0;
    if (!d || !XQueryExtension(d, "XInputExtension", &opcode_, &event, &error))
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
    // The round trip makes sure the selection is in force before the constructor returns, so a
    // press right after it is not missed.
    XSync(d, False);
}

ButtonPressClock::~ButtonPressClock()
{
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

unsigned long ButtonPressClock::LastPress(int timeoutMs)
{
    auto* d = static_cast<Display*>(display_);
    if (!d || !opcode_)
        return 0;
    // What has come so far, then, while no press was seen, what comes within the bound.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    XSync(d, False);
    // Queued presses at 5000 and 5200 give 5200; a later call with nothing new returns 5200 again
    // without waiting.
    for (;;) {
        XEvent event;
        if (XPending(d) > 0)
            XNextEvent(d, &event);
        else if (last_ != 0 || !NextEvent(d, event, end))
            break;
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(d, &cookie))
            continue;
        if (cookie.evtype == XI_RawButtonPress)
            last_ = static_cast<const XIRawEvent*>(cookie.data)->time;
        XFreeEventData(d, &cookie);
    }
    return last_;
}

bool AnswerWithTakeFocus(unsigned long window, unsigned long time, int timeoutMs)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    // The program answers a ping by sending it on to the root window, where this connection
    // hears it.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    SendProtocolMessage(d, window, "WM_TAKE_FOCUS", time);
    SendProtocolMessage(d, window, "_NET_WM_PING", time);
    XFlush(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), ping = XInternAtom(d, "_NET_WM_PING", False);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool answered = false;
    XEvent event;
    // The root window also reports other windows' changes and other programs' echoes, so all
    // fields must match.
    while (!answered && NextEvent(d, event, end))
        answered = event.type == ClientMessage && event.xclient.window == DefaultRootWindow(d) &&
                   event.xclient.message_type == protocols && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                   static_cast<Window>(event.xclient.data.l[2]) == window;
    XCloseDisplay(d);
    return answered;
}

} // namespace clienttest
