// CWebBrowserBase: the client's own OLE container for the WebBrowser control. One object is
// the control's client site, in-place site and frame, document host UI handler and event
// sink; a derived class supplies the host window and reacts to navigations and completed
// documents.
#pragma once

#include "platform/com/doc_host_ui_handler.h"
#include "platform/com/ole_object.h"
#include "platform/com/storage.h"
#include "platform/com/web_browser_interfaces.h"
#include "platform/core/cstring.h"

// Five interface bases mean five IUnknown subobjects, so converting the object to IUnknown* is
// ambiguous until one base is named, and so is IOleWindow*, which both the in-place site and the
// frame derive from. One override of each IUnknown and IOleWindow method serves all the bases that
// declare it.
class CWebBrowserBase : public IDispatch,
                        public IOleClientSite,
                        public IOleInPlaceSite,
                        public IOleInPlaceFrame,
                        public IDocHostUIHandler {
public:
    // Virtual calls made while this constructor runs reach this class's versions, not a derived
    // one's. WebFormLogin also gets its host window only after construction, so anything that
    // needs GetHostWindow has to wait until the owner has set it.
    CWebBrowserBase();
    virtual ~CWebBrowserBase();
    // The object holds a reference count and plain interface pointers; a memberwise copy would
    // duplicate the pointers without adding references and carry over a count that belongs to
    // another object.
    CWebBrowserBase(const CWebBrowserBase&) = delete;
    CWebBrowserBase& operator=(const CWebBrowserBase&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    // References taken through any of the interfaces land in this one count.
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    // COM passes the arguments in pDispParams->rgvarg last parameter first. For BeforeNavigate2
    // with its seven parameters, Cancel is therefore rgvarg[0] and the URL, second in the
    // signature, is rgvarg[5].
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The class's own virtual operations.
    virtual HWND GetHostWindow();
    // Can run several times for one page, since frames complete as well; an override that wants
    // one-time work needs its own flag, as WebFormLogin has.
    virtual void OnDocumentComplete(CString strURL);
    // An override cancels by writing a nonzero value through pbCancel and should allow for a null
    // pointer. WebFormLogin reports the address to its host with SendMessageW even when it
    // cancels, so the host's handler finishes before the navigation event returns.
    virtual void OnBeforeNavigate2(CString strURL, VARIANT_BOOL* pbCancel);

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL fShow) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    // By COM's rules the interfaces handed out here carry a reference that the caller releases.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP Scroll(SIZE scrollExtant) override;
    STDMETHODIMP OnUIDeactivate(BOOL fUndoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override;

    // IOleInPlaceUIWindow / IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT lprectBorder) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    STDMETHODIMP InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    STDMETHODIMP SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    STDMETHODIMP RemoveMenus(HMENU hmenuShared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR pszStatusText) override;
    STDMETHODIMP EnableModeless(BOOL fEnable) override; // the frame's and the UI handler's
    // The frame's overload, told apart from the UI handler's by its parameters: a WORD command id
    // here, a command group and DWORD id there. A changed signature would no longer override its
    // interface's method.
    STDMETHODIMP TranslateAccelerator(MSG* lpmsg, WORD wID) override;

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) override;
    // WebFormLogin replaces this without calling the base version and ORs its flags into dwFlags,
    // keeping the bits already set there.
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    STDMETHODIMP ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
                        IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP OnDocWindowActivate(BOOL fActivate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL fActivate) override;
    STDMETHODIMP ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fRameWindow) override;
    STDMETHODIMP TranslateAccelerator(MSG* lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
    STDMETHODIMP GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP TranslateUrl(DWORD dwTranslate, LPWSTR pchURLIn, LPWSTR* ppchURLOut) override;
    STDMETHODIMP FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;

    // Operations for the owner.
    bool InPlaceActivate();
    // WebFormLogin calls this with m_rcDisplay after each completed document, which is what brings
    // the form to its place.
    bool SetObjectRect(RECT& rc);
    bool NavigateTo(VARIANT& url);
    IWebBrowser2* GetWebBrowser();
    HWND FindServerWindow();

protected:
    LONG m_lRefCount;
    RECT m_rcObject;
    BYTE m_bInPlaced;

public:
    // Read again at every completed document in WebFormLogin, so a new value takes effect at the
    // next completion unless the owner calls SetObjectRect itself.
    RECT m_rcDisplay; // where the owner wants the control once a page has loaded

protected:
    CString m_strUrl;
    // Assigning these plain pointers neither adds nor drops a reference; code that changes one
    // must do the counting itself.
    IOleObject* m_pOleObject;
    IOleInPlaceObject* m_pInPlaceObject;
    IStorage* m_pStorage;
    IWebBrowser2* m_pWebBrowser;

private:
    // OLE initialization counts per thread, so the balancing call belongs on the thread that
    // initialized it.
    bool m_bOleInitialized = false; // balanced by the destructor
};
