// The bare WebKitGTK view of the references: one page with the engine set up the way the client
// sets it up (its own website data and disk cache folders, cookies in SQLite, the web-browser
// cache model, the sandbox when asked for, scripts may open windows, no developer extras).
// Nothing else: no user scripts, no message handlers, no hidden-then-shown placement.
#pragma once

#include <gtk/gtk.h>

extern "C" {

// Makes the view (with a web context of its own), has `place` put it into its window, then
// starts loading url. With growOn, the view's window grows to the whole screen when the page
// commits to an address that holds it (as the client's frame shows the game maximised), and
// onGrow, when given, runs just before.
void MakeBareWebView(const char* url, gboolean sandbox, const char* growOn, void (*place)(GtkWidget* view),
                     void (*onGrow)(GtkWidget* view));

// From now on a navigation of view to an address that holds mark is not taken by view: the page
// is loaded in a new view (sharing view's web process, as the client's game view does) in a new
// borderless window over the whole screen, and view's window is hidden.
void OpenInNewViewOn(GtkWidget* view, const char* mark);

// The types, for the program that loads the view's module on demand.
using OpenInNewViewOnFunction = void (*)(GtkWidget*, const char*);
using MakeBareWebViewFunction = void (*)(const char*, gboolean, const char*, void (*)(GtkWidget*),
                                         void (*)(GtkWidget*));
}
