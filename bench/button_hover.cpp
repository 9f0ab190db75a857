// The image button's hover repaint against the least it could cost: one cairo blit of the
// button's rectangle from an image surface. Both run in this process on the headless display,
// alternating in pairs; every pair prints the time per change of each side and how many
// pictures the button drew per change.
//
// usage: bench_button_hover [PAIRS] [CHANGES_PER_RUN]
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/gdiplus/gdiplus.h"
#include "ui/touch_button.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kButtonId = 7;
constexpr UINT kOkNormal = 314;   // a 74 × 26 skin picture
constexpr UINT kCancelNormal = 312;
constexpr int kWidth = 82, kHeight = 34;

// The button, counting the pictures it draws.
class CCountingButton : public CTouchButton {
public:
    long drawn = 0;

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++drawn;
        CTouchButton::DrawItem(item);
    }
};

void PumpPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 10;
    const int changes = argc > 2 ? std::atoi(argv[2]) : 2000;

    SetWindowBackend(std::make_unique<HeadlessBackend>());
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    CWnd parent;
    parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, nullptr, nullptr);
    HWND hwnd = ::CreateWindowExW(0, L"Button", L"", WS_CHILD | BS_PUSHBUTTON, 20, 20, kWidth, kHeight,
                                  parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)),
                                  nullptr, nullptr);
    CCountingButton button;
    button.SubclassWindow(hwnd);
    button.SetImages(kOkNormal, kOkNormal, kCancelNormal);
    button.ShowWindow(SW_SHOW);
    PumpPending();

    // The reference: the button's looks as two image surfaces, one painted onto a window-sized one.
    cairo_surface_t* look[2] = {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight),
                                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 120);
    cairo_t* cr = cairo_create(window);

    // One change: the pointer rests on the button (hover look) or leaves it (normal look).
    auto ourChanges = [&] {
        for (int i = 0; i < changes; ++i) {
            ::SendMessageW(hwnd, i % 2 == 0 ? WM_MOUSEHOVER : WM_MOUSELEAVE, 0, MAKELPARAM(10, 10));
            ::UpdateWindow(hwnd);
        }
    };
    auto referenceChanges = [&] {
        for (int i = 0; i < changes; ++i) {
            cairo_set_source_surface(cr, look[i % 2], 20, 20);
            cairo_rectangle(cr, 20, 20, kWidth, kHeight);
            cairo_fill(cr);
            cairo_surface_flush(window);
        }
    };

    ourChanges(); // warm-up
    referenceChanges();
    for (int p = 0; p < pairs; ++p) {
        const long drawnBefore = button.drawn;
        Clock::time_point t0 = Clock::now();
        ourChanges();
        Clock::time_point t1 = Clock::now();
        referenceChanges();
        Clock::time_point t2 = Clock::now();
        std::printf("pair %.3f %.3f drawn_per_change %.2f\n", Seconds(t1 - t0) * 1e6 / changes,
                    Seconds(t2 - t1) * 1e6 / changes, static_cast<double>(button.drawn - drawnBefore) / changes);
    }

    cairo_destroy(cr);
    cairo_surface_destroy(window);
    cairo_surface_destroy(look[0]);
    cairo_surface_destroy(look[1]);
    button.DestroyWindow();
    parent.DestroyWindow();
    PumpPending();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
