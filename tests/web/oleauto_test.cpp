/*
 * Checks the string and variant helpers: who owns a BSTR or an interface pointer after a copy or a
 * clear, and what VariantChangeType yields for each kind of source. I4, Bool and Str build source
 * variants and AsText reads a string result back. Variants have no destructor here, so a test that
 * ends up with an owning one must pass it to VariantClear itself.
 */
#include "platform/com/oleauto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Bstr, KeepsItsLengthInFrontIncludingEmbeddedNulls)
{
    const wchar_t text[] = {L'a', L'\0', L'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    // Counted in OLECHAR units rather than a fixed two bytes, so it holds whatever the width of
    // wchar_t: 12 bytes where a character takes four.
    EXPECT_EQ(SysStringByteLen(s), 3 * sizeof(OLECHAR));
    // The explicit length matters, as building from the bare pointer would stop at the null after
    // the first letter.
    EXPECT_EQ(std::wstring(s, 3), std::wstring(text, 3));
    // The terminator sits behind the counted characters and is not part of the length of 3.
    EXPECT_EQ(s[3], L'\0');
    SysFreeString(s);
}

TEST(Bstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR blank = SysAllocStringLen(nullptr, 2); // room for two characters, zero-filled
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 2u);
    EXPECT_EQ(blank[0], L'\0');
    SysFreeString(blank);
}

// Counts references, so tests can see variants take and drop them.
struct CountedObject : IDispatch {
    int refs = 1;
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *object = this;
            ++refs;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Never deletes, because the test keeps the object on its stack.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

TEST(Variant, CopyAndClearBalanceReferencesAndStrings)
{
    CountedObject object;
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_DISPATCH;
    a.pdispVal = &object;
    // Storing the raw pointer does not count, so the variant's reference is added by hand. The
    // count runs 1, 2 here, 3 after the copy, and back to 1 after both clears.
    object.AddRef();
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(object.refs, 3);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(object.refs, 1);
    EXPECT_EQ(b.vt, VT_EMPTY);

    VARIANT s;
    VariantInit(&s);
    s.vt = VT_BSTR;
    s.bstrVal = SysAllocString(L"text");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &s), S_OK);
    // Each variant must own its own allocation; with a shared one the two VariantClear calls below
    // would free it twice.
    EXPECT_NE(copy.bstrVal, s.bstrVal);
    EXPECT_STREQ(copy.bstrVal, L"text");
    VariantClear(&s);
    VariantClear(&copy);
}

TEST(Variant, ClearLeavesWhatAReferencePointsTo)
{
    BSTR text = SysAllocString(L"kept");
    VARIANT ref;
    VariantInit(&ref);
    // With VT_BYREF the variant only borrows the string. Were VariantClear to free it, the
    // comparison and the SysFreeString below would use dead memory.
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &text;
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_STREQ(text, L"kept");
    SysFreeString(text);
}

VARIANT I4(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT Bool(VARIANT_BOOL value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value;
    return v;
}

// The result owns a new BSTR, so whoever receives it has to clear it.
VARIANT Str(const wchar_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

std::wstring AsText(const VARIANT& v)
{
    // A null BSTR counts as empty text. Other types give a marker, so a wrong type fails the
    // comparison instead of reading the wrong union member.
    return v.vt == VT_BSTR ? std::wstring(v.bstrVal ? v.bstrVal : L"") : L"<not a string>";
}

TEST(VariantChangeType, ConvertsBetweenNumbersTextAndBooleans)
{
    struct Case {
        const char* name;
        VARIANT source;
        VARTYPE to;
        HRESULT hr;
        std::wstring text; // expected for VT_BSTR results
        LONG number;       // expected for VT_I4 results
        VARIANT_BOOL flag; // expected for VT_BOOL results
    };
    // VARIANT_TRUE is -1, hence the text "-1" for true, and 5 becomes VARIANT_TRUE rather than
    // staying 5. Blanks around 17 are skipped but a trailing letter is a mismatch. 4294967296 is
    // 2^32, a well-formed number that a LONG cannot hold, so it reports overflow instead.
    Case cases[] = {
        {"number to text", I4(-42), VT_BSTR, S_OK, L"-42", 0, 0},
        {"true to text", Bool(VARIANT_TRUE), VT_BSTR, S_OK, L"-1", 0, 0},
        {"empty to text", VARIANT{}, VT_BSTR, S_OK, L"", 0, 0},
        {"text to number", Str(L" 17 "), VT_I4, S_OK, L"", 17, 0},
        {"words are no number", Str(L"17a"), VT_I4, DISP_E_TYPEMISMATCH, L"", 0, 0},
        {"too big for 32 bits", Str(L"4294967296"), VT_I4, DISP_E_OVERFLOW, L"", 0, 0},
        {"number to boolean", I4(5), VT_BOOL, S_OK, L"", 0, VARIANT_TRUE},
        {"zero to boolean", I4(0), VT_BOOL, S_OK, L"", 0, VARIANT_FALSE},
        {"word to boolean", Str(L"False"), VT_BOOL, S_OK, L"", 0, VARIANT_FALSE},
    };
    // Taken by non-const reference because the source is cleared in place at the end of the round.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT result;
        VariantInit(&result);
        HRESULT hr = VariantChangeType(&result, &c.source, 0, c.to);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr)) {
            ASSERT_EQ(result.vt, c.to);
            if (c.to == VT_BSTR) {
                EXPECT_EQ(AsText(result), c.text);
            } else if (c.to == VT_I4) {
                EXPECT_EQ(result.lVal, c.number);
            } else if (c.to == VT_BOOL) {
                EXPECT_EQ(result.boolVal, c.flag);
            }
        } else {
            EXPECT_EQ(result.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
        }
        // Runs after failures too, where the result is still VT_EMPTY and there is nothing to
        // free.
        VariantClear(&result);
        VariantClear(&c.source);
    }
}

TEST(VariantChangeType, ReadsThroughAReferenceToAVariant)
{
    // The way event arguments arrive: VT_BYREF | VT_VARIANT around a BSTR.
    VARIANT inner = Str(L"http://127.0.0.1/play_gamecode");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &inner;
    VARIANT text;
    VariantInit(&text);
    ASSERT_EQ(VariantChangeType(&text, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(AsText(text), L"http://127.0.0.1/play_gamecode");
    EXPECT_NE(text.bstrVal, inner.bstrVal) << "the result owns a copy";
    VariantClear(&text);
    // ref itself is not cleared, since it only points at inner and owns nothing.
    VariantClear(&inner);
}

TEST(VariantChangeType, ConvertsInPlace)
{
    // Source and destination are the same variant, so the number has to be read before the string
    // overwrites it. Afterwards v owns a BSTR and needs the clear below.
    VARIANT v = I4(7);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(AsText(v), L"7");
    VariantClear(&v);
}

} // namespace
