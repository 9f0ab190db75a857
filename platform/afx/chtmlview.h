// CHtmlView: a view window that hosts the WebBrowser control. The view is the control's
// container: it creates the control inside itself, keeps it over its whole client area, and
// turns the control's events into calls of its virtual handlers through its event sink map,
// which derived classes extend.
#pragma once

#include "platform/afx/afxdisp.h"
#include "platform/afx/cwnd.h"
#include "platform/com/ole_object.h"
#include "platform/com/storage.h"
#include "platform/com/web_browser_interfaces.h"

class COleControlSite; // the site of the view's control; not exposed here (always null)

// Control id of the browser control inside the view (its events' sink map id).
#define AFX_IDW_PANE_FIRST 0xE900

class CHtmlView : public CWnd {
    DECLARE_DYNCREATE(CHtmlView)

public:
    CHtmlView();
    ~CHtmlView() override;

    // Creates the view window and the control in it. FALSE (and no window) when the control
    // cannot be created, for instance on a thread without OLE.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // Navigation. Post data is not supported by the engine: a call with post data does nothing.
    void Navigate(LPCTSTR URL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                  LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                   LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Refresh();
    void Stop();
    CString GetLocationURL() const;
    // The current document (AddRef'ed; the caller releases it), or null.
    LPDISPATCH GetHtmlDocument() const;

    // Event handlers (the control's DWebBrowserEvents2).
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                   BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
    virtual void OnNewWindow3(LPDISPATCH* ppDisp, BOOL* Cancel, DWORD dwFlags, LPCTSTR bstrUrlContext,
                              LPCTSTR bstrUrl);
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
    virtual void OnTitleChange(LPCTSTR lpszText);
    virtual void OnQuit();
    // An ambient property the control asks for; TRUE when *pvar holds the answer.
    virtual BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // A view belongs to itself: it deletes itself when its window is gone.
    void PostNcDestroy() override;

    IWebBrowser2* m_pBrowserApp = nullptr;

    // Delivers an event of the control through the sink map (the view's event sink calls it).
    HRESULT FireControlEvent(DISPID dispid, DISPPARAMS* params);

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    // Thunks of the sink map: the control's parameters, then the virtual handler.
    void BeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                         VARIANT* PostData, VARIANT* Headers, BOOL* Cancel);
    void NavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
    void DocumentComplete(LPDISPATCH pDisp, VARIANT* URL);
    void NavigateError(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Frame, VARIANT* StatusCode, BOOL* Cancel);
    void NewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
    void NewWindow3(LPDISPATCH* ppDisp, BOOL* Cancel, DWORD dwFlags, LPCTSTR bstrUrlContext, LPCTSTR bstrUrl);
    void TitleChange(LPCTSTR lpszText);
    void OnQuitEvent();

    bool CreateControl();
    void DestroyControl();

    class Site;
    friend class Site;
    Site* m_pSite = nullptr; // the control's client site and event sink; owned
    IOleObject* m_pOleObject = nullptr;
    IOleInPlaceObject* m_pInPlaceObject = nullptr;
    IStorage* m_pStorage = nullptr;
    DWORD m_dwEventCookie = 0;
};
