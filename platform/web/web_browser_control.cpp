#include "platform/web/web_browser_control.h"

#include "platform/com/objbase.h"
#include "platform/user/window_backend.h"
#include "platform/user/winuser.h"
#include "platform/web/server_window.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cctype>

namespace {

// The pDisp of a frame's events: an object of its own, so that hosts can tell frames from
// the page by comparing it with the control.
class FrameDispatch final : public DispatchWithoutMembers<IDispatch>, private RefCounted {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
};

// INET_E_RESOURCE_NOT_FOUND: what NavigateError reports when no HTTP status was received.
const LONG kResourceNotFound = static_cast<LONG>(0x800C0005L);

// Owned variants, cleared when the event is over. Events pass them by reference.
struct EventVariant {
    VARIANT value;
    EventVariant() { VariantInit(&value); }
    explicit EventVariant(const std::string& text)
    {
        VariantInit(&value);
        if (SUCCEEDED(NewBstr(text, &value.bstrVal)))
            value.vt = VT_BSTR;
    }
    explicit EventVariant(LONG number)
    {
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = number;
    }
    ~EventVariant() { VariantClear(&value); }
    EventVariant(const EventVariant&) = delete;
    EventVariant& operator=(const EventVariant&) = delete;

    VARIANT ByRef()
    {
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | VT_VARIANT;
        ref.pvarVal = &value;
        return ref;
    }
};

VARIANT DispatchArg(IDispatch* object)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object; // borrowed for the event's duration; never cleared
    return v;
}

VARIANT BoolRefArg(VARIANT_BOOL* flag)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_BOOL;
    v.pboolVal = flag;
    return v;
}

VARIANT DispatchRefArg(IDispatch** object)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_DISPATCH;
    v.ppdispVal = object;
    return v;
}

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// An optional argument is missing when absent, VT_EMPTY or VT_ERROR (DISP_E_PARAMNOTFOUND).
bool Missing(const VARIANT* v)
{
    return v == nullptr || v->vt == VT_EMPTY || v->vt == VT_ERROR;
}

// What a user typed as an address becomes one the engine can load.
std::string FixUpAddress(std::string url)
{
    size_t first = url.find_first_not_of(" \t\r\n");
    size_t last = url.find_last_not_of(" \t\r\n");
    url = first == std::string::npos ? std::string() : url.substr(first, last - first + 1);
    if (url.empty())
        return "about:blank";
    if (g_uri_peek_scheme(url.c_str()) != nullptr)
        return url;
    if (url[0] == '/')
        return "file://" + url;
    return "http://" + url;
}

} // namespace

HRESULT WebBrowserControl::Create(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    auto* control = new WebBrowserControl();
    HRESULT hr = control->QueryInterface(iid, object);
    control->Release();
    return hr;
}

WebBrowserControl::~WebBrowserControl()
{
    Shutdown();
    if (frameObject_ != nullptr)
        frameObject_->Release();
}

HRESULT WebBrowserControl::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser2)
        *object = static_cast<IWebBrowser2*>(this);
    else if (riid == IID_IOleObject)
        *object = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *object = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        *object = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IServiceProvider)
        *object = static_cast<IServiceProvider*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// ---- IWebBrowser2 ------------------------------------------------------------------------------

HRESULT WebBrowserControl::GoBack()
{
    return view_ && view_->GoBack() ? S_OK : E_FAIL;
}

HRESULT WebBrowserControl::GoForward()
{
    return view_ && view_->GoForward() ? S_OK : E_FAIL;
}

HRESULT WebBrowserControl::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                    VARIANT* headers)
{
    return NavigateTo(BstrToUtf8(url), flags, targetFrameName, postData, headers);
}

HRESULT WebBrowserControl::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                     VARIANT* headers)
{
    if (url == nullptr)
        return E_POINTER;
    VARIANT text;
    VariantInit(&text);
    HRESULT hr = VariantChangeType(&text, url, 0, VT_BSTR);
    if (FAILED(hr))
        return E_INVALIDARG;
    hr = NavigateTo(BstrToUtf8(text.bstrVal), flags, targetFrameName, postData, headers);
    VariantClear(&text);
    return hr;
}

HRESULT WebBrowserControl::NavigateTo(const std::string& url, VARIANT* flags, VARIANT* targetFrameName,
                                      VARIANT* postData, VARIANT* headers)
{
    if (!Missing(postData))
        return E_NOTIMPL; // the engine cannot send a body with a navigation
    if (!Missing(targetFrameName)) {
        VARIANT name;
        VariantInit(&name);
        if (FAILED(VariantChangeType(&name, targetFrameName, 0, VT_BSTR)))
            return E_INVALIDARG;
        std::string frame = BstrToUtf8(name.bstrVal);
        VariantClear(&name);
        if (!frame.empty() && frame != "_self" && frame != "_top")
            return E_NOTIMPL;
    }
    bool bypassCache = false;
    if (!Missing(flags)) {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, flags, 0, VT_I4)))
            return E_INVALIDARG;
        bypassCache = (number.lVal & navNoReadFromCache) != 0;
    }
    std::string extraHeaders;
    if (!Missing(headers)) {
        VARIANT text;
        VariantInit(&text);
        if (FAILED(VariantChangeType(&text, headers, 0, VT_BSTR)))
            return E_INVALIDARG;
        extraHeaders = BstrToUtf8(text.bstrVal);
        VariantClear(&text);
    }

    std::string address = FixUpAddress(url);
    if (!view_) {
        // Not active yet: the navigation starts as soon as the view exists.
        pendingUrl_ = address;
        pendingHeaders_ = extraHeaders;
        hasPending_ = true;
        return S_OK;
    }
    view_->Load(address, extraHeaders, bypassCache);
    return S_OK;
}

HRESULT WebBrowserControl::Refresh()
{
    if (!view_)
        return E_FAIL;
    view_->Reload(false);
    return S_OK;
}

HRESULT WebBrowserControl::Refresh2(VARIANT* level)
{
    if (!view_)
        return E_FAIL;
    LONG value = REFRESH_NORMAL;
    if (!Missing(level)) {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, level, 0, VT_I4)))
            return E_INVALIDARG;
        value = number.lVal;
    }
    view_->Reload(value == REFRESH_COMPLETELY);
    return S_OK;
}

HRESULT WebBrowserControl::Stop()
{
    if (!view_)
        return E_FAIL;
    view_->Stop();
    return S_OK;
}

HRESULT WebBrowserControl::get_Document(IDispatch** document)
{
    if (document == nullptr)
        return E_POINTER;
    *document = nullptr;
    if (document_ == nullptr)
        return S_FALSE;
    return document_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT WebBrowserControl::get_LocationURL(BSTR* url)
{
    return NewBstr(view_ ? view_->Url() : pendingUrl_, url);
}

HRESULT WebBrowserControl::get_LocationName(BSTR* name)
{
    return NewBstr(view_ ? view_->Title() : std::string(), name);
}

HRESULT WebBrowserControl::get_Busy(VARIANT_BOOL* busy)
{
    if (busy == nullptr)
        return E_POINTER;
    *busy = view_ && view_->IsLoading() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowserControl::get_ReadyState(READYSTATE* state)
{
    if (state == nullptr)
        return E_POINTER;
    if (!view_)
        *state = READYSTATE_UNINITIALIZED;
    else if (view_->IsLoading())
        *state = view_->HasDocument() ? READYSTATE_INTERACTIVE : READYSTATE_LOADING;
    else
        *state = READYSTATE_COMPLETE;
    return S_OK;
}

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
    if (!view_ && !CreateView()) {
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
    SetWindowNativeView(server_, view_->Widget());
    inPlaceActive_ = true;
    inPlaceSite_->OnInPlaceActivate();
    if (frame != nullptr) {
        frame->SetActiveObject(this, L"");
        frame->Release();
    }
    if (document != nullptr)
        document->Release();
    SetObjectRects(&position, &position);

    if (hasPending_) {
        hasPending_ = false;
        view_->Load(pendingUrl_, pendingHeaders_, false);
    }
    return S_OK;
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
    // The engine needs a display, and the window manager a backend that shows native views.
    if (GetWindowBackend() == nullptr || gdk_display_get_default() == nullptr)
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
        view_->SendKey(shift ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab, shift ? GDK_SHIFT_MASK : GdkModifierType(0));
        return S_OK;
    case 'A':
    case 'C':
    case 'V':
    case 'X': {
        if (!control)
            return S_FALSE;
        static const char* const commands[] = {WEBKIT_EDITING_COMMAND_SELECT_ALL, WEBKIT_EDITING_COMMAND_COPY,
                                               WEBKIT_EDITING_COMMAND_PASTE, WEBKIT_EDITING_COMMAND_CUT};
        const char* command = message->wParam == 'A'   ? commands[0]
                              : message->wParam == 'C' ? commands[1]
                              : message->wParam == 'V' ? commands[2]
                                                       : commands[3];
        view_->ExecuteEditingCommand(command);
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

// ---- Connections and services ------------------------------------------------------------------

HRESULT WebBrowserControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    *point = &events_;
    events_.AddRef();
    return S_OK;
}

HRESULT WebBrowserControl::QueryService(REFGUID service, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (service != SID_SShellBrowser)
        return SVC_E_UNKNOWNSERVICE;
    if (iid != IID_IOleWindow && iid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = static_cast<IOleWindow*>(static_cast<IOleInPlaceObject*>(this));
    AddRef();
    return S_OK;
}

// ---- Documents and events ----------------------------------------------------------------------

void WebBrowserControl::ReplaceDocument(HtmlDocument* document)
{
    if (document_ != nullptr) {
        document_->Detach();
        document_->Release();
    }
    document_ = document;
}

std::string WebBrowserControl::CurrentTitle()
{
    return view_ ? view_->Title() : std::string();
}

IOleInPlaceActiveObject* WebBrowserControl::ActiveObject()
{
    return inPlaceActive_ ? static_cast<IOleInPlaceActiveObject*>(this) : nullptr;
}

IDispatch* WebBrowserControl::FrameObject()
{
    if (frameObject_ == nullptr)
        frameObject_ = new FrameDispatch();
    return frameObject_;
}

bool WebBrowserControl::OnBeforeNavigate(const WebEngineView::Navigation& navigation)
{
    AddRef();
    EventVariant url(navigation.url);
    EventVariant flags(LONG(0));
    EventVariant frame(navigation.targetFrame);
    EventVariant postData;
    EventVariant headers(std::string{});
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7] = {BoolRefArg(&cancel), headers.ByRef(),  postData.ByRef(),
                       frame.ByRef(),       flags.ByRef(),    url.ByRef(),
                       DispatchArg(static_cast<IWebBrowser2*>(this))};
    DISPPARAMS params{args, nullptr, 7, 0};
    events_.Fire(DISPID_BEFORENAVIGATE2, params);
    Release();
    return cancel != VARIANT_FALSE;
}

void WebBrowserControl::OnNavigationCommitted(const std::string& url)
{
    AddRef();
    ReplaceDocument(new HtmlDocument(*this, url));
    EventVariant address(url);
    VARIANT args[2] = {address.ByRef(), DispatchArg(static_cast<IWebBrowser2*>(this))};
    DISPPARAMS params{args, nullptr, 2, 0};
    events_.Fire(DISPID_NAVIGATECOMPLETE2, params);
    Release();
}

void WebBrowserControl::OnDocumentComplete(const std::string& url, bool mainFrame)
{
    AddRef();
    EventVariant address(url);
    IDispatch* source = mainFrame ? static_cast<IWebBrowser2*>(this) : FrameObject();
    VARIANT args[2] = {address.ByRef(), DispatchArg(source)};
    DISPPARAMS params{args, nullptr, 2, 0};
    events_.Fire(DISPID_DOCUMENTCOMPLETE, params);
    Release();
}

bool WebBrowserControl::OnNavigateError(const std::string& url, int status)
{
    AddRef();
    EventVariant address(url);
    EventVariant frame(std::string{});
    EventVariant code(LONG(status >= 0 ? status : kResourceNotFound));
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[5] = {BoolRefArg(&cancel), code.ByRef(), frame.ByRef(), address.ByRef(),
                       DispatchArg(static_cast<IWebBrowser2*>(this))};
    DISPPARAMS params{args, nullptr, 5, 0};
    events_.Fire(DISPID_NAVIGATEERROR, params);
    Release();
    return cancel != VARIANT_FALSE;
}

void WebBrowserControl::OnNewWindow(const std::string& url, const std::string& openerUrl, bool userGesture)
{
    AddRef();
    // A host may answer with a browser of its own (ppDisp) for the new window; the address is
    // then loaded there.
    auto openInHostBrowser = [&url](IDispatch* target, VARIANT_BOOL cancel) {
        bool opened = false;
        if (target != nullptr && cancel == VARIANT_FALSE) {
            IWebBrowser2* browser = nullptr;
            if (SUCCEEDED(target->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) {
                BSTR address = nullptr;
                if (SUCCEEDED(NewBstr(url, &address)))
                    opened = SUCCEEDED(browser->Navigate(address, nullptr, nullptr, nullptr, nullptr));
                SysFreeString(address);
                browser->Release();
            }
        }
        if (target != nullptr)
            target->Release();
        return opened;
    };

    IDispatch* target2 = nullptr;
    VARIANT_BOOL cancel2 = VARIANT_FALSE;
    VARIANT args2[2] = {BoolRefArg(&cancel2), DispatchRefArg(&target2)};
    DISPPARAMS params2{args2, nullptr, 2, 0};
    events_.Fire(DISPID_NEWWINDOW2, params2);

    if (!openInHostBrowser(target2, cancel2)) {
        IDispatch* target3 = nullptr;
        VARIANT_BOOL cancel3 = VARIANT_FALSE;
        EventVariant context(openerUrl);
        EventVariant address(url);
        VARIANT flags;
        VariantInit(&flags);
        flags.vt = VT_UI4;
        flags.ulVal = NWMF_FIRST | (userGesture ? NWMF_USERINITED | NWMF_USERREQUESTED : 0);
        VARIANT args3[5] = {address.value, context.value, flags, BoolRefArg(&cancel3), DispatchRefArg(&target3)};
        DISPPARAMS params3{args3, nullptr, 5, 0};
        events_.Fire(DISPID_NEWWINDOW3, params3);
        openInHostBrowser(target3, cancel3);
    }
    Release();
}

void WebBrowserControl::OnDocumentClick(const std::vector<DomElementSnapshot>& chain)
{
    if (document_ != nullptr)
        document_->FireClick(chain);
}

void WebBrowserControl::OnTitleChanged(const std::string& title)
{
    AddRef();
    EventVariant text(title);
    DISPPARAMS params{&text.value, nullptr, 1, 0};
    events_.Fire(DISPID_TITLECHANGE, params);
    Release();
}

bool WebBrowserControl::OnContextMenu(int x, int y)
{
    if (uiHandler_ == nullptr)
        return false;
    POINT point{x, y};
    return uiHandler_->ShowContextMenu(0, &point, nullptr, nullptr) == S_OK;
}
