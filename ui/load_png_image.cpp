#include "ui/load_png_image.h"
#include "platform/afx/cmemfile.h"
#include "platform/afx/cwinapp.h"
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"
#include "platform/core/resource.h"

#include <new>

Gdiplus::Image* LoadPngImage(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!resource)
        return nullptr;
    DWORD size = ::SizeofResource(module, resource);
    if (size == 0)
        return nullptr;
    void* bytes = ::LockResource(::LoadResource(module, resource));
    if (!bytes)
        return nullptr;

    CMemFile file(static_cast<BYTE*>(bytes), size, 0);
    auto length = static_cast<SIZE_T>(file.GetLength());

    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, length);
    if (!block)
        return nullptr;
    IStream* stream = nullptr;
    ::CreateStreamOnHGlobal(block, FALSE, &stream);
    if (!stream) {
        ::GlobalFree(block);
        return nullptr;
    }
    void* copy = ::GlobalLock(block);
    file.SeekToBegin();
    file.Read(copy, static_cast<UINT>(length));

    auto* image = new (std::nothrow) Gdiplus::Image(stream);
    if (!image) {
        stream->Release();
        ::GlobalFree(block);
        return nullptr;
    }
    // The stream and the block stay for the image's life, whatever its status.
    return image;
}
