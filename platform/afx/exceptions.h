// The class library's exceptions. They are thrown as pointers (throw new ...); whoever catches
// one calls Delete on it.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CException {
public:
    virtual ~CException() = default;
    // Copies the message (at most nMaxError - 1 characters plus terminator); FALSE when the
    // exception has no message.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    void Delete() { delete this; }

protected:
    CException() = default;
};

// Memory exhaustion inside the class library (its allocations, a CMemFile that may not grow).
class CMemoryException : public CException {
public:
    CMemoryException() = default;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

// A failure of CFile: m_cause says what went wrong, m_lOsError is the Windows error code behind it.
class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

// A failure of the WinInet calls behind CInternetSession: m_dwError is the ERROR_INTERNET_* (or
// other Windows) code, m_dwContext the context value of the call.
class CInternetException : public CException {
public:
    explicit CInternetException(DWORD dwError) : m_dwError(dwError) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    DWORD_PTR m_dwContext = 0;
    DWORD m_dwError;
};

[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);
