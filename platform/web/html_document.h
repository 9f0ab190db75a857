// The document object of one page (IHTMLDocument2): what the control's get_Document hands
// out. Its connection point delivers the page's clicks to HTMLDocumentEvents2 sinks; asked for
// IOleInPlaceActiveObject it answers with the control's keyboard handling.
//
// Each committed page gets a new document; the control detaches the previous one, which then
// fires no more events and reports the page it showed.
#pragma once

#include "platform/com/html_interfaces.h"
#include "platform/com/ole_object.h"
#include "platform/web/com_support.h"
#include "platform/web/connection_point.h"
#include "platform/web/web_engine_view.h"

class HtmlDocument final : public DispatchWithoutMembers<IHTMLDocument2>,
                           public IConnectionPointContainer,
                           private RefCounted {
public:
    // The control the document belongs to while it is the current one.
    class Owner {
    public:
        virtual std::string CurrentTitle() = 0;
        virtual IOleInPlaceActiveObject* ActiveObject() = 0;

    protected:
        ~Owner() = default;
    };

    HtmlDocument(Owner& owner, std::string url);

    // The page is no longer shown: no more events, no more keyboard handling.
    void Detach();
    // A click on the page: HTMLDocumentEvents2's onclick for every sink.
    void FireClick(const std::vector<DomElementSnapshot>& chain);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT get_URL(BSTR* url) override;
    HRESULT get_title(BSTR* title) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    ~HtmlDocument() override = default;

    Owner* m_owner;
    std::string m_url;
    std::string m_title; // kept when the document is detached
    ConnectionPoint m_events{*this, DIID_HTMLDocumentEvents2};
};
