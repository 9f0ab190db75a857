// The WebBrowser control's programming interface (IWebBrowser2) and its events
// (DWebBrowserEvents2, delivered through IDispatch::Invoke to the sinks connected to the
// control's connection point).
#pragma once

#include "platform/com/oleauto.h"

extern const CLSID CLSID_WebBrowser;
extern const IID IID_IWebBrowser2;
extern const IID DIID_DWebBrowserEvents2;

// Dispatch ids of DWebBrowserEvents2. Arguments arrive in reverse order in rgvarg:
//  BeforeNavigate2 (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
//      rgvarg[6] VT_DISPATCH, [5..1] VT_BYREF|VT_VARIANT (URL and the frame name hold a BSTR,
//      Flags a VT_I4, PostData VT_EMPTY, Headers a BSTR), [0] VT_BYREF|VT_BOOL.
//  NavigateComplete2, DocumentComplete (pDisp, URL)
//      rgvarg[1] VT_DISPATCH, [0] VT_BYREF|VT_VARIANT holding a BSTR.
//  NewWindow2 (ppDisp, Cancel)
//      rgvarg[1] VT_BYREF|VT_DISPATCH, [0] VT_BYREF|VT_BOOL.
//  NewWindow3 (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
//      rgvarg[4] VT_BYREF|VT_DISPATCH, [3] VT_BYREF|VT_BOOL, [2] VT_UI4, [1] VT_BSTR, [0] VT_BSTR.
//  NavigateError (pDisp, URL, TargetFrameName, StatusCode, Cancel)
//      rgvarg[4] VT_DISPATCH, [3..1] VT_BYREF|VT_VARIANT (StatusCode a VT_I4), [0] VT_BYREF|VT_BOOL.
//  TitleChange (Text): rgvarg[0] VT_BSTR.
#define DISPID_TITLECHANGE 113
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NEWWINDOW2 251
#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_ONQUIT 253
#define DISPID_DOCUMENTCOMPLETE 259
#define DISPID_NAVIGATEERROR 271
#define DISPID_NEWWINDOW3 273

// Ambient property the control asks its container for (download control flags).
#define DISPID_AMBIENT_DLCONTROL (-5512)

// dwFlags of NewWindow3.
#define NWMF_USERINITED 0x00000002
#define NWMF_FIRST 0x00000004
#define NWMF_USERREQUESTED 0x00080000

// Flags of Navigate.
#define navNoHistory 0x2
#define navNoReadFromCache 0x4

// Levels of Refresh2.
#define REFRESH_NORMAL 0
#define REFRESH_IFEXPIRED 1
#define REFRESH_COMPLETELY 3

enum READYSTATE {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,
    READYSTATE_COMPLETE = 4,
};

struct IWebBrowser2 : IDispatch {
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;
    // URL: the address. Flags: navNoHistory / navNoReadFromCache. TargetFrameName: empty, "_self"
    // or "_top" (named frames are not supported: E_NOTIMPL). PostData must be empty: the engine
    // cannot send a body with a navigation (E_NOTIMPL). Headers: extra "Name: value\r\n" lines.
    virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                             VARIANT* headers) = 0;
    virtual HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                              VARIANT* headers) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT Refresh2(VARIANT* level) = 0;
    virtual HRESULT Stop() = 0;
    // The current document (IHTMLDocument2 through IDispatch); null before the first navigation.
    virtual HRESULT get_Document(IDispatch** document) = 0;
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    virtual HRESULT get_LocationName(BSTR* name) = 0;
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
    virtual HRESULT get_ReadyState(READYSTATE* state) = 0;

protected:
    ~IWebBrowser2() = default;
};
using IWebBrowser2Ptr = IWebBrowser2*;
