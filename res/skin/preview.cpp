// skin_preview: renders the skin through the platform's own GDI and GDI+ (headless) into PNG
// files for review: the title strip with every button in its three looks, the message box, the
// overlay, the spinner frames, the launcher with the login popup's buttons, and the icon.
//
//   skin_preview <directory of rendered skin PNGs> <output directory>
//
// Buttons are composed the way the image button composes them: the picture over the parent's
// pixels, the hover look through the hover colour matrix.
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/gdiplus/gdiplus.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

std::string g_skinDir;
std::string g_outDir;
// Pictures by id, loaded on first use and owned here. They must be cleared before GDI+ shuts down.
std::map<int, std::unique_ptr<Image>> g_images;

// The returned pointer belongs to the cache and stays valid until main clears it. A picture that
// does not decode is reported once and stays cached in its failed state, so callers get an Image,
// not null.
Image* Png(int id)
{
    auto& slot = g_images[id];
    if (!slot) {
        std::string path = g_skinDir + "/" + std::to_string(id) + ".png";
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        IStream* stream = nullptr;
        // TRUE hands the memory block to the stream, which frees it with its last reference;
        // freeing it here as well would be a double free.
        CreateStreamOnHGlobal(block, TRUE, &stream);
        slot = std::make_unique<Image>(stream);
        stream->Release();
        if (slot->GetLastStatus() != Ok)
            std::fprintf(stderr, "skin_preview: %s does not decode\n", path.c_str());
    }
    return slot.get();
}

// A canvas: a memory context over a fresh bitmap.
struct Canvas {
    Canvas(int width, int height, COLORREF ground)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        // The previous bitmap is kept because ours cannot be deleted while it is selected into the
        // context.
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(ground);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        // The order matters: deselect the bitmap, delete it, then delete the context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Save(const char* name) const
    {
        // A failed write is only reported; the remaining previews are still made and the exit
        // status does not change.
        std::string path = g_outDir + "/" + name;
        if (cairo_surface_write_to_png(GetBitmapSurface(bitmap), path.c_str()) != CAIRO_STATUS_SUCCESS)
            std::fprintf(stderr, "skin_preview: cannot write %s\n", path.c_str());
        else
            std::printf("%s\n", path.c_str());
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// The order is used: TitleStrip casts its row number, 0 to 2, to a Look.
enum class Look { Normal, Hover, Pressed };

// Draws at the picture's own size, so nothing is scaled. Pressed is drawn just like Normal; its
// different appearance comes from the picture id the caller passes.
void DrawButton(Graphics& g, int id, int x, int y, Look look)
{
    Image* picture = Png(id);
    Rect dest(x, y, int(picture->GetWidth()), int(picture->GetHeight()));
    if (look != Look::Hover) {
        g.DrawImage(picture, dest, 0, 0, dest.Width, dest.Height, UnitPixel);
        return;
    }
    // Each colour channel becomes c * 1.05 + 0.05 on a scale of 0 to 1, so 0.5 turns into 0.575,
    // while alpha is kept. The last row holds the added constants.
    ColorMatrix hover = {{{1.05f, 0, 0, 0, 0}, {0, 1.05f, 0, 0, 0}, {0, 0, 1.05f, 0, 0}, {0, 0, 0, 1, 0},
                          {0.05f, 0.05f, 0.05f, 0, 1}}};
    ImageAttributes attributes;
    attributes.SetColorMatrix(&hover);
    g.DrawImage(picture, dest, 0, 0, dest.Width, dest.Height, UnitPixel, &attributes);
}

// The font of the message box and the overlay: "arial", else the generic sans-serif family.
std::unique_ptr<Font> ArialFont(REAL size, INT style)
{
    // Falls back twice: when the family is missing, and again when the family exists but a font of
    // this size and style cannot be made from it.
    FontFamily arial(L"arial");
    const FontFamily* family = arial.GetLastStatus() == Ok ? &arial : FontFamily::GenericSansSerif();
    auto font = std::make_unique<Font>(family, size, style, UnitPixel);
    if (font->GetLastStatus() != Ok)
        font = std::make_unique<Font>(FontFamily::GenericSansSerif(), size, style, UnitPixel);
    return font;
}

// Draws one strip per look, 30 pixels high with 6 between them, which makes the canvas 102 high.
void TitleStrip()
{
    const int W = 1000;
    struct Button {
        // offset runs from the strip's right edge to the button's left edge: 28 puts the button at
        // x = 972.
        int offset, normal, hover, pressed;
    };
    const Button buttons[] = {{28, 207, 208, 227},  {57, 221, 217, 229},  {86, 209, 210, 230},
                              {192, 224, 214, 234}, {294, 223, 215, 233}, {384, 252, 253, 261},
                              {458, 226, 219, 236}, {522, 211, 212, 231}};
    Canvas canvas(W, 3 * 30 + 2 * 6, RGB(40, 44, 52));
    // Declared after the canvas so that it is destroyed first, while the device context still
    // exists. The other previews rely on the same order.
    Graphics g(canvas.dc);
    for (int row = 0; row < 3; ++row) {
        int top = row * 36;
        TextureBrush left(Png(203)), mid(Png(172)), right(Png(206));
        // A texture brush tiles from the canvas origin, not from the filled rectangle. Moving each
        // brush to its rectangle's corner makes the picture start there; otherwise lower rows
        // would begin partway through a tile.
        left.TranslateTransform(0, REAL(top));
        g.FillRectangle(&left, 0, top, 203, 30);
        mid.TranslateTransform(203, REAL(top));
        // The middle part takes what the fixed ends leave, 1000 - 92 - 203 = 705 pixels, and
        // repeats its picture across it.
        g.FillRectangle(&mid, 203, top, W - 92 - 203, 30);
        right.TranslateTransform(W - 92, REAL(top));
        g.FillRectangle(&right, W - 92, top, 92, 30);
        for (const Button& b : buttons) {
            int id = row == 0 ? b.normal : row == 1 ? b.hover : b.pressed;
            // The hover row gets both its own picture and the colour matrix.
            DrawButton(g, id, W - b.offset, top + 3, Look(row));
        }
    }
    canvas.Save("title_strip.png");
}

void MessageBoxPreview(const char* name, const wchar_t* title, const wchar_t* text)
{
    Canvas canvas(256 + 40, 112 + 40, RGB(40, 44, 52));
    // Everything below counts from the box's own corner: the button at 231, 10 lands at 251, 30 on
    // the canvas. The extra 40 pixels each way leave 20 on every side.
    SetViewportOrgEx(canvas.dc, 20, 20, nullptr);  // a margin around the box
    Graphics g(canvas.dc);
    g.DrawImage(Png(304), 0, 0, 256, 112);
    auto titleFont = ArialFont(13, FontStyleBold);
    auto textFont = ArialFont(11, FontStyleRegular);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    SolidBrush white(Color(0xFFFFFFFF)), pink(Color(0xFFFFECF7));
    // A length of -1 means the string ends at its null. Text that does not fit its rectangle is
    // cut with an ellipsis.
    g.DrawString(title, -1, titleFont.get(), RectF(85, 7, 100, 25), &format, &white);
    g.DrawString(text, -1, textFont.get(), RectF(28, 33, 220, 30), &format, &pink);
    DrawButton(g, 316, 256 - 25, 10, Look::Normal);
    DrawButton(g, 314, 45, 112 - 45, Look::Normal);
    DrawButton(g, 312, 137, 112 - 45, Look::Normal);
    canvas.Save(name);
}

void Overlay()
{
    const int W = 1000, H = 700;
    Canvas canvas(W, H, RGB(255, 255, 255));
    Graphics g(canvas.dc);
    TextureBrush veil(Png(275));
    g.FillRectangle(&veil, 0, 0, W, H);
    Image* frame = Png(276);
    int w = int(frame->GetWidth()), h = int(frame->GetHeight());
    // Centred, then raised by 40 pixels to leave room for the text, which is centred on the canvas
    // itself.
    g.DrawImage(frame, (W - w) / 2, (H - h) / 2 - 40, w, h);
    auto font = ArialFont(14, FontStyleRegular);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisWord);
    SolidBrush cream(Color(0xFFFFF5D3));
    g.DrawString(L"缓存清理中，请稍后……", -1, font.get(), RectF(REAL(W - 200) / 2, REAL(H - 31) / 2, 200, 31), &format,
                 &cream);
    canvas.Save("overlay.png");
}

void Spinner()
{
    // The four frames over the veil, four times their size.
    Canvas canvas(4 * 23 * 4 + 5 * 8, 23 * 4 + 16, RGB(255, 255, 255));
    Graphics g(canvas.dc);
    TextureBrush veil(Png(275));
    g.FillRectangle(&veil, 0, 0, 4 * 23 * 4 + 5 * 8, 23 * 4 + 16);
    // Keeps enlarged pixels as hard-edged squares instead of blurring them.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The frames are ids 276 to 279. Each takes 92 pixels plus a gap of 8, so they start at x = 8,
    // 108, 208 and 308, and the last leaves 8 at the right.
    for (int i = 0; i < 4; ++i)
        g.DrawImage(Png(276 + i), 8 + i * (23 * 4 + 8), 8, 23 * 4, 23 * 4);
    canvas.Save("spinner.png");
}

void Launcher()
{
    Canvas canvas(1600, 800, RGB(58, 84, 110));  // a desktop behind the shaped window
    Graphics g(canvas.dc);
    // Upper left, upper right and lower left of the target: the picture is stretched to fill the
    // canvas whatever its own size.
    const Point corners[3] = {{0, 0}, {1600, 0}, {0, 800}};
    g.DrawImage(Png(319), corners, 3);
    DrawButton(g, 320, 1325, 171, Look::Normal);
    DrawButton(g, 323, 1349, 153, Look::Normal);
    auto font = ArialFont(10, FontStyleRegular);
    StringFormat format;
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    SolidBrush gold(Color(0xFFCBAE5B));
    g.DrawString(L"1.0.0.3", -1, font.get(), RectF(1600 - 60, 800 - 33, 200, 31), &format, &gold);
    canvas.Save("launcher.png");

    // The popup's buttons in their three looks, over the launcher, enlarged.
    Canvas buttons(3 * 28 * 4 + 4 * 8, 2 * 28 * 4 + 3 * 8, RGB(58, 84, 110));
    Graphics b(buttons.dc);
    b.SetInterpolationMode(InterpolationModeNearestNeighbor);
    const int ids[2][3] = {{320, 321, 322}, {323, 324, 325}};
    // Cells are 120 pixels apart, so columns start at 8, 128 and 248 and rows at 8 and 128. The
    // pictures are drawn directly, not through DrawButton, so the hover column shows its picture
    // without the colour matrix.
    for (int row = 0; row < 2; ++row)
        for (int look = 0; look < 3; ++look) {
            Image* picture = Png(ids[row][look]);
            b.DrawImage(picture, 8 + look * (28 * 4 + 8), 8 + row * (28 * 4 + 8), int(picture->GetWidth()) * 4,
                        int(picture->GetHeight()) * 4);
        }
    buttons.Save("popup_buttons.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin_preview <skin png directory> <output directory>\n");
        return 2;
    }
    g_skinDir = argv[1];
    g_outDir = argv[2];
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    // Must succeed before the first preview, since they all create GDI+ objects.
    if (GdiplusStartup(&token, &input, nullptr) != Ok) {
        std::fprintf(stderr, "skin_preview: GDI+ does not start\n");
        return 1;
    }
    TitleStrip();
    MessageBoxPreview("message_box.png", L"关闭提示", L"是否退出《Morvane》微端？");
    // A text this long exercises wrapping and trimming inside the fixed 220 by 30 rectangle.
    MessageBoxPreview("message_box_long.png", L"温馨提示",
                      L"您是否确认卸载《Morvane》？卸载将删除桌面快捷方式、开始菜单项和安装目录中的全部文件，"
                      L"此操作无法撤销。");
    Overlay();
    Spinner();
    Launcher();
    // The cached images have to go while GDI+ is still running; as globals they would otherwise be
    // destroyed only after main returns, past the shutdown.
    g_images.clear();
    GdiplusShutdown(token);
    return 0;
}
