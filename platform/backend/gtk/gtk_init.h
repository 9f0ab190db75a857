// The entry point of the GTK backend, without GTK: callers that only start the backend (the class
// library's program start, test programs) need none of its headers.
#pragma once

#include <string>

// Opens the X display for GTK (GDK_BACKEND=x11, on a Wayland session through XWayland) and
// installs the GTK backend for the process; the calling thread becomes the event thread. The
// environment keeps the session's own GDK_BACKEND (or none) for the programs the process starts. False, with the reason in `error`, when there
// is no display to open: the caller reports it and ends.
bool InitGtkBackend(std::string& error);
