/*
 * Runs real windows through the GTK backend and observes them from outside with shell tools. One
 * window procedure logs messages into a shared list and paints from a map of colours per window;
 * tests drain the list while the pump dispatches messages and lets the backend wait. StartBackend
 * has to come first, because it installs the backend the pump waits on and registers the class the
 * windows are created with. The list and map have no lock, so windows, pumping and draining belong
 * on one thread.
 */
#include "display_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/backend/gtk/gtk_backend.h"
#include "platform/gdi/gdi.h"

namespace display_test {

namespace {

std::vector<Received> g_received;
// Filled once CreateWindowExW has returned, so messages handled during creation find no colours
// yet.
std::map<HWND, std::vector<COLORREF>> g_colours;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back({hwnd, message, wParam, lParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint validates the update region; without it WM_PAINT would keep coming and the
        // pump's inner loop would not run dry.
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        // Halves round down, so the right and bottom quarters take an odd pixel: a width of 201
        // splits into 100 and 101.
        const LONG midX = client.right / 2, midY = client.bottom / 2;
        const RECT quarters[4] = {{0, 0, midX, midY}, {midX, 0, client.right, midY},
                                  {0, midY, midX, client.bottom}, {midX, midY, client.right, client.bottom}};
        // A window without an entry gets an empty one here, and the loop then paints nothing.
        const auto& colours = g_colours[hwnd];
        for (int i = 0; i < 4 && i < static_cast<int>(colours.size()); ++i) {
            HBRUSH brush = CreateSolidBrush(colours[i]);
            FillRect(dc, &quarters[i], brush);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

GtkBackend* Backend()
{
    // Null both when no backend is installed and when the installed one is of another kind.
    return dynamic_cast<GtkBackend*>(GetWindowBackend());
}

} // namespace

void StartBackend()
{
    if (Backend())
        return;
    std::string error;
    // A failed assertion leaves only this function; the caller carries on unless it checks for the
    // failure.
    ASSERT_TRUE(InitGtkBackend(error)) << error;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"DisplayTestWindow";
    ASSERT_NE(RegisterClassExW(&wc), 0);
}

HWND CreateTestWindow(const RECT& rect, const COLORREF (&quarters)[4], DWORD exStyle, bool show)
{
    HWND hwnd = CreateWindowExW(exStyle, L"DisplayTestWindow", L"display test", WS_POPUP, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    if (hwnd) {
        // The colours have to be stored before the window is shown, since UpdateWindow sends
        // WM_PAINT at once.
        g_colours[hwnd] = std::vector<COLORREF>(std::begin(quarters), std::end(quarters));
        if (show) {
            ShowWindow(hwnd, SW_SHOW);
            UpdateWindow(hwnd);
        }
    }
    return hwnd;
}

std::vector<Received> TakeReceived()
{
    std::vector<Received> taken;
    taken.swap(g_received);
    return taken;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Asked after the queue is drained and before the deadline is checked, so it runs at least
        // once even with a timeout of 0, and a message that came during the last wait still
        // counts.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        GetWindowBackend()->Wait(10);
    }
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
    // The round trip makes the X server process the requests sent so far before an outside tool
    // looks at the screen.
    gdk_display_sync(gdk_display_get_default());
}

int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    // A shell ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

unsigned long XidOf(HWND hwnd)
{
    return Backend() ? Backend()->XWindowOf(hwnd) : 0;
}

std::vector<std::uint32_t> Screenshot(const RECT& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const char* work = std::getenv("MORVANE_TEST_WORK");
    std::string file = std::string(work ? work : "/tmp") + "/screenshot-" + std::to_string(rand()) + ".ppm";
    // The crop reads width x height + left + top: {250, 250, 251, 251} becomes 1x1+250+250.
    std::string command = "import -window root -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                          std::to_string(rect.left) + "+" + std::to_string(rect.top) + " +repage -depth 8 " + file;
    std::vector<std::uint32_t> pixels;
    if (RunCommand(command) != 0)
        return pixels;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    // One whitespace byte separates the header from the pixels. Left unread, it would shift every
    // colour by a byte.
    in.get();
    // A rectangle reaching past the screen is cropped smaller and yields no pixels, so callers
    // check the size first.
    if (magic != "P6" || w != width || h != height || maxValue != 255)
        return pixels;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back((bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2]);
    std::remove(file.c_str());
    return pixels;
}

} // namespace display_test
