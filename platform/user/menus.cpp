// Menus: menu objects built from resources or by code, and popup menus shown by the backend.
#include "platform/core/errors.h"
#include "platform/core/resource_templates.h"
#include "platform/user/menu_capture.h"
#include "platform/user/window_internals.h"

#include <map>
#include <memory>

namespace {

// A popup item has its submenu set and id left at 0; other items have a null submenu. The submenu
// is a handle, looked up again at each use.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU submenu = nullptr;
    std::wstring text;
};

struct Menu {
    std::vector<MenuItem> items;
    bool popup = false;
};

// Allocated once and never freed, so the map's destructor does not run at exit and late calls
// still find it. Touched only under WmLock.
std::map<HMENU, std::unique_ptr<Menu>>& Menus()
{
    static auto& menus = *new std::map<HMENU, std::unique_ptr<Menu>>;
    return menus;
}

ULONG_PTR g_nextMenu = 0x4000;

// The pointer holds only while the caller keeps WmLock, since DestroyMenu frees the object.
Menu* Get(HMENU menu)
{
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup)
{
    WmGuard guard(WmLock());
    HMENU handle = reinterpret_cast<HMENU>(g_nextMenu);
    // Handles are counter values, not addresses: 0x4000, then 0x4004. The counter only moves up,
    // so the handle of a destroyed menu does not come to mean a newer one.
    g_nextMenu += 4;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    Menus()[handle] = std::move(menu);
    return handle;
}

// Finds an item by command id (searching submenus) or by position.
MenuItem* FindItem(HMENU handle, UINT item, UINT flags, Menu** owner = nullptr, size_t* index = nullptr)
{
    Menu* menu = Get(handle);
    if (!menu)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        if (index)
            *index = item;
        return &menu->items[item];
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& entry = menu->items[i];
        // Popup entries are not matched by id, only searched inside. The walk is depth first, so a
        // match in a submenu wins over a direct item that comes later.
        if (!entry.submenu && entry.id == item && !(entry.flags & MF_SEPARATOR)) {
            if (owner)
                *owner = menu;
            if (index)
                *index = i;
            return &entry;
        }
        if (entry.submenu)
            if (MenuItem* found = FindItem(entry.submenu, item, flags, owner, index))
                return found;
    }
    return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idNewItem, LPCWSTR text)
{
    MenuItem item;
    item.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE | MF_INSERT);
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idNewItem);
    else
        item.id = static_cast<UINT>(idNewItem);
    // For separators, bitmaps and owner-drawn items the text argument need not point to a string,
    // so it must not be read as one.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        item.text = text;
    return item;
}

void BuildFromData(HMENU menu, const std::vector<MenuItemData>& items)
{
    for (const auto& data : items) {
        if (data.flags & kMenuItemPopup) {
            HMENU sub = NewMenu(true);
            BuildFromData(sub, data.children);
            // kMenuItemPopup belongs to the template data, so it is swapped for MF_POPUP, which
            // tells MakeItem to read the id argument as the submenu's handle.
            AppendMenuW(menu, (data.flags & ~kMenuItemPopup) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        data.text.c_str());
        } else {
            AppendMenuW(menu, data.flags, data.id, data.text.c_str());
        }
    }
}

std::vector<NativeMenuItem> ToNative(HMENU handle, int depth = 0)
{
    std::vector<NativeMenuItem> out;
    Menu* menu = Get(handle);
    // The depth limit also ends the recursion when a menu contains itself. The top menu is depth
    // 0, so depths 0 to 16 are converted and a submenu at depth 17 comes out empty.
    if (!menu || depth > 16)
        return out;
    for (const MenuItem& item : menu->items) {
        NativeMenuItem native;
        if (item.flags & MF_SEPARATOR) {
            native.kind = NativeMenuItem::Kind::Separator;
        } else if (item.submenu) {
            native.kind = NativeMenuItem::Kind::Submenu;
            native.items = ToNative(item.submenu, depth + 1);
        }
        native.id = item.id;
        native.text = item.text;
        native.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        native.checked = (item.flags & MF_CHECKED) != 0;
        native.isDefault = (item.flags & MF_DEFAULT) != 0;
        out.push_back(std::move(native));
    }
    return out;
}

}  // namespace

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    MenuData data;
    if (!LoadMenuData(instance, name, data))
        return nullptr;
    HMENU menu = CreateMenu();
    BuildFromData(menu, data.items);
    return menu;
}

BOOL WINAPI DestroyMenu(HMENU handle)
{
    std::vector<HMENU> subs;
    {
        WmGuard guard(WmLock());
        Menu* menu = Get(handle);
        if (!menu) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        // Submenu handles are saved first because erasing the menu destroys its items. Erasing
        // before the recursion also lets it end when menus contain each other: the second visit
        // finds no menu.
        for (auto& item : menu->items)
            if (item.submenu)
                subs.push_back(item.submenu);
        Menus().erase(handle);
    }
    for (HMENU sub : subs)
        DestroyMenu(sub);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    WmGuard guard(WmLock());
    return Get(menu) != nullptr;
}

HMENU WINAPI GetSubMenu(HMENU handle, int position)
{
    WmGuard guard(WmLock());
    Menu* menu = Get(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    // Null as well for an item that opens no submenu.
    return menu->items[static_cast<size_t>(position)].submenu;
}

int WINAPI GetMenuItemCount(HMENU handle)
{
    WmGuard guard(WmLock());
    Menu* menu = Get(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU handle, int position)
{
    WmGuard guard(WmLock());
    Menu* menu = Get(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    // A popup item answers -1, the same as a bad position.
    return item.submenu ? static_cast<UINT>(-1) : item.id;
}

BOOL WINAPI AppendMenuW(HMENU handle, UINT flags, UINT_PTR idNewItem, LPCWSTR text)
{
    WmGuard guard(WmLock());
    Menu* menu = Get(handle);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    menu->items.push_back(MakeItem(flags, idNewItem, text));
    return TRUE;
}

UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    WmGuard guard(WmLock());
    // The entry points into the menu's vector, which an append can move, so the lock is held until
    // the flags are written.
    MenuItem* entry = FindItem(menu, item, enable);
    if (!entry)
        return static_cast<UINT>(-1);
    // The old state is returned: graying an enabled item gives 0, and enabling it again gives
    // MF_GRAYED. The value -1 is left for an item not found.
    UINT old = entry->flags & (MF_GRAYED | MF_DISABLED);
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*)
{
    WindowBackend* backend = GetWindowBackend();
    std::vector<NativeMenuItem> items;
    {
        WmGuard guard(WmLock());
        if (!Get(menu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        if (!LookupWindow(owner)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    if (!backend)
        return FALSE;  // nowhere to show it
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    {
        WmGuard guard(WmLock());
        // The items are copied only after WM_INITMENUPOPUP, since the owner may add or enable
        // items in answer to it. If it destroyed the menu, the list is empty.
        items = ToNative(menu);
    }
    if (TakeCapturedPopupMenu(owner, items)) {
        // Taken for a tray host that shows the menu itself; its choice comes as WM_COMMAND.
        SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
        // With TPM_RETURNCMD the result is a command id, so 0 says that nothing was chosen;
        // otherwise it is a success flag.
        return (flags & TPM_RETURNCMD) ? 0 : TRUE;
    }
    UINT command = backend->TrackNativePopupMenu(owner, items, POINT{x, y}, flags);
    SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    // Posted, not sent, so the owner takes the command from its message queue after
    // WM_EXITMENULOOP. A command of 0 posts nothing.
    if (command && !(flags & TPM_NONOTIFY))
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
