// The objects behind HINTERNET handles. A handle is the object's address; it is valid while the
// object is in the live set, so a closed or foreign handle is refused instead of followed.
#pragma once

#include "platform/core/wintypes.h"

#include <libsoup/soup.h>

#include <string>

struct InternetObject {
    enum class Kind { Session, Request };
    explicit InternetObject(Kind kind) : kind(kind) {}
    virtual ~InternetObject() = default;
    const Kind kind;
};

// From InternetOpenW. The soup session is made on first use, in the thread that uses it.
struct InternetSession : InternetObject {
    InternetSession() : InternetObject(Kind::Session) {}
    ~InternetSession() override;
    // The soup session with the current settings applied.
    SoupSession* Soup();

    std::string agent;
    DWORD accessType = 0;
    std::string proxy;       // for INTERNET_OPEN_TYPE_PROXY
    std::string proxyBypass; // ';' or blank separated host list
    DWORD connectTimeoutMs = 30000;
    DWORD receiveTimeoutMs = 30000;

private:
    SoupSession* m_soup = nullptr;
};

// From InternetOpenUrlW: the sent message and its body stream.
struct InternetRequest : InternetObject {
    InternetRequest() : InternetObject(Kind::Request) {}
    ~InternetRequest() override;

    SoupSession* soup = nullptr; // a reference, so the request outlives a closed session
    SoupMessage* message = nullptr;
    GInputStream* body = nullptr;
    DWORD_PTR context = 0;
};

// Registers a new object and returns its handle.
void* AddInternetObject(InternetObject* object);
// The live object of a handle, or null (last error ERROR_INVALID_HANDLE, or
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE when it is of another kind).
InternetSession* FindSession(void* handle);
InternetRequest* FindRequest(void* handle);
InternetObject* FindObject(void* handle);
// Removes and deletes the object; false when the handle is not live.
bool RemoveInternetObject(void* handle);

// The WinInet error code for a GLib/libsoup error.
DWORD InternetErrorFromGError(const GError* error);
