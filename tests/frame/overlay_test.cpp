// The overlay: created hidden and translucent, it paints the spinner and the waiting text at
// their places, and each animation step repaints only the spinner's square.
#include "tests/kit/kit_test_support.h"

#include "frame/menban_dlg.h"

#include <cstdint>
#include <vector>

namespace {

// The update rectangle of every WM_PAINT the overlay gets.
std::vector<RECT> g_paints;
// The overlay's own window procedure, to which RecordingProc passes every message. It is a global
// because a window procedure is a plain function with no access to the test object.
WNDPROC g_overlayProc = nullptr;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // Read before the message is passed on: painting validates the window, and the update
        // rectangle would be empty afterwards.
        RECT update{};
        ::GetUpdateRect(hwnd, &update, FALSE);
        g_paints.push_back(update);
    }
    return ::CallWindowProcW(g_overlayProc, hwnd, message, wParam, lParam);
}

class OverlayTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr));
        // The frame has to exist by now, because it becomes the overlay's owner.
        ASSERT_TRUE(overlay.Create(CMenbanDlg::IDD, &frame));
        overlay.ShowWindow(SW_HIDE);
    }
    void TearDown() override
    {
        // The overlay goes first. Destroying an owner also destroys the windows it owns, so the
        // other order would leave this call with a window already gone.
        overlay.DestroyWindow();
        frame.DestroyWindow();
        KitTest::TearDown();
    }

    // Shown over the frame as a cleaning shows it.
    void ShowOver(int x, int y, int width, int height)
    {
        overlay.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
        overlay.ShowWindow(SW_SHOW);
        // Lets the pending paint happen, so that the pixels read next are those of the new size.
        PumpPending();
    }

    void Step()
    {
        // The timer message is sent directly, so a step happens when the test wants it and not
        // when a clock says so. Pumping then delivers the paint it caused.
        overlay.SendMessage(WM_TIMER, TIMER_SPINNER, 0);
        PumpPending();
    }

    // The pixels of a rectangle of the overlay's surface, row by row.
    std::vector<std::uint32_t> Pixels(const RECT& r) const
    {
        std::vector<std::uint32_t> pixels;
        // The right and bottom edges are exclusive, as in every RECT: the 23 by 23 spinner square
        // gives 529 values.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(m_backend->PixelAt(overlay.m_hWnd, x, y));
        return pixels;
    }

    // The smallest rectangle holding every pixel that differs from the background colour.
    RECT Drawn(std::uint32_t background, const RECT& within) const
    {
        // The box starts inside out, so the first differing pixel sets all four edges: a single
        // one at 490, 300 gives 490, 300, 491, 301. If no pixel differs, left stays greater than
        // right, which the "is drawn" checks report.
        RECT box{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (m_backend->PixelAt(overlay.m_hWnd, x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    CWnd frame;
    CMenbanDlg overlay{nullptr};
};

TEST_F(OverlayTest, StartsHiddenTranslucentAndOwnedByTheFrame)
{
    EXPECT_FALSE(overlay.IsWindowVisible());
    EXPECT_EQ(::GetWindow(overlay.m_hWnd, GW_OWNER), frame.m_hWnd);
    EXPECT_TRUE(overlay.GetExStyle() & WS_EX_LAYERED);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(overlay.m_hWnd, &key, &alpha, &flags));
    // 229 of 255 is about 90 percent opaque.
    EXPECT_EQ(alpha, 229);
    // Only the alpha flag is set, so no colour of the overlay is cut out as transparent.
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    ASSERT_NE(overlay.m_pFrames[3], nullptr);
    EXPECT_EQ(overlay.m_pCurrent, overlay.m_pFrames[0]);
    // Named by its text, not by the frame's title, which finds the frame alone.
    EXPECT_EQ(m_backend->GetWindow(overlay.m_hWnd).title, L"缓存清理中，请稍后……");
}

TEST_F(OverlayTest, SpinnerAndTextSitAtTheirPlacesAt1000By700)
{
    ShowOver(0, 0, 1000, 700);
    // A point near the corner, away from spinner and text, serves as the reference for what counts
    // as drawn.
    const std::uint32_t background = m_backend->PixelAt(overlay.m_hWnd, 5, 5);
    EXPECT_EQ(m_backend->PixelAt(overlay.m_hWnd, 995, 695), background) << "the tile covers the window";

    // The window is split at row 330, between the spinner's end at 321 and the text's start at
    // 334, so neither can widen the other's box.
    const RECT spinnerArea{0, 0, 1000, 330};
    const RECT spinner = Drawn(background, spinnerArea);
    // Limits rather than exact edges, since a picture need not fill its square to the border. The
    // square is centred across: (1000 - 23) / 2 is 488 when rounded down.
    EXPECT_GE(spinner.left, 488);
    EXPECT_GE(spinner.top, 298);
    EXPECT_LE(spinner.right, 488 + 23);
    EXPECT_LE(spinner.bottom, 298 + 23);
    EXPECT_LT(spinner.left, spinner.right) << "the spinner is drawn";

    const RECT textArea{0, 330, 1000, 700};
    const RECT text = Drawn(background, textArea);
    EXPECT_GE(text.left, 400);
    EXPECT_GE(text.top, 334);
    EXPECT_LE(text.right, 600);
    EXPECT_LE(text.bottom, 334 + 31);
    EXPECT_LT(text.left, text.right) << "the text is drawn";
}

TEST_F(OverlayTest, EachStepRepaintsOnlyTheSpinnerAndFourStepsComeBackToTheFirstFrame)
{
    ShowOver(100, 50, 1000, 700);
    // The procedure is replaced only after the overlay has been shown, so the first full paint is
    // not among the recorded ones.
    g_overlayProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(overlay.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    g_paints.clear();
    const RECT square{488, 298, 511, 321};
    // Ends at row 290, above the square at 298, so a step must leave all of it unchanged.
    const RECT outside{0, 0, 1000, 290};

    Step(); // the first step selects frame 1 again: the animation starts where it stands
    const auto first = Pixels(square);
    const auto rest = Pixels(outside);
    std::vector<std::vector<std::uint32_t>> seen{first};
    for (int i = 0; i < 3; ++i) {
        Step();
        seen.push_back(Pixels(square));
        EXPECT_NE(seen[i + 1], seen[i]) << "step " << i + 2 << " shows another frame";
    }
    Step();
    EXPECT_EQ(Pixels(square), first) << "four steps make a full turn";
    EXPECT_EQ(Pixels(outside), rest);

    // One step before the loop, three in it and one after it make five, each with a single paint.
    ASSERT_EQ(g_paints.size(), 5u);
    for (const RECT& r : g_paints) {
        EXPECT_EQ(r.left, 488);
        EXPECT_EQ(r.top, 298);
        EXPECT_EQ(r.right, 511);
        EXPECT_EQ(r.bottom, 321);
    }
    ::SetWindowLongPtrW(overlay.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_overlayProc));
}

TEST_F(OverlayTest, OtherTimersChangeNothing)
{
    ShowOver(0, 0, 1000, 700);
    const int frameBefore = overlay.m_nFrame;
    overlay.SendMessage(WM_TIMER, 102, 0);
    // The counter is checked besides the picture, because a first step shows the first frame again
    // and the picture alone would not give it away.
    EXPECT_EQ(overlay.m_nFrame, frameBefore);
    EXPECT_EQ(overlay.m_pCurrent, overlay.m_pFrames[0]);
}

} // namespace
