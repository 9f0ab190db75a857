/*
 * Decodes a PNG resource through a stream over a private copy of its bytes. Load empties the
 * object first and undoes its own steps on failure, so between calls m_hBuffer is set only
 * together with a bitmap.
 */
#include "ui/gdiplus_bitmap_resource.h"
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"
#include "platform/core/resource.h"

#include <cstring>

CGdiPlusBitmapResource::~CGdiPlusBitmapResource()
{
    // Leaves m_pBitmap null, so the base destructor that runs next does not delete it again.
    Empty();
}

void CGdiPlusBitmapResource::Empty()
{
    // The bitmap goes first, as GDI+ may read the block while the bitmap lives.
    delete m_pBitmap;
    m_pBitmap = nullptr;
    if (m_hBuffer) {
        ::GlobalUnlock(m_hBuffer);
        ::GlobalFree(m_hBuffer);
        m_hBuffer = nullptr;
    }
}

bool CGdiPlusBitmapResource::Load(UINT id)
{
    Empty();

    HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG");
    if (!resource)
        return false;
    DWORD size = ::SizeofResource(nullptr, resource);
    if (size == 0)
        return false;
    const void* bytes = ::LockResource(::LoadResource(nullptr, resource));
    if (!bytes)
        return false;

    m_hBuffer = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!m_hBuffer)
        return false;
    void* buffer = ::GlobalLock(m_hBuffer);
    if (buffer) {
        std::memcpy(buffer, bytes, size);
        IStream* stream = nullptr;
        // FALSE keeps the block out of the stream's ownership: releasing the stream does not free
        // it.
        if (::CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream) == S_OK) {
            m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
            stream->Release();
            if (m_pBitmap) {
                // FromStream can return an object whose decoding failed, so a non-null pointer is
                // not enough.
                if (m_pBitmap->GetLastStatus() == Gdiplus::Ok)
                    return true;  // the buffer stays allocated and locked with the bitmap
                delete m_pBitmap;
                m_pBitmap = nullptr;
            }
        }
        ::GlobalUnlock(m_hBuffer);
    }
    ::GlobalFree(m_hBuffer);
    m_hBuffer = nullptr;
    return false;
}
