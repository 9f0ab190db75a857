// Shared fixture of the window manager tests: a fresh headless screen per test, a window class
// that records every message it gets, and a message pump.
#pragma once

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/winuser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted = false;  // dispatched from the queue by a test's loop, not sent
};

// Every window of class L"Recorder" logs its messages here; a handler may answer a message
// instead of DefWindowProcW (return true and set the result).
struct Recorder {
    std::vector<Logged> log;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> handler;

    // Messages of one window in order, optionally only those in `only`.
    std::vector<UINT> MessagesOf(HWND hwnd, const std::vector<UINT>& only = {}) const;
    int Count(HWND hwnd, UINT message) const;
    void Clear() { log.clear(); }

    // Windows of other classes (dialogs, buttons) log their messages too once watched: their
    // window procedure is wrapped by one that logs and calls it.
    void Watch(HWND hwnd);

    // The test's loops say which message they dispatch from the queue, so that the log tells it
    // from a sent one: the first call of a logging procedure with that message, at the nesting
    // the loop runs in, is the posted one.
    void Dispatching(const MSG& msg);
    void Dispatched() { m_hasDispatching = false; }
    void Enter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Leave() { --m_depth; }

private:
    MSG m_dispatching{};
    bool m_hasDispatching = false;
    int m_dispatchDepth = 0;
    int m_depth = 0;
};

Recorder& TheRecorder();

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class; visible top-level windows are activated by ShowWindow.
    HWND MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, UINT id = 0, DWORD exStyle = 0,
                    LPCWSTR cls = L"Recorder");
    // Dispatches everything queued now, then returns; with a dialog, its keys go through
    // IsDialogMessageW first, as a modeless dialog's loop does.
    void Pump(HWND dialog = nullptr);
    // Dispatches messages until `done` holds (bounded, so a missing message fails the test).
    bool PumpUntil(const std::function<bool()>& done, int maxWaits = 500);

    HeadlessBackend* screen = nullptr;
    Recorder& rec = TheRecorder();
};
