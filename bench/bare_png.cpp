// The reference for the launcher picture: the smallest GTK program that shows a PNG in a
// borderless window centred on the screen.
//
// usage: bench_bare_png FILE.png
//        bench_bare_png --init-only   (connects to the display and ends: the start-up alone)
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc == 2 && std::strcmp(argv[1], "--init-only") == 0)
        return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bare_png FILE.png\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), gtk_image_new_from_file(argv[1]));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
