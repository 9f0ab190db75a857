// Review tool: renders the skinned message box on the headless display into a PNG, so the
// finished look can be checked by eye. Usage: kit_render_message_box OUT.png [TITLE TEXT]
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/gdiplus/gdiplus.h"
#include "ui/custom_message_box.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

HeadlessBackend* g_backend = nullptr;
std::string g_out;
bool g_written = false;

// Saves the box as the screen shows it the first time its modal loop goes idle.
class CSnapshotBox : public CCustomMessageBox {
protected:
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        CRect window;
        GetWindowRect(&window);
        cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window.Width(), window.Height());
        auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(shot));
        const int stride = cairo_image_surface_get_stride(shot) / 4;
        for (int y = 0; y < window.Height(); ++y)
            for (int x = 0; x < window.Width(); ++x)
                pixels[y * stride + x] = g_backend->PixelAt(m_hWnd, x, y);
        cairo_surface_mark_dirty(shot);
        g_written = cairo_surface_write_to_png(shot, g_out.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(shot);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSnapshotBox, CCustomMessageBox)
    ON_MESSAGE(WM_KICKIDLE, &CSnapshotBox::OnKickIdle)
END_MESSAGE_MAP()

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png [TITLE TEXT]\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    auto backend = std::make_unique<HeadlessBackend>();
    g_backend = backend.get();
    SetWindowBackend(std::move(backend));
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        CWinApp app(L"kit-render");
        CSnapshotBox box;
        if (argc == 4)
            box.SetTexts(Utf8ToWide(argv[2]).c_str(), Utf8ToWide(argv[3]).c_str());
        else
            box.SetTexts(L"卸载", L"您是否确认卸载《Morvane》？");
        box.DoModal();
    }
    Gdiplus::GdiplusShutdown(token);
    if (!g_written) {
        std::fprintf(stderr, "%s: could not render the box to %s\n", argv[0], g_out.c_str());
        return 1;
    }
    return 0;
}
