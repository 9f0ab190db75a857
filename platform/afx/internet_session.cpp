/*
 * Opens a WinInet session and, through it, addresses whose bodies are read from the returned file
 * objects. The constructor opens the session handle and throws if it gets none. OpenURL needs that
 * handle and therefore throws after Close, whereas the option calls report failure through their
 * return value.
 */
#include "platform/afx/internet_session.h"

#include "platform/afx/exceptions.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"

namespace {

// The executable's file name without folder and extension.
CString ExecutableName()
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString name = path;
    // The later of the two separators wins; with neither, the result is -1 and Mid(0) keeps the
    // whole name. For C:\Tools\app.v2.exe the slash is at 8 and the last dot of "app.v2.exe" at 6,
    // giving "app.v2".
    int slash = name.ReverseFind(L'/') > name.ReverseFind(L'\\') ? name.ReverseFind(L'/') : name.ReverseFind(L'\\');
    name = name.Mid(slash + 1);
    int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD dwFlags)
    : m_dwContext(dwContext)
{
    CString agent = pstrAgent != nullptr ? CString(pstrAgent) : ExecutableName();
    m_hSession = InternetOpenW(agent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
    if (m_hSession == nullptr)
        AfxThrowInternetException(m_dwContext, GetLastError());
}

CInternetSession::~CInternetSession()
{
    Close();
}

CInternetFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags, LPCTSTR pstrHeaders,
                                         DWORD dwHeadersLength)
{
    if (m_hSession == nullptr)
        AfxThrowInternetException(dwContext, ERROR_INVALID_HANDLE);
    // The default length of -1 tells WinInet to measure the headers itself, which makes sense only
    // when there are some.
    if (pstrHeaders == nullptr)
        dwHeadersLength = 0;
    HINTERNET file = InternetOpenUrlW(m_hSession, pstrURL, pstrHeaders, dwHeadersLength, dwFlags, dwContext);
    if (file == nullptr)
        AfxThrowInternetException(dwContext, GetLastError());
    // The object is a CHttpFile behind a base pointer, so a caller must cast it to reach the
    // status and header queries.
    return new CHttpFile(file, pstrURL, dwContext);
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue)
{
    return InternetSetOptionW(m_hSession, dwOption, &dwValue, sizeof dwValue);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD size = sizeof dwValue;
    return InternetQueryOptionW(m_hSession, dwOption, &dwValue, &size);
}

void CInternetSession::Close()
{
    if (m_hSession != nullptr) {
        InternetCloseHandle(m_hSession);
        m_hSession = nullptr;
    }
}
