/*
 * Carries an event's type and source element to the sinks, owning one reference to the source for
 * its whole life and giving each caller of get_srcElement a further one.
 */
#include "platform/web/html_event_obj.h"

#include "platform/web/html_element.h"

HtmlEventObj::~HtmlEventObj()
{
    if (source_ != nullptr)
        source_->Release();
}

HRESULT HtmlEventObj::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLEventObj) {
        *object = static_cast<IHTMLEventObj*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT HtmlEventObj::get_srcElement(IHTMLElement** element)
{
    if (element == nullptr)
        return E_POINTER;
    *element = source_;
    // An event without a source answers null and still S_OK.
    if (source_ != nullptr)
        source_->AddRef();
    return S_OK;
}

HRESULT HtmlEventObj::get_type(BSTR* type)
{
    return NewBstr(type_, type);
}
