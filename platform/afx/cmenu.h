// A menu handle wrapper: loads a menu resource, hands out its pop-ups and shows them. The menu
// is destroyed with the object unless it was detached.
#pragma once

#include "platform/afx/cobject.h"
#include "platform/user/winuser.h"

#include <map>
#include <memory>

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL CreatePopupMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();

    // The pop-up at that position, as an object that lives as long as this one; null when the
    // item opens no pop-up.
    CMenu* GetSubMenu(int nPos);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);

    // Shows the menu at (x, y) on the screen; commands go to pWnd as WM_COMMAND (or, with
    // TPM_RETURNCMD, are returned).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

private:
    std::map<HMENU, std::unique_ptr<CMenu>> m_subMenus;
};
