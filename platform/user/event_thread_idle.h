// The moment the thread of the user interface first has nothing to do: its message loop waits
// for the desktop's events. Its first windows are then built and handed to the desktop, and work
// that would have slowed that down can start.
#pragma once

// Runs `callback` once, on the thread of the user interface, the first time its message loop
// waits; at once (on the calling thread) when it already has. A second callback replaces a first
// that has not run.
void WhenEventThreadFirstWaits(void (*callback)());
