// OLE start-up and the creation of embedded objects.
#pragma once

#include "platform/com/objbase.h"
#include "platform/com/ole_object.h"
#include "platform/com/storage.h"

struct FORMATETC; // cached presentation formats are not supported: pass null

// Initialises COM for the calling thread as a single-threaded apartment, plus what embedding
// needs. Balanced by OleUninitialize; S_FALSE when the thread was already initialised.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// Creates an embedded object of class clsid in storage, tells it its client site and returns
// interface iid of it. render: OLERENDER_DRAW or OLERENDER_NONE; format must be null.
HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, LPVOID* object);
