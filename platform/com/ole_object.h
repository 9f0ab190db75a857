// OLE embedding: the object (IOleObject), its container's client site, and the in-place
// interfaces through which a control lives inside a window of its container.
#pragma once

#include "platform/com/oleauto.h"

struct MSG;
struct IMoniker;      // monikers are never handed out here
struct IOleContainer; // neither are containers

// Verbs of IOleObject::DoVerb.
#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)

// Options of IOleObject::Close.
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

// Render options of OleCreate and aspects of SetExtent.
#define OLERENDER_NONE 0
#define OLERENDER_DRAW 1
#define DVASPECT_CONTENT 1

// Bits of IOleObject::GetMiscStatus.
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
// Asks the container to set the client site before anything else. OleCreate does not read this
// bit: it calls SetClientSite straight after creation whenever a site was passed.
#define OLEMISC_SETCLIENTSITEFIRST 0x20000

#define OLEOBJ_E_INVALIDVERB ((HRESULT)0x80040181L)
#define OLE_E_NOT_INPLACEACTIVE ((HRESULT)0x80040010L)

using HOLEMENU = HGLOBAL;
using BORDERWIDTHS = RECT;
using LPBORDERWIDTHS = RECT*;
using LPCBORDERWIDTHS = const RECT*;
using SIZEL = SIZE;
using LPSIZEL = SIZE*;

// Counts of menus by group: the container fills entries 0, 2 and 4 in InsertMenus, the object
// entries 1, 3 and 5, so both can find their menus in the shared bar.
struct OLEMENUGROUPWIDTHS {
    LONG width[6];
};
using LPOLEMENUGROUPWIDTHS = OLEMENUGROUPWIDTHS*;

struct OLEINPLACEFRAMEINFO {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

extern const IID IID_IOleObject;
extern const IID IID_IOleClientSite;
extern const IID IID_IOleWindow;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IOleInPlaceActiveObject;
extern const IID IID_IOleInPlaceUIWindow;
extern const IID IID_IOleInPlaceFrame;
extern const IID IID_IOleInPlaceSite;

struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) = 0;
    virtual HRESULT GetContainer(IOleContainer** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

protected:
    // Protected and not virtual, so an object cannot be deleted through an interface pointer;
    // holders let go of it with Release.
    ~IOleClientSite() = default;
};

struct IOleObject : IUnknown {
    // OleCreate calls this before it asks for the interface its caller wants; when it fails, the
    // object is closed without saving and released.
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR containerApp, LPCOLESTR containerObject) = 0;
    // Leaves the in-place state, destroys the object's windows and drops its client site.
    virtual HRESULT Close(DWORD saveOption) = 0;
    virtual HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                           LPCRECT position) = 0;
    virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
    virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
    virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;

protected:
    ~IOleObject() = default;
};

// Several interfaces below derive from this one without virtual inheritance. A class that
// implements two of them, such as IOleInPlaceObject and IOleInPlaceActiveObject, holds two
// IOleWindow and two IUnknown bases, so its QueryInterface must name one path in the cast and keep
// to it for IUnknown.
struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

struct IOleInPlaceActiveObject : IOleWindow {
    // S_OK when the key was used by the object, S_FALSE when the container should handle it.
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
    // IOleInPlaceUIWindow is defined further down and refers back to this interface. The word
    // struct in the parameter declares it at namespace scope, which spares a forward declaration.
    virtual HRESULT ResizeBorder(LPCRECT border, struct IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;

protected:
    ~IOleInPlaceActiveObject() = default;
};

struct IOleInPlaceUIWindow : IOleWindow {
    virtual HRESULT GetBorder(LPRECT border) = 0;
    virtual HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) = 0;
    virtual HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) = 0;
    virtual HRESULT SetActiveObject(IOleInPlaceActiveObject* activeObject, LPCOLESTR objectName) = 0;

protected:
    ~IOleInPlaceUIWindow() = default;
};

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
    virtual HRESULT InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) = 0;
    virtual HRESULT SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) = 0;
    virtual HRESULT RemoveMenus(HMENU shared) = 0;
    virtual HRESULT SetStatusText(LPCOLESTR text) = 0;
    virtual HRESULT EnableModeless(BOOL enable) = 0;
    // Takes an extra id, so it is a different function from
    // IOleInPlaceActiveObject::TranslateAccelerator; a class deriving from both interfaces must
    // override both.
    virtual HRESULT TranslateAccelerator(MSG* message, WORD id) = 0;

protected:
    ~IOleInPlaceFrame() = default;
};

struct IOleInPlaceSite : IOleWindow {
    // OLE's activation order is CanInPlaceActivate, OnInPlaceActivate, then OnUIActivate; leaving
    // runs backwards through OnUIDeactivate and OnInPlaceDeactivate.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // frame and document come back with a reference that the caller must release. document may be
    // null, which means the frame window is also the document window.
    virtual HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                     LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) = 0;
    virtual HRESULT Scroll(SIZE extent) = 0;
    virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(LPCRECT position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

struct IOleInPlaceObject : IOleWindow {
    virtual HRESULT InPlaceDeactivate() = 0;
    // Gives up only the user interface, such as menus and focus; the object stays in place.
    // InPlaceDeactivate goes further and includes this step.
    virtual HRESULT UIDeactivate() = 0;
    // Places the object's window at position, showing only what lies inside clip.
    virtual HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;

protected:
    ~IOleInPlaceObject() = default;
};
