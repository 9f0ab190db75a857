// The folder of the web engine's disk cache. The shell reports it as CSIDL_INTERNET_CACHE
// (Temporary Internet Files) and the web engine stores its cache there, so both must ask here.
#pragma once

#include <string>

// $XDG_CACHE_HOME/morvane/webkit (UTF-8, absolute). Not created by this call.
std::string GetWebEngineCacheDir();
