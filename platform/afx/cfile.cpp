/*
 * Wraps a Win32 file handle and turns failed system calls into CFileException. Open translates the
 * flag word into the arguments of CreateFileW and makes the object the owner of the handle; the
 * later operations pass that handle on and go through ThrowLastError when a call fails. m_hFile
 * equal to hFileNull means no file is open, and m_bCloseOnDelete says whether the destructor
 * closes the handle.
 */
#include "platform/afx/cfile.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(false) {}

// A handle passed in stays the caller's as far as the destructor is concerned, but Close and Abort
// do close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(false) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // The delegated constructor has already set m_hFile to hFileNull, which Open tests first. The
    // local object carries the cause and system error out of Open for the throw.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Opening again drops the previous file, without reporting an error from closing it.
    if (m_hFile != hFileNull)
        Abort();
    DWORD access = GENERIC_READ;
    // The low two bits hold the access mode. modeRead is 0 and therefore lands in the default. For
    // example 0x1012 gives 2 here (read and write), 0x10 for sharing (exclusive), and modeCreate
    // selects CREATE_ALWAYS.
    switch (nOpenFlags & 3) {
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // shareCompat and shareDenyNone both take the default, which lets others read and write.
    switch (nOpenFlags & 0x70) {
    case shareExclusive:
        share = 0;
        break;
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    default:
        break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeNoTruncate has an effect only together with modeCreate; without modeCreate the file must
    // already exist.
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    m_strFileName = lpszFileName;
    HANDLE h = CreateFileW(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            pError->m_lOsError = static_cast<LONG>(GetLastError());
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = true;
    return TRUE;
}

void CFile::ThrowLastError() const
{
    const auto error = static_cast<LONG>(GetLastError());
    AfxThrowFileException(CFileException::OsErrorToException(error), error, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    DWORD read = 0;
    // A count of zero makes no system call, so it succeeds with 0 even when no file is open.
    if (nCount && !ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        ThrowLastError();
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    DWORD written = 0;
    if (nCount && !WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
        ThrowLastError();
    // A write that succeeds but stores fewer bytes than asked is reported as a full disk.
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the current position, so the position is moved there and
    // then restored, limited to the new length. From position 100, a new length of 40 leaves 40,
    // while a length of 500 leaves 100.
    const ULONGLONG position = GetPosition();
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
    Seek(static_cast<LONGLONG>(std::min(position, dwNewLen)), begin);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    // The members are cleared before the throw, so the destructor does not close the same handle a
    // second time.
    const bool failed = m_hFile != hFileNull && !CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (failed)
        ThrowLastError();
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
}

CString CFile::GetFileName() const
{
    // The name starts after the last separator: "C:\data\a.txt" has it at index 7, so Mid(8) gives
    // "a.txt". Without a separator cut stays -1 and the whole string is returned.
    int cut = -1;
    for (int i = 0; i < m_strFileName.GetLength(); ++i)
        if (m_strFileName[i] == L'\\' || m_strFileName[i] == L'/')
            cut = i;
    return m_strFileName.Mid(cut + 1);
}
