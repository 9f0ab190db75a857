// What a window manager does about a click into a window, played by the test at the moment a
// slow desktop would do it: after the clicked program has acted on the click. A manager that
// focuses the top-level window below the pointer sends it WM_TAKE_FOCUS with the click's time,
// and the toolkit of that window's program moves the X focus to a window of its own with it.
#pragma once

namespace clienttest {

// Watches the presses of the pointer's buttons on the whole screen (XInput 2 raw events, which
// reach every client that asks, grabs or not) from its making on.
class ButtonPressClock {
public:
    ButtonPressClock();
    ~ButtonPressClock();
    ButtonPressClock(const ButtonPressClock&) = delete;
    ButtonPressClock& operator=(const ButtonPressClock&) = delete;

    // The X time of the latest press seen, waiting up to timeoutMs for a first one; 0 when none
    // came.
    unsigned long LastPress(int timeoutMs);

private:
    void* display_ = nullptr;  // a connection of its own
    int opcode_ = 0;
    unsigned long last_ = 0;
};

// Sends the top-level X window `window` the window manager's WM_TAKE_FOCUS with `time`, then a
// _NET_WM_PING, and waits up to timeoutMs for the ping's answer: once it came, the program has
// handled the WM_TAKE_FOCUS and the X server has carried out what it asked for. False when no
// answer came.
bool AnswerWithTakeFocus(unsigned long window, unsigned long time, int timeoutMs);

} // namespace clienttest
