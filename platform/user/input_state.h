#pragma once
// The input state shared inside platform/user by the message cooking (input.cpp) and the window
// move loop (move_loop.cpp), which takes the raw input itself while it runs.
#include "platform/user/thread_state.h"

// The oldest raw input waiting for the thread; false when none is.
bool PopRaw(ThreadState& thread, RawInput& raw);

// While set, the thread's raw input is left to the move loop instead of becoming messages.
void SetInMoveLoop(bool inLoop);

// The key state as of the message being processed (what GetKeyState answers).
void NoteProcessedKey(UINT virtualKey, bool down);
void NoteProcessedButton(MouseButton button, bool down);

// The pointer's screen position as of the input being processed.
POINT ProcessedCursor();
void NoteProcessedCursor(POINT screen);
