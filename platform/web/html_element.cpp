/*
 * Serves a frozen copy of a page element, so answers don't change when the live page does.
 * FromChain links the copies from child to parent, each child owning one reference to its parent,
 * and the getters read only the stored snapshot.
 */
#include "platform/web/html_element.h"

#include <glib.h>

HtmlElement::HtmlElement(DomElementSnapshot snapshot, HtmlElement* parent)
    : m_snapshot(std::move(snapshot)), m_parent(parent)
{
}

HtmlElement::~HtmlElement()
{
    if (m_parent != nullptr)
        m_parent->Release();
}

HtmlElement* HtmlElement::FromChain(const std::vector<DomElementSnapshot>& chain)
{
    HtmlElement* element = nullptr;
    // Runs from the outermost element inwards because a parent must exist before its child. For a
    // chain of a, div, body it makes body with a null parent, then div, then a, and returns a.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        element = new HtmlElement(*it, element); // takes over the reference to its parent
    return element;
}

HRESULT HtmlElement::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElement) {
        *object = static_cast<IHTMLElement*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

const std::string* HtmlElement::FindAttribute(const std::string& name, bool exactCase) const
{
    for (const auto& [attribute, value] : m_snapshot.attributes) {
        // Without exactCase only ASCII letters are folded, so "HREF" finds "href".
        if (exactCase ? attribute == name : g_ascii_strcasecmp(attribute.c_str(), name.c_str()) == 0)
            return &value;
    }
    return nullptr;
}

HRESULT HtmlElement::getAttribute(BSTR name, LONG flags, VARIANT* value)
{
    if (value == nullptr)
        return E_POINTER;
    VariantInit(value);
    if (name == nullptr)
        return E_INVALIDARG;
    // Bit 0 of flags asks for an exact-case match; the other bits are ignored.
    const std::string* text = FindAttribute(BstrToUtf8(name), (flags & 1) != 0);
    if (text == nullptr) {
        // A missing attribute is a success with VT_NULL, distinct from a present but empty one.
        value->vt = VT_NULL;
        return S_OK;
    }
    HRESULT hr = NewBstr(*text, &value->bstrVal);
    // The type is set only once the string exists, so after a failure the variant stays VT_EMPTY.
    if (SUCCEEDED(hr))
        value->vt = VT_BSTR;
    return hr;
}

HRESULT HtmlElement::get_tagName(BSTR* tagName)
{
    return NewBstr(m_snapshot.tagName, tagName);
}

HRESULT HtmlElement::get_id(BSTR* id)
{
    const std::string* text = FindAttribute("id", false);
    return NewBstr(text ? *text : std::string(), id);
}

HRESULT HtmlElement::get_parentElement(IHTMLElement** parent)
{
    if (parent == nullptr)
        return E_POINTER;
    *parent = m_parent;
    if (m_parent != nullptr)
        m_parent->AddRef();
    return S_OK;
}
