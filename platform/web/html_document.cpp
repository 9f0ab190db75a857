/*
 * Answers for one page on behalf of an owner until Detach cuts the tie. Before that, the title and
 * the in-place interfaces come live from the owner; afterwards the title is a copy taken at that
 * moment, the in-place interfaces are refused and clicks are dropped. A click travels from
 * FireClick through a new event object, which holds the element chain, to the sinks of the
 * connection point.
 */
#include "platform/web/html_document.h"

#include "platform/web/html_element.h"
#include "platform/web/html_event_obj.h"

HtmlDocument::HtmlDocument(Owner& owner, std::string url) : owner_(&owner), url_(std::move(url)) {}

void HtmlDocument::Detach()
{
    // Read while the owner is still known, as get_title has only this copy later. A second call
    // finds no owner and keeps the copy.
    if (owner_ != nullptr)
        title_ = owner_->CurrentTitle();
    owner_ = nullptr;
    events_.DisconnectAll();
}

void HtmlDocument::FireClick(const std::vector<DomElementSnapshot>& chain)
{
    if (owner_ == nullptr)
        return;
    AddRef(); // a sink may drop the last other reference while it runs
    auto* event = new HtmlEventObj("click", HtmlElement::FromChain(chain));
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = event; // the variant takes over the creation reference
    DISPPARAMS params{&argument, nullptr, 1, 0};
    events_.Fire(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, params);
    // Drops the creation reference; the event and its elements live on only if a sink took a
    // reference.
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
        // The forwarded QueryInterface counts the reference on the owner's object, so the AddRef
        // at the end must not run as well.
        IOleInPlaceActiveObject* active = owner_ ? owner_->ActiveObject() : nullptr;
        if (active == nullptr)
            return E_NOINTERFACE;
        return active->QueryInterface(riid, object);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT HtmlDocument::get_URL(BSTR* url)
{
    return NewBstr(url_, url);
}

HRESULT HtmlDocument::get_title(BSTR* title)
{
    return NewBstr(owner_ ? owner_->CurrentTitle() : title_, title);
}

HRESULT HtmlDocument::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_HTMLDocumentEvents2)
        return CONNECT_E_NOCONNECTION;
    *point = &events_;
    events_.AddRef();
    return S_OK;
}
