// COM basics: apartment start-up per thread, in-process object creation through a class
// registry, and the task allocator. Everything here is in-process: a class is a factory
// function registered by the library that implements it.
#pragma once

#include "platform/com/unknown.h"
#include "platform/core/wintypes.h"

// Class contexts. Only in-process classes exist here.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// Apartment models of CoInitializeEx.
#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)

using LPOLESTR = wchar_t*;
using LPCOLESTR = const wchar_t*;

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();

// Creates an object of a registered class. The calling thread must have called CoInitialize(Ex):
// like the system, an uninitialised thread gets CO_E_NOTINITIALIZED.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid, LPVOID* object);

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);

// Registration of in-process classes (our replacement for the system's class registry).
// The factory creates a new object and returns the requested interface of it; it is called
// with outer == nullptr only (no class here supports aggregation).
using ClassFactoryFunction = HRESULT (*)(REFIID iid, LPVOID* object);
// Registers (or replaces) the factory of clsid. Safe to call from static initialisers.
void RegisterClassFactory(REFCLSID clsid, ClassFactoryFunction factory);
// Removes a registration; true when there was one.
bool UnregisterClassFactory(REFCLSID clsid);
