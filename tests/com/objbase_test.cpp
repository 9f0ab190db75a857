/*
 * Checks per-thread COM and OLE initialisation, creation of registered classes, and the task
 * allocator. A reference-counted test object keeps a global tally of living instances, and the
 * fixture registers its creation function for one class id around each test. CoCreateInstance is
 * meant to reach that function, and its result also serves as a probe of whether the thread is
 * still initialised. Initialise and uninitialise calls must balance within each test, since the
 * counts belong to the thread and would carry over to the next test.
 */
#include "platform/com/objbase.h"
#include "platform/com/ole.h"
#include "platform/com/ref_counted.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const CLSID kTestClass = {0x6b1c2f10, 0x1d2e, 0x4a3b, {0x9c, 0x1d, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
// Differs from the registered id only in the last digit of the first field, so a lookup has to
// compare that field in full to refuse it.
const CLSID kUnknownClass = {0x6b1c2f11, 0x1d2e, 0x4a3b, {0x9c, 0x1d, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};

int g_liveObjects = 0;

class Counted final : public IUnknown, private RefCounted {
public:
    Counted() { ++g_liveObjects; }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid != IID_IUnknown) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

private:
    // Private, so an instance can only go away through Release. The tally therefore drops exactly
    // when the last reference does.
    ~Counted() override { --g_liveObjects; }
};

HRESULT CreateCounted(REFIID iid, LPVOID* object)
{
    auto* created = new Counted();
    HRESULT hr = created->QueryInterface(iid, object);
    // Gives up the reference the object was born with. On success QueryInterface has raised the
    // count from 1 to 2, so this leaves the caller's single reference. On a refused interface the
    // count falls from 1 to 0 and the object is destroyed here, so nothing leaks.
    created->Release();
    return hr;
}

class ComTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClassFactory(kTestClass, CreateCounted); }
    // The result is ignored because a test may already have unregistered the class itself.
    void TearDown() override { UnregisterClassFactory(kTestClass); }
};

TEST_F(ComTest, InitialisationCountsPerThreadAndKeepsTheFirstModel)
{
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // S_FALSE still counts as an initialisation and needs its own CoUninitialize. The refused call
    // on the next line does not count, so two releases at the end are enough.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    // Another thread has its own apartment.
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
    CoUninitialize();
    LPVOID object = nullptr;
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
}

TEST_F(ComTest, OleCountsItsOwnInitialisationsOnTopOfCom)
{
    LPVOID object = nullptr;
    // Probes the thread's state by trying a creation. Any object obtained is released at once, so
    // the probe leaves nothing alive.
    auto ready = [&] {
        HRESULT hr = CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object);
        if (SUCCEEDED(hr))
            static_cast<IUnknown*>(object)->Release();
        return hr != CO_E_NOTINITIALIZED;
    };
    // An OleUninitialize that no OleInitialize balances leaves someone else's CoInitialize alone.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    OleUninitialize();
    EXPECT_TRUE(ready());
    // Two owners of OLE on one thread: the first to let go leaves it to the second.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    CoUninitialize();
    EXPECT_TRUE(ready());
    OleUninitialize();
    EXPECT_FALSE(ready());
    OleUninitialize();  // one too many: nothing to give back
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
    EXPECT_FALSE(ready());
}

TEST_F(ComTest, CreatesRegisteredClassesOnly)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    struct Case {
        const CLSID* clsid;
        DWORD context;
        bool aggregate;
        HRESULT expected;
    };
    Counted* outer = nullptr;
    ASSERT_EQ(CreateCounted(IID_IUnknown, reinterpret_cast<LPVOID*>(&outer)), S_OK);
    const Case cases[] = {
        {&kTestClass, CLSCTX_ALL, false, S_OK},
        {&kTestClass, CLSCTX_INPROC_SERVER, false, S_OK},
        {&kTestClass, CLSCTX_LOCAL_SERVER, false, REGDB_E_CLASSNOTREG},
        {&kUnknownClass, CLSCTX_ALL, false, REGDB_E_CLASSNOTREG},
        {&kTestClass, CLSCTX_ALL, true, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        // A non-null start value, so that finding null after a failure proves the call wrote it.
        IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
        HRESULT hr = CoCreateInstance(*c.clsid, c.aggregate ? outer : nullptr, c.context, IID_IUnknown,
                                      reinterpret_cast<LPVOID*>(&object));
        EXPECT_EQ(hr, c.expected);
        if (SUCCEEDED(hr)) {
            ASSERT_NE(object, nullptr);
            // A count of 0 shows that the caller held the only reference, and so that the creation
            // function dropped its own.
            EXPECT_EQ(object->Release(), 0u);
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
    // The outer object is in the tally too, so it has to go before the tally can read 0.
    outer->Release();
    EXPECT_EQ(g_liveObjects, 0);
    EXPECT_TRUE(UnregisterClassFactory(kTestClass));
    EXPECT_FALSE(UnregisterClassFactory(kTestClass));
    CoUninitialize();
}

TEST_F(ComTest, TaskAllocatorGivesWritableBlocks)
{
    auto* block = static_cast<char*>(CoTaskMemAlloc(64));
    ASSERT_NE(block, nullptr);
    // The last byte of the 64 is used, so that the growth to 4096 has to carry over the whole old
    // block.
    block[63] = 'x';
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[63], 'x');
    CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    CoTaskMemFree(empty);
}

} // namespace
