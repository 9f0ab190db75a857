// CInternetSession: the class library's HTTP session over the WinInet calls (platform/inet).
// Failures to open the session or an address throw CInternetException* (catch by pointer and
// Delete it), as the class library does; an HTTP error status is not a failure: the file object
// comes back and QueryInfoStatusCode tells the status.
#pragma once

#include "platform/afx/http_file.h"
#include "platform/core/cstring.h"
#include "platform/inet/wininet.h"

class CInternetSession {
public:
    // Without an agent name the executable's file name (without extension) is sent.
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = nullptr,
                              LPCTSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    virtual ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // Opens an http or https address. The caller owns the returned file (delete it after Close).
    CInternetFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1, DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                           LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLength = static_cast<DWORD>(-1));
    // Options of InternetSetOptionW with a DWORD value, e.g. INTERNET_OPTION_RECEIVE_TIMEOUT in ms.
    BOOL SetOption(DWORD dwOption, DWORD dwValue);
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;
    virtual void Close();

    DWORD_PTR GetContext() const { return m_dwContext; }
    operator HINTERNET() const { return m_hSession; }

private:
    HINTERNET m_hSession = nullptr;
    DWORD_PTR m_dwContext;
};
