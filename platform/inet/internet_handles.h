// The objects behind HINTERNET handles. A handle is a number of the handle table, valid while its
// object is live and never reused, so a closed or foreign handle is refused instead of followed.
//
// As in WinInet, closing a handle from another thread is how a caller stops a call that blocks
// in it (the watchdog of an overall deadline): the close cancels the call, which fails with
// ERROR_INTERNET_OPERATION_CANCELLED, and the object goes when the last such call has returned.
// Closing a session cancels the calls of its requests too.
#pragma once

#include "platform/core/wintypes.h"

#include <libsoup/soup.h>

#include <string>

struct InternetObject {
    enum class Kind { Session, Request };
    explicit InternetObject(Kind kind) : kind(kind), cancellable(g_cancellable_new()) {}
    virtual ~InternetObject() { g_object_unref(cancellable); }
    InternetObject(const InternetObject&) = delete;
    InternetObject& operator=(const InternetObject&) = delete;
    const Kind kind;
    GCancellable* const cancellable; // cancelled when the handle is closed

    // Guarded by the handle table's lock: blocking calls running on the object, and whether its
    // handle was closed while they ran.
    int busy = 0;
    bool closed = false;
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

    // Closing the session cancels this request's calls as well.
    void FollowSession(InternetSession& session);

    SoupSession* soup = nullptr; // a reference, so the request outlives a closed session
    SoupMessage* message = nullptr;
    GInputStream* body = nullptr;
    DWORD_PTR context = 0;

private:
    GCancellable* m_sessionCancellable = nullptr;
    gulong m_sessionHandler = 0;
};

// A live object held for the length of one blocking call (see above). Null when the handle is
// not live or of another kind, with the last error set as FindSession and FindRequest set it.
template <typename T> class InternetObjectUse {
public:
    explicit InternetObjectUse(void* handle);
    ~InternetObjectUse();
    InternetObjectUse(const InternetObjectUse&) = delete;
    InternetObjectUse& operator=(const InternetObjectUse&) = delete;
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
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
