/*
 * Builds a WebKitGTK view with its own persistent context and lets the caller decide where it
 * sits. MakeBareWebView prepares the context, settings and optional load handler, hands the view
 * to the caller's callback and only then starts the load. From there WebKit's signals drive the
 * rest: a committed address can enlarge the existing window, while a view passed to
 * OpenInNewViewOn can have a navigation diverted into a second window. Both reactions match by
 * plain substring and share the same full-monitor sizing.
 */
#include "bench/bare_web_view.h"

#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

// Handler data for one view's "load-changed" connection. The text is copied, so the caller's
// growOn need not outlive the MakeBareWebView call.
struct Growth {
    std::string growOn;
    void (*onGrow)(GtkWidget* view);
};

// Creates the folder, parents included, with access for the owner only, and returns its path.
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
    // The context holds its own reference to the manager, so the local one can be dropped once the
    // cookie storage is set.
    g_object_unref(manager);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    // Has to happen before the context starts its first web process, so it is done here, ahead of
    // any view.
    if (sandbox)
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    return context;
}

void GrowToScreen(GtkWindow* window)
{
    // The whole first monitor, as the client's frame takes it (the benchmark screens have one).
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // GDK may report no primary monitor; the first one in its list is used then.
    if (monitor == nullptr)
        monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor != nullptr)
        gdk_monitor_get_geometry(monitor, &area);
    gtk_window_move(window, area.x, area.y);
    gtk_window_resize(window, area.width, area.height);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    const auto* growth = static_cast<const Growth*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    // The test is a case-sensitive substring search, so "game" matches "/login?next=game" as well
    // as "/game/1". The handler stays connected, and every later matching commit runs it again.
    if (event != WEBKIT_LOAD_COMMITTED || uri == nullptr || std::strstr(uri, growth->growOn.c_str()) == nullptr)
        return;
    if (growth->onGrow != nullptr)
        growth->onGrow(GTK_WIDGET(view));
    GrowToScreen(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
}

void Configure(WebKitWebView* view)
{
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer mark)
{
    // FALSE leaves the decision to WebKit's default handling. Responses and requests for new
    // windows take that way, as do navigations without the mark.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || std::strstr(uri, static_cast<const char*>(mark)) == nullptr)
        return FALSE;
    // Cancels the load in the old view; returning TRUE at the end tells WebKit that the decision
    // has been made here.
    webkit_policy_decision_ignore(decision);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // The new view gets no "decide-policy" handler, so loading the same matching address in it
    // does not open yet another window.
    GtkWidget* game = webkit_web_view_new_with_related_view(view);
    Configure(WEBKIT_WEB_VIEW(game));
    gtk_container_add(GTK_CONTAINER(window), game);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(game), uri);
    GrowToScreen(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    // Hidden, not destroyed: the old view continues to exist behind the new one.
    gtk_widget_hide(gtk_widget_get_toplevel(GTK_WIDGET(view)));
    return TRUE;
}

} // namespace

// Only the pointer is stored, so mark must stay valid as long as the view can navigate; a
// command-line argument does.
void OpenInNewViewOn(GtkWidget* view, const char* mark)
{
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), const_cast<char*>(mark));
}

void MakeBareWebView(const char* url, gboolean sandbox, const char* growOn, void (*place)(GtkWidget* view),
                     void (*onGrow)(GtkWidget* view))
{
    WebKitWebContext* context = MakeContext(sandbox);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    Configure(WEBKIT_WEB_VIEW(view));
    // The connection owns the Growth object: the closure notifier deletes it when the handler is
    // disconnected or the view is finalised.
    if (growOn != nullptr)
        g_signal_connect_data(view, "load-changed", G_CALLBACK(OnLoadChanged), new Growth{growOn, onGrow},
                              [](gpointer data, GClosure*) { delete static_cast<Growth*>(data); },
                              GConnectFlags(0));
    // Placing comes before loading so that handlers the callback connects, such as the one from
    // OpenInNewViewOn, already see the first navigation.
    place(view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
}
