// CWebBrowserBase's own COM behaviour, without a display: one identity and count, the host
// answers it gives the control, and how it turns the control's events into its handlers.
#include "login/web_browser_base.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Host : public CWebBrowserBase {
public:
    void OnBeforeNavigate2(CString strURL, VARIANT_BOOL* pbCancel) override
    {
        url = strURL.str();
        if (url.find(L"stop") != std::wstring::npos)
            *pbCancel = VARIANT_TRUE;
    }
    void OnDocumentComplete(CString strURL) override { completed = strURL.str(); }
    std::wstring url;
    std::wstring completed;
};

TEST(WebBrowserBase, HasOneIdentityAndNeverDeletesItself)
{
    Host host;
    IUnknown* unknown = nullptr;
    ASSERT_EQ(host.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    for (const IID* iid : {&IID_IDispatch, &IID_IOleClientSite, &IID_IOleWindow, &IID_IOleInPlaceSite,
                           &IID_IOleInPlaceUIWindow, &IID_IOleInPlaceFrame, &IID_IDocHostUIHandler}) {
        IUnknown* part = nullptr;
        ASSERT_EQ(host.QueryInterface(*iid, reinterpret_cast<void**>(&part)), S_OK);
        IUnknown* back = nullptr;
        ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
        EXPECT_EQ(back, unknown);
        back->Release();
        part->Release();
    }
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(host.QueryInterface(IID_IWebBrowser2, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // The control holds the site; whatever the count, releasing never deletes the object.
    ULONG held = host.AddRef();
    EXPECT_EQ(host.Release(), held - 1);
    EXPECT_EQ(unknown->Release(), held - 2);
}

TEST(WebBrowserBase, RecordsTheRectangleUntilActivation)
{
    Host host;
    RECT rect{1, 2, 30, 40};
    EXPECT_TRUE(host.SetObjectRect(rect));
    EXPECT_EQ(host.CanInPlaceActivate(), S_FALSE);
    DOCHOSTUIINFO info{sizeof(DOCHOSTUIINFO), DOCHOSTUIFLAG_DIALOG, 0, nullptr, nullptr};
    EXPECT_EQ(host.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, DWORD(DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DOUTERBORDER));
    // Without a display the control cannot be shown: activation fails and says so.
    EXPECT_FALSE(host.InPlaceActivate());
}

TEST(WebBrowserBase, TurnsEventsIntoItsHandlers)
{
    Host host;
    // BeforeNavigate2: the address in argument 5 (a variant by reference), Cancel in argument 0.
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(L"http://127.0.0.1/stop/here");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7] = {};
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    args[5].vt = VT_BYREF | VT_VARIANT;
    args[5].pvarVal = &url;
    DISPPARAMS params{args, nullptr, 7, 0};
    EXPECT_EQ(host.Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(host.url, L"http://127.0.0.1/stop/here");
    EXPECT_NE(cancel, VARIANT_FALSE);

    // DocumentComplete: the address in argument 0.
    VARIANT done[2] = {};
    done[0].vt = VT_BYREF | VT_VARIANT;
    done[0].pvarVal = &url;
    DISPPARAMS doneParams{done, nullptr, 2, 0};
    EXPECT_EQ(host.Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &doneParams, nullptr, nullptr,
                          nullptr),
              S_OK);
    EXPECT_EQ(host.completed, L"http://127.0.0.1/stop/here");

    // NewWindow2 is cancelled and reported as not handled; unknown events likewise.
    VARIANT_BOOL newCancel = VARIANT_FALSE;
    IDispatch* target = nullptr;
    VARIANT nw[2] = {};
    nw[0].vt = VT_BYREF | VT_BOOL;
    nw[0].pboolVal = &newCancel;
    nw[1].vt = VT_BYREF | VT_DISPATCH;
    nw[1].ppdispVal = &target;
    DISPPARAMS nwParams{nw, nullptr, 2, 0};
    EXPECT_EQ(host.Invoke(DISPID_NEWWINDOW2, IID_NULL, 0, DISPATCH_METHOD, &nwParams, nullptr, nullptr, nullptr),
              E_NOTIMPL);
    EXPECT_EQ(newCancel, VARIANT_TRUE);
    EXPECT_EQ(host.Invoke(DISPID_TITLECHANGE, IID_NULL, 0, DISPATCH_METHOD, &nwParams, nullptr, nullptr, nullptr),
              E_NOTIMPL);
    VariantClear(&url);
}

} // namespace
