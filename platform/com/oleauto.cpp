/*
 * Allocates length-prefixed strings and copies, clears and converts variants. VariantChangeType is
 * where the parts meet: VariantCopyInd first makes an owned value with references resolved, the
 * helpers at the top compute the new value and check its range, and the destination is replaced
 * last. Integer conversions pass through long long, which holds the values of both signed and
 * unsigned 32-bit types. Ownership follows the vt field: VariantClear frees according to it, so
 * conversions set vt only once the matching member is valid.
 */
#include "platform/com/oleauto.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// The length prefix sits right before the characters, as a byte count.
using BstrPrefix = std::uint32_t;

// text must come from SysAllocString or SysAllocStringLen and must not be null: a plain wide
// literal has no prefix, and reading or freeing in front of it is undefined.
BstrPrefix* PrefixOf(BSTR text)
{
    return reinterpret_cast<BstrPrefix*>(text) - 1;
}

bool IsInterfaceType(VARTYPE vt)
{
    return vt == VT_UNKNOWN || vt == VT_DISPATCH;
}

// Reads an integer-like value out of a (non-reference) variant.
bool ReadInteger(const VARIANT& v, long long* value)
{
    switch (v.vt) {
    case VT_EMPTY: *value = 0; return true;
    case VT_I2: *value = v.iVal; return true;
    case VT_I4: *value = v.lVal; return true;
    case VT_INT: *value = v.intVal; return true;
    case VT_UI1: *value = v.bVal; return true;
    case VT_UI2: *value = v.uiVal; return true;
    case VT_UI4: *value = v.ulVal; return true;
    case VT_UINT: *value = v.uintVal; return true;
    // VARIANT_TRUE is -1, so converting it to VT_I4 gives -1, and to VT_UI1 it fails with
    // DISP_E_OVERFLOW.
    case VT_BOOL: *value = v.boolVal; return true;
    case VT_ERROR: *value = v.scode; return true;
    default: return false;
    }
}

HRESULT ParseInteger(BSTR text, long long* value)
{
    std::wstring s(text ? text : L"", SysStringLen(text));
    size_t first = s.find_first_not_of(L" \t");
    size_t last = s.find_last_not_of(L" \t");
    // Empty or blank text is no number, unlike VT_EMPTY, which reads as 0. Without this test
    // substr would throw, as first is past the end.
    if (first == std::wstring::npos)
        return DISP_E_TYPEMISMATCH;
    s = s.substr(first, last - first + 1);
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it, so an old ERANGE would look like a
    // failure of this call.
    errno = 0;
    long long parsed = std::wcstoll(s.c_str(), &end, 10);
    // The whole trimmed text has to be a decimal number: " 42 " gives 42, while "4 2" and "3.5"
    // stop early and are refused.
    if (end == s.c_str() || *end != L'\0')
        return DISP_E_TYPEMISMATCH;
    if (errno == ERANGE)
        return DISP_E_OVERFLOW;
    *value = parsed;
    return S_OK;
}

HRESULT ToInteger(const VARIANT& source, long long* value)
{
    if (ReadInteger(source, value))
        return S_OK;
    if (source.vt == VT_BSTR)
        return ParseInteger(source.bstrVal, value);
    return DISP_E_TYPEMISMATCH;
}

HRESULT ToBool(const VARIANT& source, VARIANT_BOOL* value)
{
    if (source.vt == VT_BSTR) {
        std::wstring s(source.bstrVal ? source.bstrVal : L"", SysStringLen(source.bstrVal));
        for (wchar_t& c : s)
            c = static_cast<wchar_t>(std::towlower(c));
        if (s == L"true" || s == L"#true#") {
            *value = VARIANT_TRUE;
            return S_OK;
        }
        if (s == L"false" || s == L"#false#") {
            *value = VARIANT_FALSE;
            return S_OK;
        }
    }
    long long n = 0;
    HRESULT hr = ToInteger(source, &n);
    if (FAILED(hr))
        return hr;
    *value = n != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ToString(const VARIANT& source, USHORT flags, BSTR* value)
{
    if (source.vt == VT_BSTR) {
        *value = SysAllocStringLen(source.bstrVal, SysStringLen(source.bstrVal));
        return (*value || SysStringLen(source.bstrVal) == 0) ? S_OK : E_OUTOFMEMORY;
    }
    if (source.vt == VT_BOOL) {
        // Without VARIANT_ALPHABOOL the text is the numeric value, which ToBool can read back:
        // "-1" is nonzero and therefore true.
        const wchar_t* text = (flags & VARIANT_ALPHABOOL) ? (source.boolVal ? L"True" : L"False")
                                                          : (source.boolVal ? L"-1" : L"0");
        *value = SysAllocString(text);
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    if (source.vt == VT_EMPTY) {
        *value = SysAllocString(L"");
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    long long n = 0;
    if (!ReadInteger(source, &n))
        return DISP_E_TYPEMISMATCH;
    *value = SysAllocString(std::to_wstring(n).c_str());
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT FitInteger(long long n, VARTYPE type, VARIANT* out)
{
    auto fits = [n](long long lo, long long hi) { return n >= lo && n <= hi; };
    switch (type) {
    case VT_I2:
        if (!fits(SHRT_MIN, SHRT_MAX)) return DISP_E_OVERFLOW;
        out->iVal = static_cast<SHORT>(n);
        break;
    case VT_I4:
    case VT_INT:
        if (!fits(INT32_MIN, INT32_MAX)) return DISP_E_OVERFLOW;
        out->lVal = static_cast<LONG>(n);
        break;
    case VT_UI1:
        if (!fits(0, UCHAR_MAX)) return DISP_E_OVERFLOW;
        out->bVal = static_cast<BYTE>(n);
        break;
    case VT_UI2:
        if (!fits(0, USHRT_MAX)) return DISP_E_OVERFLOW;
        out->uiVal = static_cast<USHORT>(n);
        break;
    case VT_UI4:
    case VT_UINT:
        if (!fits(0, UINT32_MAX)) return DISP_E_OVERFLOW;
        out->ulVal = static_cast<ULONG>(n);
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // Set last, so an overflow leaves out with its old type. 70000 for VT_I2 exceeds 32767 and
    // returns above; 70000 for VT_I4 gets here.
    out->vt = type;
    return S_OK;
}

} // namespace

const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Keeps prefix, characters and terminator within 32 bits. With a four-byte wchar_t the limit
    // is 1073741821 characters, for a block of 4294967292 bytes.
    if (length > (UINT32_MAX - sizeof(BstrPrefix)) / sizeof(OLECHAR) - 1)
        return nullptr;
    auto* block = static_cast<BstrPrefix*>(std::malloc(sizeof(BstrPrefix) + (length + 1) * sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    *block = static_cast<BstrPrefix>(length * sizeof(OLECHAR));
    auto* chars = reinterpret_cast<BSTR>(block + 1);
    // Null text asks for a zeroed buffer of length characters for the caller to fill. Text is
    // copied by count, so embedded nulls survive and it needs no terminator.
    if (text != nullptr)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    // The terminator is not counted in the prefix: with a four-byte wchar_t, "abc" has a prefix of
    // 12 in a block of 20 bytes.
    chars[length] = L'\0';
    return chars;
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text)
{
    return text ? *PrefixOf(text) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR text)
{
    return text ? *PrefixOf(text) : 0;
}

void VariantInit(VARIANTARG* variant)
{
    // Does not look at the old content, so a variant that owns something must go through
    // VariantClear or its content leaks.
    std::memset(variant, 0, sizeof(*variant));
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* variant)
{
    if (variant == nullptr)
        return E_INVALIDARG;
    if ((variant->vt & VT_BYREF) == 0) {
        VARTYPE base = variant->vt & VT_TYPEMASK;
        // Tested before base is used: VT_ARRAY | VT_BSTR has base VT_BSTR, and its pointer would
        // otherwise be freed as a string. The variant is left unchanged.
        if (variant->vt & VT_ARRAY)
            return DISP_E_BADVARTYPE; // arrays are never created by this layer
        if (base == VT_BSTR)
            SysFreeString(variant->bstrVal);
        else if (IsInterfaceType(base) && variant->punkVal != nullptr)
            variant->punkVal->Release();
        else if (base == VT_VARIANT)
            return DISP_E_BADVARTYPE; // a VT_VARIANT only exists by reference
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (destination == source)
        return S_OK;
    // The new string or reference is obtained before destination is cleared, because destination
    // may hold the last reference that keeps source's content alive. A failure up to that point
    // leaves destination untouched. By-reference variants are copied as the bare pointer.
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (copy.bstrVal == nullptr)
                return E_OUTOFMEMORY;
        } else if (IsInterfaceType(source->vt) && source->punkVal != nullptr) {
            source->punkVal->AddRef();
        } else if (source->vt & VT_ARRAY) {
            return DISP_E_BADVARTYPE;
        }
    }
    // Acts on the old vt, so destination must have been initialised; stray memory there could be
    // freed as a string.
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANTARG* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if ((source->vt & VT_BYREF) == 0)
        return VariantCopy(destination, source);
    if (source->byref == nullptr)
        return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    // Only the reference bit goes: 0x4003 becomes VT_I4, while a reference to an array keeps
    // VT_ARRAY and ends in the default case.
    VARTYPE base = source->vt & ~VT_BYREF;
    switch (base) {
    // The variant pointed to may itself be a reference, so this repeats until a value is reached.
    case VT_VARIANT: return VariantCopyInd(destination, source->pvarVal);
    case VT_I2: value.iVal = *static_cast<SHORT*>(source->byref); break;
    case VT_I4: value.lVal = *source->plVal; break;
    case VT_INT: value.intVal = *static_cast<INT*>(source->byref); break;
    case VT_UI1: value.bVal = *static_cast<BYTE*>(source->byref); break;
    case VT_UI2: value.uiVal = *static_cast<USHORT*>(source->byref); break;
    case VT_UI4: value.ulVal = *source->pulVal; break;
    case VT_UINT: value.uintVal = *static_cast<UINT*>(source->byref); break;
    case VT_ERROR: value.scode = *static_cast<SCODE*>(source->byref); break;
    case VT_BOOL: value.boolVal = *source->pboolVal; break;
    case VT_BSTR: value.bstrVal = *source->pbstrVal; break;
    case VT_UNKNOWN:
    case VT_DISPATCH: value.punkVal = *source->ppunkVal; break;
    default: return DISP_E_BADVARTYPE;
    }
    value.vt = base;
    // value borrows the referenced BSTR or interface; VariantCopy makes the owned copy.
    return VariantCopy(destination, &value);
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE type)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantCopyInd(&value, source);
    if (FAILED(hr))
        return hr;

    VARIANT result;
    VariantInit(&result);
    if (value.vt == type) {
        // Same type: ownership moves to result, and value is emptied so that the clear below does
        // not free what result now holds.
        result = value;
        VariantInit(&value);
    } else if (value.vt == VT_NULL && type != VT_BSTR) {
        hr = DISP_E_TYPEMISMATCH;
    } else {
        switch (type) {
        case VT_EMPTY:
            break;
        case VT_BSTR:
            hr = ToString(value, flags, &result.bstrVal);
            if (SUCCEEDED(hr))
                result.vt = VT_BSTR;
            break;
        case VT_BOOL:
            hr = ToBool(value, &result.boolVal);
            if (SUCCEEDED(hr))
                result.vt = VT_BOOL;
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (!IsInterfaceType(value.vt)) {
                hr = DISP_E_TYPEMISMATCH;
            } else if (value.punkVal == nullptr) {
                // A null interface has no object to ask, so it becomes a null of the other type.
                result.vt = type;
            } else {
                // On success result owns the reference QueryInterface added; value's own is
                // dropped by the clear below.
                hr = value.punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                   reinterpret_cast<void**>(&result.punkVal));
                hr = FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
                if (SUCCEEDED(hr))
                    result.vt = type;
            }
            break;
        default: {
            long long n = 0;
            hr = ToInteger(value, &n);
            if (SUCCEEDED(hr))
                hr = FitInteger(n, type, &result);
            break;
        }
        }
    }
    // Releases the working copy on success and failure alike. A failed result needs no clearing,
    // as its vt is still VT_EMPTY.
    VariantClear(&value);
    if (FAILED(hr))
        return hr;
    // Only now is the destination touched, so a failed conversion leaves it as it was
    // (and a conversion in place reads its source before it is overwritten).
    VariantClear(destination);
    *destination = result;
    return S_OK;
}
