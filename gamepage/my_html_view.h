// CMyHtmlView: the view that shows the game page. It keeps its click listener connected to the
// current page, sends pages that want a new window to the external browser, clips its child
// windows when painting and leaves its own lifetime to its owner.
#pragma once

#include "platform/afx/chtmlview.h"
#include "platform/com/connection_point.h"

class SDocEvtHandler;

class CMyHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CMyHtmlView)

public:
    CMyHtmlView();
    ~CMyHtmlView() override;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;
    void PostNcDestroy() override;
    void OnNavigateComplete2(LPCTSTR strURL) override;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                           BOOL* pbCancel) override;
    void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;
    void OnQuit() override;
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;

    // NewWindow3 of the event sink map: the requested address opens in Internet Explorer.
    void OnNewWindow3(LPDISPATCH* ppDisp, BOOL* Cancel, DWORD dwFlags, LPCTSTR bstrUrlContext,
                      LPCTSTR bstrUrl) override;

    SDocEvtHandler* m_pDocEvents; // owned
    DWORD m_dwCookie;             // of the current event connection; 0 when not connected
    LPDISPATCH m_pDocument;       // the document the connection was made on

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    // The document's connection point of the HTML document events, or null.
    static IConnectionPoint* DocumentEventsOf(LPDISPATCH document);
};
