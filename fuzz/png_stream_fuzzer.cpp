// GDI+ images from a stream of any bytes: an image either decodes to a size with pixels that
// can be read at every corner, or is in the error state with a size of 0 x 0.
#include "fuzz/fuzz_check.h"
#include "platform/core/global_memory.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    FUZZ_CHECK(Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    FUZZ_CHECK(memory != nullptr);
    void* block = GlobalLock(memory);
    if (size)
        std::memcpy(block, data, size);
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    FUZZ_CHECK(SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream)));

    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    stream->Release();
    FUZZ_CHECK(bitmap != nullptr);
    const UINT width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (bitmap->GetLastStatus() == Gdiplus::Ok && width > 0) {
        FUZZ_CHECK(height > 0);
        const INT corners[][2] = {{0, 0}, {INT(width) - 1, 0}, {0, INT(height) - 1}, {INT(width) - 1, INT(height) - 1}};
        for (const auto& corner : corners) {
            Gdiplus::Color color;
            FUZZ_CHECK(bitmap->GetPixel(corner[0], corner[1], &color) == Gdiplus::Ok);
        }
        Gdiplus::Color outside;
        FUZZ_CHECK(bitmap->GetPixel(INT(width), 0, &outside) != Gdiplus::Ok);
    } else {
        FUZZ_CHECK(width == 0 && height == 0);
    }
    delete bitmap;
    return 0;
}
