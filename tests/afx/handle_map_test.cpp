// Window objects for handles: temporary objects for windows the library did not make, and the
// binding of objects by Attach, subclassing and creation.
#include "afx_test_support.h"

namespace {

// A window made without the class library, as another part of the program (or another program)
// would make it.
class ForeignWindow {
public:
    ForeignWindow()
    {
        // A class name can be registered only once in a process, so the static does it for the
        // first window and keeps the outcome for later ones.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &::DefWindowProcW;
            wc.lpszClassName = L"MorvaneForeignTestWindow";
            return ::RegisterClassW(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        // Uses the plain system call, so no window object is bound to the handle.
        hWnd = ::CreateWindowExW(0, L"MorvaneForeignTestWindow", L"foreign", WS_POPUP | WS_VISIBLE, 50, 50, 640,
                                 480, nullptr, nullptr, nullptr, nullptr);
    }
    ~ForeignWindow() { ::DestroyWindow(hWnd); }
    HWND hWnd = nullptr;
};

// Counts its initialisations, which tells whether a creation got as far as the dialog's own
// set-up.
class CChildDialog : public CDialog {
public:
    int initialised = 0;

protected:
    BOOL OnInitDialog() override
    {
        ++initialised;
        return CDialog::OnInitDialog();
    }
};

using HandleMapTest = AfxTest;

TEST_F(HandleMapTest, AForeignWindowGetsATemporaryObjectUntilIdle)
{
    ForeignWindow foreign;
    ASSERT_NE(foreign.hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign.hWnd), nullptr);
    // FromHandle makes an object when none exists, while FromHandlePermanent finds only objects
    // bound to a window and so keeps answering null here.
    CWnd* temporary = CWnd::FromHandle(foreign.hWnd);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, foreign.hWnd);
    EXPECT_EQ(CWnd::FromHandle(foreign.hWnd), temporary);  // one object per handle
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign.hWnd), nullptr);
    EXPECT_EQ(temporary->GetStyle() & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Freeing the temporary objects leaves the window alone.
    CWnd::DeleteTempMap();
    // The temporary pointer is not to be used from here on; only the handle still counts.
    EXPECT_TRUE(::IsWindow(foreign.hWnd));
}

TEST_F(HandleMapTest, ADialogBecomesAChildOfAForeignParent)
{
    ForeignWindow foreign;
    // WS_CHILD makes the dialog a real child and not an owned pop-up, so the parent and child
    // queries below can name the foreign window.
    DialogTemplate childTemplate(WS_CHILD | WS_VISIBLE, 100, 60);
    CChildDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(childTemplate.Get(), CWnd::FromHandle(foreign.hWnd)));
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_EQ(::GetParent(dialog.m_hWnd), foreign.hWnd);
    EXPECT_TRUE(::IsChild(foreign.hWnd, dialog.m_hWnd));
    EXPECT_EQ(dialog.GetParent()->m_hWnd, foreign.hWnd);
}

TEST_F(HandleMapTest, CreationUnderAHandleThatNamesNoWindowFails)
{
    // Filled inside the inner block, whose end destroys the window and leaves a handle value that
    // names nothing.
    HWND gone;
    {
        ForeignWindow foreign;
        gone = foreign.hWnd;
    }
    DialogTemplate childTemplate(WS_CHILD | WS_VISIBLE, 100, 60);
    CChildDialog dialog;
    EXPECT_FALSE(dialog.CreateIndirect(childTemplate.Get(), CWnd::FromHandle(gone)));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // The failure must come before the dialog's set-up, so OnInitDialog never sees a dialog
    // without a window.
    EXPECT_EQ(dialog.initialised, 0);
}

TEST_F(HandleMapTest, AttachAndSubclassBindOneObjectPerWindow)
{
    ForeignWindow foreign;
    CWnd first;
    CWnd second;
    // Subclassing binds the object and also replaces the window procedure, which the next two
    // checks test separately.
    ASSERT_TRUE(first.SubclassWindow(foreign.hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign.hWnd), &first);
    EXPECT_EQ(::GetWindowLongPtrW(foreign.hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    // The window already has its object, so a second one is refused.
    EXPECT_FALSE(second.Attach(foreign.hWnd));

    // Undoes both halves: the old window procedure returns and the binding is dropped.
    EXPECT_EQ(first.UnsubclassWindow(), foreign.hWnd);
    EXPECT_EQ(::GetWindowLongPtrW(foreign.hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
    EXPECT_EQ(CWnd::FromHandlePermanent(foreign.hWnd), nullptr);

    // The same call that was refused above now succeeds, so it was the existing binding that stood
    // in the way.
    ASSERT_TRUE(second.Attach(foreign.hWnd));
    // Without the detach, the object would destroy the window at the end of the test, although the
    // window belongs to the foreign object.
    EXPECT_EQ(second.Detach(), foreign.hWnd);
    EXPECT_TRUE(::IsWindow(foreign.hWnd));  // detaching never destroys
}

TEST_F(HandleMapTest, AnObjectGoingOutOfScopeDestroysItsWindow)
{
    HWND hWnd;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // Copied out because the object is gone by the time the handle is checked.
        hWnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    // The binding must go too, or a later lookup could return a pointer to a dead object.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

}  // namespace
