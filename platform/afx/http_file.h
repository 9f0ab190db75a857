// The file objects of CInternetSession::OpenURL: CInternetFile reads the body, CHttpFile adds the
// HTTP queries. Read failures throw CInternetException*.
#pragma once

#include "platform/core/cstring.h"
#include "platform/inet/wininet.h"

class CInternetFile {
public:
    CInternetFile(HINTERNET hFile, LPCTSTR pstrURL, DWORD_PTR dwContext);
    virtual ~CInternetFile();
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;

    // Reads up to nCount bytes; fewer only at the end of the body (0 there).
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Close();

    CString GetFileURL() const { return m_strURL; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    operator HINTERNET() const { return m_hFile; }

protected:
    HINTERNET m_hFile;
    CString m_strURL;
    DWORD_PTR m_dwContext;
};

class CHttpFile : public CInternetFile {
public:
    using CInternetFile::CInternetFile;

    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = nullptr) const;
};
