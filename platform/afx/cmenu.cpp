/*
 * Wraps a menu handle that the object owns until Detach. Pop-ups are wrapped on request and kept
 * in m_subMenus, but their handles belong to the parent menu, so they are detached before the
 * wrappers go.
 */
#include "platform/afx/cmenu.h"

#include "platform/afx/cwinapp.h"
#include "platform/afx/cwnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

// Refuses null, which is how a failed load or creation turns into FALSE. It also refuses a second
// handle, so an object must be detached or destroyed before reuse.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    // The pop-up objects stand for parts of this menu; they go with the binding.
    for (auto& entry : m_subMenus)
        entry.second->Detach();
    // Each wrapper has given up its handle by now, so its destructor does not destroy a pop-up
    // that is still part of the menu.
    m_subMenus.clear();
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Windows destroys the pop-ups together with the menu.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos)
{
    HMENU hSub = ::GetSubMenu(m_hMenu, nPos);
    if (hSub == nullptr)
        return nullptr;
    // Keyed by handle, so repeated calls return the same object. That pointer is invalid after
    // Detach or DestroyMenu on this menu.
    auto& slot = m_subMenus[hSub];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hSub;
    }
    return slot.get();
}

// The API's -1 for failure comes out as 0xFFFFFFFF.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr, lpRect);
}
