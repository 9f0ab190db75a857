// Structured storage, as far as embedding needs it: a container creates a storage for each
// object it embeds. A storage here is a real directory in the temporary folder: each stream
// written into it is a file. A storage created without a name is temporary and removed with
// everything in it when its last reference goes or the process ends, whichever comes first; one
// left by a process that was killed is removed by the next process that makes a temporary one.
#pragma once

#include "platform/com/oleauto.h"

// Access and creation modes.
#ifndef STGM_READ
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#endif
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_CREATE 0x00001000L
#define STGM_DELETEONRELEASE 0x04000000L
#define STGM_DIRECT 0x00000000L
#define STGM_TRANSACTED 0x00010000L

#define STGC_DEFAULT 0

#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_PATHNOTFOUND ((HRESULT)0x80030003L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050L)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FCL)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001DL)

extern const IID IID_IStorage;

struct IStorage : IUnknown {
    // Writes the whole content of a stream, replacing one of the same name.
    virtual HRESULT WriteStream(LPCOLESTR name, const void* data, ULONG size) = 0;
    // Reads a stream into a buffer of capacity bytes; *size receives the stream's length
    // (STG_E_FILENOTFOUND when there is no such stream, E_OUTOFMEMORY when it does not fit).
    virtual HRESULT ReadStream(LPCOLESTR name, void* data, ULONG capacity, ULONG* size) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    // Makes what was written durable (the streams are flushed to disk).
    virtual HRESULT Commit(DWORD flags) = 0;
    // The storage's folder, allocated with CoTaskMemAlloc.
    virtual HRESULT GetName(LPOLESTR* name) = 0;

protected:
    ~IStorage() = default;
};
using LPSTORAGE = IStorage*;

// Creates a storage. name nullptr makes a temporary one (removed on its final Release);
// otherwise the folder is name: with STGM_CREATE an existing one is replaced, without it an
// existing one gives STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage** storage);
