// The platform's start-up: the one place where the layer is wired together for a program.
//
// The entry point calls it once, before anything else of the layer: it chooses the display
// backend and registers the system window classes and the COM classes and services the layer
// provides. Nothing of the layer registers itself; what a program uses is linked because this
// file names it, so the link graph is the include graph.
#pragma once

#include <string>

enum class PlatformDisplay {
    X11,      // real windows on the X display (GTK)
    Headless, // no display: windows, messages and drawing in memory (unit tests)
};

// False, with the reason in `error`, when the display cannot be opened; the caller reports it
// and ends. The calling thread becomes the thread of the user interface and of the web engine.
bool StartPlatform(PlatformDisplay display, std::string& error);
