/*
 * Drives OleCreate against a hand-written object and client site, and checks the reference counts,
 * the hand-over of the site and the error codes. The fixture registers Embedded::Create under a
 * test CLSID, initialises OLE and makes a temporary storage; the object then comes out of that
 * factory and stays reachable through the static Embedded::last. Neither stub deletes itself at a
 * count of zero, so a test can still examine the object after its last release, and TearDown frees
 * it. The last test works without the fixture because it needs OLE uninitialised.
 */
#include "platform/com/ole.h"

#include <gtest/gtest.h>

namespace {

const CLSID kTestClass = {0x5C2E0A11, 0x1F00, 0x4A3B, {0x9A, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
const IID kUnsupported = {0x5C2E0A11, 0x1F00, 0x4A3B, {0x9A, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};

// An embeddable object that records what OleCreate does with it.
struct Embedded : IOleObject {
    // Set by Create, and the only way to reach the object when OleCreate fails and hands back no
    // pointer. It holds one object, so a test should create no more than one.
    static inline Embedded* last = nullptr;
    virtual ~Embedded() = default;
    int refs = 1;
    IOleClientSite* site = nullptr;
    bool closed = false;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IOleObject) {
            *object = static_cast<IOleObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; } // the test owns the object
    HRESULT SetClientSite(IOleClientSite* newSite) override
    {
        // The new site gains its reference before the old one loses its own, so setting the same
        // site twice never lets its count dip. Null is accepted on either side, which is how Close
        // detaches.
        if (newSite)
            newSite->AddRef();
        if (site)
            site->Release();
        site = newSite;
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** out) override
    {
        *out = site;
        return S_OK;
    }
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD) override
    {
        closed = true;
        return SetClientSite(nullptr);
    }
    HRESULT DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, LPCRECT) override { return E_NOTIMPL; }
    HRESULT GetUserClassID(CLSID* clsid) override
    {
        *clsid = kTestClass;
        return S_OK;
    }
    HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }

    static HRESULT Create(REFIID iid, void** object)
    {
        last = new Embedded();
        HRESULT hr = last->QueryInterface(iid, object);
        // With a supported interface the count goes 1, 2 in QueryInterface, then 1 here, and that
        // one is the caller's. With an unsupported one it drops to 0, yet the object stays
        // allocated.
        last->Release(); // the factory's own reference
        return hr;
    }
};

struct Site : IOleClientSite {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT GetContainer(IOleContainer**) override { return E_NOTIMPL; }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return S_OK; }
};

class OleCreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClassFactory(kTestClass, &Embedded::Create);
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage), S_OK);
    }
    void TearDown() override
    {
        storage->Release();
        OleUninitialize();
        UnregisterClassFactory(kTestClass);
        // Deleting null does nothing, which covers a test that created no object. Resetting the
        // pointer keeps the next test from seeing or deleting this one again.
        delete Embedded::last;
        Embedded::last = nullptr;
    }
    IStorage* storage = nullptr;
    Site site;
};

TEST_F(OleCreateTest, GivesTheObjectItsSiteAndReturnsTheAskedInterface)
{
    IOleObject* object = nullptr;
    ASSERT_EQ(OleCreate(kTestClass, IID_IOleObject, OLERENDER_DRAW, nullptr, &site, storage,
                        reinterpret_cast<void**>(&object)),
              S_OK);
    ASSERT_NE(Embedded::last, nullptr);
    EXPECT_EQ(object, static_cast<IOleObject*>(Embedded::last));
    EXPECT_EQ(Embedded::last->site, &site);
    EXPECT_EQ(Embedded::last->refs, 1) << "only the caller's reference is left";
    object->Release();
}

TEST_F(OleCreateTest, AnInterfaceTheObjectLacksClosesItAgain)
{
    // Starts non-null so that the null check below proves OleCreate cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(OleCreate(kTestClass, kUnsupported, OLERENDER_DRAW, nullptr, &site, storage, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_NE(Embedded::last, nullptr);
    // Only Close sets this flag, so OleCreate must have held the object through an interface it
    // does support before asking for the missing one.
    EXPECT_TRUE(Embedded::last->closed);
    EXPECT_EQ(site.refs, 1) << "the object holds no reference to the site any more";
}

TEST_F(OleCreateTest, RefusesWhatItCannotDo)
{
    void* object = nullptr;
    EXPECT_EQ(OleCreate(kTestClass, IID_IOleObject, OLERENDER_DRAW, nullptr, &site, nullptr, &object), E_INVALIDARG);
    const CLSID unknown = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(OleCreate(unknown, IID_IOleObject, OLERENDER_DRAW, nullptr, &site, storage, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

// Without the fixture the class is not registered either, so the missing initialisation must be
// reported ahead of the unknown class. Creating the storage has to work before OleInitialize.
TEST(OleInitialize, IsNeededBeforeCreation)
{
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE, 0, &storage), S_OK);
    void* object = nullptr;
    EXPECT_EQ(OleCreate(kTestClass, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage, &object),
              CO_E_NOTINITIALIZED);
    storage->Release();
}

} // namespace
