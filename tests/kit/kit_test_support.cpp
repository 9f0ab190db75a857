/*
 * Gives each test its own window backend and GDI+ session, and lets test code drive windows
 * without a running message loop. SetUp installs the backend before starting GDI+ and keeps a
 * plain pointer to it, through which ScreenPixel later reads pixels. TearDown drains the queue
 * before shutting GDI+ down, so late messages are still handled while drawing works.
 */
#include "kit_test_support.h"

#include <memory>

void KitTest::SetUp()
{
    auto backend = std::make_unique<HeadlessBackend>();
    m_backend = backend.get();
    SetWindowBackend(std::move(backend));
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

void KitTest::TearDown()
{
    PumpPending();
    CWnd::DeleteTempMap();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

void KitTest::PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool KitTest::PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 250; ++i) {
        PumpPending();
        if (done())
            return true;
        // WaitMessage blocks until something arrives, so this 20 ms timer bounds the wait on an
        // idle queue. With 250 turns, a condition that stays false gives up after roughly five
        // seconds.
        UINT_PTR guard = ::SetTimer(nullptr, 0, 20, nullptr);
        ::WaitMessage();
        ::KillTimer(nullptr, guard);
    }
    PumpPending();
    return done();
}

POINT KitTest::ScreenPoint(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ::ClientToScreen(hwnd, &p);
    return p;
}

Rgb KitTest::ScreenPixel(HWND hwnd, int x, int y) const
{
    HWND top = ::GetAncestor(hwnd, GA_ROOT);
    POINT p = ScreenPoint(hwnd, x, y);
    RECT window{};
    ::GetWindowRect(top, &window);
    std::uint32_t argb = m_backend->PixelAt(top, p.x - window.left, p.y - window.top);
    return Rgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF)};
}
