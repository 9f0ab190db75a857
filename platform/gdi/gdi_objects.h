// Internal: the objects behind GDI handles. A handle is the address of its object; every live
// object is registered, so a stale or foreign handle is refused instead of being dereferenced.
#pragma once

#include "platform/gdi/gdi.h"

#include <cairo.h>

typedef struct _PangoFontDescription PangoFontDescription;

#include <string>
#include <vector>

namespace gdi {

enum class Kind { Bitmap, Brush, Pen, Font, Region, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
};

struct Bitmap : Object {
    Bitmap(cairo_surface_t* s) : Object(Kind::Bitmap), surface(s) {}
    ~Bitmap() override { cairo_surface_destroy(surface); }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    cairo_surface_t* surface;
    // A bitmap can be selected into one memory context at a time.
    struct DC* selectedInto = nullptr;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    ~Brush() override
    {
        if (pattern)
            cairo_surface_destroy(pattern);
    }
    UINT style = BS_SOLID;
    COLORREF color = 0;
    cairo_surface_t* pattern = nullptr;  // a private copy of the pattern bitmap
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTW log{};
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    RECT rect{};
};

// Attributes that SaveDC/RestoreDC keep.
struct DCState {
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    POINT brushOrg{0, 0};
    POINT penPos{0, 0};
    bool hasClip = false;
    RECT clip{};  // device coordinates
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    Brush* brush = nullptr;
    Pen* pen = nullptr;
    Font* font = nullptr;
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    ~DC() override
    {
        if (target)
            cairo_surface_destroy(target);
    }
    bool memory = false;       // a memory context: draws on its selected bitmap
    bool printing = false;
    cairo_surface_t* target = nullptr;  // surface contexts: the referenced target
    int originX = 0;           // where device (0,0) is on the target
    int originY = 0;
    bool hasTargetClip = false;
    RECT targetClip{};         // surface coordinates
    Bitmap* bitmap = nullptr;  // memory contexts: the selected bitmap
    DCState state;
    std::vector<DCState> saved;

    cairo_surface_t* Surface() const { return memory ? (bitmap ? bitmap->surface : nullptr) : target; }
    // The region drawing may touch, in surface coordinates.
    RECT SurfaceClip() const;
    // Surface point of logical (0,0).
    int OffsetX() const { return originX + state.viewportOrg.x - state.windowOrg.x; }
    int OffsetY() const { return originY + state.viewportOrg.y - state.windowOrg.y; }
};

// Handle table.
void Register(Object* object);
void Unregister(Object* object);
Object* Lookup(const void* handle);
template <class T>
T* LookupAs(const void* handle, Kind kind)
{
    Object* object = Lookup(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline DC* LookupDC(HDC dc) { return LookupAs<DC>(dc, Kind::DC); }
inline Bitmap* LookupBitmap(HBITMAP bitmap) { return LookupAs<Bitmap>(bitmap, Kind::Bitmap); }
inline Brush* LookupBrush(HBRUSH brush) { return LookupAs<Brush>(brush, Kind::Brush); }

// Stock objects every new context starts with.
Brush* StockBrush(int index);
Pen* StockPen(int index);
Font* StockFont(int index);
Bitmap* StockBitmap();  // the 1 × 1 bitmap of a fresh memory context

// A cairo context on the DC's surface, clipped, with logical coordinates as user space.
// Null when the DC has nothing to draw on or the clip is empty.
cairo_t* BeginDrawing(DC* dc);

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
void SetSourceColor(cairo_t* cr, COLORREF color);
cairo_surface_t* NewSurface(int width, int height);

// Pango font description for a LOGFONTW (caller frees).
PangoFontDescription* NewFontDescription(const LOGFONTW& font);
std::string Utf8(LPCWSTR text, int length);

}  // namespace gdi
