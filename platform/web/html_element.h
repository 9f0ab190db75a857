// An element of a page as it was when an event happened (IHTMLElement). Its parent chain is
// the chain the page reported with the event.
#pragma once

#include "platform/com/html_interfaces.h"
#include "platform/web/com_support.h"
#include "platform/web/web_engine_view.h"

#include <vector>

class HtmlElement final : public DispatchWithoutMembers<IHTMLElement>, private RefCounted {
public:
    // Builds the chain from chain[0] (the element the event happened on) upwards; returns the
    // first element with one reference for the caller, or null for an empty chain.
    static HtmlElement* FromChain(const std::vector<DomElementSnapshot>& chain);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) override;
    HRESULT get_tagName(BSTR* tagName) override;
    HRESULT get_id(BSTR* id) override;
    HRESULT get_parentElement(IHTMLElement** parent) override;

private:
    HtmlElement(DomElementSnapshot snapshot, HtmlElement* parent);
    ~HtmlElement() override;
    const std::string* FindAttribute(const std::string& name, bool exactCase) const;

    DomElementSnapshot m_snapshot;
    HtmlElement* m_parent; // owned reference, or null at the root
};
