/*
 * Gives internet failures their message text and throws them, and supplies the message-less
 * default of the exception base class. AfxThrowInternetException stores the error code and the
 * context in a heap object; the code becomes text only when a catcher calls GetErrorMessage.
 */
#include "platform/afx/exceptions.h"

#include "platform/core/errors.h"
#include "platform/inet/wininet.h"

#include <cwchar>
#include <string>

namespace {

std::wstring InternetErrorText(DWORD error)
{
    switch (error) {
    case ERROR_INTERNET_TIMEOUT:
        return L"The operation timed out";
    case ERROR_INTERNET_INVALID_URL:
        return L"The URL is invalid";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
        return L"The URL does not use a recognized protocol";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return L"The server name or address could not be resolved";
    case ERROR_INTERNET_CANNOT_CONNECT:
        return L"A connection with the server could not be established";
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return L"The connection with the server was terminated abnormally";
    case ERROR_INTERNET_CONNECTION_RESET:
        return L"The connection with the server was reset";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return L"The server returned an invalid or unrecognized response";
    case ERROR_HTTP_REDIRECT_FAILED:
        return L"The redirection failed";
    // Codes without a sentence keep their number: ERROR_INVALID_HANDLE, thrown for a closed file
    // or session, reads "Internet error 6".
    default:
        return L"Internet error " + std::to_wstring(error);
    }
}

} // namespace

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    // The buffer becomes an empty string, so a caller that ignores the FALSE does not show stale
    // characters.
    if (lpszError != nullptr && nMaxError > 0)
        lpszError[0] = L'\0';
    return FALSE;
}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    std::wstring text = InternetErrorText(m_dwError);
    // The zero check above keeps the subtraction from wrapping. With nMaxError 10, "The URL is
    // invalid" is cut to "The URL i" plus the terminator.
    size_t count = text.size() < nMaxError - 1 ? text.size() : nMaxError - 1;
    std::wmemcpy(lpszError, text.c_str(), count);
    lpszError[count] = L'\0';
    return TRUE;
}

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError)
{
    // Zero means the thread's last error, so such a call must directly follow the one that failed.
    auto* exception = new CInternetException(dwError != 0 ? dwError : GetLastError());
    exception->m_dwContext = dwContext;
    throw exception;
}
