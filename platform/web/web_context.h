// The one web context of the process: every WebBrowser control shares its network session,
// cookies and caches, as the controls of one Windows process share WinInet's.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

// Created on first use (on the UI thread): website data under $XDG_DATA_HOME/morvane/webkit,
// the disk cache under $XDG_CACHE_HOME/morvane/webkit, cookies kept in an SQLite file in the data
// folder. The web processes run in the bubblewrap sandbox unless MORVANE_WEB_SANDBOX=0 (see
// web_sandbox.h: without a working sandbox they cannot start, and no page is shown).
WebKitWebContext* SharedWebContext();
