// Shared set-up of the skinned-kit tests: a fresh headless display and GDI+ per test, message
// pumping through the windows' pre-translation, and pixels of a window as the screen shows it.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches everything queued for this thread, as the message loop would.
    static void PumpPending();
    // Pumps (waiting for timers and hover) until done() holds; false when it never did.
    static bool PumpUntil(const std::function<bool()>& done);

    // The colour shown at client point (x, y) of hwnd, read from its top-level window's surface.
    Rgb ScreenPixel(HWND hwnd, int x, int y) const;
    // The same point in screen coordinates, for the pointer.
    static POINT ScreenPoint(HWND hwnd, int x, int y);

    HeadlessBackend* m_backend = nullptr;

private:
    ULONG_PTR m_gdiplusToken = 0;
};
