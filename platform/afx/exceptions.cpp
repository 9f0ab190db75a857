/*
 * Turns Windows error codes into causes of file failures and causes into English sentences, and
 * throws the file and memory exceptions as heap objects. Code that meets a failure can map the
 * Windows code with OsErrorToException and hand both values to AfxThrowFileException. The catcher
 * later asks GetErrorMessage for the text, which is built at that moment from the stored cause and
 * file name. Both GetErrorMessage versions here leave the buffer rules to copyMessage.
 */
#include "platform/afx/exceptions.h"

#include "platform/core/errors.h"

#include <cwchar>
#include <string>

namespace {

BOOL copyMessage(const std::wstring& text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    // The help context is cleared before the buffer is checked, so it is set even when the result
    // is FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // One place is kept for the terminator, and the zero check above stops nMaxError - 1 from
    // wrapping round. With nMaxError 8, "Out of memory." is cut to the seven characters "Out of "
    // and the result is still TRUE.
    const size_t count = std::min<size_t>(text.size(), nMaxError - 1);
    std::wmemcpy(lpszError, text.c_str(), count);
    lpszError[count] = L'\0';
    return TRUE;
}

} // namespace

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return copyMessage(L"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

// Neither code is derived from the other: a caller holding just a Windows code has to run
// OsErrorToException first.
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    // A name that already exists is reported as denied access too; after that only the Windows
    // code tells the two apart.
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    const std::wstring name = m_strFileName.IsEmpty() ? std::wstring(L"an unnamed file") : m_strFileName.str();
    std::wstring text;
    switch (m_cause) {
    case none:
        text = L"No error occurred.";
        break;
    case fileNotFound:
        text = name + L" was not found.";
        break;
    case badPath:
        text = name + L" contains an incorrect path.";
        break;
    case tooManyOpenFiles:
        text = name + L" could not be opened because there are too many open files.";
        break;
    case accessDenied:
        text = L"Access to " + name + L" was denied.";
        break;
    case invalidFile:
        text = L"An incorrect file handle was associated with " + name + L".";
        break;
    case badSeek:
        text = L"An error occurred while setting the file pointer for " + name + L".";
        break;
    case hardIO:
        text = L"A hardware I/O error was reported while accessing " + name + L".";
        break;
    case sharingViolation:
        text = L"A sharing violation occurred while accessing " + name + L".";
        break;
    case lockViolation:
        text = L"A locking violation occurred while accessing " + name + L".";
        break;
    case diskFull:
        text = L"Disk full while accessing " + name + L".";
        break;
    case endOfFile:
        text = L"An attempt was made to access " + name + L" past its end.";
        break;
    // removeCurrentDir and directoryFull have no case above and end here with genericException, as
    // does any unknown number, since m_cause is a plain int.
    default:
        text = L"An unexpected error occurred while accessing " + name + L".";
        break;
    }
    return copyMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() { throw new CMemoryException(); }

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
