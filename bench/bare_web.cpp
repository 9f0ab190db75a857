// The reference for the client's web windows: the smallest WebKitGTK program that shows one
// page in a window (bare_web_view.h), linked with the engine, so that the engine is mapped
// before main runs.
//
// usage: bench_bare_web [--sandbox] [--width W --height H] [--grow-on TEXT] URL
//   --grow-on  the window grows to the whole screen when the page commits to an address that
//              holds TEXT (as the client's frame shows the game maximised)
#include "bench/bare_web_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

GtkWidget* g_window = nullptr;

void Place(GtkWidget* view)
{
    gtk_container_add(GTK_CONTAINER(g_window), view);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    bool sandbox = false;
    const char* growOn = nullptr;
    int width = 1600, height = 800;
    const char* url = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sandbox") == 0)
            sandbox = true;
        else if (std::strcmp(argv[i], "--grow-on") == 0 && i + 1 < argc)
            growOn = argv[++i];
        else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--height") == 0 && i + 1 < argc)
            height = std::atoi(argv[++i]);
        else
            url = argv[i];
    }
    if (url == nullptr) {
        std::fprintf(stderr, "usage: bench_bare_web [--sandbox] [--width W --height H] [--grow-on TEXT] URL\n");
        return 2;
    }

    GtkWidget* window = g_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    MakeBareWebView(url, sandbox, growOn, Place, nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
