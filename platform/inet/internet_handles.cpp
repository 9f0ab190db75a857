/*
 * Keeps the table that turns handle numbers into session and request objects, and decides when
 * those objects are deleted. One mutex guards the table, the handle counter and the objects' busy
 * and closed fields. A blocking call takes an InternetObjectUse, which raises busy;
 * RemoveInternetObject takes the handle out, cancels the object, and deletes it at once or leaves
 * that to the last use. Soup() turns a session's settings into a libsoup session, and
 * InternetErrorFromGError maps GLib errors to WinInet codes.
 */
#include "platform/inet/internet_handles.h"

#include "platform/core/errors.h"
#include "platform/inet/wininet.h"

#include <mutex>
#include <cstdint>
#include <map>
#include <type_traits>

namespace {

std::mutex g_mutex;
// Handles are numbers that are never given out twice, so that a handle closed twice (by a
// watchdog and by its owner) is refused the second time instead of closing a newer object.
std::map<void*, InternetObject*> g_live;
std::uintptr_t g_lastHandle = 0;

guint TimeoutSeconds(DWORD connectMs, DWORD receiveMs)
{
    // The soup session is given one time-out for both, so the longer is used, rounded up to whole
    // seconds: 30000 and 1500 give 30, 1500 and 1000 give 2.
    DWORD longest = connectMs > receiveMs ? connectMs : receiveMs;
    // 0 means "no time-out" to libsoup; WinInet's 0 is not meaningful either, so keep 1 s minimum.
    guint seconds = (longest + 999) / 1000;
    return seconds == 0 ? 1 : seconds;
}

} // namespace

InternetSession::~InternetSession()
{
    if (m_soup != nullptr)
        g_object_unref(m_soup);
}

SoupSession* InternetSession::Soup()
{
    // Agent and proxy are read just once, when the soup session is made; the time-outs are applied
    // on every call, so later changes to them take effect.
    if (m_soup == nullptr) {
        m_soup = soup_session_new();
        if (!agent.empty())
            soup_session_set_user_agent(m_soup, agent.c_str());
        // PRECONFIG keeps libsoup's default: the system's proxy settings.
        if (accessType == INTERNET_OPEN_TYPE_DIRECT) {
            soup_session_set_proxy_resolver(m_soup, nullptr);
        } else if (accessType == INTERNET_OPEN_TYPE_PROXY && !proxy.empty()) {
            gchar** ignore = g_strsplit_set(proxyBypass.c_str(), "; ", -1);
            std::string uri = proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
            GProxyResolver* resolver = g_simple_proxy_resolver_new(uri.c_str(), ignore);
            soup_session_set_proxy_resolver(m_soup, resolver);
            g_object_unref(resolver);
            g_strfreev(ignore);
        }
    }
    soup_session_set_timeout(m_soup, TimeoutSeconds(connectTimeoutMs, receiveTimeoutMs));
    return m_soup;
}

void InternetRequest::FollowSession(InternetSession& session)
{
    // The reference keeps the session's cancellable valid for the disconnect in the destructor,
    // even when the session object has been deleted first.
    m_sessionCancellable = static_cast<GCancellable*>(g_object_ref(session.cancellable));
    m_sessionHandler = g_cancellable_connect(
        m_sessionCancellable, G_CALLBACK(+[](GCancellable*, gpointer own) { g_cancellable_cancel(G_CANCELLABLE(own)); }),
        cancellable, nullptr);
}

InternetRequest::~InternetRequest()
{
    if (m_sessionCancellable != nullptr) {
        // Disconnecting comes first: it waits for a running callback, so none can touch this
        // request's own cancellable once the base destructor has released it.
        g_cancellable_disconnect(m_sessionCancellable, m_sessionHandler);
        g_object_unref(m_sessionCancellable);
    }
    if (body != nullptr) {
        g_input_stream_close(body, nullptr, nullptr);
        g_object_unref(body);
    }
    if (message != nullptr)
        g_object_unref(message);
    if (soup != nullptr)
        g_object_unref(soup);
}

void* AddInternetObject(InternetObject* object)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    void* handle = reinterpret_cast<void*>(++g_lastHandle * 4); // multiples of 4, as Windows hands them out
    g_live.emplace(handle, object);
    return handle;
}

InternetObject* FindObject(void* handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_live.find(handle);
    if (it == g_live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

InternetSession* FindSession(void* handle)
{
    InternetObject* object = FindObject(handle);
    if (object != nullptr && object->kind != InternetObject::Kind::Session) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return static_cast<InternetSession*>(object);
}

InternetRequest* FindRequest(void* handle)
{
    InternetObject* object = FindObject(handle);
    if (object != nullptr && object->kind != InternetObject::Kind::Request) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return static_cast<InternetRequest*>(object);
}

bool RemoveInternetObject(void* handle)
{
    InternetObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_live.find(handle);
        if (it == g_live.end())
            return false;
        object = it->second;
        // Erased before the cancel and under the same lock, so no new use can begin on an object
        // that is going away.
        g_live.erase(it);
        g_cancellable_cancel(object->cancellable);
        if (object->busy > 0) {
            object->closed = true; // the last running call deletes it
            return true;
        }
    }
    // Runs after the lock is released, so closing a body stream does not hold up calls on other
    // handles.
    delete object;
    return true;
}

template <typename T> InternetObjectUse<T>::InternetObjectUse(void* handle)
{
    constexpr InternetObject::Kind kind =
        std::is_same_v<T, InternetSession> ? InternetObject::Kind::Session : InternetObject::Kind::Request;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_live.find(handle);
    if (it == g_live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return;
    }
    if (it->second->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return;
    }
    // Raised under the lock that covered the lookup: a close comes either before it, and the
    // handle is refused, or after it, and sees busy above 0 and leaves the object alive.
    ++it->second->busy;
    m_object = static_cast<T*>(it->second);
}

template <typename T> InternetObjectUse<T>::~InternetObjectUse()
{
    if (m_object == nullptr)
        return;
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // With two uses running when the handle is closed, the first to end brings busy to 1 and
        // leaves the object; the second brings it to 0 and deletes it.
        last = --m_object->busy == 0 && m_object->closed;
    }
    if (last)
        delete m_object;
}

// The template's bodies are in this file, so a type used elsewhere has to be instantiated here.
template class InternetObjectUse<InternetSession>;
template class InternetObjectUse<InternetRequest>;

DWORD InternetErrorFromGError(const GError* error)
{
    if (error == nullptr)
        return ERROR_INTERNET_INTERNAL_ERROR;
    if (error->domain == G_RESOLVER_ERROR)
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    if (error->domain == G_TLS_ERROR)
        return error->code == G_TLS_ERROR_BAD_CERTIFICATE ? ERROR_INTERNET_SEC_INVALID_CERT
                                                          : ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    if (error->domain == SOUP_SESSION_ERROR)
        return error->code == SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS ? ERROR_HTTP_REDIRECT_FAILED
                                                                    : ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // Error codes are numbered per domain, so the G_IO_ERROR cases below have meaning just after
    // this check.
    if (error->domain != G_IO_ERROR)
        return ERROR_INTERNET_INTERNAL_ERROR;
    switch (error->code) {
    case G_IO_ERROR_TIMED_OUT:
        return ERROR_INTERNET_TIMEOUT;
    case G_IO_ERROR_CANCELLED:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_HOST_NOT_FOUND:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case G_IO_ERROR_CONNECTION_CLOSED: // the same code as a broken pipe
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_NOT_ALLOWED:
    case G_IO_ERROR_PROXY_NEED_AUTH:
    case G_IO_ERROR_PROXY_AUTH_FAILED:
        return ERROR_INTERNET_CANNOT_CONNECT;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}
