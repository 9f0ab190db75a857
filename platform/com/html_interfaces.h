// The HTML document object model as the WebBrowser control hands it to its host: the document,
// its elements and the event object of document events.
//
// Elements given to event sinks are snapshots taken when the event happened: tag names as the
// DOM reports them (upper case for HTML elements) and the elements' attributes as written in
// the page.
#pragma once

#include "platform/com/oleauto.h"

extern const IID IID_IHTMLDocument2;
extern const IID IID_IHTMLElement;
extern const IID IID_IHTMLEventObj;
// Event interface of the document's connection point. A sink is called through IDispatch.
extern const IID DIID_HTMLDocumentEvents2;

// Dispatch ids of HTMLDocumentEvents2; the one argument (rgvarg[0], VT_DISPATCH) is the
// event object (IHTMLEventObj).
#define DISPID_HTMLDOCUMENTEVENTS2_ONCLICK (-600)
#define DISPID_HTMLELEMENTEVENTS2_ONCLICK (-600)

struct IHTMLElement : IDispatch {
    // value: VT_BSTR with the attribute's text, VT_NULL when the element has no such attribute.
    // flags 0 compares the name without regard to case, 1 (exact) with it.
    virtual HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) = 0;
    virtual HRESULT get_tagName(BSTR* tagName) = 0;
    virtual HRESULT get_id(BSTR* id) = 0;
    // S_OK with null at the top of the tree.
    virtual HRESULT get_parentElement(IHTMLElement** parent) = 0;

protected:
    ~IHTMLElement() = default;
};

struct IHTMLEventObj : IDispatch {
    virtual HRESULT get_srcElement(IHTMLElement** element) = 0;
    virtual HRESULT get_type(BSTR* type) = 0;

protected:
    ~IHTMLEventObj() = default;
};

struct IHTMLDocument2 : IDispatch {
    virtual HRESULT get_URL(BSTR* url) = 0;
    virtual HRESULT get_title(BSTR* title) = 0;

protected:
    ~IHTMLDocument2() = default;
};
