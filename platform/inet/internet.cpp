/*
 * Implements the WinInet calls for opening a session, fetching a URL and reading the answer on top
 * of libsoup and GLib. A session handle holds settings; InternetOpenUrlW uses them to send a GET
 * at once and returns a request handle that owns the message and the body stream. HttpQueryInfoW
 * then answers from the message, and InternetReadFile draws down the body. The open and read
 * calls, which may block, hold their object through InternetObjectUse, so a close from another
 * thread cancels them and leaves the object alive until they return. Failures are reported through
 * SetLastError.
 */
#include "platform/inet/wininet.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/inet/internet_handles.h"

#include <cstring>
#include <cwchar>

namespace {

// A null text becomes an empty string, so optional arguments such as the agent need no check of
// their own.
std::string Narrow(LPCWSTR text)
{
    return text != nullptr ? WideToUtf8(text) : std::string();
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Adds "Name: value" lines to the request.
void AddHeaderLines(SoupMessage* message, const std::wstring& headers)
{
    gchar** lines = g_strsplit(WideToUtf8(headers).c_str(), "\n", -1);
    for (gchar** line = lines; *line != nullptr; ++line) {
        g_strstrip(*line);
        // The first colon ends the name, so "X-Time: 10:30" gives the value "10:30". Lines with no
        // colon or with nothing before it are skipped.
        char* colon = std::strchr(*line, ':');
        if (colon == nullptr || colon == *line)
            continue;
        *colon = '\0';
        // Replace rather than append: when a name occurs twice, the later line wins.
        soup_message_headers_replace(soup_message_get_request_headers(message), g_strstrip(*line),
                                     g_strstrip(colon + 1));
    }
    g_strfreev(lines);
}

// The text of a query, or false when the response has no such header.
bool QueryText(SoupMessage* message, DWORD info, std::string& text)
{
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    const char* value = nullptr;
    switch (info) {
    case HTTP_QUERY_STATUS_CODE:
        text = std::to_string(soup_message_get_status(message));
        return true;
    case HTTP_QUERY_STATUS_TEXT:
        text = soup_message_get_reason_phrase(message) != nullptr ? soup_message_get_reason_phrase(message) : "";
        return true;
    case HTTP_QUERY_CONTENT_TYPE:
        value = soup_message_headers_get_one(headers, "Content-Type");
        break;
    case HTTP_QUERY_CONTENT_LENGTH:
        value = soup_message_headers_get_one(headers, "Content-Length");
        break;
    case HTTP_QUERY_LOCATION:
        value = soup_message_headers_get_one(headers, "Location");
        break;
    case HTTP_QUERY_RAW_HEADERS_CRLF: {
        // Rebuilds the header block from the parsed message: status line, one line per header,
        // then an empty line. Any version but 1.0 is written as HTTP/1.1.
        text = std::string(soup_message_get_http_version(message) == SOUP_HTTP_1_0 ? "HTTP/1.0 " : "HTTP/1.1 ") +
               std::to_string(soup_message_get_status(message)) + " " +
               (soup_message_get_reason_phrase(message) != nullptr ? soup_message_get_reason_phrase(message) : "") +
               "\r\n";
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* headerValue = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &headerValue))
            text += std::string(name) + ": " + headerValue + "\r\n";
        text += "\r\n";
        return true;
    }
    default:
        return false;
    }
    if (value == nullptr)
        return false;
    text = value;
    return true;
}

} // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD)
{
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
        accessType != INTERNET_OPEN_TYPE_PROXY && accessType != INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (accessType == INTERNET_OPEN_TYPE_PROXY && (proxy == nullptr || proxy[0] == L'\0')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No connection is made yet: the object just keeps the settings, and Soup() builds the libsoup
    // session on first use. The handle table takes over the object.
    auto* session = new InternetSession();
    session->agent = Narrow(agent);
    session->accessType = accessType;
    session->proxy = Narrow(proxy);
    session->proxyBypass = Narrow(proxyBypass);
    return AddInternetObject(session);
}

HINTERNET InternetOpenUrlW(HINTERNET internet, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context)
{
    InternetObjectUse<InternetSession> session(internet);
    if (!session)
        return nullptr;
    if (url == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GError* error = nullptr;
    GUri* uri = g_uri_parse(Narrow(url).c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS | G_URI_FLAGS_PARSE_RELAXED),
                            &error);
    if (uri == nullptr) {
        g_error_free(error);
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    const char* scheme = g_uri_get_scheme(uri);
    if (g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0) {
        g_uri_unref(uri);
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    if (g_uri_get_host(uri) == nullptr || g_uri_get_host(uri)[0] == '\0') {
        g_uri_unref(uri);
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    SoupMessage* message = soup_message_new_from_uri(SOUP_METHOD_GET, uri);
    g_uri_unref(uri);
    // A length of -1 means the text ends at its terminator; any other length counts characters and
    // is taken as given.
    if (headers != nullptr)
        AddHeaderLines(message, headersLength == static_cast<DWORD>(-1) ? std::wstring(headers)
                                                                          : std::wstring(headers, headersLength));
    if (flags & INTERNET_FLAG_NO_AUTO_REDIRECT)
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    if (flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE))
        soup_message_headers_replace(soup_message_get_request_headers(message), "Pragma", "no-cache");

    // Soup() applies the session's present time-outs before the send. The send blocks until the
    // response headers have arrived; a status such as 404 is still a success here, and the caller
    // learns it through HTTP_QUERY_STATUS_CODE.
    SoupSession* soup = session->Soup();
    GInputStream* body = soup_session_send(soup, message, session->cancellable, &error);
    if (body == nullptr) {
        // The code is worked out before the error is freed, and set as the last error after the
        // clean-up, so that nothing in between can replace it.
        DWORD code = InternetErrorFromGError(error);
        g_error_free(error);
        g_object_unref(message);
        SetLastError(code);
        return nullptr;
    }
    auto* request = new InternetRequest();
    // From here the request owns message and body, and its destructor releases them. The extra
    // reference keeps the soup session alive for this request even if the session object is
    // deleted.
    request->soup = static_cast<SoupSession*>(g_object_ref(soup));
    request->message = message;
    request->body = body;
    request->context = context;
    // If the session was closed in the meantime, its cancellable is already cancelled, and
    // connecting to it cancels the request at once.
    request->FollowSession(*session.get());
    SetLastError(ERROR_SUCCESS);
    return AddInternetObject(request);
}

BOOL HttpQueryInfoW(HINTERNET file, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index)
{
    InternetRequest* request = FindRequest(file);
    if (request == nullptr)
        return FALSE;
    if (bufferLength == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    if (index != nullptr && *index != 0)
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND); // one occurrence of each header is kept
    std::string text;
    if (!QueryText(request->message, infoLevel & HTTP_QUERY_HEADER_MASK, text))
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (*bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        if (buffer == nullptr)
            return Fail(ERROR_INVALID_PARAMETER);
        // The text is converted as a decimal number: "200" gives 200, and text that does not start
        // with a number gives 0.
        DWORD number = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
        std::memcpy(buffer, &number, sizeof number);
        *bufferLength = sizeof number;
    } else {
        std::wstring wide = Utf8ToWide(text);
        // Sizes are in bytes. The size asked for includes the terminator, the size returned on
        // success does not: "OK" with a 4-byte wchar_t needs 12 and reports 8.
        DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
        if (buffer == nullptr || *bufferLength < needed) {
            *bufferLength = needed;
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        std::memcpy(buffer, wide.c_str(), needed);
        *bufferLength = needed - sizeof(wchar_t);
    }
    if (index != nullptr)
        *index = ERROR_HTTP_HEADER_NOT_FOUND; // no further occurrence
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// TRUE with a count below bytesToRead means the body has ended; a further read returns TRUE with
// 0, which is how a reading loop knows to stop.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead)
{
    InternetObjectUse<InternetRequest> request(file);
    if (!request)
        return FALSE;
    if (bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    *bytesRead = 0;
    gsize got = 0;
    GError* error = nullptr;
    // Like WinInet's synchronous read: fill the whole buffer unless the body ends first.
    if (!g_input_stream_read_all(request->body, buffer, bytesToRead, &got, request->cancellable, &error)) {
        // Bytes that arrived before the failure are already in the buffer, so their count is
        // reported along with the error.
        DWORD code = InternetErrorFromGError(error);
        g_error_free(error);
        *bytesRead = static_cast<DWORD>(got);
        return Fail(code);
    }
    *bytesRead = static_cast<DWORD>(got);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET internet)
{
    if (!RemoveInternetObject(internet))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

BOOL InternetSetOptionW(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength)
{
    InternetSession* session = FindSession(internet);
    if (session == nullptr)
        return FALSE;
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT &&
        option != INTERNET_OPTION_SEND_TIMEOUT && option != INTERNET_OPTION_DATA_RECEIVE_TIMEOUT &&
        option != INTERNET_OPTION_DATA_SEND_TIMEOUT)
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    if (buffer == nullptr || bufferLength != sizeof(DWORD))
        return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    DWORD value;
    std::memcpy(&value, buffer, sizeof value);
    // The send, receive and data time-outs share one field, so setting one changes what
    // InternetQueryOptionW reports for the others. The new value reaches libsoup at the next
    // Soup() call, which InternetOpenUrlW makes.
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        session->connectTimeoutMs = value;
    else
        session->receiveTimeoutMs = value;
    return TRUE;
}

BOOL InternetQueryOptionW(HINTERNET internet, DWORD option, LPVOID buffer, LPDWORD bufferLength)
{
    InternetSession* session = FindSession(internet);
    if (session == nullptr)
        return FALSE;
    if (bufferLength == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD value;
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        value = session->connectTimeoutMs;
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT || option == INTERNET_OPTION_SEND_TIMEOUT ||
             option == INTERNET_OPTION_DATA_RECEIVE_TIMEOUT || option == INTERNET_OPTION_DATA_SEND_TIMEOUT)
        value = session->receiveTimeoutMs;
    else
        return Fail(ERROR_INTERNET_INVALID_OPTION);
    // A caller may pass a null buffer to learn the size: the call fails, but the length then holds
    // it.
    if (buffer == nullptr || *bufferLength < sizeof value) {
        *bufferLength = sizeof value;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof value;
    return TRUE;
}
