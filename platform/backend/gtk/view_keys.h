// The key events typed into embedded views (the web pages), held while their messages go
// through the message loop. A key reaches a view only when its message comes out of the loop
// unconsumed; the view then gets the very event X delivered.
//
// A web view hands back the keys its page did not handle: it re-dispatches them through GTK, so
// the top-level window sees them a second time. Those returns are recognised and dropped: on
// Windows, a key the page did not want is simply gone.
#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <map>

#include "platform/core/wintypes.h"

class ViewKeys {
public:
    ViewKeys() = default;
    ~ViewKeys();
    ViewKeys(const ViewKeys&) = delete;
    ViewKeys& operator=(const ViewKeys&) = delete;

    // Keeps a copy of the event; the token (never 0) names it in the key's message.
    LPARAM Hold(const GdkEventKey* event);
    // Hands the held event to `view`'s focus widget (the view itself when the focus is elsewhere)
    // and forgets it. False when the token is unknown or names another key.
    bool Deliver(LPARAM token, GtkWidget* view, guint virtualKey, bool down);
    // Whether the event is one a view got from Deliver and now hands back unhandled.
    bool IsReturned(const GdkEventKey* event);

private:
    struct Signature {
        GdkEventType type;
        guint32 time;
        guint16 keycode;
        guint keyval;
        guint state;
        bool operator==(const Signature&) const = default;
    };
    static Signature SignatureOf(const GdkEventKey* event);

    // Messages a filter ate are never delivered: beyond this many, the oldest are dropped.
    static constexpr size_t kMaxHeld = 256;
    static constexpr size_t kMaxDelivered = 32;
    std::map<LPARAM, GdkEvent*> m_held;
    LPARAM m_nextToken = 1;
    std::deque<Signature> m_delivered;
};
