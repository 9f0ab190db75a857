/*
 * Presents one page to COM clients while it is current and after it has been replaced. While
 * m_owner is set, the title and the in-place object come from the owner; Detach clears it, after
 * which the saved title is used and clicks are ignored. FireClick wraps the reported element chain
 * in an event object and passes it to the sinks of m_events.
 */
#include "platform/web/html_document.h"

#include "platform/web/html_element.h"
#include "platform/web/html_event_obj.h"

HtmlDocument::HtmlDocument(Owner& owner, std::string url) : m_owner(&owner), m_url(std::move(url)) {}

void HtmlDocument::Detach()
{
    // Saved while the owner can still be asked, since get_title answers from m_title once m_owner
    // is null.
    if (m_owner != nullptr)
        m_title = m_owner->CurrentTitle();
    m_owner = nullptr;
    m_events.DisconnectAll();
}

void HtmlDocument::FireClick(const std::vector<DomElementSnapshot>& chain)
{
    if (m_owner == nullptr)
        return;
    AddRef(); // a sink may drop the last other reference while it runs
    auto* event = new HtmlEventObj("click", HtmlElement::FromChain(chain));
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = event; // the variant takes over the creation reference
    DISPPARAMS params{&argument, nullptr, 1, 0};
    m_events.Fire(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, params);
    VariantClear(&argument);
    Release();
}

HRESULT HtmlDocument::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument2) {
        *object = static_cast<IHTMLDocument2*>(this);
    } else if (riid == IID_IConnectionPointContainer) {
        *object = static_cast<IConnectionPointContainer*>(this);
    } else if (riid == IID_IOleInPlaceActiveObject || riid == IID_IOleWindow) {
        IOleInPlaceActiveObject* active = m_owner ? m_owner->ActiveObject() : nullptr;
        if (active == nullptr)
            return E_NOINTERFACE;
        // The owner's object adds the reference itself, so this path must not reach the AddRef
        // below.
        return active->QueryInterface(riid, object);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT HtmlDocument::get_URL(BSTR* url)
{
    return NewBstr(m_url, url);
}

HRESULT HtmlDocument::get_title(BSTR* title)
{
    return NewBstr(m_owner ? m_owner->CurrentTitle() : m_title, title);
}

HRESULT HtmlDocument::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_HTMLDocumentEvents2)
        return CONNECT_E_NOCONNECTION;
    *point = &m_events;
    // The point forwards its counting to this document, so a held point keeps the document alive.
    m_events.AddRef();
    return S_OK;
}
