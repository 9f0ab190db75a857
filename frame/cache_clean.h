// The cache cleaning worker: empties the web engine's URL cache (cookies stay) and the
// Temporary Internet Files folder (files named "desktop.ini" stay), writing its progress to
// the debugger output only, and tells the frame with command ID_CACHE_CLEAN_DONE when done.
#pragma once

#include "platform/afx/afxwin.h"

// Sent by the worker to the frame when a run has finished.
#define ID_CACHE_CLEAN_DONE 10002

// The worker routine (AfxBeginThread). pParam is the frame's window handle: a handle, not the
// frame object, so that a frame that ended during the run is simply not told (the send to a
// window that is gone fails) instead of being read after it was destroyed. Returns 0.
UINT CacheCleanThread(LPVOID pParam);

// Deletes every URL cache entry that is not a cookie. False when the cache could not be
// enumerated (an empty cache included).
bool ClearUrlCache();

// Deletes the folder's contents recursively, except files named "desktop.ini" (any case) and
// the folders that keep one. Links are removed as links and never followed, at any depth: the
// walk goes from folder handle to folder handle, so a folder swapped for a link while it runs is
// not entered, and a folder that is itself a link is not emptied. False when the folder cannot be
// listed (a link in its place included).
bool CleanFolder(const CString& strFolder);
