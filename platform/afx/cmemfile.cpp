/*
 * Implements a file over one block of memory that is either its own, grown with realloc, or
 * attached by the caller. Read and Write work at m_nPosition; m_nFileSize is the file's length and
 * m_nBufferSize the room in the block. m_bAutoDelete records ownership and decides whether the
 * block may be freed or grown.
 */
#include "platform/afx/cmemfile.h"

#include "platform/core/errors.h"

#include <cstdlib>
#include <cstring>

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { FreeOwnBuffer(); }

void CMemFile::FreeOwnBuffer()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // Must run while m_bAutoDelete still describes the old block; otherwise an own block would
    // leak or a caller's block would be freed.
    FreeOwnBuffer();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    // A block that may not grow is a file of that many bytes; one that may grow starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bAutoDelete = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* block = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    return block;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    // Near the end the read is cut short: with 10 bytes in the file and the position at 8, asking
    // for 5 returns 2.
    const SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0 || !m_bAutoDelete)
        AfxThrowMemoryException(); // a block the file does not own cannot grow
    SIZE_T size = m_nBufferSize;
    // Grows in whole steps: from an empty block with a step of 1024, a need of 1500 bytes gives
    // 2048.
    while (size < dwNewLen)
        size += m_nGrowBytes;
    auto* block = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
    // A failed realloc leaves the old block valid, and the members still describe it.
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = size;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const SIZE_T end = m_nPosition + nCount;
    // Growing comes before any change, so an exception leaves content and position as they were.
    GrowFile(end);
    // A Seek past the end leaves a gap that is filled with zeros. With length 4 and position 10,
    // writing 3 bytes clears bytes 4 to 9 and makes the length 13.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize)
        m_nFileSize = end;
}

// Positions past the end are allowed and do not change the length until a Write. In a file of 100
// bytes, -10 from the end gives 90, while -101 throws.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    if (base + lOff < 0)
        AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    GrowFile(static_cast<SIZE_T>(dwNewLen));
    // Added bytes must be cleared, since the block may still hold data from before an earlier
    // shortening.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
    m_nFileSize = static_cast<SIZE_T>(dwNewLen);
    if (m_nPosition > m_nFileSize)
        m_nPosition = m_nFileSize;
}

void CMemFile::Close()
{
    FreeOwnBuffer();
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
}
