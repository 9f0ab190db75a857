#include "ui/load_png_image.h"
#include "platform/afx/cmemfile.h"
#include "platform/afx/cwinapp.h"
#include "platform/com/stream.h"
#include "platform/core/global_memory.h"
#include "platform/core/resource.h"
#include "platform/gdiplus/png_decode.h"

#include <new>

namespace {

// An image with the stream and the memory block it was read from, which stay valid for the
// image's whole life and are released with it.
class StreamImage : public Gdiplus::Image {
public:
    StreamImage(IStream* stream, HGLOBAL block) : Gdiplus::Image(stream), m_stream(stream), m_block(block) {}
    ~StreamImage() override
    {
        m_stream->Release();
        ::GlobalFree(m_block);
    }

private:
    IStream* m_stream;
    HGLOBAL m_block;
};

// The bytes of "PNG" resource `id` of the class library's resource module; null when it is
// missing or empty.
void* PngResourceBytes(UINT id, DWORD* size)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!resource)
        return nullptr;
    *size = ::SizeofResource(module, resource);
    if (*size == 0)
        return nullptr;
    return ::LockResource(::LoadResource(module, resource));
}

}  // namespace

Gdiplus::Image* LoadPngImage(UINT id)
{
    DWORD size = 0;
    void* bytes = PngResourceBytes(id, &size);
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

    auto* image = new (std::nothrow) StreamImage(stream, block);
    if (!image) {
        stream->Release();
        ::GlobalFree(block);
        return nullptr;
    }
    // The stream and the block stay for the image's life, whatever its status, and go with it.
    return image;
}

void PredecodePngImage(UINT id)
{
    // Resource bytes stay valid and unchanged for the process's life, as the decoder needs.
    DWORD size = 0;
    if (void* bytes = PngResourceBytes(id, &size))
        Gdiplus::PredecodePng(bytes, size);
}
