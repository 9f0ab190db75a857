// The event object handed to document event sinks (IHTMLEventObj).
#pragma once

#include "platform/com/html_interfaces.h"
#include "platform/web/com_support.h"

class HtmlElement;

class HtmlEventObj final : public DispatchWithoutMembers<IHTMLEventObj>, private RefCounted {
public:
    // Takes over the reference to source (which may be null).
    HtmlEventObj(std::string type, HtmlElement* source) : m_type(std::move(type)), m_source(source) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT get_srcElement(IHTMLElement** element) override;
    HRESULT get_type(BSTR* type) override;

private:
    ~HtmlEventObj() override;

    std::string m_type;
    HtmlElement* m_source;
};
