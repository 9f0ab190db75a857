// Identifiers of the OLE, connection-point, web browser and HTML interfaces.
#include "platform/com/connection_point.h"
#include "platform/com/doc_host_ui_handler.h"
#include "platform/com/html_interfaces.h"
#include "platform/com/ole_object.h"
#include "platform/com/service_provider.h"
#include "platform/com/storage.h"
#include "platform/com/web_browser_interfaces.h"

namespace {
// The family of the system's own OLE interfaces: {xxxxxxxx-0000-0000-C000-000000000046}.
constexpr GUID OleGuid(std::uint32_t first)
{
    // Only the first field varies: OleGuid(0x112) gives {00000112-0000-0000-C000-000000000046}.
    // Being constexpr with constant arguments, the identifiers are set before static initialisers
    // run, so code that early can already compare against them.
    return {first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}
// The HTML interfaces: {xxxxxxxx-98B5-11CF-BB82-00AA00BDCE0B}.
constexpr GUID HtmlGuid(std::uint32_t first)
{
    return {first, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
}
} // namespace

// A const at namespace scope is private to its source file unless an extern declaration came
// first, so the headers included above are what make these definitions visible to the linker.
const IID IID_IStorage = OleGuid(0x0000000B);
const IID IID_IOleObject = OleGuid(0x00000112);
const IID IID_IOleInPlaceObject = OleGuid(0x00000113);
const IID IID_IOleWindow = OleGuid(0x00000114);
const IID IID_IOleInPlaceUIWindow = OleGuid(0x00000115);
const IID IID_IOleInPlaceFrame = OleGuid(0x00000116);
const IID IID_IOleInPlaceActiveObject = OleGuid(0x00000117);
const IID IID_IOleClientSite = OleGuid(0x00000118);
const IID IID_IOleInPlaceSite = OleGuid(0x00000119);
// Names a service, not an interface: it goes into the service argument of
// IServiceProvider::QueryService, next to the identifier of the interface wanted from that
// service.
const GUID SID_SShellBrowser = OleGuid(0x000214E2);

const IID IID_IServiceProvider = {0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IDocHostUIHandler = {0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};

const CLSID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const IID IID_IWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// Names an event set based on IDispatch: a sink receives these events through IDispatch::Invoke,
// not through methods of its own.
const IID DIID_DWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// Outside the HtmlGuid family, unlike the three below, so it is spelled out in full.
const IID IID_IHTMLDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
const IID IID_IHTMLElement = HtmlGuid(0x3050F1FF);
const IID IID_IHTMLEventObj = HtmlGuid(0x3050F32D);
const IID DIID_HTMLDocumentEvents2 = HtmlGuid(0x3050F613);
