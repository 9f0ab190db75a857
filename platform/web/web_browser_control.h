// The WebBrowser control (CLSID_WebBrowser) over WebKit.
//
// Created through OleCreate / CoCreateInstance. Activated in place (DoVerb), it creates a child
// window of class "Internet Explorer_Server" in its site's window and shows the web view over
// that window; SetObjectRects moves it (an empty rectangle hides it). Its DWebBrowserEvents2
// connection point fires:
//   BeforeNavigate2   before every navigation of the page or its frames (redirects included);
//                     Cancel stops it before the request is sent
//   NavigateComplete2 when the page committed to a new document
//   DocumentComplete  when a frame's document and when the page finished loading
//   NewWindow2, then NewWindow3
//                     when the page asks for a new window (target=_blank, window.open) while
//                     the user acts (a click, a key); a request without a user action is
//                     blocked, as a popup blocker does, and the host never hears of it. The
//                     control never opens one itself: NewWindow2 may hand it a browser to
//                     load the address into; NewWindow3 is fired unless that happened.
//   NavigateError     for HTTP statuses >= 400 and failed loads of the page
//   TitleChange       when the page's title changes
// The site's IDocHostUIHandler is asked for the host flags (DOCHOSTUIFLAG_NO3DBORDER: no frame
// around the page; DOCHOSTUIFLAG_SCROLL_NO: no scroll bars, the page does not scroll), for
// context menus and for keys before the control handles them; its IDispatch for the ambient
// download-control flags (DLCTL_NO_SCRIPTS, DLCTL_DLIMAGES).
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/doc_host_ui_handler.h"
#include "platform/com/ole_object.h"
#include "platform/com/service_provider.h"
#include "platform/com/web_browser_interfaces.h"
#include "platform/web/com_support.h"
#include "platform/web/connection_point.h"
#include "platform/web/html_document.h"
#include "platform/web/web_engine_view.h"

#include <memory>

// Download-control flags of the ambient property DISPID_AMBIENT_DLCONTROL.
#define DLCTL_DLIMAGES 0x00000010
#define DLCTL_NO_SCRIPTS 0x00000080

class WebBrowserControl final : public DispatchWithoutMembers<IWebBrowser2>,
                                public IOleObject,
                                public IOleInPlaceObject,
                                public IOleInPlaceActiveObject,
                                public IConnectionPointContainer,
                                public IServiceProvider,
                                private HtmlDocument::Owner,
                                private WebEngineView::Events,
                                private RefCounted {
public:
    static HRESULT Create(REFIID iid, void** object);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IWebBrowser2
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers) override;
    HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                      VARIANT* headers) override;
    HRESULT Refresh() override;
    HRESULT Refresh2(VARIANT* level) override;
    HRESULT Stop() override;
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_LocationName(BSTR* name) override;
    HRESULT get_Busy(VARIANT_BOOL* busy) override;
    HRESULT get_ReadyState(READYSTATE* state) override;

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* site) override;
    HRESULT GetClientSite(IOleClientSite** site) override;
    HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent, LPCRECT position) override;
    HRESULT GetUserClassID(CLSID* clsid) override;
    HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;

    // IOleWindow (of the in-place object, the active object and the shell browser service)
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    // IOleInPlaceObject
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) override;
    HRESULT ReactivateAndUndo() override;
    // IOleInPlaceActiveObject: Tab moves between the page's fields; Control with A, C, V and X
    // selects all, copies, pastes and cuts. S_OK when the key was used.
    HRESULT TranslateAccelerator(MSG* message) override;
    HRESULT OnFrameWindowActivate(BOOL activate) override;
    HRESULT OnDocWindowActivate(BOOL activate) override;
    HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override;
    HRESULT EnableModeless(BOOL enable) override;

    // IConnectionPointContainer
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // IServiceProvider: SID_SShellBrowser gives the control's IOleWindow.
    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override;

    // Called by the server window when it is destroyed (its parent went away).
    void OnServerWindowDestroyed();
    WebEngineView* View() { return m_view.get(); }

private:
    WebBrowserControl() = default;
    ~WebBrowserControl() override;

    HRESULT ActivateInPlace(HWND parentHint, LPCRECT positionHint);
    // Leaves the window, drops the page, the view, every connection and the site.
    void Shutdown();
    void ReadHostPreferences();
    bool CreateView();
    void MakeViewWhenDrawn();
    void MakeView();
    static bool EngineCanShowPages();
    void DestroyServerWindow();
    void ReplaceDocument(HtmlDocument* document);
    HRESULT NavigateTo(const std::string& url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                       VARIANT* headers);

    // HtmlDocument::Owner
    std::string CurrentTitle() override;
    IOleInPlaceActiveObject* ActiveObject() override;

    // WebEngineView::Events
    bool OnBeforeNavigate(const WebEngineView::Navigation& navigation) override;
    void OnNavigationCommitted(const std::string& url) override;
    void OnDocumentComplete(const std::string& url, bool mainFrame) override;
    bool OnNavigateError(const std::string& url, int status) override;
    void OnNewWindow(const std::string& url, const std::string& openerUrl, bool userGesture) override;
    void OnDocumentClick(const std::vector<DomElementSnapshot>& chain) override;
    void OnTitleChanged(const std::string& title) override;
    void OnPageFocus() override;
    // What the page asked for with its focus, once the control shows in the user's active
    // application: the keyboard focus moves into the page.
    void TakeFocusThePageAsked();
    bool OnContextMenu(int x, int y) override;

    IDispatch* FrameObject();

    IOleClientSite* m_site = nullptr;
    IOleInPlaceSite* m_inPlaceSite = nullptr;
    IDocHostUIHandler* m_uiHandler = nullptr;
    DWORD m_hostFlags = 0;
    bool m_scriptsEnabled = true;
    bool m_imagesEnabled = true;

    HWND m_server = nullptr;
    std::unique_ptr<WebEngineView> m_view;
    bool m_inPlaceActive = false;
    SIZEL m_extent{0, 0};
    std::string m_pendingUrl; // a navigation asked for before the view existed
    std::string m_pendingHeaders;
    bool m_hasPending = false;
    bool m_pageAskedFocus = false; // an element of the current document took the focus
    bool m_popupBlockedLogged = false; // one line per control, however often a page tries

    HtmlDocument* m_document = nullptr;
    IDispatch* m_frameObject = nullptr; // pDisp of frame events
    ConnectionPoint m_events{*this, DIID_DWebBrowserEvents2};
};
