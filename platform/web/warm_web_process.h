// Keeps the web process of this client's views running from one view to the next.
//
// The engine starts one web process for a view made on its own and ends it with the last view
// it shows. The client shows its pages one after another (the login form, then the game page
// in a new view once the launcher has gone), and a process started for the second would make
// the player wait for it. So every new view is made related to a live one, sharing its process,
// and the last view to go is kept (out of every window, its page blank) until the next view has
// a document of its own in that process.
//
// UI thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace warm_web_process {

// A view for a new one to share the web process of: the latest live view, or the kept one;
// null when there is neither.
WebKitWebView* RelatedView();

// A view was made (related to RelatedView()).
void Joined(WebKitWebView* view);

// The view committed its first document: its own page now holds the process, and a kept view
// is let go.
void Committed(WebKitWebView* view);

// The view's owner is done with it. The view is taken out of its window; it is either released
// or, as the last one, kept blank for the next view.
void Left(WebKitWebView* view);

} // namespace warm_web_process
