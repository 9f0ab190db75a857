// The game view (CMyHtmlView) as the frame hosts it: a child of a top-level window of its own under
// the harness's X server, counting the documents it completed so a test can wait for a load.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamepage/my_html_view.h"
#include "platform/com/ole.h"
#include "tests/integration/web_test_support.h"

namespace webtest {

class CountingView : public CMyHtmlView {
public:
    void OnDocumentComplete(LPCTSTR lpszURL) override
    {
        CMyHtmlView::OnDocumentComplete(lpszURL);
        ++completed;
    }
    void OnNewWindow3(LPDISPATCH* ppDisp, BOOL* Cancel, DWORD dwFlags, LPCTSTR bstrUrlContext,
                      LPCTSTR bstrUrl) override
    {
        newWindows.push_back(bstrUrl ? bstrUrl : L"");
        CMyHtmlView::OnNewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl);
    }
    void OnTitleChange(LPCTSTR lpszText) override
    {
        title = lpszText ? lpszText : L"";
        CMyHtmlView::OnTitleChange(lpszText);
    }
    int completed = 0;
    std::vector<std::wstring> newWindows; // the addresses of the new windows the page asked for
    std::wstring title;
};

class GameViewHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        host = CreateHostWindow(100, 100, 800, 600);
        ASSERT_NE(host, nullptr);
        parent.Attach(host);
        view = new CountingView;
        ASSERT_TRUE(view->Create(nullptr, L"MyWebBrowser", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &parent, 10000));
        view->MoveWindow(0, 0, 800, 600, FALSE);
    }
    void TearDown() override
    {
        if (view != nullptr && view->GetSafeHwnd() != nullptr)
            view->DestroyWindow();
        delete view; // the owner deletes the view, never the view itself
        parent.Detach();
        DestroyWindow(host);
        OleUninitialize();
    }

    // Navigates and waits until the view completed `documents` more documents.
    bool Load(const std::wstring& address, int documents = 1)
    {
        int before = view->completed;
        view->Navigate(address.c_str());
        return PumpUntil([&] { return view->completed >= before + documents; }, 20000);
    }

    HWND host = nullptr;
    CWnd parent;
    CountingView* view = nullptr;
};

} // namespace webtest
