// Dialog templates, menus and accelerator tables of the executable's resources, parsed into
// plain structures. The window manager and the class library build their windows, menus and
// accelerator tables from these; the byte layout of the resources themselves stays private to
// the resource compiler and this reader.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

// One control of a dialog template. The class name is the window class ("Button", "Static",
// "Edit", ...); geometry is in dialog units, as in the template.
struct DialogControlData {
    UINT id = 0;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

// A dialog template: window styles, geometry in dialog units, caption, font (used when the style
// carries DS_SETFONT) and the controls in creation order.
struct DialogTemplateData {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    std::wstring caption;
    std::wstring fontName;
    WORD fontPointSize = 0;
    std::vector<DialogControlData> controls;
};

// Bits of MenuItemData::flags; the values are those of the MF_* menu flags.
constexpr UINT kMenuItemGrayed = 0x0001;    // MF_GRAYED
constexpr UINT kMenuItemDisabled = 0x0002;  // MF_DISABLED
constexpr UINT kMenuItemChecked = 0x0008;   // MF_CHECKED
constexpr UINT kMenuItemPopup = 0x0010;     // MF_POPUP: the item opens `children`
constexpr UINT kMenuItemSeparator = 0x0800; // MF_SEPARATOR

// A menu item; a popup item (kMenuItemPopup) has no command id and holds its sub-items.
struct MenuItemData {
    UINT id = 0;
    std::wstring text;
    UINT flags = 0;
    std::vector<MenuItemData> children;
};

// A menu resource: its top-level items (for a context menu, usually one popup).
struct MenuData {
    std::vector<MenuItemData> items;
};

// Bits of AcceleratorData::fVirt; the values are those of the ACCEL structure.
constexpr BYTE kAccelVirtKey = 0x01;  // FVIRTKEY: key is a virtual-key code, else a character
constexpr BYTE kAccelShift = 0x04;    // FSHIFT
constexpr BYTE kAccelControl = 0x08;  // FCONTROL
constexpr BYTE kAccelAlt = 0x10;      // FALT

// One accelerator: key (virtual key or character) with modifiers -> command id.
struct AcceleratorData {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// Load and parse a resource of the module (null: the running executable). `name` is an integer
// id given by MAKEINTRESOURCEW or a resource name. False (GetLastError set) when the resource is
// missing or its bytes are damaged; the output is then left empty.
bool LoadDialogTemplateData(HINSTANCE module, LPCWSTR name, DialogTemplateData& out);
bool LoadMenuData(HINSTANCE module, LPCWSTR name, MenuData& out);
bool LoadAcceleratorData(HINSTANCE module, LPCWSTR name, std::vector<AcceleratorData>& out);

inline bool LoadDialogTemplateData(HINSTANCE module, UINT id, DialogTemplateData& out)
{
    return LoadDialogTemplateData(module, MAKEINTRESOURCEW(id), out);
}
inline bool LoadMenuData(HINSTANCE module, UINT id, MenuData& out)
{
    return LoadMenuData(module, MAKEINTRESOURCEW(id), out);
}
inline bool LoadAcceleratorData(HINSTANCE module, UINT id, std::vector<AcceleratorData>& out)
{
    return LoadAcceleratorData(module, MAKEINTRESOURCEW(id), out);
}

// The same parsers over resource bytes already at hand (from LockResource of an RT_DIALOG,
// RT_MENU or RT_ACCELERATOR resource). False when the bytes are not a well-formed record.
bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplateData& out);
bool ParseMenu(const void* bytes, size_t size, MenuData& out);
bool ParseAcceleratorTable(const void* bytes, size_t size, std::vector<AcceleratorData>& out);
