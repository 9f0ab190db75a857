// The reference for the client's web windows: the smallest WebKitGTK program that shows one
// page in a window, with the engine set up the way the client sets it up (its own website data
// and disk cache folders, cookies in SQLite, the web-browser cache model, the sandbox when asked
// for, scripts may open windows, no developer extras). Nothing else: no user scripts, no
// message handlers, no hidden-then-shown placement.
//
// usage: bench_bare_web [--sandbox] [--width W --height H] [--grow-on TEXT] URL
//   --grow-on  the window grows to the whole screen when the page commits to an address that
//              holds TEXT (as the client's frame shows the game maximised)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Folder(const char* base, const char* leaf)
{
    gchar* path = g_build_filename(base, "morvane-bench-bare", leaf, nullptr);
    std::string result(path);
    g_free(path);
    g_mkdir_with_parents(result.c_str(), 0700);
    return result;
}

WebKitWebContext* MakeContext(bool sandbox)
{
    const std::string data = Folder(g_get_user_data_dir(), "webkit");
    const std::string cache = Folder(g_get_user_cache_dir(), "webkit");
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    const std::string cookies = data + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_object_unref(manager);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    if (sandbox)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    return context;
}

void GrowToScreen(GtkWindow* window)
{
    // The whole first monitor, as the client's frame takes it (the benchmark screens have one).
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr)
        monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor != nullptr)
        gdk_monitor_get_geometry(monitor, &area);
    gtk_window_move(window, area.x, area.y);
    gtk_window_resize(window, area.width, area.height);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer growOn)
{
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_COMMITTED && uri != nullptr && std::strstr(uri, static_cast<const char*>(growOn)))
        GrowToScreen(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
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

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    WebKitWebContext* context = MakeContext(sandbox);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    if (growOn != nullptr)
        g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), const_cast<char*>(growOn));
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
