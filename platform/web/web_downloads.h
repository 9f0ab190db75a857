// The WebBrowser control has no downloads: nothing a page, a frame or a link asks to save is
// ever written. Windows hosts of the control decide downloads themselves; ours never accept one,
// so the web layer refuses them all in one place.
#pragma once

#include <webkit2/webkit2.h>

// Writes the one line that tells a refused download (without its address, which may carry a
// token of the site).
void RefuseDownload();

// Cancels every download the engine starts in the context's views before it has a file.
void RefuseEveryDownload(WebKitWebContext* context);
