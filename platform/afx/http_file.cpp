/*
 * Reads the body of an opened internet address and queries its HTTP headers through one WinInet
 * handle. The object owns that handle from construction until Close, which the destructor also
 * runs. Read reports failures by throwing, while the header queries return FALSE.
 */
#include "platform/afx/http_file.h"

#include "platform/afx/exceptions.h"
#include "platform/core/errors.h"

#include <vector>

CInternetFile::CInternetFile(HINTERNET hFile, LPCTSTR pstrURL, DWORD_PTR dwContext)
    : m_hFile(hFile), m_strURL(pstrURL != nullptr ? pstrURL : L""), m_dwContext(dwContext)
{
}

CInternetFile::~CInternetFile()
{
    Close();
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == nullptr)
        AfxThrowInternetException(m_dwContext, ERROR_INVALID_HANDLE);
    DWORD read = 0;
    if (!InternetReadFile(m_hFile, lpBuf, nCount, &read))
        AfxThrowInternetException(m_dwContext, GetLastError());
    return read;
}

void CInternetFile::Close()
{
    // Clearing the handle makes a second Close harmless, such as the destructor's after an
    // explicit one, and lets Read detect a closed file.
    if (m_hFile != nullptr) {
        InternetCloseHandle(m_hFile);
        m_hFile = nullptr;
    }
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const
{
    DWORD size = sizeof dwStatusCode;
    return HttpQueryInfoW(m_hFile, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatusCode, &size, nullptr);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const
{
    DWORD size = 0;
    str.Empty();
    // This call has no buffer and is expected to fail, leaving the needed size in bytes.
    if (HttpQueryInfoW(m_hFile, dwInfoLevel, nullptr, &size, lpdwIndex) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return FALSE;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1);
    if (!HttpQueryInfoW(m_hFile, dwInfoLevel, buffer.data(), &size, lpdwIndex))
        return FALSE;
    // On success the size no longer counts the terminator: "text/html" needs 10 characters above
    // but yields 9 here.
    str = CString(buffer.data(), static_cast<int>(size / sizeof(wchar_t)));
    return TRUE;
}
