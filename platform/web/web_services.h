// What the web layer offers the rest of the process, without WebKit's headers: the platform's
// start-up registers these (platform/startup).
#pragma once

#include "platform/com/objbase.h"

class UrlCacheStore;

// The WebBrowser control's class factory (CLSID_WebBrowser).
HRESULT CreateWebBrowserControl(REFIID iid, void** object);

// The URL cache over the engine's website data; it lives as long as the process, as that data does.
UrlCacheStore& WebsiteDataUrlCache();
