/*
 * Turns a NativeCursor into a GDK cursor through its CSS name, with a null name passed on as a
 * null cursor.
 */
#include "platform/backend/gtk/native_cursor.h"

namespace {

// CSS cursor names, which every current cursor theme carries.
const char* CursorName(NativeCursor cursor)
{
    switch (cursor) {
    case NativeCursor::Arrow: return nullptr;
    case NativeCursor::Hand: return "pointer";
    case NativeCursor::IBeam: return "text";
    case NativeCursor::Wait: return "wait";
    case NativeCursor::Cross: return "crosshair";
    case NativeCursor::SizeAll: return "move";
    case NativeCursor::SizeNS: return "ns-resize";
    case NativeCursor::SizeWE: return "ew-resize";
    case NativeCursor::SizeNWSE: return "nwse-resize";
    case NativeCursor::SizeNESW: return "nesw-resize";
    case NativeCursor::No: return "not-allowed";
    case NativeCursor::Help: return "help";
    case NativeCursor::AppStarting: return "progress";
    case NativeCursor::UpArrow: return "n-resize";
    case NativeCursor::None: return "none";
    }
    // A value without a case above ends up like Arrow.
    return nullptr;
}

} // namespace

GdkCursor* CreateGdkCursor(GdkDisplay* display, NativeCursor cursor)
{
    // Handled before the name lookup, so hiding the pointer does not depend on the cursor theme.
    if (cursor == NativeCursor::None)
        return gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    const char* name = CursorName(cursor);
    // GDK also returns null for a name it cannot find, so the caller gets the default arrow then
    // too.
    return name ? gdk_cursor_new_from_name(display, name) : nullptr;
}
