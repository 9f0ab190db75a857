// GDI objects: the handle table, stock objects, creation, deletion and GetObject.
#include "platform/core/cstring.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace gdi {

namespace {

// Held for one insert, erase or lookup at a time. It covers the set of addresses, not the contents
// of the objects.
std::mutex g_tableLock;
std::unordered_set<const void*>& Table()
{
    // The set is allocated once and not destroyed at exit, so code running in static destructors
    // can still look up and release handles.
    static auto* table = new std::unordered_set<const void*>;
    return *table;
}

// Marks the object so that DeleteObject leaves it alone, which is why the stock getters can keep
// bare pointers in statics.
template <class T>
T* MakeStock(T* object)
{
    object->stock = true;
    Register(object);
    return object;
}

}  // namespace

void Register(Object* object)
{
    std::lock_guard lock(g_tableLock);
    Table().insert(object);
}

void Unregister(Object* object)
{
    std::lock_guard lock(g_tableLock);
    Table().erase(object);
}

// The address is searched for as a plain value and becomes an Object pointer only when the table
// holds it, so an unknown handle is not read through. The cast is valid because Register stores
// Object addresses.
Object* Lookup(const void* handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard lock(g_tableLock);
    return Table().count(handle) ? static_cast<Object*>(const_cast<void*>(handle)) : nullptr;
}

// Disjoint inputs give an empty rectangle instead of an inverted one: spans 0..10 and 20..30 give
// left 20 and right 10, and right is then raised to 20.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Scales each 0..255 channel to cairo's 0..1 range; the source is opaque, as the high byte of the
// COLORREF is not used.
void SetSourceColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Negative sizes count as 0. The caller owns the one reference returned.
cairo_surface_t* NewSurface(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
    // cairo reports failure through an error surface, not a null pointer, so the status has to be
    // tested and turned into null here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// A negative length means the text ends at its terminator; otherwise exactly that many characters
// are converted, and no terminator is needed.
std::string Utf8(LPCWSTR text, int length)
{
    if (!text)
        return {};
    if (length < 0)
        return WideToUtf8(text);
    return WideToUtf8(std::wstring(text, static_cast<size_t>(length)));
}

PangoFontDescription* NewFontDescription(const LOGFONTW& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    std::string face = Utf8(font.lfFaceName, -1);
    // The dialog font names of the platform are aliases of the user-interface face.
    if (face.empty() || face == "MS Shell Dlg" || face == "MS Shell Dlg 2" || face == "System")
        face = "Sans";
    pango_font_description_set_family(desc, face.c_str());
    // Negative heights are character (em) heights, positive ones cell heights; the cell of the
    // usual faces is about 1.2 em, close enough for layout.
    int height = font.lfHeight < 0 ? -font.lfHeight : (font.lfHeight > 0 ? font.lfHeight * 5 / 6 : 12);
    // An absolute size is in device units, so the height is not scaled by the font map's
    // resolution as points would be. A cell height of 1 becomes 1 * 5 / 6 = 0 and is raised to 1
    // pixel.
    pango_font_description_set_absolute_size(desc, std::max(height, 1) * PANGO_SCALE);
    int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    // FW_DONTCARE is 0 and was replaced by normal weight above; without that step the clamp would
    // turn it into 100, the thinnest weight.
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

// Built as a set on first use, under call_once so that concurrent first callers see all of them
// finished. Indexes outside the brush range give null, which GetStockObject relies on to move on
// to pens.
Brush* StockBrush(int index)
{
    static Brush* brushes[6] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        const COLORREF colors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                    RGB(64, 64, 64), RGB(0, 0, 0)};
        // The array position is the stock index itself, so the order of the colours must follow
        // the stock brush constants, from white at 0 to black at 4.
        for (int i = 0; i < 5; ++i) {
            brushes[i] = MakeStock(new Brush);
            brushes[i]->color = colors[i];
        }
        brushes[NULL_BRUSH] = MakeStock(new Brush);
        brushes[NULL_BRUSH]->style = BS_NULL;
    });
    return index >= 0 && index <= NULL_BRUSH ? brushes[index] : nullptr;
}

// The array starts at WHITE_PEN, so an index is shifted down by that before use. The middle pen
// keeps the Pen defaults: solid, one pixel wide, black.
Pen* StockPen(int index)
{
    static Pen* pens[3] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        pens[0] = MakeStock(new Pen);
        pens[0]->color = RGB(255, 255, 255);
        pens[1] = MakeStock(new Pen);
        pens[2] = MakeStock(new Pen);
        pens[2]->style = PS_NULL;
    });
    return index >= WHITE_PEN && index <= NULL_PEN ? pens[index - WHITE_PEN] : nullptr;
}

// Slots are addressed by the stock index directly. Those below OEM_FIXED_FONT are unused, and the
// palette's slot stays null, so asking for it gives null like an index out of range.
Font* StockFont(int index)
{
    static Font* fonts[DEFAULT_GUI_FONT + 1] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = OEM_FIXED_FONT; i <= DEFAULT_GUI_FONT; ++i) {
            if (i == 15)  // DEFAULT_PALETTE is no font
                continue;
            fonts[i] = MakeStock(new Font);
            LOGFONTW& log = fonts[i]->log;
            bool fixed = i == OEM_FIXED_FONT || i == ANSI_FIXED_FONT || i == SYSTEM_FIXED_FONT;
            log.lfHeight = i == DEFAULT_GUI_FONT ? -12 : -13;
            log.lfWeight = i == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
            // The copy stops one short of the array, and the log was zeroed on construction, so
            // the name is always terminated.
            std::wcsncpy(log.lfFaceName, fixed ? L"Monospace" : L"Sans", LF_FACESIZE - 1);
        }
    });
    return index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT ? fonts[index] : nullptr;
}

Bitmap* StockBitmap()
{
    static Bitmap* bitmap = MakeStock(new Bitmap(NewSurface(1, 1)));
    return bitmap;
}

}  // namespace gdi

using namespace gdi;

// The three index ranges do not overlap, so at most one getter answers and the order of the tries
// does not affect the result.
HGDIOBJ WINAPI GetStockObject(int index)
{
    if (Brush* brush = StockBrush(index))
        return brush;
    if (Pen* pen = StockPen(index))
        return pen;
    if (Font* font = StockFont(index))
        return font;
    return nullptr;
}

// Only ARGB32 image surfaces are taken, because the rest of the code reads size, stride and 32-bit
// pixels straight from the surface. The added reference is the one the Bitmap destructor drops.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    auto* bitmap = new Bitmap(cairo_surface_reference(surface));
    Register(bitmap);
    // The handle must be the address of the Object base, the same value Register stored, so the
    // cast goes through Object first.
    return reinterpret_cast<HBITMAP>(static_cast<Object*>(bitmap));
}

cairo_surface_t* GetBitmapSurface(HBITMAP handle)
{
    Bitmap* bitmap = LookupBitmap(handle);
    return bitmap ? bitmap->surface : nullptr;
}

static HBITMAP NewBitmap(int width, int height)
{
    if (width < 0 || height < 0)
        return nullptr;
    cairo_surface_t* surface = NewSurface(width, height);
    if (!surface)
        return nullptr;
    HBITMAP bitmap = CreateBitmapFromSurface(surface);
    // The bitmap holds its own reference by now, so this leaves it as sole owner; had it been
    // refused, this would free the surface.
    cairo_surface_destroy(surface);
    return bitmap;
}

// The context only has to be a live one: its format plays no part, since every bitmap here is
// ARGB32.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!LookupDC(dc))
        return nullptr;
    return NewBitmap(width, height);
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // The depth matters only when there are pixels to convert. Without bits, any depth is accepted
    // and the result is still a 32-bit bitmap.
    if (planes != 1 || (bits && bitsPerPixel != 32 && bitsPerPixel != 24))
        return nullptr;
    HBITMAP handle = NewBitmap(width, height);
    if (!handle || !bits)
        return handle;
    cairo_surface_t* surface = GetBitmapSurface(handle);
    // cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Source rows are padded to an even number of bytes: 3 pixels at 24 bits take 9 bytes and
    // occupy 10, while 32-bit rows are already even.
    int srcStride = (width * static_cast<int>(bitsPerPixel) / 8 + 1) & ~1;
    const auto* src = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + y * srcStride;
        auto* out = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 32) {
                // The four bytes are taken as they are, the alpha byte included; no premultiplying
                // is done.
                std::memcpy(&out[x], in + x * 4, 4);
            } else {
                const unsigned char* p = in + x * 3;
                // Source bytes come as blue, green, red. The alpha is set to 255 because 24-bit
                // pixels carry none, so bytes 10 20 30 (hex) become FF302010.
                out[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return handle;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    auto* brush = new Brush;
    brush->color = color & 0x00FFFFFF;
    Register(brush);
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(brush));
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP handle)
{
    Bitmap* bitmap = LookupBitmap(handle);
    if (!bitmap || bitmap->Width() == 0 || bitmap->Height() == 0)
        return nullptr;
    // The brush keeps its own copy: the caller may delete the bitmap right away.
    cairo_surface_t* copy = NewSurface(bitmap->Width(), bitmap->Height());
    if (!copy)
        return nullptr;
    cairo_t* cr = cairo_create(copy);
    // SOURCE replaces the destination pixels, alpha included, rather than blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, bitmap->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto* brush = new Brush;
    brush->style = BS_PATTERN;
    brush->pattern = copy;
    Register(brush);
    return reinterpret_cast<HBRUSH>(static_cast<Object*>(brush));
}

// Styles other than solid and null are refused. A width of 0 or less becomes 1, so the thinnest
// pen is one pixel.
HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    auto* pen = new Pen;
    pen->style = static_cast<UINT>(style);
    pen->width = std::max(width, 1);
    pen->color = color & 0x00FFFFFF;
    Register(pen);
    return reinterpret_cast<HPEN>(static_cast<Object*>(pen));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* log)
{
    if (!log)
        return nullptr;
    auto* font = new Font;
    font->log = *log;
    // The caller's array may be filled to the last character; ending it here lets later readers
    // treat the name as a terminated string.
    font->log.lfFaceName[LF_FACESIZE - 1] = 0;
    Register(font);
    return reinterpret_cast<HFONT>(static_cast<Object*>(font));
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                         DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = static_cast<BYTE>(italic);
    log.lfUnderline = static_cast<BYTE>(underline);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::wcsncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&log);
}

BOOL WINAPI DeleteObject(HGDIOBJ handle)
{
    Object* object = Lookup(handle);
    if (!object || object->kind == Kind::DC)
        return FALSE;
    if (object->stock)
        return TRUE;  // deleting a stock object is harmless and does nothing
    // Like the system, an object selected into a context is not deleted.
    if (object->kind == Kind::Bitmap && static_cast<Bitmap*>(object)->selectedInto)
        return FALSE;
    // The address leaves the table before the memory is freed; in the other order a new object
    // could be registered at the same address and then be erased.
    Unregister(object);
    delete object;
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle)
{
    Object* object = Lookup(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::DC: return static_cast<DC*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

// A null buffer asks for the size needed. A buffer that is too small gets nothing and 0 is
// returned, so a structure is never copied in part.
template <class T>
static int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer)
        return sizeof(T);
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return sizeof(T);
}

int WINAPI GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    Object* object = Lookup(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(object);
        // The pixel pointer is left null, so callers learn the size and stride but get no access
        // to the pixels through this structure.
        BITMAP info{0, bitmap->Width(), bitmap->Height(), cairo_image_surface_get_stride(bitmap->surface), 1, 32, nullptr};
        return CopyOut(info, size, buffer);
    }
    case Kind::Brush: {
        auto* brush = static_cast<Brush*>(object);
        LOGBRUSH info{brush->style, brush->color, 0};
        return CopyOut(info, size, buffer);
    }
    case Kind::Pen: {
        auto* pen = static_cast<Pen*>(object);
        // LOGPEN keeps its width in the x of a point; y is unused.
        LOGPEN info{pen->style, {pen->width, 0}, pen->color};
        return CopyOut(info, size, buffer);
    }
    case Kind::Font:
        return CopyOut(static_cast<Font*>(object)->log, size, buffer);
    default:
        return 0;
    }
}
