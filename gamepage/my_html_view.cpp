/*
 * Shows the page and moves one click listener from document to document. When a document
 * completes, the old connection is dropped, the old document released and the listener connected
 * to the new one; the destructor undoes the last connection. The cookie means something only to
 * the connection point that issued it, so the cookie and the document it belongs to have to change
 * together. Several of the other overrides just forward to CHtmlView.
 */
#include "gamepage/my_html_view.h"

#include "gamepage/doc_evt_handler.h"
#include "platform/com/connection_point.h"
#include "platform/com/html_interfaces.h"
#include "platform/shell/shell_execute.h"

#include <new>

IMPLEMENT_DYNCREATE(CMyHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CMyHtmlView, CHtmlView)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CMyHtmlView, CHtmlView)
    ON_EVENT(CMyHtmlView, AFX_IDW_PANE_FIRST, DISPID_NEWWINDOW3, OnNewWindow3,
             VTS_PDISPATCH VTS_PBOOL VTS_UI4 VTS_BSTR VTS_BSTR)
END_EVENTSINK_MAP()

CMyHtmlView::CMyHtmlView() : m_pDocEvents(new (std::nothrow) SDocEvtHandler), m_dwCookie(0), m_pDocument(nullptr)
{
}

CMyHtmlView::~CMyHtmlView()
{
    // The document must not keep calling a listener that is about to go.
    if (m_dwCookie != 0) {
        if (IConnectionPoint* point = DocumentEventsOf(m_pDocument)) {
            point->Unadvise(m_dwCookie);
            point->Release();
        }
        m_dwCookie = 0;
    }
    // Comes after the Unadvise above, which needs the document to find its connection point again.
    if (m_pDocument != nullptr)
        m_pDocument->Release();
    delete m_pDocEvents;
}

BOOL CMyHtmlView::PreCreateWindow(CREATESTRUCTW& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CHtmlView::PreCreateWindow(cs);
}

BOOL CMyHtmlView::PreTranslateMessage(MSG* pMsg)
{
    return CHtmlView::PreTranslateMessage(pMsg);
}

BOOL CMyHtmlView::OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar)
{
    if (dispid == DISPID_AMBIENT_DLCONTROL)
        pvar->vt = VT_I4; // no flags of our own: the control's defaults apply
    return CHtmlView::OnAmbientProperty(pSite, dispid, pvar);
}

// The base version would delete the view here, and CGameWndDlg::DestroyGameView, which deletes it
// after DestroyWindow, would free it a second time.
void CMyHtmlView::PostNcDestroy()
{
    // The owner deletes the view after destroying its window.
}

void CMyHtmlView::OnNavigateComplete2(LPCTSTR strURL)
{
    CHtmlView::OnNavigateComplete2(strURL);
}

void CMyHtmlView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                   BOOL* pbCancel)
{
    CHtmlView::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, lpszHeaders, pbCancel);
}

void CMyHtmlView::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel)
{
    CHtmlView::OnNewWindow2(ppDisp, Cancel);
}

// A returned point carries a reference that the caller must release. A null document gives null,
// so callers pass m_pDocument unchecked.
IConnectionPoint* CMyHtmlView::DocumentEventsOf(LPDISPATCH document)
{
    if (document == nullptr)
        return nullptr;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(document->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return nullptr;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(DIID_HTMLDocumentEvents2, &point)))
        point = nullptr;
    container->Release();
    return point;
}

void CMyHtmlView::OnDocumentComplete(LPCTSTR lpszURL)
{
    // This event can come repeatedly, for a later page or for a frame, so an earlier connection
    // may still be up. Overwriting its cookie would leave no way to end it.
    if (m_dwCookie != 0) {
        if (IConnectionPoint* point = DocumentEventsOf(m_pDocument)) {
            point->Unadvise(m_dwCookie);
            point->Release();
        }
        m_dwCookie = 0;
    }
    if (m_pDocument != nullptr) {
        m_pDocument->Release();
        m_pDocument = nullptr;
    }

    m_pDocument = GetHtmlDocument();
    if (m_pDocEvents != nullptr) {
        if (IConnectionPoint* point = DocumentEventsOf(m_pDocument)) {
            // FALSE asks for the pointer without an added reference: the connection takes and
            // drops its own, and the view alone deletes the listener. A failed Advise leaves the
            // cookie at 0, so no later Unadvise is tried.
            if (FAILED(point->Advise(m_pDocEvents->GetIDispatch(FALSE), &m_dwCookie)))
                m_dwCookie = 0;
            point->Release();
        }
    }
    CHtmlView::OnDocumentComplete(lpszURL);
}

void CMyHtmlView::OnQuit()
{
}

void CMyHtmlView::OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel)
{
    CHtmlView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

// Cancel stops the control from opening a window itself; otherwise the page would show up there as
// well as in the external browser.
void CMyHtmlView::OnNewWindow3(LPDISPATCH*, BOOL* Cancel, DWORD, LPCTSTR, LPCTSTR bstrUrl)
{
    *Cancel = TRUE;
    ShellExecuteW(nullptr, L"Open", L"iexplore.exe", bstrUrl, nullptr, SW_SHOWNORMAL);
}

void CMyHtmlView::OnContextMenu(CWnd*, CPoint)
{
    // Swallowed: no menu from the view, and nothing passed on to the parent.
}
