#include "platform/user/icon.h"

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/resource.h"
#include "platform/gdi/surface_dc.h"
#include "platform/user/icon_file.h"
#include "platform/user/icon_surface.h"
#include "platform/user/winuser.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

struct Icon {
    Icon(cairo_surface_t* s, bool isShared, std::vector<cairo_surface_t*> otherSizes)
        : surface(s), shared(isShared), family(std::move(otherSizes))
    {
    }
    ~Icon()
    {
        cairo_surface_destroy(surface);
        for (cairo_surface_t* picture : family)
            cairo_surface_destroy(picture);
    }
    cairo_surface_t* surface;
    bool shared;
    // The other sizes of the .ico the icon was loaded from, each at its own size: a desktop
    // that shows the window's icon picks the one that suits its place, as the shell picks from
    // an icon group.
    std::vector<cairo_surface_t*> family;
};

// Every live icon, keyed by its handle, so a stale or foreign handle is refused. Shared icons
// are also found by what they were loaded from, so loading them again gives the same handle.
struct IconTable {
    std::mutex lock;
    std::map<const void*, std::unique_ptr<Icon>> icons;
    // Keyed by stock or not, numeric id (0 for a text name), text name, width and height. The
    // handles here own nothing; the icons map does.
    std::map<std::tuple<bool, ULONG_PTR, std::wstring, int, int>, HICON> shared;
};

IconTable& Table()
{
    static IconTable* table = new IconTable;  // icons may be asked for during static teardown
    return *table;
}

HICON Register(cairo_surface_t* surface, bool shared, std::vector<cairo_surface_t*> family = {})
{
    auto icon = std::make_unique<Icon>(surface, shared, std::move(family));
    HICON handle = reinterpret_cast<HICON>(icon.get());
    std::lock_guard guard(Table().lock);
    Table().icons.emplace(icon.get(), std::move(icon));
    return handle;
}

// Call with the table locked.
Icon* Find(HICON handle)
{
    auto it = Table().icons.find(handle);
    return it == Table().icons.end() ? nullptr : it->second.get();
}

int LargeIconSize() { return GetSystemMetrics(SM_CXICON); }

// The surface at exactly width × height; the source is released.
cairo_surface_t* Resized(cairo_surface_t* source, int width, int height)
{
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    if (w == width && h == height)
        return source;
    // A differing size gets a new surface and the old one is destroyed, so callers must go on with
    // the returned pointer alone.
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(scaled);
    // The scale must be set before the source, because cairo fixes the source's position by the
    // transform in force at that moment. Going from 32 to 48 pixels gives a factor of 1.5.
    cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // SOURCE stores the colour and alpha as they are instead of blending them onto the empty
    // target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    return scaled;
}

// Requested size: 0 keeps the image's own size unless the default size is asked for.
void ResolveSize(int& cx, int& cy, bool defaultSize)
{
    // Each axis is settled on its own: 0 × 16 with the default asked for becomes the system icon
    // width by 16.
    if (cx == 0 && defaultSize)
        cx = LargeIconSize();
    if (cy == 0 && defaultSize)
        cy = LargeIconSize();
}

cairo_surface_t* DecodeSized(const std::uint8_t* bits, std::size_t size, int cx, int cy)
{
    cairo_surface_t* surface = icons::DecodeIcoImage(bits, size);
    if (!surface)
        return nullptr;
    // An axis left at 0 keeps the image's own length, without regard to proportions: a 48 × 48
    // image asked for at 32 × 0 comes out 32 × 48.
    return Resized(surface, cx ? cx : cairo_image_surface_get_width(surface),
                   cy ? cy : cairo_image_surface_get_height(surface));
}

// Every size of the .ico but the picture's own, one image per size (the one PickIcoEntry takes).
std::vector<cairo_surface_t*> DecodeOtherSizes(const std::uint8_t* data, std::size_t size, cairo_surface_t* picture)
{
    std::vector<std::pair<int, int>> sizes = {
        {cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)}};
    std::vector<cairo_surface_t*> family;
    for (const icons::IcoEntry& listed : icons::ListIcoEntries(data, size)) {
        const std::pair<int, int> side{listed.width, listed.height};
        if (std::find(sizes.begin(), sizes.end(), side) != sizes.end())
            continue;
        sizes.push_back(side);
        const auto entry = icons::PickIcoEntry(data, size, listed.width, listed.height);
        // An image whose pixels disagree with its directory entry is left out, not scaled.
        cairo_surface_t* image = entry ? icons::DecodeIcoImage(entry->data, entry->size) : nullptr;
        if (image && cairo_image_surface_get_width(image) == side.first &&
            cairo_image_surface_get_height(image) == side.second)
            family.push_back(image);
        else if (image)
            cairo_surface_destroy(image);
    }
    return family;
}

// A whole .ico file at cx × cy (0: the picked image's own size); with family, its other sizes too.
cairo_surface_t* DecodeIco(const std::uint8_t* data, std::size_t size, int cx, int cy,
                           std::vector<cairo_surface_t*>* family)
{
    // With no size asked for, pick as for the large icon size and keep the image's size.
    auto entry = icons::PickIcoEntry(data, size, cx ? cx : LargeIconSize(), cy ? cy : LargeIconSize());
    cairo_surface_t* picture = entry ? DecodeSized(entry->data, entry->size, cx, cy) : nullptr;
    if (picture && family)
        *family = DecodeOtherSizes(data, size, picture);
    return picture;
}

// The stock application icon: a small window, drawn rather than shipped, since the platform
// has no icon files of its own.
cairo_surface_t* DrawStockIcon(int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // The drawing is laid out on a 16 × 16 grid. At size 32 a unit is 2 pixels, so the frame
    // starts at (2, 4) and measures 28 × 24.
    const double unit = size / 16.0;
    cairo_rectangle(cr, unit, 2 * unit, 14 * unit, 12 * unit);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_fill(cr);
    // Painted over the dark frame, leaving one unit of it visible at the sides and the bottom; the
    // blue title bar then goes into the dark band above.
    cairo_rectangle(cr, 2 * unit, 5 * unit, 12 * unit, 8 * unit);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 2 * unit, 3 * unit, 12 * unit, unit);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.75);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

bool IsStockIcon(LPCWSTR name)
{
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    // The range runs from IDI_APPLICATION to IDI_WINLOGO. All of these ids get the same picture.
    return IS_INTRESOURCE(name) && id >= 32512 && id <= 32517;
}

cairo_surface_t* LoadResourceIcon(HINSTANCE instance, LPCWSTR name, int cx, int cy,
                                  std::vector<cairo_surface_t*>* family)
{
    HMODULE module = reinterpret_cast<HMODULE>(instance);
    HRSRC resource = FindResourceW(module, name, RT_GROUP_ICON);
    if (!resource)
        return nullptr;  // FindResourceW said why
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    cairo_surface_t* surface = DecodeIco(data, SizeofResource(module, resource), cx, cy, family);
    if (!surface)
        SetLastError(ERROR_INVALID_DATA);
    return surface;
}

cairo_surface_t* LoadFileIcon(LPCWSTR path, int cx, int cy, std::vector<cairo_surface_t*>* family)
{
    std::string posixPath;
    if (!ResolveFilePath(path, posixPath))
        return nullptr;
    std::ifstream file(posixPath, std::ios::binary);
    if (!file) {
        SetLastErrorFromErrno(posixPath.c_str());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    cairo_surface_t* surface = DecodeIco(bytes.data(), bytes.size(), cx, cy, family);
    if (!surface)
        SetLastError(ERROR_INVALID_DATA);
    return surface;
}

// A stock icon (null instance) or an icon resource of the executable.
cairo_surface_t* LoadNamedIcon(HINSTANCE instance, LPCWSTR name, int cx, int cy,
                               std::vector<cairo_surface_t*>* family)
{
    if (!instance && IsStockIcon(name))
        return DrawStockIcon(cx ? cx : LargeIconSize());
    return LoadResourceIcon(instance, name, cx, cy, family);
}

HICON LoadShared(HINSTANCE instance, LPCWSTR name, int cx, int cy)
{
    const bool stock = !instance && IsStockIcon(name);
    const std::wstring text = IS_INTRESOURCE(name) ? std::wstring() : std::wstring(name);
    const auto key = std::make_tuple(stock, IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0, text, cx, cy);
    {
        std::lock_guard guard(Table().lock);
        auto it = Table().shared.find(key);
        if (it != Table().shared.end())
            return it->second;
    }
    std::vector<cairo_surface_t*> family;
    cairo_surface_t* surface = LoadNamedIcon(instance, name, cx, cy, &family);
    if (!surface)
        return nullptr;
    HICON icon = Register(surface, true, std::move(family));
    std::lock_guard guard(Table().lock);
    // Two threads may have loaded it at once: the first one registered wins, the other stays
    // alive as a shared icon of its own (shared icons live as long as the process).
    return Table().shared.emplace(key, icon).first->second;
}

}  // namespace

// The surface is lent, not handed over: the caller must not destroy it. The lock ends on return,
// so the pointer is good only until the icon is destroyed.
cairo_surface_t* GetIconSurface(HICON handle)
{
    std::lock_guard guard(Table().lock);
    Icon* icon = Find(handle);
    return icon ? icon->surface : nullptr;
}

std::vector<cairo_surface_t*> GetIconPictures(HICON handle)
{
    std::lock_guard guard(Table().lock);
    Icon* icon = Find(handle);
    if (!icon)
        return {};
    std::vector<cairo_surface_t*> pictures = {icon->surface};
    pictures.insert(pictures.end(), icon->family.begin(), icon->family.end());
    return pictures;
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return LoadShared(instance, name, LargeIconSize(), LargeIconSize());
}

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_ICON || !name || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ResolveSize(cx, cy, flags & LR_DEFAULTSIZE);
    std::vector<cairo_surface_t*> family;
    if (flags & LR_LOADFROMFILE) {
        cairo_surface_t* surface = LoadFileIcon(name, cx, cy, &family);
        return surface ? Register(surface, false, std::move(family)) : nullptr;
    }
    if (flags & LR_SHARED)
        return LoadShared(instance, name, cx, cy);
    cairo_surface_t* surface = LoadNamedIcon(instance, name, cx, cy, &family);
    return surface ? Register(surface, false, std::move(family)) : nullptr;
}

// The bits are a single image, not a whole .ico file, so no entry is picked. Cursors (icon false)
// are refused.
HICON WINAPI CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL icon, DWORD, int cx, int cy, UINT flags)
{
    if (!bits || !icon || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ResolveSize(cx, cy, flags & LR_DEFAULTSIZE);
    cairo_surface_t* surface = DecodeSized(bits, size, cx, cy);
    if (!surface) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return Register(surface, false);
}

BOOL WINAPI DestroyIcon(HICON handle)
{
    // Declared before the guard so that it is destroyed after it: the surface is freed once the
    // mutex is released.
    std::unique_ptr<Icon> doomed;
    std::lock_guard guard(Table().lock);
    auto it = Table().icons.find(handle);
    if (it == Table().icons.end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // For a shared icon the call succeeds but changes nothing, since other holders have the same
    // handle.
    if (!it->second->shared) {
        doomed = std::move(it->second);
        Table().icons.erase(it);
    }
    return TRUE;
}

BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held while the pixels are copied, so that DestroyIcon on another thread cannot free them
    // halfway.
    std::lock_guard guard(Table().lock);
    Icon* icon = Find(handle);
    if (!icon) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const int width = cairo_image_surface_get_width(icon->surface);
    const int height = cairo_image_surface_get_height(icon->surface);
    // The caller owns both bitmaps and may draw on them: copies, not the icon's own pixels.
    cairo_surface_t* color = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The pixels are read directly below, so cairo must first finish any pending drawing on them.
    cairo_surface_flush(icon->surface);
    const unsigned char* src = cairo_image_surface_get_data(icon->surface);
    const int srcStride = cairo_image_surface_get_stride(icon->surface);
    unsigned char* colorData = cairo_image_surface_get_data(color);
    unsigned char* maskData = cairo_image_surface_get_data(mask);
    // One stride serves both copies, as they share format and width. The icon's own is kept apart.
    const int stride = cairo_image_surface_get_stride(color);
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(srcStride) * y);
        auto* toColor = reinterpret_cast<std::uint32_t*>(colorData + static_cast<std::size_t>(stride) * y);
        auto* toMask = reinterpret_cast<std::uint32_t*>(maskData + static_cast<std::size_t>(stride) * y);
        for (int x = 0; x < width; ++x) {
            toColor[x] = from[x];
            // Only an alpha of exactly 0 counts as transparent and turns white. 0x01000000 already
            // gives black, as does any fully opaque pixel.
            toMask[x] = (from[x] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    // Both were written behind cairo's back, so it has to be told before they are used again.
    cairo_surface_mark_dirty(color);
    cairo_surface_mark_dirty(mask);
    info->fIcon = TRUE;
    // An icon has no hot spot of its own, so its centre is reported: (16, 16) for 32 × 32.
    info->xHotspot = static_cast<DWORD>(width / 2);
    info->yHotspot = static_cast<DWORD>(height / 2);
    info->hbmColor = CreateBitmapFromSurface(color);
    info->hbmMask = CreateBitmapFromSurface(mask);
    cairo_surface_destroy(color);
    cairo_surface_destroy(mask);
    return TRUE;
}

BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH background, UINT flags)
{
    // DI_NORMAL is DI_MASK and DI_IMAGE together; asking for neither is taken as asking for both.
    if (!(flags & DI_NORMAL))
        flags |= DI_NORMAL;
    // The default applies only if both lengths are 0. A single 0 falls through to the image's own
    // length below.
    if (cx == 0 && cy == 0 && (flags & DI_DEFAULTSIZE))
        cx = cy = LargeIconSize();
    std::lock_guard guard(Table().lock);
    Icon* icon = Find(handle);
    DCSurfaceMapping mapping;
    if (!icon || !GetDCSurfaceMapping(dc, &mapping)) {
        SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const int width = cx ? cx : cairo_image_surface_get_width(icon->surface);
    const int height = cy ? cy : cairo_image_surface_get_height(icon->surface);
    // The brush goes down first, so that the icon's transparent parts show it.
    if (background) {
        RECT area{x, y, x + width, y + height};
        FillRect(dc, &area, background);
    }
    cairo_t* cr = cairo_create(mapping.surface);
    // The DC's clip is in surface pixels, so it must be set before the transform changes the
    // units.
    cairo_rectangle(cr, mapping.clip.left, mapping.clip.top, mapping.clip.right - mapping.clip.left,
                    mapping.clip.bottom - mapping.clip.top);
    cairo_clip(cr);
    // Moving before scaling keeps the position itself unscaled. A 32-pixel icon drawn 64 wide at x
    // 10, with no offset, puts its column 5 at 10 + 5 × 2 = 20.
    cairo_translate(cr, x + mapping.offsetX, y + mapping.offsetY);
    cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(icon->surface),
                static_cast<double>(height) / cairo_image_surface_get_height(icon->surface));
    // Limits painting to the icon's own rectangle. The padded source has no end, so its edge
    // pixels would otherwise be smeared over the rest of the DC's clip.
    cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(icon->surface),
                    cairo_image_surface_get_height(icon->surface));
    cairo_clip(cr);
    cairo_set_source_surface(cr, icon->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Without padding a stretched icon's edge pixels would fade into the clip's outside.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if ((flags & DI_NORMAL) == DI_IMAGE) {
        // The picture alone, its transparent parts included (as black), replaces the target.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    } else if ((flags & DI_NORMAL) == DI_MASK) {
        // The mask alone: black where the icon shows, the target untouched elsewhere.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_mask_surface(cr, icon->surface, 0, 0);
    } else {
        // Both parts: cairo's default operator blends the picture over the target by its alpha.
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(mapping.surface);
    return TRUE;
}
