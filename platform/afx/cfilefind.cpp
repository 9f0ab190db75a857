/*
 * Walks a directory search while staying one entry ahead. FindFile stores the first match as the
 * next entry, and FindNextFile makes that the current one and fetches its successor, so its result
 * tells whether another entry follows. The getters read the current entry and give empty, zero or
 * FALSE results until FindNextFile has been called.
 */
#include "platform/afx/cfilefind.h"

#include "platform/core/errors.h"

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close()
{
    if (m_hContext && m_hContext != INVALID_HANDLE_VALUE)
        FindClose(m_hContext);
    m_hContext = nullptr;
    m_pNextInfo.reset();
    m_pFoundInfo.reset();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    // An earlier search is closed first, so one object can run several searches in turn.
    Close();
    const CString pattern = pstrName ? CString(pstrName) : CString(L"*.*");
    auto next = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE h = FindFirstFileW(pattern, next.get());
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hContext = h;
    m_pNextInfo = std::move(next);
    // The folder part of the pattern, without its final separator.
    int cut = -1;
    for (int i = 0; i < pattern.GetLength(); ++i)
        if (pattern[i] == L'\\' || pattern[i] == L'/')
            cut = i;
    // "C:\data\*.txt" gives "C:\data". A separator at index 0 is kept, so "\*.txt" gives "\"
    // rather than an empty root.
    m_strRoot = cut >= 0 ? pattern.Left(cut == 0 ? 1 : cut) : CString();
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hContext || !m_pNextInfo)
        return FALSE;
    if (!m_pFoundInfo)
        m_pFoundInfo = std::make_unique<WIN32_FIND_DATAW>();
    // The entry fetched ahead becomes the current one, and the old current buffer is reused for
    // the next fetch.
    std::swap(m_pFoundInfo, m_pNextInfo);
    return ::FindNextFileW(m_hContext, m_pNextInfo.get());
}

CString CFileFind::GetFileName() const { return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_pFoundInfo)
        return CString();
    if (m_strRoot.IsEmpty())
        return GetFileName();
    // A root that ends in a separator, such as "\", must not get a second one.
    const wchar_t last = m_strRoot[m_strRoot.GetLength() - 1];
    return (last == L'\\' || last == L'/') ? m_strRoot + GetFileName() : m_strRoot + L"\\" + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    // A dot at index 0 does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    if (!m_pFoundInfo)
        return 0;
    // The high half is widened before the shift; a high part of 1 and a low part of 0 give
    // 4294967296.
    return (ULONGLONG(m_pFoundInfo->nFileSizeHigh) << 32) | m_pFoundInfo->nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_pFoundInfo || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    if (!m_pFoundInfo || !IsDirectory())
        return FALSE;
    const wchar_t* name = m_pFoundInfo->cFileName;
    return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) ? TRUE : FALSE;
}
