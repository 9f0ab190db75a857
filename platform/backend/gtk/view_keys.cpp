/*
 * Keeps copies of key events under rising tokens until their messages come back, then sends them
 * on to the view. Deliver also notes a signature of each event it sends, and IsReturned uses that
 * note to tell a key the view hands back from a new one.
 */
#include "platform/backend/gtk/view_keys.h"

#include "platform/backend/gtk/virtual_keys.h"

ViewKeys::~ViewKeys()
{
    for (auto& [token, event] : m_held)
        gdk_event_free(event);
}

ViewKeys::Signature ViewKeys::SignatureOf(const GdkEventKey* event)
{
    return Signature{event->type, event->time, event->hardware_keycode, event->keyval, event->state};
}

LPARAM ViewKeys::Hold(const GdkEventKey* event)
{
    // Tokens only rise and the map is sorted, so the first entry is the oldest.
    if (m_held.size() >= kMaxHeld) {
        gdk_event_free(m_held.begin()->second);
        m_held.erase(m_held.begin());
    }
    LPARAM token = m_nextToken++;
    m_held[token] = gdk_event_copy(reinterpret_cast<const GdkEvent*>(event));
    return token;
}

bool ViewKeys::Deliver(LPARAM token, GtkWidget* view, guint virtualKey, bool down)
{
    auto it = m_held.find(token);
    if (it == m_held.end())
        return false;
    GdkEvent* event = it->second;
    const GdkEventKey& key = event->key;
    // A mismatch leaves the event held for a later call.
    if (VirtualKeyFromKeyval(key.keyval) != virtualKey || (key.type == GDK_KEY_PRESS) != down)
        return false;
    m_held.erase(it);

    GtkWidget* target = view;
    GtkWidget* toplevel = gtk_widget_get_toplevel(view);
    if (GTK_IS_WINDOW(toplevel)) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
        if (focus && (focus == view || gtk_widget_is_ancestor(focus, view)))
            target = focus;
    }
    // Noted before sending, so a return that arrives while gtk_widget_event still runs is
    // recognised.
    m_delivered.push_back(SignatureOf(&key));
    if (m_delivered.size() > kMaxDelivered)
        m_delivered.pop_front();
    // A handler may destroy the widget during the call.
    g_object_ref(target);
    gtk_widget_event(target, event);
    g_object_unref(target);
    gdk_event_free(event);
    return true;
}

bool ViewKeys::IsReturned(const GdkEventKey* event)
{
    Signature signature = SignatureOf(event);
    for (auto it = m_delivered.begin(); it != m_delivered.end(); ++it)
        if (*it == signature) {
            m_delivered.erase(it);
            return true;
        }
    return false;
}
