// Per-thread state of the window manager: the message queue, sent-message inbox, timers,
// raw input waiting to become messages, and the thread's input state (active window, focus,
// capture, mouse tracking). Internal.
#pragma once

#include "platform/user/backend_events.h"
#include "platform/user/winuser.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <vector>

// A message sent from another thread, waiting for the owner thread to handle it.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<struct ThreadState> sender;
    // A message another process sent: carries the answer back (handled: the window's thread
    // ran the procedure; false when the thread ended first).
    std::function<void(bool handled, LRESULT result)> remoteReply;
    // A request of another process that the window's thread carries out instead of calling
    // the window procedure with `msg` (placing the window); its result is the answer.
    std::function<LRESULT()> call;
};

// Gives a sent message its answer once (the first call wins), wakes a waiting sender and
// answers another process. Lock not held.
void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result, bool handled);

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    DWORD due;
};

struct RawInput {
    enum class Kind { Move, Button, Wheel, Leave, Key } kind;
    HWND topLevel;
    POINT windowPoint;
    POINT screenPoint;
    MouseButton button;
    bool down;
    int delta;
    UINT virtualKey;
    wchar_t character;
    UINT modifiers;
    DWORD time;
    // Keys only: the child window whose embedded native view had the keyboard focus (null
    // for none), and the backend's token for the native key event held for that view.
    HWND viewWindow = nullptr;
    LPARAM nativeKey = 0;
};

// A cooked input message and what GetMessageExtraInfo answers while it is the current one.
struct QueuedInput {
    MSG msg;
    LPARAM extraInfo = 0;
};

struct Hook {
    HHOOK handle;
    int kind;
    HOOKPROC proc;
};

struct ThreadState {
    ~ThreadState();
    DWORD id = 0;
    // An eventfd signalled with every wake, for a thread that waits on a socket (a send to
    // another process) and must still notice messages sent to it; -1 until first needed.
    int wakeFd = -1;
    std::condition_variable_any cond;
    bool woken = false;

    std::deque<MSG> posted;
    std::deque<QueuedInput> input;  // cooked input messages
    std::deque<RawInput> raw;
    std::deque<std::shared_ptr<SentMessage>> inbox;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<Hook> hooks;

    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;

    // Mouse tracking (TrackMouseEvent).
    HWND trackWindow = nullptr;
    DWORD trackFlags = 0;
    DWORD hoverTime = 0;
    DWORD hoverStart = 0;
    POINT hoverPoint{};
    bool hoverPending = false;

    // Where the pointer was last seen, for leave detection.
    HWND mouseWindow = nullptr;
    UINT mouseHit = HTNOWHERE;

    // Double-click detection.
    UINT lastClickMessage = 0;
    HWND lastClickWindow = nullptr;
    DWORD lastClickTime = 0;
    POINT lastClickPoint{};

    // Characters that key messages produce, for TranslateMessage.
    struct KeyChar {
        HWND hwnd;
        LPARAM lParam;
        DWORD time;
        wchar_t character;
    };
    std::deque<KeyChar> keyChars;

    MSG current{};  // last message retrieved (GetMessageTime/Pos)
    LPARAM currentExtraInfo = 0;  // GetMessageExtraInfo of that message
    int sendDepth = 0;
};

DWORD CurrentThreadId();
// The calling thread's state (created on first use).
std::shared_ptr<ThreadState> CurrentThread();
// A thread's state by id, or null if that thread never used the window manager or ended.
std::shared_ptr<ThreadState> ThreadById(DWORD id);
// Wakes the thread if it waits for messages. Lock held or not.
void WakeThread(ThreadState& thread);
// Waits until woken or until timeoutMs (-1: no limit). Call with the lock held exactly once.
void WaitForWake(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, int timeoutMs);
// The calling thread's wake eventfd (made on first use).
int ThreadWakeFd(ThreadState& thread);
// Handles messages other threads sent to this one. Lock not held.
void DispatchIncomingSends(ThreadState& thread);
