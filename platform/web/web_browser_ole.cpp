// The WebBrowser control as an embedded OLE object: the client site, in-place activation in
// a server window of the host, object rectangles and the keys the host passes on.
#include "platform/web/web_browser_control.h"

#include "platform/com/objbase.h"
#include "platform/user/window_backend.h"
#include "platform/user/winuser.h"
#include "platform/web/server_window.h"

#include <cctype>

namespace {

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// ---- IOleObject --------------------------------------------------------------------------------

HRESULT WebBrowserControl::SetClientSite(IOleClientSite* site)
{
    if (site == site_)
        return S_OK;
    if (site != nullptr)
        site->AddRef();
    if (inPlaceSite_ != nullptr) {
        inPlaceSite_->Release();
        inPlaceSite_ = nullptr;
    }
    if (uiHandler_ != nullptr) {
        uiHandler_->Release();
        uiHandler_ = nullptr;
    }
    if (site_ != nullptr)
        site_->Release();
    site_ = site;
    return S_OK;
}

HRESULT WebBrowserControl::GetClientSite(IOleClientSite** site)
{
    if (site == nullptr)
        return E_POINTER;
    *site = site_;
    if (site_ != nullptr)
        site_->AddRef();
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
    view_.reset();
    hasPending_ = false;
    events_.DisconnectAll();
    SetClientSite(nullptr);
}

HRESULT WebBrowserControl::DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND parent, LPCRECT position)
{
    if (site != nullptr && site_ == nullptr)
        SetClientSite(site);
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
        return ActivateInPlace(parent, position);
    case OLEIVERB_UIACTIVATE: {
        HRESULT hr = ActivateInPlace(parent, position);
        if (SUCCEEDED(hr)) {
            if (inPlaceSite_ != nullptr)
                inPlaceSite_->OnUIActivate();
            if (view_)
                view_->Focus();
        }
        return hr;
    }
    case OLEIVERB_HIDE:
        if (server_ != nullptr)
            ShowWindow(server_, SW_HIDE);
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
    extent_ = *size;
    return S_OK;
}

HRESULT WebBrowserControl::GetExtent(DWORD aspect, SIZEL* size)
{
    if (size == nullptr)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return E_INVALIDARG;
    *size = extent_;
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
    if (inPlaceActive_) {
        if (positionHint != nullptr)
            SetObjectRects(positionHint, positionHint);
        return S_OK;
    }
    if (site_ == nullptr)
        return E_UNEXPECTED;
    if (inPlaceSite_ == nullptr &&
        FAILED(site_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite_))))
        return E_NOINTERFACE;
    if (inPlaceSite_->CanInPlaceActivate() != S_OK)
        return E_FAIL;

    HWND parent = nullptr;
    if (FAILED(inPlaceSite_->GetWindow(&parent)) || parent == nullptr)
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
    if (SUCCEEDED(inPlaceSite_->GetWindowContext(&frame, &document, &contextPosition, &clip, &frameInfo)))
        position = contextPosition;

    ReadHostPreferences();
    if (!view_ && !EngineCanShowPages()) {
        if (frame != nullptr)
            frame->Release();
        if (document != nullptr)
            document->Release();
        return E_FAIL;
    }
    server_ = CreateServerWindow(parent, position, this);
    if (server_ == nullptr) {
        if (frame != nullptr)
            frame->Release();
        if (document != nullptr)
            document->Release();
        return E_FAIL;
    }
    if (view_)
        SetWindowNativeView(server_, view_->Widget());
    else
        MakeViewWhenDrawn();
    inPlaceActive_ = true;
    inPlaceSite_->OnInPlaceActivate();
    if (frame != nullptr) {
        frame->SetActiveObject(this, L"");
        frame->Release();
    }
    if (document != nullptr)
        document->Release();
    SetObjectRects(&position, &position);

    if (hasPending_ && view_) {
        hasPending_ = false;
        view_->Load(pendingUrl_, pendingHeaders_, false);
    }
    return S_OK;
}

void WebBrowserControl::MakeViewWhenDrawn()
{
    // The engine's view (its web context, network session and web process) is made right after
    // the next redraw of the windows being built: what they show never waits for the engine,
    // and the page does not wait for anything else (a plain idle would come after every other
    // pending event and start the page late). Navigations asked for until then start with it.
    AddRef();
    g_idle_add_full(
        GDK_PRIORITY_REDRAW + 10,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<WebBrowserControl*>(data);
            self->MakeView();
            return G_SOURCE_REMOVE;
        },
        this, [](gpointer data) { static_cast<WebBrowserControl*>(data)->Release(); });
}

void WebBrowserControl::MakeView()
{
    if (view_ || server_ == nullptr || !CreateView())
        return; // made already, deactivated meanwhile, or the display went away
    SetWindowNativeView(server_, view_->Widget());
    if (GetFocus() == server_)
        view_->Focus();
    if (hasPending_) {
        hasPending_ = false;
        view_->Load(pendingUrl_, pendingHeaders_, false);
    }
}

bool WebBrowserControl::EngineCanShowPages()
{
    // The engine needs a display, and the window manager a backend that shows native views.
    return GetWindowBackend() != nullptr && WebEngineView::DisplayAvailable();
}

void WebBrowserControl::ReadHostPreferences()
{
    if (uiHandler_ == nullptr)
        site_->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&uiHandler_));
    if (uiHandler_ != nullptr) {
        DOCHOSTUIINFO info{sizeof(DOCHOSTUIINFO), 0, DOCHOSTUIDBLCLK_DEFAULT, nullptr, nullptr};
        if (SUCCEEDED(uiHandler_->GetHostInfo(&info)))
            hostFlags_ = info.dwFlags;
        CoTaskMemFree(info.pchHostCss);
        CoTaskMemFree(info.pchHostNS);
    }
    IDispatch* ambient = nullptr;
    if (SUCCEEDED(site_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient)))) {
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        HRESULT hr = ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                     nullptr, nullptr);
        // Only an answer counts; a host that does not know the property leaves the defaults.
        if (SUCCEEDED(hr) && result.vt == VT_I4) {
            scriptsEnabled_ = (result.lVal & DLCTL_NO_SCRIPTS) == 0;
            imagesEnabled_ = (result.lVal & DLCTL_DLIMAGES) != 0;
        }
        VariantClear(&result);
        ambient->Release();
    }
    if (view_) {
        view_->SetShowScrollBars((hostFlags_ & DOCHOSTUIFLAG_SCROLL_NO) == 0);
        view_->SetScriptsEnabled(scriptsEnabled_);
        view_->SetImagesEnabled(imagesEnabled_);
    }
}

bool WebBrowserControl::CreateView()
{
    if (!EngineCanShowPages())
        return false;
    view_ = std::make_unique<WebEngineView>(static_cast<WebEngineView::Events&>(*this),
                                            (hostFlags_ & DOCHOSTUIFLAG_NO3DBORDER) == 0);
    view_->SetShowScrollBars((hostFlags_ & DOCHOSTUIFLAG_SCROLL_NO) == 0);
    view_->SetScriptsEnabled(scriptsEnabled_);
    view_->SetImagesEnabled(imagesEnabled_);
    return true;
}

void WebBrowserControl::DestroyServerWindow()
{
    if (server_ == nullptr)
        return;
    HWND window = server_;
    server_ = nullptr;
    DetachServerWindow(window);
    SetWindowNativeView(window, nullptr);
    DestroyWindow(window);
}

void WebBrowserControl::OnServerWindowDestroyed()
{
    // The window manager detaches the view from a window it destroys.
    if (server_ == nullptr)
        return;
    server_ = nullptr;
    inPlaceActive_ = false;
    if (inPlaceSite_ != nullptr)
        inPlaceSite_->OnInPlaceDeactivate();
}

HRESULT WebBrowserControl::GetWindow(HWND* window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = server_;
    return server_ ? S_OK : E_FAIL;
}

HRESULT WebBrowserControl::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL; // there is no help mode
}

HRESULT WebBrowserControl::InPlaceDeactivate()
{
    if (!inPlaceActive_)
        return S_OK;
    inPlaceActive_ = false;
    DestroyServerWindow();
    if (inPlaceSite_ != nullptr)
        inPlaceSite_->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT WebBrowserControl::UIDeactivate()
{
    if (!inPlaceActive_)
        return S_OK;
    if (inPlaceSite_ != nullptr)
        inPlaceSite_->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT WebBrowserControl::SetObjectRects(LPCRECT position, LPCRECT)
{
    if (position == nullptr)
        return E_POINTER;
    if (server_ == nullptr)
        return OLE_E_NOT_INPLACEACTIVE;
    // The page is shown over the whole position rectangle; the clip rectangle of a container
    // that scrolls its controls is not applied.
    const RECT& r = *position;
    if (IsEmptyRect(r)) {
        ShowWindow(server_, SW_HIDE);
        return S_OK;
    }
    SetWindowPos(server_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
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
    if (message == nullptr || !view_ || !inPlaceActive_)
        return S_FALSE;
    // The host sees every key first.
    if (uiHandler_ != nullptr && uiHandler_->TranslateAccelerator(message, nullptr, 0) == S_OK)
        return S_OK;
    if (message->message != WM_KEYDOWN)
        return S_FALSE;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message->wParam) {
    case VK_TAB:
        if (control)
            return S_FALSE;
        view_->SendTab(shift);
        return S_OK;
    case 'A':
    case 'C':
    case 'V':
    case 'X': {
        if (!control)
            return S_FALSE;
        using Command = WebEngineView::EditingCommand;
        view_->ExecuteEditingCommand(message->wParam == 'A'   ? Command::SelectAll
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
