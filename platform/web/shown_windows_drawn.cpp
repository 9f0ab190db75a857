#include "platform/web/shown_windows_drawn.h"

#include <gtk/gtk.h>

#include <utility>
#include <vector>

namespace {

const char kDrawnKey[] = "morvane-drawn-since-mapped";

// Every top-level window's draws and unmaps, seen from the first wait on: whether it has drawn
// since it was last mapped. A window that drew before that is taken for one on its way until it
// draws again.
gboolean OnAnyDraw(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    GObject* widget = G_OBJECT(g_value_get_object(&params[0]));
    if (GTK_IS_WINDOW(widget) && gtk_widget_is_toplevel(GTK_WIDGET(widget)))
        g_object_set_data(widget, kDrawnKey, GINT_TO_POINTER(1));
    return TRUE;
}

gboolean OnAnyUnmap(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    GObject* widget = G_OBJECT(g_value_get_object(&params[0]));
    if (GTK_IS_WINDOW(widget))
        g_object_set_data(widget, kDrawnKey, nullptr);
    return TRUE;
}

void WatchDraws()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    g_signal_add_emission_hook(g_signal_lookup("draw", GTK_TYPE_WIDGET), 0, OnAnyDraw, nullptr, nullptr);
    g_signal_add_emission_hook(g_signal_lookup("unmap", GTK_TYPE_WIDGET), 0, OnAnyUnmap, nullptr, nullptr);
}

bool OnItsWay(GtkWidget* window)
{
    return gtk_widget_get_visible(window) && g_object_get_data(G_OBJECT(window), kDrawnKey) == nullptr;
}

void AfterThisFrame(GSourceFunc call, gpointer data)
{
    g_idle_add_full(GDK_PRIORITY_REDRAW + 10, call, data, nullptr);
}

class Wait {
public:
    Wait(std::function<void()> then, unsigned patienceMs) : m_then(std::move(then)), m_patienceMs(patienceMs) {}

    // Watches the windows on their way, or calls at once when there are none.
    void Start()
    {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            GtkWidget* window = GTK_WIDGET(item->data);
            if (!OnItsWay(window))
                continue;
            g_object_ref(window);
            m_watched.push_back(Watched{window,
                                        {g_signal_connect_after(window, "draw", G_CALLBACK(OnDraw), this),
                                         g_signal_connect(window, "hide", G_CALLBACK(OnGone), this),
                                         g_signal_connect(window, "destroy", G_CALLBACK(OnGone), this)}});
        }
        g_list_free(windows);
        if (m_watched.empty()) {
            Done(this);
            return;
        }
        m_timer = g_timeout_add(m_patienceMs, OnPatienceEnd, this);
    }

private:
    struct Watched {
        GtkWidget* window;
        gulong handlers[3]; // drawn, hidden, destroyed
    };

    static gboolean OnDraw(GtkWidget* window, cairo_t*, gpointer self)
    {
        static_cast<Wait*>(self)->Arrived(window);
        return FALSE;
    }
    static void OnGone(GtkWidget* window, gpointer self) { static_cast<Wait*>(self)->Arrived(window); }
    static gboolean OnPatienceEnd(gpointer self)
    {
        auto* wait = static_cast<Wait*>(self);
        wait->m_timer = 0;
        wait->Finish();
        return G_SOURCE_REMOVE;
    }

    void Arrived(GtkWidget* window)
    {
        for (auto it = m_watched.begin(); it != m_watched.end(); ++it) {
            if (it->window == window) {
                Forget(*it);
                m_watched.erase(it);
                break;
            }
        }
        if (m_watched.empty())
            Finish();
    }

    static void Forget(const Watched& watched)
    {
        // A destroyed window has lost its handlers already.
        for (gulong handler : watched.handlers)
            if (g_signal_handler_is_connected(watched.window, handler))
                g_signal_handler_disconnect(watched.window, handler);
        g_object_unref(watched.window);
    }

    // Right after the frame being drawn (and sent to the screen), not inside it.
    void Finish()
    {
        for (const Watched& watched : m_watched)
            Forget(watched);
        m_watched.clear();
        if (m_timer != 0)
            g_source_remove(m_timer);
        m_timer = 0;
        AfterThisFrame(Done, this);
    }

    static gboolean Done(gpointer self)
    {
        auto* wait = static_cast<Wait*>(self);
        wait->m_then();
        delete wait;
        return G_SOURCE_REMOVE;
    }

    std::function<void()> m_then;
    unsigned m_patienceMs;
    std::vector<Watched> m_watched;
    guint m_timer = 0;
};

} // namespace

void WhenShownWindowsHaveDrawn(std::function<void()> then, unsigned patienceMs)
{
    WatchDraws();
    // The windows being built are shown at the end of it: which are on their way is known after
    // the next redraw.
    AfterThisFrame(
        [](gpointer wait) -> gboolean {
            static_cast<Wait*>(wait)->Start();
            return G_SOURCE_REMOVE;
        },
        new Wait(std::move(then), patienceMs));
}
