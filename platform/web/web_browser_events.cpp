// The WebBrowser control's connections and services, and the events it fires to its host:
// the engine's navigations, documents, windows and clicks become DWebBrowserEvents2 calls.
#include "platform/web/web_browser_control.h"

#include "platform/com/objbase.h"
#include "platform/user/window_backend.h"
#include "platform/user/winuser.h"
#include "platform/web/server_window.h"

#include <cctype>
#include <cstdio>

namespace {

// The pDisp of a frame's events: an object of its own, so that hosts can tell frames from
// the page by comparing it with the control.
class FrameDispatch final : public DispatchWithoutMembers<IDispatch>, private RefCounted {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // A host that asks a frame's pDisp for IWebBrowser2 gets E_NOINTERFACE; the object serves
        // for comparison only.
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
        // If the string cannot be made, the type stays VT_EMPTY and the destructor has nothing to
        // free.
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
    // A copy would own the same string, and both destructors would free it.
    EventVariant(const EventVariant&) = delete;
    EventVariant& operator=(const EventVariant&) = delete;

    // The result points into this object and owns nothing, so it must not be cleared or used after
    // the object is gone. The handlers declare their EventVariants before the argument array,
    // which keeps them alive until Fire has returned. What a sink writes through the reference
    // lands in value and is cleared with it.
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
    // The sink's answer lands directly in the caller's flag. The flag must start as VARIANT_FALSE,
    // so that a sink that leaves it alone cancels nothing.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_BOOL;
    v.pboolVal = flag;
    return v;
}

VARIANT DispatchRefArg(IDispatch** object)
{
    // The caller's pointer must start as null, which later means that no sink supplied an object.
    // A pointer stored by a sink brings a reference that the caller has to release.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_DISPATCH;
    v.ppdispVal = object;
    return v;
}

} // namespace

// ---- Connections and services ------------------------------------------------------------------

HRESULT WebBrowserControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    *point = &m_events;
    m_events.AddRef();
    return S_OK;
}

HRESULT WebBrowserControl::QueryService(REFGUID service, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (service != SID_SShellBrowser)
        return SVC_E_UNKNOWNSERVICE;
    // The cast below goes through IOleInPlaceObject because IOleInPlaceActiveObject also derives
    // from IOleWindow, which makes a direct cast ambiguous.
    if (iid != IID_IOleWindow && iid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = static_cast<IOleWindow*>(static_cast<IOleInPlaceObject*>(this));
    AddRef();
    return S_OK;
}

// ---- Documents and events ----------------------------------------------------------------------

void WebBrowserControl::ReplaceDocument(HtmlDocument* document)
{
    if (m_document != nullptr) {
        m_document->Detach();
        m_document->Release();
    }
    m_document = document;
}

std::string WebBrowserControl::CurrentTitle()
{
    return m_view ? m_view->Title() : std::string();
}

IOleInPlaceActiveObject* WebBrowserControl::ActiveObject()
{
    return m_inPlaceActive ? static_cast<IOleInPlaceActiveObject*>(this) : nullptr;
}

IDispatch* WebBrowserControl::FrameObject()
{
    if (m_frameObject == nullptr)
        m_frameObject = new FrameDispatch();
    return m_frameObject;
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
    m_events.Fire(DISPID_BEFORENAVIGATE2, params);
    Release();
    return cancel != VARIANT_FALSE;
}

void WebBrowserControl::OnNavigationCommitted(const std::string& url)
{
    AddRef();
    m_pageAskedFocus = false; // what the last document asked for is gone with it
    ReplaceDocument(new HtmlDocument(*this, url));
    EventVariant address(url);
    VARIANT args[2] = {address.ByRef(), DispatchArg(static_cast<IWebBrowser2*>(this))};
    DISPPARAMS params{args, nullptr, 2, 0};
    m_events.Fire(DISPID_NAVIGATECOMPLETE2, params);
    Release();
}

void WebBrowserControl::OnDocumentComplete(const std::string& url, bool mainFrame)
{
    AddRef();
    EventVariant address(url);
    IDispatch* source = mainFrame ? static_cast<IWebBrowser2*>(this) : FrameObject();
    VARIANT args[2] = {address.ByRef(), DispatchArg(source)};
    DISPPARAMS params{args, nullptr, 2, 0};
    m_events.Fire(DISPID_DOCUMENTCOMPLETE, params);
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
    m_events.Fire(DISPID_NAVIGATEERROR, params);
    Release();
    return cancel != VARIANT_FALSE;
}

void WebBrowserControl::OnNewWindow(const std::string& url, const std::string& openerUrl, bool userGesture)
{
    // A popup blocker: a page may ask for a new window only while the user acts (a click, a
    // key), never from a timer or at load. The host never hears of a blocked request, so a page
    // cannot start the external browser, or start it again and again, by itself.
    if (!userGesture) {
        if (!m_popupBlockedLogged) {
            std::fprintf(stderr, "web: a new window without a user action was blocked\n");
            m_popupBlockedLogged = true;
        }
        return;
    }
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
    m_events.Fire(DISPID_NEWWINDOW2, params2);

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
        m_events.Fire(DISPID_NEWWINDOW3, params3);
        openInHostBrowser(target3, cancel3);
    }
    Release();
}

void WebBrowserControl::OnDocumentClick(const std::vector<DomElementSnapshot>& chain)
{
    if (m_document != nullptr)
        m_document->FireClick(chain);
}

void WebBrowserControl::OnPageFocus()
{
    m_pageAskedFocus = true;
    TakeFocusThePageAsked();
}

void WebBrowserControl::TakeFocusThePageAsked()
{
    if (!m_pageAskedFocus || m_server == nullptr || !IsWindowVisible(m_server))
        return; // a hidden page takes the focus when it shows
    // Only inside the application the user works in: a page never pulls the keyboard away from
    // another program, nor from a window of ours that belongs to another owner.
    HWND active = GetActiveWindow();
    if (active == nullptr || GetAncestor(active, GA_ROOTOWNER) != GetAncestor(m_server, GA_ROOTOWNER))
        return;
    m_pageAskedFocus = false;
    if (GetFocus() != m_server)
        SetFocus(m_server);
}

void WebBrowserControl::OnTitleChanged(const std::string& title)
{
    AddRef();
    EventVariant text(title);
    DISPPARAMS params{&text.value, nullptr, 1, 0};
    m_events.Fire(DISPID_TITLECHANGE, params);
    Release();
}

bool WebBrowserControl::OnContextMenu(int x, int y)
{
    if (m_uiHandler == nullptr)
        return false;
    POINT point{x, y};
    return m_uiHandler->ShowContextMenu(0, &point, nullptr, nullptr) == S_OK;
}
