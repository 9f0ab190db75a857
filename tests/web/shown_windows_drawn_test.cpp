// The first page's view waits for the windows being shown: it is made once they have drawn
// themselves on the desktop's screen, so that making it (which holds the thread for tens of
// milliseconds) never delays their first picture.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/web/shown_windows_drawn.h"

namespace {

// Runs the main loop until done is true, for at most boundMs.
bool PumpUntil(const bool& done, int boundMs)
{
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(boundMs) * 1000;
    while (!done && g_get_monotonic_time() < end) {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return done;
}

// What happened to a window on its way to the screen, for the message of a case that failed:
// whether the desktop mapped it (GDK's map and configure events), whether its frame clock ran
// and whether GTK drew it.
class WindowStory {
public:
    // Holds the window (and later its frame clock) for its own life: the case may destroy it first.
    explicit WindowStory(GtkWidget* window)
        : m_start(g_get_monotonic_time()), m_window(GTK_WIDGET(g_object_ref(window)))
    {
        g_signal_connect(window, "event", G_CALLBACK(OnEvent), this);
        g_signal_connect(window, "draw", G_CALLBACK(OnDraw), this);
        g_signal_connect(window, "realize", G_CALLBACK(OnRealize), this);
    }
    ~WindowStory()
    {
        if (m_clock) {
            g_signal_handlers_disconnect_by_data(m_clock, this);
            g_object_unref(m_clock);
        }
        g_signal_handlers_disconnect_by_data(m_window, this);
        g_object_unref(m_window);
    }
    WindowStory(const WindowStory&) = delete;
    WindowStory& operator=(const WindowStory&) = delete;

    std::string Told() const
    {
        std::string told = m_lines;
        GdkWindow* native = gtk_widget_get_window(m_window);
        told += "at the end: mapped " + std::to_string(gtk_widget_get_mapped(m_window)) + ", viewable " +
                std::to_string(native && gdk_window_is_viewable(native)) + ", state " +
                std::to_string(native ? static_cast<int>(gdk_window_get_state(native)) : -1) + "\n";
        return told;
    }

private:
    void Line(const std::string& what)
    {
        if (m_lines.size() > 4000)
            return;
        const double ms = (g_get_monotonic_time() - m_start) / 1000.0;
        m_lines += "+" + std::to_string(static_cast<int>(ms)) + " ms " + what + "\n";
    }
    static gboolean OnEvent(GtkWidget*, GdkEvent* event, gpointer self)
    {
        const GdkEventType type = event->type;
        if (type == GDK_MOTION_NOTIFY || type == GDK_PROPERTY_NOTIFY)
            return FALSE;
        GEnumClass* types = static_cast<GEnumClass*>(g_type_class_ref(GDK_TYPE_EVENT_TYPE));
        const GEnumValue* value = g_enum_get_value(types, type);
        static_cast<WindowStory*>(self)->Line(value ? value->value_nick : std::to_string(static_cast<int>(type)));
        g_type_class_unref(types);
        return FALSE;
    }
    static gboolean OnDraw(GtkWidget*, cairo_t*, gpointer self)
    {
        static_cast<WindowStory*>(self)->Line("draw");
        return FALSE;
    }
    static void OnRealize(GtkWidget* window, gpointer self)
    {
        auto* story = static_cast<WindowStory*>(self);
        if (story->m_clock == nullptr) {
            story->m_clock = gtk_widget_get_frame_clock(window);
            if (story->m_clock) {
                g_object_ref(story->m_clock);
                g_signal_connect(story->m_clock, "paint", G_CALLBACK(OnPaint), story);
            }
        }
        story->Line("realized");
    }
    static void OnPaint(GdkFrameClock*, gpointer self) { static_cast<WindowStory*>(self)->Line("frame clock paint"); }

    gint64 m_start;
    GtkWidget* m_window;
    GdkFrameClock* m_clock = nullptr;
    std::string m_lines;
};

class ShownWindowsDrawn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

// Longer than any wait of these tests: the call can only come because the windows arrived.
constexpr unsigned kNoPatienceEnd = 600000;

TEST_F(ShownWindowsDrawn, AWindowShownAfterTheCallIsOnTheScreenBeforeTheCallComes)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    // Shared with the callbacks, which a failed case leaves behind for the next one's loop.
    struct Seen {
        bool drawn = false;
        bool called = false;
        bool drawnWhenCalled = false;
        bool mappedWhenCalled = false;
    };
    auto seen = std::make_shared<Seen>();
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                         *static_cast<bool*>(flag) = true;
                         return FALSE;
                     }),
                     &seen->drawn);

    WindowStory story(window);

    // As a dialog's control asks while the dialog is being built, before it is shown.
    WhenShownWindowsHaveDrawn(
        [seen, window] {
            seen->called = true;
            seen->drawnWhenCalled = seen->drawn;
            GdkWindow* native = gtk_widget_get_window(window);
            seen->mappedWhenCalled = native && !(gdk_window_get_state(native) & GDK_WINDOW_STATE_WITHDRAWN);
        },
        kNoPatienceEnd);
    gtk_widget_show_all(window);

    EXPECT_TRUE(PumpUntil(seen->called, 10000)) << story.Told();
    if (seen->called) {
        EXPECT_TRUE(seen->drawnWhenCalled) << "called before the window drew itself";
        EXPECT_TRUE(seen->mappedWhenCalled) << "called before the desktop mapped the window";
    }
    // Gone either way, so that it holds back no later case.
    gtk_widget_destroy(window);
}

TEST_F(ShownWindowsDrawn, WindowsThatDrewAlreadyOrAreHiddenDoNotHoldTheCallBack)
{
    GtkWidget* shown = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(shown), 200, 100);
    WindowStory story(shown);
    auto first = std::make_shared<bool>(false);
    WhenShownWindowsHaveDrawn([first] { *first = true; }, kNoPatienceEnd);
    gtk_widget_show_all(shown);
    EXPECT_TRUE(PumpUntil(*first, 10000)) << story.Told();

    // The shown window has drawn; another is made but never shown; one is hidden on its way.
    GtkWidget* neverShown = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* hiddenOnItsWay = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto second = std::make_shared<bool>(false);
    WhenShownWindowsHaveDrawn([second] { *second = true; }, kNoPatienceEnd);
    gtk_widget_show_all(hiddenOnItsWay);
    g_main_context_iteration(nullptr, FALSE);
    gtk_widget_hide(hiddenOnItsWay);
    if (*first) {
        EXPECT_TRUE(PumpUntil(*second, 10000));
    }
    for (GtkWidget* window : {shown, neverShown, hiddenOnItsWay})
        gtk_widget_destroy(window);
}

TEST_F(ShownWindowsDrawn, AWindowThatNeverDrawsHoldsTheCallBackNoLongerThanThePatience)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
    bool drawn = false;
    g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                         *static_cast<bool*>(flag) = true;
                         return FALSE;
                     }),
                     &drawn);
    auto called = std::make_shared<bool>(false);
    WhenShownWindowsHaveDrawn([called] { *called = true; }, 100);
    // Shown, but its updates frozen: GTK never draws it, as when the desktop holds it back.
    gtk_widget_realize(window);
    gdk_window_freeze_updates(gtk_widget_get_window(window));
    gtk_widget_show_all(window);
    EXPECT_TRUE(PumpUntil(*called, 10000));
    EXPECT_FALSE(drawn) << "the window drew: the call may have come for that";
    gdk_window_thaw_updates(gtk_widget_get_window(window));
    gtk_widget_destroy(window);
}

} // namespace
