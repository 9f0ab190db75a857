/*
 * Carries an event's type and source element to a sink, owning one reference to the source until
 * the event object itself is destroyed.
 */
#include "platform/web/html_event_obj.h"

#include "platform/web/html_element.h"

HtmlEventObj::~HtmlEventObj()
{
    if (m_source != nullptr)
        m_source->Release();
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
    *element = m_source;
    // The caller gets its own reference; an event without a source yields null and still S_OK.
    if (m_source != nullptr)
        m_source->AddRef();
    return S_OK;
}

HRESULT HtmlEventObj::get_type(BSTR* type)
{
    return NewBstr(m_type, type);
}
