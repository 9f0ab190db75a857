#include "platform/web/warm_web_process.h"

#include <algorithm>
#include <vector>

namespace warm_web_process {
namespace {

std::vector<WebKitWebView*> g_live; // newest last, not owned
WebKitWebView* g_kept = nullptr;   // owned while kept

void ReleaseKept()
{
    if (g_kept == nullptr)
        return;
    WebKitWebView* kept = g_kept;
    g_kept = nullptr;
    gtk_widget_destroy(GTK_WIDGET(kept));
    g_object_unref(kept);
}

} // namespace

WebKitWebView* RelatedView()
{
    return g_live.empty() ? g_kept : g_live.back();
}

void Joined(WebKitWebView* view)
{
    g_live.push_back(view);
}

void Committed(WebKitWebView* view)
{
    if (view != g_kept && !g_live.empty())
        ReleaseKept();
}

void Left(WebKitWebView* view)
{
    g_live.erase(std::remove(g_live.begin(), g_live.end(), view), g_live.end());
    if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view)))
        gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(view));
    if (!g_live.empty()) {
        gtk_widget_destroy(GTK_WIDGET(view));
        return;
    }
    // The last view: its page goes (no script of it runs on), the process stays for the next.
    ReleaseKept();
    g_kept = WEBKIT_WEB_VIEW(g_object_ref(view));
    webkit_web_view_stop_loading(g_kept);
    webkit_web_view_load_uri(g_kept, "about:blank");
}

} // namespace warm_web_process
