// The floor of the client's web windows: the bare view of bare_web_view.h with the client's early
// start. The engine's module is mapped on a thread of its own from the start while the launcher
// picture is shown in a borderless window centred on the screen; right after the next redraw
// the view is made over the picture, at the login form's place, and the page is loaded. What this
// takes beyond the bare picture is the engine's own; what the client takes beyond this is the
// client's.
//
// usage: bench_bare_web_early [--sandbox] [--new-view-on TEXT] PNG URL
//   --new-view-on  a navigation to an address that holds TEXT is loaded in a new view in a new
//                  window over the whole screen, as the client shows the game in its frame
#include "bench/bare_web_view.h"

#include <gmodule.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Where the client's login popup shows the form on its 1600 × 800 picture.
constexpr int kFormLeft = 337, kFormTop = 175, kFormWidth = 1600 - 337 - 277, kFormHeight = 800 - 175 - 99;

struct Program {
    std::thread loader;
    GModule* module = nullptr;
    GtkWidget* fixed = nullptr;
    const char* url = nullptr;
    bool sandbox = false;
    const char* newViewOn = nullptr;
};
Program g_program;

gpointer Symbol(const char* name)
{
    gpointer symbol = nullptr;
    g_module_symbol(g_program.module, name, &symbol);
    return symbol;
}

void Place(GtkWidget* view)
{
    gtk_widget_set_size_request(view, kFormWidth, kFormHeight);
    gtk_fixed_put(GTK_FIXED(g_program.fixed), view, kFormLeft, kFormTop);
    gtk_widget_show(view);
    if (g_program.newViewOn != nullptr)
        reinterpret_cast<OpenInNewViewOnFunction>(Symbol("OpenInNewViewOn"))(view, g_program.newViewOn);
}

gboolean MakeView(gpointer)
{
    g_program.loader.join();
    if (g_program.module == nullptr) {
        std::fprintf(stderr, "bench_bare_web_early: %s\n", g_module_error());
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    auto make = reinterpret_cast<MakeBareWebViewFunction>(Symbol("MakeBareWebView"));
    make(g_program.url, g_program.sandbox, nullptr, Place, nullptr);
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    // Once the display is open, as in the client; only the mapping runs on the other thread.
    // Through GModule, as the client maps its engine: GModule's lock around the loader's keeps
    // a library initialiser that opens a module (libsoup's) from deadlocking with GIO's.
    g_program.loader = std::thread([] { g_program.module = g_module_open(BARE_WEB_VIEW_MODULE, G_MODULE_BIND_LOCAL); });
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sandbox") == 0)
            g_program.sandbox = true;
        else if (std::strcmp(argv[i], "--new-view-on") == 0 && i + 1 < argc)
            g_program.newViewOn = argv[++i];
        else if (png == nullptr)
            png = argv[i];
        else
            g_program.url = argv[i];
    }
    if (g_program.url == nullptr) {
        std::fprintf(stderr, "usage: bench_bare_web_early [--sandbox] [--new-view-on TEXT] PNG URL\n");
        g_program.loader.join();
        return 2;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    g_program.fixed = gtk_fixed_new();
    gtk_fixed_put(GTK_FIXED(g_program.fixed), gtk_image_new_from_file(png), 0, 0);
    gtk_container_add(GTK_CONTAINER(window), g_program.fixed);
    gtk_widget_show_all(window);
    // Right after the next redraw, as the client makes its first view.
    g_idle_add_full(GDK_PRIORITY_REDRAW + 10, MakeView, nullptr, nullptr);
    gtk_main();
    return 0;
}
