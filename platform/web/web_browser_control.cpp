// The WebBrowser control: its identity and the browser interface (IWebBrowser2). The OLE
// embedding is in web_browser_ole.cpp, the events it fires in web_browser_events.cpp.
#include "platform/web/web_browser_control.h"

#include "platform/com/objbase.h"
#include "platform/user/window_backend.h"
#include "platform/user/winuser.h"
#include "platform/web/server_window.h"
#include "platform/web/web_services.h"

#include <cctype>

namespace {

// An optional argument is missing when absent, VT_EMPTY or VT_ERROR (DISP_E_PARAMNOTFOUND).
bool Missing(const VARIANT* v)
{
    // Optional arguments pass through here before any conversion, so a null pointer is never
    // dereferenced.
    return v == nullptr || v->vt == VT_EMPTY || v->vt == VT_ERROR;
}

} // namespace

HRESULT WebBrowserControl::Create(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    auto* control = new WebBrowserControl();
    HRESULT hr = control->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the caller holds the remaining one;
    // after a failed query this destroys the control.
    control->Release();
    return hr;
}

HRESULT CreateWebBrowserControl(REFIID iid, void** object)
{
    return WebBrowserControl::Create(iid, object);
}

WebBrowserControl::~WebBrowserControl()
{
    // Shutdown runs while m_frameObject is still held; that reference is dropped last.
    Shutdown();
    if (m_frameObject != nullptr)
        m_frameObject->Release();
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
    // Fails both when there is no view yet and when the view reports that it could not go back.
    return m_view && m_view->GoBack() ? S_OK : E_FAIL;
}

HRESULT WebBrowserControl::GoForward()
{
    return m_view && m_view->GoForward() ? S_OK : E_FAIL;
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
    // Converts into a separate variant, so the caller's url keeps its type and value. The
    // converted string is owned here and freed after NavigateTo has returned.
    HRESULT hr = VariantChangeType(&text, url, 0, VT_BSTR);
    if (FAILED(hr))
        return E_INVALIDARG;
    hr = NavigateTo(BstrToUtf8(text.bstrVal), flags, targetFrameName, postData, headers);
    VariantClear(&text);
    return hr;
}

// Shared by Navigate and Navigate2. All arguments are checked before anything is loaded or stored,
// so a refused call leaves the current page and any pending navigation as they were.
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
        // Copied out before VariantClear frees the string it came from.
        std::string frame = BstrToUtf8(name.bstrVal);
        VariantClear(&name);
        // An empty name, "_self" and "_top" all mean this view. Any other name would need another
        // frame or window and is refused.
        if (!frame.empty() && frame != "_self" && frame != "_top")
            return E_NOTIMPL;
    }
    bool bypassCache = false;
    if (!Missing(flags)) {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, flags, 0, VT_I4)))
            return E_INVALIDARG;
        // Only this one bit is acted on; other flags are accepted and have no effect.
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

    // Done before the check for a view, so an immediate load and a pending one use the same form
    // of the address.
    std::string address = WebEngineView::FixUpAddress(url);
    if (!m_view) {
        // Not active yet: the navigation starts as soon as the view exists.
        m_pendingUrl = address;
        m_pendingHeaders = extraHeaders;
        // There is a single pending slot: a second call before the view exists replaces the
        // address and headers of the first.
        m_hasPending = true;
        return S_OK;
    }
    m_view->Load(address, extraHeaders, bypassCache);
    return S_OK;
}

HRESULT WebBrowserControl::Refresh()
{
    if (!m_view)
        return E_FAIL;
    m_view->Reload(false);
    return S_OK;
}

HRESULT WebBrowserControl::Refresh2(VARIANT* level)
{
    if (!m_view)
        return E_FAIL;
    // A missing level means a normal refresh, the same as Refresh().
    LONG value = REFRESH_NORMAL;
    if (!Missing(level)) {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, level, 0, VT_I4)))
            return E_INVALIDARG;
        value = number.lVal;
    }
    // Only REFRESH_COMPLETELY passes true; every other level, known or not, reloads as Refresh()
    // does.
    m_view->Reload(value == REFRESH_COMPLETELY);
    return S_OK;
}

HRESULT WebBrowserControl::Stop()
{
    if (!m_view)
        return E_FAIL;
    m_view->Stop();
    return S_OK;
}

HRESULT WebBrowserControl::get_Document(IDispatch** document)
{
    if (document == nullptr)
        return E_POINTER;
    *document = nullptr;
    // S_FALSE passes SUCCEEDED, so a caller has to test the returned pointer as well as the
    // result.
    if (m_document == nullptr)
        return S_FALSE;
    // The query adds the caller's reference; the control keeps its own.
    return m_document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT WebBrowserControl::get_LocationURL(BSTR* url)
{
    // Before the view exists this reports the address waiting to be loaded, already fixed up, or
    // an empty string if nothing was asked for.
    return NewBstr(m_view ? m_view->Url() : m_pendingUrl, url);
}

HRESULT WebBrowserControl::get_LocationName(BSTR* name)
{
    // A pending navigation has no title yet, so the name is empty until there is a view.
    return NewBstr(m_view ? m_view->Title() : std::string(), name);
}

// Without a view the control is not busy, even when a navigation is pending.
HRESULT WebBrowserControl::get_Busy(VARIANT_BOOL* busy)
{
    if (busy == nullptr)
        return E_POINTER;
    *busy = m_view && m_view->IsLoading() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT WebBrowserControl::get_ReadyState(READYSTATE* state)
{
    if (state == nullptr)
        return E_POINTER;
    // Derived from the view at each call, not stored. A loading view is LOADING until it has a
    // document and INTERACTIVE from then on. A view that is not loading reports COMPLETE, whether
    // or not it has a document, so COMPLETE alone does not prove that a page arrived.
    if (!m_view)
        *state = READYSTATE_UNINITIALIZED;
    else if (m_view->IsLoading())
        *state = m_view->HasDocument() ? READYSTATE_INTERACTIVE : READYSTATE_LOADING;
    else
        *state = READYSTATE_COMPLETE;
    return S_OK;
}
