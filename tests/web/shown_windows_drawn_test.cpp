// The first page's view waits for the windows being shown: it is made once they have drawn
// themselves on the desktop's screen, so that making it (which holds the thread for tens of
// milliseconds) never delays their first picture.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <memory>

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

    EXPECT_TRUE(PumpUntil(seen->called, 10000));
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
    auto first = std::make_shared<bool>(false);
    WhenShownWindowsHaveDrawn([first] { *first = true; }, kNoPatienceEnd);
    gtk_widget_show_all(shown);
    EXPECT_TRUE(PumpUntil(*first, 10000));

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
