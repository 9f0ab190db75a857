// Automation for command targets: dispatch maps (IDispatch::Invoke calls a member function
// chosen by dispatch id, with its parameters converted from the call's arguments), interface
// maps (which interface ids the target's IDispatch answers) and event sink maps (which member
// function handles an event of an embedded control).
//
//   class SDocEvtHandler : public CCmdTarget {
//       DECLARE_DISPATCH_MAP()     // gives EnableAutomation, GetIDispatch, ExternalRelease ...
//       DECLARE_INTERFACE_MAP()    // after the dispatch map
//   };
//   BEGIN_DISPATCH_MAP(SDocEvtHandler, CCmdTarget)
//       DISP_FUNCTION_ID(SDocEvtHandler, "NAME", -600, OnClick, VT_EMPTY, VTS_DISPATCH)
//   END_DISPATCH_MAP()
//
// Parameters are converted by the handler's own parameter types (the VTS_ strings document
// them): LPCTSTR (a string, by value or by reference), LPDISPATCH, LPDISPATCH* (by reference),
// BOOL* (a VARIANT_BOOL by reference, written back after the call), VARIANT*, and the integer
// types. A call whose argument count or types do not fit the handler is refused.
#pragma once

#include "platform/afx/ccmdtarget.h"
#include "platform/com/oleauto.h"

#include <atomic>
#include <tuple>
#include <type_traits>
#include <utility>

// Parameter type strings of the maps (documentation of the handler's parameters).
#define VTS_I4 "\x03"
#define VTS_UI4 "\x13"
#define VTS_BOOL "\x0B"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_VARIANT "\x0C"
#define VTS_PBOOL "\x4B"
#define VTS_PDISPATCH "\x49"
#define VTS_PVARIANT "\x4C"
#define VTS_NONE ""

// ---- Argument conversion ---------------------------------------------------------------------

// One argument converted to a handler parameter of type T.
template <class T> struct AfxDispArg;

template <> struct AfxDispArg<LPCTSTR> {
    VARIANT text;
    AfxDispArg() { VariantInit(&text); }
    ~AfxDispArg() { VariantClear(&text); }
    bool Load(VARIANTARG& arg) { return SUCCEEDED(VariantChangeType(&text, &arg, 0, VT_BSTR)); }
    LPCTSTR Get() { return text.bstrVal ? text.bstrVal : L""; }
    void WriteBack() {}
};

template <> struct AfxDispArg<LPDISPATCH> {
    LPDISPATCH value = nullptr;
    bool Load(VARIANTARG& arg)
    {
        const VARIANT* v = arg.vt == (VT_BYREF | VT_VARIANT) ? arg.pvarVal : &arg;
        if (v == nullptr)
            return false;
        if (v->vt == VT_DISPATCH)
            value = v->pdispVal;
        else if (v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal)
            value = *v->ppdispVal;
        else if (v->vt != VT_EMPTY && v->vt != VT_NULL)
            return false;
        return true;
    }
    LPDISPATCH Get() { return value; }
    void WriteBack() {}
};

template <> struct AfxDispArg<LPDISPATCH*> {
    LPDISPATCH* value = nullptr;
    bool Load(VARIANTARG& arg)
    {
        if (arg.vt != (VT_BYREF | VT_DISPATCH))
            return false;
        value = arg.ppdispVal;
        return true;
    }
    LPDISPATCH* Get() { return value; }
    void WriteBack() {}
};

template <> struct AfxDispArg<BOOL*> {
    VARIANT_BOOL* target = nullptr;
    BOOL value = FALSE;
    bool Load(VARIANTARG& arg)
    {
        if (arg.vt != (VT_BYREF | VT_BOOL) || arg.pboolVal == nullptr)
            return false;
        target = arg.pboolVal;
        value = *target != VARIANT_FALSE;
        return true;
    }
    BOOL* Get() { return &value; }
    void WriteBack() { *target = value ? VARIANT_TRUE : VARIANT_FALSE; }
};

template <> struct AfxDispArg<VARIANT*> {
    VARIANT* value = nullptr;
    bool Load(VARIANTARG& arg)
    {
        value = arg.vt == (VT_BYREF | VT_VARIANT) ? arg.pvarVal : &arg;
        return value != nullptr;
    }
    VARIANT* Get() { return value; }
    void WriteBack() {}
};

template <class T>
    requires std::is_integral_v<T>
struct AfxDispArg<T> {
    T value = 0;
    bool Load(VARIANTARG& arg)
    {
        VARIANT number;
        VariantInit(&number);
        VARTYPE type = std::is_signed_v<T> ? VT_I4 : VT_UI4;
        if (FAILED(VariantChangeType(&number, &arg, 0, type)))
            return false;
        value = static_cast<T>(std::is_signed_v<T> ? number.lVal : number.ulVal);
        return true;
    }
    T Get() { return value; }
    void WriteBack() {}
};

// Calls (object->*handler)(...) with the call's arguments (which arrive last parameter first).
// FALSE when they do not fit the handler's parameters; the handler is then not called.
template <class Target, class... Params, std::size_t... I>
BOOL AfxInvokeHandlerImpl(Target* object, void (Target::*handler)(Params...), DISPPARAMS* params,
                          std::index_sequence<I...>)
{
    std::tuple<AfxDispArg<Params>...> args;
    UINT count = params->cArgs;
    bool loaded = (std::get<I>(args).Load(params->rgvarg[count - 1 - I]) && ...);
    if (!loaded)
        return FALSE;
    (object->*handler)(std::get<I>(args).Get()...);
    (std::get<I>(args).WriteBack(), ...);
    return TRUE;
}

template <class Target, class... Params>
BOOL AfxInvokeHandler(Target* object, void (Target::*handler)(Params...), DISPPARAMS* params)
{
    if (params == nullptr || params->cArgs != sizeof...(Params) || params->cNamedArgs != 0)
        return FALSE;
    return AfxInvokeHandlerImpl(object, handler, params, std::index_sequence_for<Params...>{});
}

// ---- Dispatch maps ---------------------------------------------------------------------------

struct AFX_DISPMAP_ENTRY {
    const char* lpszName;
    DISPID lDispID;
    BOOL (*pfnInvoke)(CCmdTarget* target, DISPPARAMS* params); // null ends the table
};

struct AFX_DISPMAP {
    const AFX_DISPMAP* (*pfnGetBaseMap)();
    const AFX_DISPMAP_ENTRY* lpEntries;
};

struct AFX_INTERFACEMAP_ENTRY {
    const IID* piid; // null ends the table
};

struct AFX_INTERFACEMAP {
    const AFX_INTERFACEMAP_ENTRY* lpEntries;
};

// The IDispatch of a command target (its "automation"). Its reference count starts with the
// one of the target's creator; when the count reaches 0 the target is deleted, as when the
// last client lets go of an automation object.
class AfxAutomationPart final : public IDispatch {
public:
    AfxAutomationPart(CCmdTarget* owner, const AFX_DISPMAP* (*dispatchMap)())
        : m_owner(owner), m_dispatchMap(dispatchMap)
    {
    }
    void SetInterfaceMap(const AFX_INTERFACEMAP* (*interfaceMap)()) { m_interfaceMap = interfaceMap; }
    void Enable() { m_enabled = true; }
    bool Enabled() const { return m_enabled; }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

private:
    const AFX_DISPMAP_ENTRY* Find(DISPID id) const;

    CCmdTarget* m_owner;
    const AFX_DISPMAP* (*m_dispatchMap)();
    const AFX_INTERFACEMAP* (*m_interfaceMap)() = nullptr;
    std::atomic<ULONG> m_refs{1};
    bool m_enabled = false;
};

// Interface map hook: registers the class's interface map with its automation part.
struct AfxInterfaceMapHook {
    AfxInterfaceMapHook(AfxAutomationPart& part, const AFX_INTERFACEMAP* (*map)()) { part.SetInterfaceMap(map); }
};

#define DECLARE_DISPATCH_MAP()                                                                  \
public:                                                                                         \
    static const AFX_DISPMAP* GetThisDispatchMap();                                             \
    void EnableAutomation() { m_xDispatch.Enable(); }                                           \
    /* The target's IDispatch (null unless automation is enabled). */                          \
    LPDISPATCH GetIDispatch(BOOL bAddRef)                                                       \
    {                                                                                           \
        if (!m_xDispatch.Enabled())                                                             \
            return nullptr;                                                                     \
        if (bAddRef)                                                                            \
            m_xDispatch.AddRef();                                                               \
        return &m_xDispatch;                                                                    \
    }                                                                                           \
    LPUNKNOWN GetInterface(const IID* piid)                                                     \
    {                                                                                           \
        void* object = nullptr;                                                                 \
        if (FAILED(m_xDispatch.QueryInterface(*piid, &object)))                                 \
            return nullptr;                                                                     \
        m_xDispatch.Release();                                                                  \
        return static_cast<LPUNKNOWN>(object);                                                  \
    }                                                                                           \
    DWORD ExternalAddRef() { return m_xDispatch.AddRef(); }                                     \
    DWORD ExternalRelease() { return m_xDispatch.Release(); }                                   \
                                                                                                \
protected:                                                                                      \
    AfxAutomationPart m_xDispatch{this, &GetThisDispatchMap};

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                              \
    const AFX_DISPMAP* theClass::GetThisDispatchMap()                        \
    {                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                         \
        using TheBaseClass = baseClass;                                      \
        static const AFX_DISPMAP_ENTRY afxDispatchEntries[] = {

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)          \
    {szExternalName, dispid, [](CCmdTarget* afxTarget, DISPPARAMS* afxParams) -> BOOL {              \
         return AfxInvokeHandler(static_cast<theClass*>(afxTarget), &theClass::pfnMember, afxParams); \
     }},

#define END_DISPATCH_MAP()                                                                                   \
        {nullptr, 0, nullptr}};                                                                              \
        static const AFX_DISPMAP afxDispatchMap = {                                                          \
            []() -> const AFX_DISPMAP* { /* inside the class: the base's map may be protected */               \
                return [](auto* afxBase) -> const AFX_DISPMAP* { /* generic: a base without a map compiles */    \
                    using B = std::remove_pointer_t<decltype(afxBase)>;                                          \
                    if constexpr (requires { B::GetThisDispatchMap(); })                                         \
                        return B::GetThisDispatchMap();                                                          \
                    else                                                                                         \
                        return nullptr;                                                                          \
                }(static_cast<TheBaseClass*>(nullptr));                                                          \
            },                                                                                                   \
            &afxDispatchEntries[0]};                                                                             \
        return &afxDispatchMap;                                                                              \
    }

#define DECLARE_INTERFACE_MAP()                                \
protected:                                                     \
    static const AFX_INTERFACEMAP* GetThisInterfaceMap();      \
    AfxInterfaceMapHook m_xInterfaceHook{m_xDispatch, &GetThisInterfaceMap};

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                    \
    const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap()         \
    {                                                               \
        static const AFX_INTERFACEMAP_ENTRY afxInterfaceEntries[] = {

// Only the automation part (Dispatch) can answer interfaces here.
#define INTERFACE_PART(theClass, iid, localClass) {&(iid)},

#define END_INTERFACE_MAP()                                                  \
        {nullptr}};                                                          \
        static const AFX_INTERFACEMAP afxInterfaceMap = {&afxInterfaceEntries[0]}; \
        return &afxInterfaceMap;                                             \
    }

// ---- Event sink maps -------------------------------------------------------------------------

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;
    DISPID dispid;
    BOOL (*pfnHandler)(CCmdTarget* target, DISPPARAMS* params); // null ends the table
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// Classes that handle events of their controls declare the map; the class that delivers the
// events calls GetEventSinkMap, which finds the most derived map and, through it, its bases'.
#define DECLARE_EVENTSINK_MAP()                                  \
protected:                                                       \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();        \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                               \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap()                                    \
    {                                                                                          \
        using ThisClass [[maybe_unused]] = theClass;                                           \
        using TheBaseClass = baseClass;                                                        \
        static const AFX_EVENTSINKMAP_ENTRY afxEventEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                        \
    {id, dispid, [](CCmdTarget* afxTarget, DISPPARAMS* afxParams) -> BOOL {                          \
         return AfxInvokeHandler(static_cast<theClass*>(afxTarget), &theClass::pfnHandler, afxParams); \
     }},

#define END_EVENTSINK_MAP()                                                                                      \
        {0, 0, nullptr}};                                                                                        \
        static const AFX_EVENTSINKMAP afxEventMap = {                                                            \
            []() -> const AFX_EVENTSINKMAP* { /* inside the class: the base's map may be protected */              \
                return [](auto* afxBase) -> const AFX_EVENTSINKMAP* { /* generic: a base without a map compiles */\
                    using B = std::remove_pointer_t<decltype(afxBase)>;                                          \
                    if constexpr (requires { B::GetThisEventSinkMap(); })                                        \
                        return B::GetThisEventSinkMap();                                                         \
                    else                                                                                         \
                        return nullptr;                                                                          \
                }(static_cast<TheBaseClass*>(nullptr));                                                          \
            },                                                                                                     \
            &afxEventEntries[0]};                                                                                  \
        return &afxEventMap;                                                                                     \
    }

// The first entry of the chain for control id and dispid that accepts the call; TRUE when one
// handled it.
BOOL AfxDispatchEvent(const AFX_EVENTSINKMAP* map, CCmdTarget* target, UINT nCtrlID, DISPID dispid,
                      DISPPARAMS* params);
