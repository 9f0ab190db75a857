/*
 * Checks for a display and completes typed addresses with GDK and GLib alone, so no view is
 * needed.
 */
#include "platform/web/web_engine_view.h"

#include <gdk/gdk.h>

bool WebEngineView::DisplayAvailable()
{
    return gdk_display_get_default() != nullptr;
}

std::string WebEngineView::FixUpAddress(std::string url)
{
    size_t first = url.find_first_not_of(" \t\r\n");
    size_t last = url.find_last_not_of(" \t\r\n");
    // For all-blank input, substr(npos) would throw.
    url = first == std::string::npos ? std::string() : url.substr(first, last - first + 1);
    if (url.empty())
        return "about:blank";
    if (g_uri_peek_scheme(url.c_str()) != nullptr)
        return url;
    if (url[0] == '/')
        return "file://" + url;
    return "http://" + url;
}
