/*
 * Hosts the WebBrowser control as an OLE object inside a window and turns its COM events into
 * virtual calls a derived view can override. Create makes the window first and the control second,
 * because activation needs a window handle. The control talks back through one site object: window
 * and position questions are answered there, while events go through Invoke and FireControlEvent
 * to the event sink map, then to a thunk that converts the arguments and calls the matching On...
 * handler. Page calls such as Navigate and GetLocationURL go the other way, through m_pBrowserApp,
 * and have no effect while it is null. DestroyControl undoes everything and may run more than once
 * in a view's life.
 */
#include "platform/afx/chtmlview.h"

#include "platform/com/connection_point.h"
#include "platform/com/ole.h"

#include <atomic>

namespace {

// Gives an empty string for a null pointer or a value that has no string form, so handlers never
// see a conversion error.
CString StringOf(const VARIANT* value)
{
    if (value == nullptr)
        return CString();
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, value, 0, VT_BSTR)))
        return CString();
    // The length comes from the BSTR itself, not from a terminator, and is 0 for a null BSTR. The
    // copy must be made before VariantClear frees the text.
    CString result(text.bstrVal ? text.bstrVal : L"", static_cast<int>(SysStringLen(text.bstrVal)));
    VariantClear(&text);
    return result;
}

// Null or unconvertible values give 0. The cast keeps the bit pattern of negative numbers: -1
// arrives as 4294967295. A VT_I4 variant owns no memory, so nothing has to be cleared.
DWORD NumberOf(const VARIANT* value)
{
    VARIANT number;
    VariantInit(&number);
    if (value == nullptr || FAILED(VariantChangeType(&number, value, 0, VT_I4)))
        return 0;
    return static_cast<DWORD>(number.lVal);
}

} // namespace

// The view's side of the control: client site, in-place site and event sink in one object.
// The view owns it; its reference count only answers COM.
class CHtmlView::Site final : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
public:
    // Keeps a reference to the view, so the view must outlive the site; DestroyControl deletes the
    // site while the view still exists.
    explicit Site(CHtmlView& view) : m_view(view) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Each base has its own vtable pointer, so every answer needs the cast to the right base.
        // IUnknown has to give the same pointer each time, since COM compares it to tell objects
        // apart. The event interface is a dispinterface, which is why plain IDispatch serves it.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *object = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IDispatch || riid == DIID_DWebBrowserEvents2)
            *object = static_cast<IDispatch*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Reaching zero frees nothing; the count also starts at zero.
    ULONG Release() override { return --m_refs; }

    // IOleClientSite
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        // COM expects out pointers to be null when a call fails, so the caller never releases
        // garbage.
        if (moniker != nullptr)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetContainer(IOleContainer** container) override
    {
        if (container != nullptr)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceSite
    HRESULT GetWindow(HWND* window) override
    {
        if (window == nullptr)
            return E_POINTER;
        *window = m_view.m_hWnd;
        return m_view.m_hWnd ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return S_OK; }
    HRESULT OnUIActivate() override { return S_OK; }
    // Tells the control that it fills the view's whole client area and that there is no frame or
    // document interface for menus or toolbars. Each out parameter is filled only when it was
    // supplied.
    HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position, LPRECT clip,
                             LPOLEINPLACEFRAMEINFO frameInfo) override
    {
        if (frame != nullptr)
            *frame = nullptr;
        if (document != nullptr)
            *document = nullptr;
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_view.m_hWnd, &client);
        if (position != nullptr)
            *position = client;
        if (clip != nullptr)
            *clip = client;
        if (frameInfo != nullptr) {
            frameInfo->fMDIApp = FALSE;
            frameInfo->hwndFrame = ::GetParent(m_view.m_hWnd);
            frameInfo->haccel = nullptr;
            frameInfo->cAccelEntries = 0;
        }
        return S_OK;
    }
    HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override { return S_OK; }
    HRESULT DiscardUndoState() override { return S_OK; }
    HRESULT DeactivateAndUndo() override { return S_OK; }
    // Grants whatever rectangle the control asks for by handing it straight back as both position
    // and clip. Fails when no in-place object is held.
    HRESULT OnPosRectChange(LPCRECT position) override
    {
        if (position == nullptr)
            return E_POINTER;
        return m_view.m_pInPlaceObject ? m_view.m_pInPlaceObject->SetObjectRects(position, position) : E_FAIL;
    }

    // IDispatch: ambient properties (property reads) and the control's events (method calls).
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        // A property read is a question about an ambient property. The error code for an
        // unanswered one makes the control fall back to its own default.
        if (flags & DISPATCH_PROPERTYGET) {
            VARIANT answer;
            VariantInit(&answer);
            if (!m_view.OnAmbientProperty(nullptr, id, &answer)) {
                VariantClear(&answer);
                return DISP_E_MEMBERNOTFOUND;
            }
            // Ownership of the value passes to the caller; without a result to fill, it has to be
            // cleared here or a string in it would leak.
            if (result != nullptr)
                *result = answer;
            else
                VariantClear(&answer);
            return S_OK;
        }
        return m_view.FireControlEvent(id, params);
    }

private:
    CHtmlView& m_view;
    std::atomic<ULONG> m_refs{0};
};

IMPLEMENT_DYNCREATE(CHtmlView, CWnd)

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CHtmlView, CWnd)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_BEFORENAVIGATE2, BeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NAVIGATECOMPLETE2, NavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_DOCUMENTCOMPLETE, DocumentComplete, VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NAVIGATEERROR, NavigateError,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NEWWINDOW2, NewWindow2, VTS_PDISPATCH VTS_PBOOL)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NEWWINDOW3, NewWindow3,
             VTS_PDISPATCH VTS_PBOOL VTS_UI4 VTS_BSTR VTS_BSTR)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_TITLECHANGE, TitleChange, VTS_BSTR)
    ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_ONQUIT, OnQuitEvent, VTS_NONE)
END_EVENTSINK_MAP()

CHtmlView::CHtmlView() = default;

// Covers a view deleted without its window having been destroyed; after OnDestroy this finds
// nothing left to do.
CHtmlView::~CHtmlView()
{
    DestroyControl();
}

// On FALSE the view may already be gone, so the caller must not touch the pointer again.
BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    if (!CreateControl()) {
        DestroyWindow(); // may delete this view (PostNcDestroy)
        return FALSE;
    }
    return TRUE;
}

// Builds storage, control and interfaces, connects the events, then activates. Any failure of a
// required step goes through DestroyControl, which copes with a half-built set because it tests
// each pointer.
bool CHtmlView::CreateControl()
{
    m_pSite = new Site(*this);
    IOleClientSite* site = static_cast<IOleClientSite*>(m_pSite);
    // The chain stops at the first failure, so the queries run only on a control that exists. A
    // null name makes StgCreateDocfile create a temporary file for the storage OleCreate requires.
    if (FAILED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &m_pStorage)) ||
        FAILED(OleCreate(CLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr, site, m_pStorage,
                         reinterpret_cast<void**>(&m_pOleObject))) ||
        FAILED(m_pOleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowserApp))) ||
        FAILED(m_pOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject)))) {
        DestroyControl();
        return false;
    }
    // Connected before activation so that events raised from then on are received. A control
    // without this connection point still counts as created.
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(m_pOleObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            point->Advise(static_cast<IDispatch*>(m_pSite), &m_dwEventCookie);
            point->Release();
        }
        container->Release();
    }
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    // Activation calls back into the site for the window and its rectangles, so the site, m_hWnd
    // and m_pInPlaceObject must be in place by now.
    if (FAILED(m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, m_hWnd, &client))) {
        DestroyControl();
        return false;
    }
    return true;
}

// Close comes first, while every interface is still held. Each pointer is nulled after its
// release, which makes repeated calls from a failed creation, OnDestroy and the destructor
// harmless.
void CHtmlView::DestroyControl()
{
    if (m_pOleObject != nullptr)
        m_pOleObject->Close(OLECLOSE_NOSAVE); // drops the site and every event connection
    m_dwEventCookie = 0;
    if (m_pInPlaceObject != nullptr) {
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
    }
    if (m_pBrowserApp != nullptr) {
        m_pBrowserApp->Release();
        m_pBrowserApp = nullptr;
    }
    if (m_pOleObject != nullptr) {
        m_pOleObject->Release();
        m_pOleObject = nullptr;
    }
    if (m_pStorage != nullptr) {
        m_pStorage->Release();
        m_pStorage = nullptr;
    }
    // Must stay last: the site's count does not keep it alive, and the control may call it until
    // it is closed and released.
    delete m_pSite;
    m_pSite = nullptr;
}

int CHtmlView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    return CWnd::OnCreate(lpCreateStruct);
}

void CHtmlView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during window creation, before there is a control.
    if (m_pInPlaceObject != nullptr) {
        RECT rect{0, 0, cx, cy};
        m_pInPlaceObject->SetObjectRects(&rect, &rect);
    }
}

void CHtmlView::OnDestroy()
{
    // Done before the base handler, while the window the control lives in still exists.
    DestroyControl();
    CWnd::OnDestroy();
}

BOOL CHtmlView::PreCreateWindow(CREATESTRUCTW& cs)
{
    return CWnd::PreCreateWindow(cs);
}

// The view frees itself with its window, so it must be allocated with new and not deleted by its
// owner afterwards.
void CHtmlView::PostNcDestroy()
{
    delete this;
}

BOOL CHtmlView::PreTranslateMessage(MSG* pMsg)
{
    // Keys for the page go to the control first (Tab between fields, editing shortcuts).
    if (pMsg != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_pBrowserApp != nullptr &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        IOleInPlaceActiveObject* active = nullptr;
        // Only S_OK means the control used the key; any other result lets the normal translation
        // go on.
        if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active)))) {
            HRESULT hr = active->TranslateAccelerator(pMsg);
            active->Release();
            if (hr == S_OK)
                return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Does nothing without a control or when post data is given. The control's result is not reported
// to the caller.
void CHtmlView::Navigate(LPCTSTR URL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen)
{
    if (m_pBrowserApp == nullptr || (lpvPostData != nullptr && dwPostDataLen != 0))
        return;
    BSTR url = SysAllocString(URL ? URL : L"");
    VARIANT flags;
    VariantInit(&flags);
    flags.vt = VT_I4;
    flags.lVal = static_cast<LONG>(dwFlags);
    // An omitted frame name or header stays VT_EMPTY, which the control takes as not given.
    VARIANT target;
    VariantInit(&target);
    if (lpszTargetFrameName != nullptr) {
        target.vt = VT_BSTR;
        target.bstrVal = SysAllocString(lpszTargetFrameName);
    }
    VARIANT headers;
    VariantInit(&headers);
    if (lpszHeaders != nullptr) {
        headers.vt = VT_BSTR;
        headers.bstrVal = SysAllocString(lpszHeaders);
    }
    m_pBrowserApp->Navigate(url, &flags, &target, nullptr, &headers);
    // The strings passed in remain the caller's under COM rules, so they are freed here whatever
    // the call returned.
    SysFreeString(url);
    VariantClear(&target);
    VariantClear(&headers);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen)
{
    Navigate(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Refresh()
{
    if (m_pBrowserApp != nullptr)
        m_pBrowserApp->Refresh();
}

void CHtmlView::Stop()
{
    if (m_pBrowserApp != nullptr)
        m_pBrowserApp->Stop();
}

CString CHtmlView::GetLocationURL() const
{
    if (m_pBrowserApp == nullptr)
        return CString();
    BSTR url = nullptr;
    if (FAILED(m_pBrowserApp->get_LocationURL(&url)))
        return CString();
    // The BSTR belongs to this method once returned, so it is copied and then freed; SysFreeString
    // accepts null.
    CString result(url ? url : L"");
    SysFreeString(url);
    return result;
}

// The returned document carries a reference that the caller must release. Null means no control or
// no document.
LPDISPATCH CHtmlView::GetHtmlDocument() const
{
    if (m_pBrowserApp == nullptr)
        return nullptr;
    LPDISPATCH document = nullptr;
    if (FAILED(m_pBrowserApp->get_Document(&document)))
        return nullptr;
    return document;
}

// Looks up the sink map entry by control id and dispid, so AFX_IDW_PANE_FIRST here must match the
// id in the map's ON_EVENT lines. Null parameters become an empty list, which suits events without
// arguments such as OnQuitEvent.
HRESULT CHtmlView::FireControlEvent(DISPID dispid, DISPPARAMS* params)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return AfxDispatchEvent(GetEventSinkMap(), this, AFX_IDW_PANE_FIRST, dispid, params ? params : &none)
               ? S_OK
               : DISP_E_MEMBERNOTFOUND;
}

// ---- Event thunks ------------------------------------------------------------------------------

void CHtmlView::BeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT*,
                                VARIANT* Headers, BOOL* Cancel)
{
    // The converted strings are temporaries that live until the handler returns; an override that
    // needs one later must copy it. Cancel is passed through, so the handler writes to it
    // directly.
    OnBeforeNavigate2(StringOf(URL), NumberOf(Flags), StringOf(TargetFrameName), StringOf(Headers), Cancel);
}

void CHtmlView::NavigateComplete2(LPDISPATCH, VARIANT* URL)
{
    OnNavigateComplete2(StringOf(URL));
}

void CHtmlView::DocumentComplete(LPDISPATCH, VARIANT* URL)
{
    OnDocumentComplete(StringOf(URL));
}

void CHtmlView::NavigateError(LPDISPATCH, VARIANT* URL, VARIANT* Frame, VARIANT* StatusCode, BOOL* Cancel)
{
    OnNavigateError(StringOf(URL), StringOf(Frame), NumberOf(StatusCode), Cancel);
}

void CHtmlView::NewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel)
{
    OnNewWindow2(ppDisp, Cancel);
}

void CHtmlView::NewWindow3(LPDISPATCH* ppDisp, BOOL* Cancel, DWORD dwFlags, LPCTSTR bstrUrlContext,
                           LPCTSTR bstrUrl)
{
    OnNewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl);
}

void CHtmlView::TitleChange(LPCTSTR lpszText)
{
    OnTitleChange(lpszText);
}

void CHtmlView::OnQuitEvent()
{
    OnQuit();
}

// ---- Default handlers: the control's own behaviour -----------------------------------------------

void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, LPCTSTR, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCTSTR) {}
void CHtmlView::OnDocumentComplete(LPCTSTR) {}
// Leaving both arguments untouched lets the control decide about the new window itself.
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}
void CHtmlView::OnNewWindow3(LPDISPATCH*, BOOL*, DWORD, LPCTSTR, LPCTSTR) {}
void CHtmlView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD, BOOL*) {}
void CHtmlView::OnTitleChange(LPCTSTR) {}
void CHtmlView::OnQuit() {}

// An override that returns TRUE must fill the VARIANT, since Invoke hands it on to the control.
// The site argument is null when Invoke calls.
BOOL CHtmlView::OnAmbientProperty(COleControlSite*, DISPID, VARIANT*)
{
    return FALSE; // the control's defaults apply
}
