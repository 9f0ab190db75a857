#include "platform/web/web_downloads.h"

#include <cstdio>

namespace {

// A download asks for its file only after its answer began; cancelled here it never gets one.
gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer)
{
    webkit_download_cancel(download);
    return TRUE; // handled: the engine picks no file of its own
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    RefuseDownload();
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
    webkit_download_cancel(download);
}

} // namespace

void RefuseDownload()
{
    std::fprintf(stderr, "web: a download was refused\n");
}

void RefuseEveryDownload(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}
