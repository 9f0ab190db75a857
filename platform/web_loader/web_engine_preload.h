// The web engine mapped ahead of its first use. A program whose windows will show a page starts
// the mapping as soon as it knows that, and goes on drawing its first window meanwhile: the
// engine's module with WebKitGTK and the ~170 libraries under it takes tens of milliseconds to
// map, and the first web view would otherwise wait for all of it on the thread of the user
// interface. The first call that needs the engine (a WebBrowser control's first view, the
// engine's website data) waits for the mapping to finish; nothing else does. Only the mapping
// runs on the other thread: no GTK or engine call is made there.
#pragma once

// Starts mapping the web engine on a thread of its own; a second call does nothing. The thread
// is joined when the process ends normally, so that it never runs into the end of the process.
// It holds back the few libraries that keep the dynamic loader's lock for milliseconds each
// (the engine's own among them) until FinishWebEnginePreload or until the engine is needed.
void PreloadWebEngine();

// Lets the preload map the rest of the engine: for the moment the program's first windows are
// up (its thread of the user interface waits for events).
void FinishWebEnginePreload();
