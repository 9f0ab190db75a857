// The WebBrowser control as an embedded OLE object: the client site, in-place activation in
// a server window of the host, object rectangles and the keys the host passes on.
#include "platform/web/web_browser_control.h"

#include "platform/com/objbase.h"
#include "platform/user/window_backend.h"
#include "platform/user/winuser.h"
#include "platform/web/server_window.h"
#include "platform/web/shown_windows_drawn.h"
#include "platform/web/web_engine.h"

#include <cctype>

namespace {

// Edges that meet count as empty, and so do reversed ones: left 10 with right 10 is empty whatever
// the height.
bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// ---- IOleObject --------------------------------------------------------------------------------

HRESULT WebBrowserControl::SetClientSite(IOleClientSite* site)
{
    if (site == m_site)
        return S_OK;
    if (site != nullptr)
        site->AddRef();
    if (m_inPlaceSite != nullptr) {
        m_inPlaceSite->Release();
        m_inPlaceSite = nullptr;
    }
    if (m_uiHandler != nullptr) {
        m_uiHandler->Release();
        m_uiHandler = nullptr;
    }
    if (m_site != nullptr)
        m_site->Release();
    m_site = site;
    return S_OK;
}

HRESULT WebBrowserControl::GetClientSite(IOleClientSite** site)
{
    if (site == nullptr)
        return E_POINTER;
    *site = m_site;
    if (m_site != nullptr)
        m_site->AddRef();
    return S_OK;
}

HRESULT WebBrowserControl::SetHostNames(LPCOLESTR, LPCOLESTR)
{
    return S_OK; // the control shows no window of its own that could carry the names
}

HRESULT WebBrowserControl::Close(DWORD)
{
    AddRef(); // the site may hold the last other reference
    Shutdown();
    Release();
    return S_OK;
}

void WebBrowserControl::Shutdown()
{
    InPlaceDeactivate();
    ReplaceDocument(nullptr);
    m_view.reset();
    m_hasPending = false;
    m_events.DisconnectAll();
    SetClientSite(nullptr);
}

HRESULT WebBrowserControl::DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND parent, LPCRECT position)
{
    if (site != nullptr && m_site == nullptr)
        SetClientSite(site);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
        return ActivateInPlace(parent, position);
    case OLEIVERB_UIACTIVATE: {
        HRESULT hr = ActivateInPlace(parent, position);
        if (SUCCEEDED(hr)) {
            if (m_inPlaceSite != nullptr)
                m_inPlaceSite->OnUIActivate();
            if (m_view)
                m_view->Focus();
        }
        return hr;
    }
    case OLEIVERB_HIDE:
        if (m_server != nullptr)
            ShowWindow(m_server, SW_HIDE);
        return S_OK;
    default:
        return OLEOBJ_E_INVALIDVERB; // there is no separate window to open the control in
    }
}

HRESULT WebBrowserControl::GetUserClassID(CLSID* clsid)
{
    if (clsid == nullptr)
        return E_POINTER;
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

HRESULT WebBrowserControl::SetExtent(DWORD aspect, SIZEL* size)
{
    if (size == nullptr)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    m_extent = *size;
    return S_OK;
}

HRESULT WebBrowserControl::GetExtent(DWORD aspect, SIZEL* size)
{
    if (size == nullptr)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    *size = m_extent;
    return S_OK;
}

HRESULT WebBrowserControl::GetMiscStatus(DWORD, DWORD* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
              OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

// ---- In-place activation -----------------------------------------------------------------------

HRESULT WebBrowserControl::ActivateInPlace(HWND parentHint, LPCRECT positionHint)
{
    if (m_inPlaceActive) {
        if (positionHint != nullptr)
            SetObjectRects(positionHint, positionHint);
        return S_OK;
    }
    if (m_site == nullptr)
        return E_UNEXPECTED;
    if (m_inPlaceSite == nullptr &&
        FAILED(m_site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&m_inPlaceSite))))
        return E_NOINTERFACE;
    if (m_inPlaceSite->CanInPlaceActivate() != S_OK)
        return E_FAIL;

    HWND parent = nullptr;
    if (FAILED(m_inPlaceSite->GetWindow(&parent)) || parent == nullptr)
        parent = parentHint;
    if (parent == nullptr || !IsWindow(parent))
        return E_INVALIDARG;

    RECT position{0, 0, 0, 0};
    if (positionHint != nullptr)
        position = *positionHint;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT clip{0, 0, 0, 0};
    OLEINPLACEFRAMEINFO frameInfo{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
    RECT contextPosition{0, 0, 0, 0};
    if (SUCCEEDED(m_inPlaceSite->GetWindowContext(&frame, &document, &contextPosition, &clip, &frameInfo)))
        position = contextPosition;

    ReadHostPreferences();
    if (!m_view && !EngineCanShowPages()) {
        if (frame != nullptr)
            frame->Release();
        if (document != nullptr)
            document->Release();
        return E_FAIL;
    }
    m_server = CreateServerWindow(parent, position, this);
    if (m_server == nullptr) {
        if (frame != nullptr)
            frame->Release();
        if (document != nullptr)
            document->Release();
        return E_FAIL;
    }
    // Once the engine runs (a view of this client lives, or is kept for the next one), making a
    // view costs little and nothing waits for the engine's start: the view is made at once, and
    // its page starts without waiting for a redraw.
    const bool makeViewNow = !m_view && WebEngineRunning();
    if (m_view)
        SetWindowNativeView(m_server, m_view->Widget());
    else if (!makeViewNow)
        MakeViewWhenDrawn();
    m_inPlaceActive = true;
    m_inPlaceSite->OnInPlaceActivate();
    if (frame != nullptr) {
        frame->SetActiveObject(this, L"");
        frame->Release();
    }
    if (document != nullptr)
        document->Release();
    SetObjectRects(&position, &position);

    if (makeViewNow) {
        MakeView();
    } else if (m_hasPending && m_view) {
        m_hasPending = false;
        m_view->Load(m_pendingUrl, m_pendingHeaders, false);
    }
    return S_OK;
}

void WebBrowserControl::MakeViewWhenDrawn()
{
    // The engine's view (its web context, network session and web process) is made once the
    // windows being shown are on the screen: what they show never waits for the engine, and the
    // page does not wait for anything else. Navigations asked for until then start with it.
    AddRef();
    WhenShownWindowsHaveDrawn([this] {
        MakeView();
        Release();
    });
}

void WebBrowserControl::MakeView()
{
    if (m_view || m_server == nullptr || !CreateView())
        return; // made already, deactivated meanwhile, or the display went away
    // The page is asked for first: its web process fetches it while the view is put into its
    // window.
    if (m_hasPending) {
        m_hasPending = false;
        m_view->Load(m_pendingUrl, m_pendingHeaders, false);
    }
    SetWindowNativeView(m_server, m_view->Widget());
    if (GetFocus() == m_server)
        m_view->Focus();
}

bool WebBrowserControl::EngineCanShowPages()
{
    // The engine needs a display, and the window manager a backend that shows native views.
    return GetWindowBackend() != nullptr && WebEngineView::DisplayAvailable();
}

void WebBrowserControl::ReadHostPreferences()
{
    if (m_uiHandler == nullptr)
        m_site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&m_uiHandler));
    if (m_uiHandler != nullptr) {
        DOCHOSTUIINFO info{sizeof(DOCHOSTUIINFO), 0, DOCHOSTUIDBLCLK_DEFAULT, nullptr, nullptr};
        if (SUCCEEDED(m_uiHandler->GetHostInfo(&info)))
            m_hostFlags = info.dwFlags;
        CoTaskMemFree(info.pchHostCss);
        CoTaskMemFree(info.pchHostNS);
    }
    IDispatch* ambient = nullptr;
    if (SUCCEEDED(m_site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient)))) {
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        HRESULT hr = ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                     nullptr, nullptr);
        // Only an answer counts; a host that does not know the property leaves the defaults.
        if (SUCCEEDED(hr) && result.vt == VT_I4) {
            m_scriptsEnabled = (result.lVal & DLCTL_NO_SCRIPTS) == 0;
            m_imagesEnabled = (result.lVal & DLCTL_DLIMAGES) != 0;
        }
        VariantClear(&result);
        ambient->Release();
    }
    if (m_view) {
        m_view->SetShowScrollBars((m_hostFlags & DOCHOSTUIFLAG_SCROLL_NO) == 0);
        m_view->SetScriptsEnabled(m_scriptsEnabled);
        m_view->SetImagesEnabled(m_imagesEnabled);
    }
}

bool WebBrowserControl::CreateView()
{
    if (!EngineCanShowPages())
        return false;
    m_view = CreateWebEngineView(static_cast<WebEngineView::Events&>(*this),
                                 (m_hostFlags & DOCHOSTUIFLAG_NO3DBORDER) == 0);
    if (!m_view)
        return false;
    m_view->SetShowScrollBars((m_hostFlags & DOCHOSTUIFLAG_SCROLL_NO) == 0);
    m_view->SetScriptsEnabled(m_scriptsEnabled);
    m_view->SetImagesEnabled(m_imagesEnabled);
    return true;
}

void WebBrowserControl::DestroyServerWindow()
{
    if (m_server == nullptr)
        return;
    HWND window = m_server;
    m_server = nullptr;
    DetachServerWindow(window);
    SetWindowNativeView(window, nullptr);
    DestroyWindow(window);
}

void WebBrowserControl::OnServerWindowDestroyed()
{
    // The window manager detaches the view from a window it destroys.
    if (m_server == nullptr)
        return;
    m_server = nullptr;
    m_inPlaceActive = false;
    if (m_inPlaceSite != nullptr)
        m_inPlaceSite->OnInPlaceDeactivate();
}

HRESULT WebBrowserControl::GetWindow(HWND* window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = m_server;
    return m_server ? S_OK : E_FAIL;
}

HRESULT WebBrowserControl::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL; // there is no help mode
}

HRESULT WebBrowserControl::InPlaceDeactivate()
{
    if (!m_inPlaceActive)
        return S_OK;
    m_inPlaceActive = false;
    DestroyServerWindow();
    if (m_inPlaceSite != nullptr)
        m_inPlaceSite->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT WebBrowserControl::UIDeactivate()
{
    if (!m_inPlaceActive)
        return S_OK;
    if (m_inPlaceSite != nullptr)
        m_inPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT WebBrowserControl::SetObjectRects(LPCRECT position, LPCRECT)
{
    if (position == nullptr)
        return E_POINTER;
    if (m_server == nullptr)
        return OLE_E_NOT_INPLACEACTIVE;
    // The page is shown over the whole position rectangle; the clip rectangle of a container
    // that scrolls its controls is not applied.
    const RECT& r = *position;
    if (IsEmptyRect(r)) {
        ShowWindow(m_server, SW_HIDE);
        return S_OK;
    }
    SetWindowPos(m_server, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    TakeFocusThePageAsked();
    return S_OK;
}

HRESULT WebBrowserControl::ReactivateAndUndo()
{
    return E_NOTIMPL; // nothing is ever undoable
}

HRESULT WebBrowserControl::TranslateAccelerator(MSG* message)
{
    if (message == nullptr || !m_view || !m_inPlaceActive)
        return S_FALSE;
    // The host sees every key first.
    if (m_uiHandler != nullptr && m_uiHandler->TranslateAccelerator(message, nullptr, 0) == S_OK)
        return S_OK;
    if (message->message != WM_KEYDOWN)
        return S_FALSE;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message->wParam) {
    case VK_TAB:
        if (control)
            return S_FALSE;
        m_view->SendTab(shift);
        return S_OK;
    case 'A':
    case 'C':
    case 'V':
    case 'X': {
        if (!control)
            return S_FALSE;
        using Command = WebEngineView::EditingCommand;
        m_view->ExecuteEditingCommand(message->wParam == 'A'   ? Command::SelectAll
                                     : message->wParam == 'C' ? Command::Copy
                                     : message->wParam == 'V' ? Command::Paste
                                                              : Command::Cut);
        return S_OK;
    }
    default:
        return S_FALSE;
    }
}

HRESULT WebBrowserControl::OnFrameWindowActivate(BOOL)
{
    return S_OK;
}

HRESULT WebBrowserControl::OnDocWindowActivate(BOOL)
{
    return S_OK;
}

HRESULT WebBrowserControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return S_OK; // the control asks for no border space
}

HRESULT WebBrowserControl::EnableModeless(BOOL)
{
    return S_OK; // the control shows no dialogs of its own
}
