/*
 * Turns the stored records of dialogs, menus and accelerator tables into plain structures. The
 * Load functions share one template that finds the resource, locks its bytes and hands them to the
 * matching Parse function, which callers may also use directly. The parsers take fields from a
 * ResourceReader in exactly the stored order; its failure flag stays set, so several fields can be
 * read before one check. A record is accepted only when it is used up to its last byte, and a
 * refused one leaves the output empty.
 */
#include "platform/core/resource_templates.h"

#include "platform/core/errors.h"
#include "platform/core/resource.h"
#include "platform/core/resource_format.h"
#include "platform/core/resource_reader.h"

namespace {

// Finds the resource and hands its bytes to `parse`; a damaged record is ERROR_INVALID_DATA.
template <typename Out, typename Parse>
bool LoadAndParse(HINSTANCE module, LPCWSTR name, LPCWSTR type, Out& out, Parse parse)
{
    out = Out{};
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return false;
    const void* bytes = LockResource(LoadResource(module, found));
    if (!bytes || !parse(bytes, SizeofResource(module, found), out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// Calls itself for the sub-items of a popup. Depth starts at 0 and is refused at kMaxMenuDepth,
// which bounds the recursion on damaged data. Items read before a failure stay in `items`;
// ParseMenu discards them.
bool ParseMenuItems(ResourceReader& in, unsigned depth, std::vector<MenuItemData>& items)
{
    // The 12 bytes are flags, id and text length, 4 each: with 120 bytes left, a count of 11 is
    // refused before the loop.
    const std::uint32_t count = in.u32();
    // Each item takes at least 12 bytes: a count larger than that is damage, not a big menu.
    if (!in.ok() || depth >= morvane_rsrc::kMaxMenuDepth || count > in.remaining() / 12)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        MenuItemData item;
        item.flags = in.u32();
        item.id = in.u32();
        item.text = in.text();
        if (!in.ok())
            return false;
        if ((item.flags & morvane_rsrc::kMenuPopupFlag) && !ParseMenuItems(in, depth + 1, item.children))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplateData& out)
{
    out = DialogTemplateData{};
    ResourceReader in(bytes, size);
    out.style = in.u32();
    out.exStyle = in.u32();
    out.x = in.i16();
    out.y = in.i16();
    out.cx = in.i16();
    out.cy = in.i16();
    out.fontPointSize = in.u16();
    const std::uint16_t controls = in.u16();
    out.caption = in.text();
    out.fontName = in.text();
    // A failed read ends the loop, so a damaged count cannot keep adding controls. The control
    // being read at that moment is still appended, and the check below drops it with the rest.
    for (std::uint16_t i = 0; i < controls && in.ok(); ++i) {
        DialogControlData c;
        c.id = in.u32();
        c.style = in.u32();
        c.exStyle = in.u32();
        c.x = in.i16();
        c.y = in.i16();
        c.cx = in.i16();
        c.cy = in.i16();
        c.className = in.text();
        c.text = in.text();
        out.controls.push_back(std::move(c));
    }
    // atEnd() is false after a failed read as well as when bytes are left over.
    if (!in.atEnd()) {
        out = DialogTemplateData{};
        return false;
    }
    return true;
}

bool ParseMenu(const void* bytes, size_t size, MenuData& out)
{
    out = MenuData{};
    ResourceReader in(bytes, size);
    if (!ParseMenuItems(in, 0, out.items) || !in.atEnd()) {
        out = MenuData{};
        return false;
    }
    return true;
}

bool ParseAcceleratorTable(const void* bytes, size_t size, std::vector<AcceleratorData>& out)
{
    out.clear();
    ResourceReader in(bytes, size);
    const std::uint32_t count = in.u32();
    // Entries have a fixed 8 bytes, so the count must match exactly: 3 entries need 24 bytes, and
    // 23 or 25 are refused. The reads in the loop therefore cannot fail and go unchecked.
    if (!in.ok() || count != in.remaining() / 8 || in.remaining() % 8)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        AcceleratorData a;
        a.fVirt = static_cast<BYTE>(in.u16());
        a.key = in.u16();
        a.cmd = in.u16();
        // The unused fourth field must still be consumed, or the next entry would start 2 bytes
        // early.
        in.u16();
        out.push_back(a);
    }
    return true;
}

bool LoadDialogTemplateData(HINSTANCE module, LPCWSTR name, DialogTemplateData& out)
{
    return LoadAndParse(module, name, RT_DIALOG, out, ParseDialogTemplate);
}

bool LoadMenuData(HINSTANCE module, LPCWSTR name, MenuData& out)
{
    return LoadAndParse(module, name, RT_MENU, out, ParseMenu);
}

bool LoadAcceleratorData(HINSTANCE module, LPCWSTR name, std::vector<AcceleratorData>& out)
{
    return LoadAndParse(module, name, RT_ACCELERATOR, out, ParseAcceleratorTable);
}
