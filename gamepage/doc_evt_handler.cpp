/*
 * Turns the page's click event into a debugger line. The interface map answers a query for the
 * HTML event interface with the object's own dispatch, so the document's connection point can use
 * it as a sink, and the dispatch map routes the click to the handler. From the element that was
 * hit, the handler climbs through the parents to the nearest anchor and reads its href.
 */
#include "gamepage/doc_evt_handler.h"

#include "platform/com/html_interfaces.h"
#include "platform/core/cstring.h"
#include "platform/core/debug.h"

namespace {
// The HTML event interface the document's connection point hands its events through.
const IID IID_HTMLEventSink = {0x3050F617, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
} // namespace

IMPLEMENT_DYNCREATE(SDocEvtHandler, CCmdTarget)

SDocEvtHandler::SDocEvtHandler()
{
    // CMyHtmlView hands this object's GetIDispatch to Advise; that pointer exists only once
    // automation is enabled.
    EnableAutomation();
}

SDocEvtHandler::~SDocEvtHandler() = default;

BEGIN_MESSAGE_MAP(SDocEvtHandler, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(SDocEvtHandler, CCmdTarget)
    DISP_FUNCTION_ID(SDocEvtHandler, "HTMLELEMENTEVENTS2_ONCLICK", DISPID_HTMLELEMENTEVENTS2_ONCLICK, OnClick,
                     VT_EMPTY, VTS_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(SDocEvtHandler, CCmdTarget)
    INTERFACE_PART(SDocEvtHandler, IID_HTMLEventSink, Dispatch)
END_INTERFACE_MAP()

void SDocEvtHandler::OnClick(LPDISPATCH pEvtObj)
{
    if (pEvtObj == nullptr)
        return;
    IHTMLEventObj* event = nullptr;
    if (FAILED(pEvtObj->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event))))
        return;
    IHTMLElement* element = nullptr;
    HRESULT hr = event->get_srcElement(&element);
    event->Release();
    if (FAILED(hr))
        return;

    // At the top of a pass element holds one reference, given up when stepping to the parent or,
    // after a break, below the loop. A click on an IMG inside a B inside an A takes three passes.
    while (element != nullptr) {
        BSTR tagName = nullptr;
        if (FAILED(element->get_tagName(&tagName)))
            break;
        CString tag(tagName ? tagName : L"");
        SysFreeString(tagName);
        if (tag == L"a" || tag == L"A") {
            VARIANT value;
            VariantInit(&value);
            BSTR name = SysAllocString(L"href");
            hr = element->getAttribute(name, 0, &value);
            SysFreeString(name);
            if (SUCCEEDED(hr)) {
                // An anchor without a string href still gives a line, with nothing after the
                // colon.
                CString href = (value.vt == VT_BSTR && value.bstrVal) ? CString(value.bstrVal) : CString();
                CString line;
                line.Format(L"单击事件:%s\r\n", href.GetString());
                OutputDebugStringW(line);
            }
            VariantClear(&value);
            break;
        }
        IHTMLElement* parent = nullptr;
        hr = element->get_parentElement(&parent);
        element->Release();
        element = SUCCEEDED(hr) ? parent : nullptr;
    }
    if (element != nullptr)
        element->Release();
}
