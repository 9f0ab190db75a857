/*
 * Hosts the web browser control through OLE, with one object acting as its client site, in-place
 * site, frame, UI handler and event sink. The constructor creates the control, InPlaceActivate
 * then shows it in the window given by GetHostWindow and subscribes to its events, and Invoke
 * turns those into calls of the overridable OnDocumentComplete and OnBeforeNavigate2. Activation
 * has to come before events can arrive. m_bInPlaced records that it was started, and m_rcObject
 * holds the control's rectangle, which the control's own callbacks also refresh from the host
 * window. Many of the interface methods only accept or decline.
 */
#include "login/web_browser_base.h"

#include "platform/com/connection_point.h"
#include "platform/com/ole.h"
#include "platform/com/service_provider.h"
#include "platform/shell/shell_execute.h"
#include "platform/user/winuser.h"

#include <atomic>

namespace {

LONG InterlockedIncrement(LONG* value)
{
    // fetch_add returns the value before the change, so 1 is added to report the new count, as the
    // Windows function of this name does.
    return std::atomic_ref<LONG>(*value).fetch_add(1) + 1;
}

LONG InterlockedDecrement(LONG* value)
{
    return std::atomic_ref<LONG>(*value).fetch_sub(1) - 1;
}

bool IsEmptySize(const RECT& rc)
{
    // One zero side is enough: 0 × 600 counts as empty. An inverted rectangle with negative sides
    // does not.
    return rc.right - rc.left == 0 || rc.bottom - rc.top == 0;
}

// The string inside a by-reference variant argument (how the control passes addresses).
CString StringOfRef(const VARIANTARG& arg)
{
    // Unwraps one level of reference; an argument passed directly as a string is read as it is,
    // and other types give an empty text.
    const VARIANT* value = (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal) ? arg.pvarVal : &arg;
    if (value->vt == VT_BSTR && value->bstrVal != nullptr)
        return CString(value->bstrVal, static_cast<int>(SysStringLen(value->bstrVal)));
    return CString();
}

} // namespace

// Each step needs the one before it, so a failure returns early and leaves the later pointers
// null; the owner's operations test for that instead of the constructor reporting it. The control
// receives this object as its site while derived classes are not yet constructed, so callbacks
// made during OleCreate reach this class's own virtual methods, where GetHostWindow gives null.
CWebBrowserBase::CWebBrowserBase()
    : m_lRefCount(0), m_rcObject{0, 0, 0, 0}, m_bInPlaced(0), m_rcDisplay{0, 0, 0, 0}, m_pOleObject(nullptr),
      m_pInPlaceObject(nullptr), m_pStorage(nullptr), m_pWebBrowser(nullptr)
{
    if (FAILED(OleInitialize(nullptr)))
        return;
    m_bOleInitialized = true;
    if (FAILED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &m_pStorage)))
        return;
    if (FAILED(OleCreate(CLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr,
                         static_cast<IOleClientSite*>(this), m_pStorage, reinterpret_cast<void**>(&m_pOleObject))))
        return;
    m_pOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
}

CWebBrowserBase::~CWebBrowserBase()
{
    // The control holds this object as its site and event sink: close it before the memory
    // goes, so that no event can reach a dead host.
    if (m_pOleObject != nullptr)
        m_pOleObject->Close(OLECLOSE_NOSAVE);
    if (m_pWebBrowser != nullptr)
        m_pWebBrowser->Release();
    if (m_pInPlaceObject != nullptr)
        m_pInPlaceObject->Release();
    if (m_pOleObject != nullptr)
        m_pOleObject->Release();
    if (m_pStorage != nullptr)
        m_pStorage->Release();
    // Balances only a successful OleInitialize, and comes after the last Release because the
    // interfaces need OLE to be still running.
    if (m_bOleInitialized)
        OleUninitialize();
}

// ---- IUnknown ------------------------------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    // IUnknown is answered through the IDispatch base each time, since COM compares IUnknown
    // pointers to decide whether two interfaces belong to one object. The casts matter: each
    // interface base has its own vtable pointer, so a plain this would be the wrong address for
    // some of them.
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppvObject = static_cast<IDispatch*>(this);
    else if (riid == IID_IOleClientSite)
        *ppvObject = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppvObject = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *ppvObject = static_cast<IOleInPlaceFrame*>(this);
    else if (riid == IID_IDocHostUIHandler)
        *ppvObject = static_cast<IDocHostUIHandler*>(this);
    else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    // The caller receives a counted reference, though the count never controls this object's
    // lifetime.
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserBase::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_lRefCount));
}

STDMETHODIMP_(ULONG) CWebBrowserBase::Release()
{
    // The owner deletes the object; the count only answers COM.
    return static_cast<ULONG>(InterlockedDecrement(&m_lRefCount));
}

// ---- IDispatch: the control's events -----------------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*,
                                     EXCEPINFO*, UINT*)
{
    // Event arguments arrive in reverse order, the last parameter at index 0. BeforeNavigate2 has
    // seven, so its final one, the cancel flag, is rgvarg[0] and its second, the address, is
    // rgvarg[5]. The count is checked first so that no index runs past the array.
    switch (dispIdMember) {
    case DISPID_DOCUMENTCOMPLETE:
        if (pDispParams == nullptr || pDispParams->cArgs < 2)
            return E_INVALIDARG;
        // The control raises this event for frames as well as for the whole page. The browser
        // object in rgvarg[1], which could tell them apart, is not passed on, so an override has
        // only the address to go by.
        OnDocumentComplete(StringOfRef(pDispParams->rgvarg[0]));
        return S_OK;
    case DISPID_BEFORENAVIGATE2:
        if (pDispParams == nullptr || pDispParams->cArgs < 7)
            return E_INVALIDARG;
        OnBeforeNavigate2(StringOfRef(pDispParams->rgvarg[5]), pDispParams->rgvarg[0].pboolVal);
        return S_OK;
    case DISPID_NEWWINDOW2:
        // The cancel flag is the last of this event's two parameters; setting it keeps the control
        // from opening a window of its own.
        if (pDispParams != nullptr && pDispParams->cArgs >= 2 && pDispParams->rgvarg[0].pboolVal != nullptr)
            *pDispParams->rgvarg[0].pboolVal = VARIANT_TRUE;
        return E_NOTIMPL;
    case DISPID_NEWWINDOW3: {
        if (pDispParams == nullptr || pDispParams->cArgs < 5)
            return E_INVALIDARG;
        VARIANT url;
        VariantInit(&url);
        // Converts into a separate variant, which leaves the control's argument untouched and
        // makes this code the owner of the string, hence the VariantClear after use.
        if (SUCCEEDED(VariantChangeType(&url, &pDispParams->rgvarg[0], 0, VT_BSTR))) {
            ShellExecuteW(nullptr, L"Open", L"iexplore.exe", url.bstrVal, nullptr, SW_SHOWNORMAL);
            VariantClear(&url);
        }
        // The flag is the second of five parameters, so index 3. It is set even when the address
        // could not be converted: the control then opens nothing either.
        if (pDispParams->rgvarg[3].pboolVal != nullptr)
            *pDispParams->rgvarg[3].pboolVal = VARIANT_TRUE;
        return S_OK;
    }
    default:
        return E_NOTIMPL;
    }
}

// ---- The class's own operations ----------------------------------------------------------------

HWND CWebBrowserBase::GetHostWindow()
{
    // The base has no window. A derived class must override this, or activation has no parent
    // window and no client area to measure.
    return nullptr;
}

void CWebBrowserBase::OnDocumentComplete(CString)
{
}

void CWebBrowserBase::OnBeforeNavigate2(CString, VARIANT_BOOL*)
{
}

// ---- IOleClientSite ----------------------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::SaveObject()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != nullptr)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer != nullptr)
        *ppContainer = nullptr;
    // There is no container object to offer; the out pointer is cleared so that the control does
    // not use a stale one.
    return E_FAIL;
}

STDMETHODIMP CWebBrowserBase::ShowObject()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::OnShowWindow(BOOL)
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::RequestNewObjectLayout()
{
    return S_OK;
}

// ---- IOleWindow, IOleInPlaceSite ---------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetWindow(HWND* phwnd)
{
    if (phwnd == nullptr)
        return E_POINTER;
    *phwnd = GetHostWindow();
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::CanInPlaceActivate()
{
    // The control asks this during DoVerb, which is why InPlaceActivate sets m_bInPlaced before
    // making that call; set afterwards, the answer would be S_FALSE and activation would be
    // refused.
    return m_bInPlaced ? S_OK : S_FALSE;
}

STDMETHODIMP CWebBrowserBase::OnInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::OnUIActivate()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame != nullptr) {
        *ppFrame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer goes out as a counted reference, which the control gives back through
        // Release.
        AddRef();
    }
    // A null document window tells the control that the frame window serves as the document window
    // too.
    if (ppDoc != nullptr)
        *ppDoc = nullptr;
    // Position and clip are taken afresh from the host's whole client area, replacing a rectangle
    // stored earlier by SetObjectRect. A smaller place must therefore be set after activation.
    HWND host = GetHostWindow();
    ::GetClientRect(host, &m_rcObject);
    if (lprcPosRect != nullptr)
        *lprcPosRect = m_rcObject;
    if (lprcClipRect != nullptr)
        *lprcClipRect = m_rcObject;
    if (lpFrameInfo != nullptr) {
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = ::GetParent(host);
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::OnUIDeactivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::OnInPlaceDeactivate()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::DiscardUndoState()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::DeactivateAndUndo()
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::OnPosRectChange(LPCRECT)
{
    // The control's wish for another rectangle is acknowledged but not carried out; its place
    // changes through SetObjectRect.
    return S_OK;
}

// ---- IOleInPlaceUIWindow, IOleInPlaceFrame -----------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetBorder(LPRECT lprectBorder)
{
    ::GetClientRect(GetHostWindow(), &m_rcObject);
    if (lprectBorder != nullptr)
        *lprectBorder = m_rcObject;
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::SetBorderSpace(LPCBORDERWIDTHS)
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR)
{
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::SetMenu(HMENU, HOLEMENU, HWND)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::RemoveMenus(HMENU)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::SetStatusText(LPCOLESTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::TranslateAccelerator(MSG*, WORD)
{
    return E_NOTIMPL;
}

// ---- IDocHostUIHandler -------------------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // With anything but S_OK the control goes on to show its own context menu.
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    // Adds the flag to those already in the structure, so other settings in it survive.
    if (pInfo != nullptr)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DOUTERBORDER;
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::HideUI()
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::UpdateUI()
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::TranslateAccelerator(MSG*, const GUID*, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetOptionKeyPath(LPOLESTR*, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetDropTarget(IDropTarget*, IDropTarget**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetExternal(IDispatch**)
{
    // No host object is offered, so scripts in the page get nothing of this program through
    // window.external.
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::TranslateUrl(DWORD, LPWSTR, LPWSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::FilterDataObject(IDataObject*, IDataObject**)
{
    return E_NOTIMPL;
}

// ---- Operations for the owner ------------------------------------------------------------------

bool CWebBrowserBase::InPlaceActivate()
{
    if (m_pOleObject == nullptr)
        return false;
    // A rectangle stored by SetObjectRect before activation is kept; otherwise the control starts
    // with the host's whole client area.
    if (IsEmptySize(m_rcObject))
        ::GetClientRect(GetHostWindow(), &m_rcObject);
    // Repeated calls stop here, so the event sink is connected at most once.
    if (m_bInPlaced)
        return true;
    m_bInPlaced = 1;
    if (FAILED(m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                                    GetHostWindow(), &m_rcObject)))
        return false;

    IWebBrowser2* browser = GetWebBrowser();
    if (browser == nullptr)
        return false;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return false;
    IConnectionPoint* point = nullptr;
    HRESULT hr = container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point);
    // The connection point carries its own reference, so the container can go whether or not the
    // lookup succeeded.
    container->Release();
    if (FAILED(hr))
        return false;
    DWORD cookie = 0;
    // Subscribes this object through its IDispatch base; from here on the control's events arrive
    // in Invoke.
    hr = point->Advise(static_cast<IDispatch*>(this), &cookie);
    point->Release();
    return SUCCEEDED(hr);
}

bool CWebBrowserBase::SetObjectRect(RECT& rc)
{
    // Before activation there is nothing to move, so the rectangle is only remembered for
    // InPlaceActivate.
    if (!m_bInPlaced) {
        m_rcObject = rc;
        return true;
    }
    if (m_pOleObject == nullptr)
        return false;
    SIZEL extent{rc.right - rc.left, rc.bottom - rc.top};
    if (FAILED(m_pOleObject->SetExtent(DVASPECT_CONTENT, &extent)))
        return false;
    if (m_pInPlaceObject == nullptr)
        return false;
    // The same rectangle serves as position and as clip, so the control is shown uncut; an empty
    // one makes it invisible while it goes on loading.
    if (FAILED(m_pInPlaceObject->SetObjectRects(&rc, &rc)))
        return false;
    // Recorded only after both calls have succeeded; after a failure the member keeps its previous
    // value.
    m_rcObject = rc;
    return true;
}

bool CWebBrowserBase::NavigateTo(VARIANT& url)
{
    // Anything but a non-null BSTR becomes an empty address. The member is updated even when no
    // browser is available and the call then fails.
    m_strUrl = (url.vt == VT_BSTR && url.bstrVal) ? CString(url.bstrVal) : CString();
    IWebBrowser2* browser = GetWebBrowser();
    if (browser == nullptr)
        return false;
    BSTR address = SysAllocString(m_strUrl);
    // Success means only that the navigation was accepted. The page loads afterwards, and its end
    // is reported through OnDocumentComplete.
    HRESULT hr = browser->Navigate(address, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(address);
    return SUCCEEDED(hr);
}

IWebBrowser2* CWebBrowserBase::GetWebBrowser()
{
    // Fetched on first use and cached; a failed query leaves null and is tried again on the next
    // call. The reference belongs to this object and is released in the destructor, so callers
    // must not release the pointer they get.
    if (m_pWebBrowser == nullptr && m_pOleObject != nullptr)
        m_pOleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pWebBrowser));
    return m_pWebBrowser;
}

HWND CWebBrowserBase::FindServerWindow()
{
    HWND window = nullptr;
    IWebBrowser2* browser = GetWebBrowser();
    IServiceProvider* provider = nullptr;
    if (browser != nullptr &&
        SUCCEEDED(browser->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)))) {
        IOleWindow* oleWindow = nullptr;
        // Asks the control's shell browser service for its window, the starting point of the
        // search below.
        if (SUCCEEDED(provider->QueryService(SID_SShellBrowser, IID_IOleWindow, reinterpret_cast<void**>(&oleWindow)))) {
            oleWindow->GetWindow(&window);
            oleWindow->Release();
        }
        provider->Release();
    }
    // Goes down one first child at a time, typically from "Shell Embedding" through "Shell
    // DocObject View" to "Internet Explorer_Server", the window that takes the page's input.
    // Siblings are not searched, and the result is null when the chain ends without that class, as
    // it can before a document has been loaded.
    while (window != nullptr) {
        WCHAR className[MAX_PATH] = {};
        ::GetClassNameW(window, className, MAX_PATH);
        if (CString(className).CompareNoCase(L"Internet Explorer_Server") == 0)
            return window;
        window = ::GetWindow(window, GW_CHILD);
    }
    return nullptr;
}
