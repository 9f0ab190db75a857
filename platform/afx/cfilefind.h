// CFileFind: the class library's directory search over FindFirstFileW / FindNextFileW.
// FindFile starts a search; each FindNextFile moves to the next entry and answers FALSE when
// that entry is the last one, which is still valid to inspect (so a loop must look at the entry
// found by the call that returned FALSE too).
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/files.h"

#include <memory>

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // pstrName null searches "*.*" in the current folder. FALSE when nothing matches.
    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    virtual BOOL MatchesMask(DWORD dwMask) const;

private:
    HANDLE m_hContext = nullptr;
    std::unique_ptr<WIN32_FIND_DATAW> m_pNextInfo;  // the entry the next FindNextFile moves to
    std::unique_ptr<WIN32_FIND_DATAW> m_pFoundInfo; // the current entry
    CString m_strRoot;
};
