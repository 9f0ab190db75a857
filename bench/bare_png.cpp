// The reference for the launcher picture: the smallest GTK program that shows a PNG in a
// borderless window centred on the screen.
//
// usage: bench_bare_png [--engine] FILE.png
//        bench_bare_png --init-only   (connects to the display and ends: the start-up alone)
//   --engine  the floor of a launcher that maps the web engine beside its picture: the engine
//             (WebKitGTK with its libraries) is mapped on a thread of its own from the start while
//             the picture is decoded and shown; the window does not wait for it
#include <gmodule.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc == 2 && std::strcmp(argv[1], "--init-only") == 0)
        return 0;
    const bool engine = argc == 3 && std::strcmp(argv[1], "--engine") == 0;
    if (argc != 2 && !engine) {
        std::fprintf(stderr, "usage: bench_bare_png [--engine] FILE.png\n");
        return 2;
    }
    GModule* module = nullptr;
    std::thread loader;
    if (engine)
        // Through GModule, as the client maps its engine: GModule's lock around the loader's
        // keeps a library initialiser that opens a module (libsoup's) from deadlocking with GIO's.
        loader = std::thread([&module] { module = g_module_open(BARE_WEB_VIEW_MODULE, G_MODULE_BIND_LOCAL); });
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), gtk_image_new_from_file(argv[argc - 1]));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    if (engine) {
        loader.join();
        if (module == nullptr) {
            std::fprintf(stderr, "bench_bare_png: %s\n", g_module_error());
            return 1;
        }
    }
    return 0;
}
