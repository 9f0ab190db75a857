// Helpers for GDI+ tests: PNG bytes made with cairo, streams over them, GDI+ started per test.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

// PNG bytes of a width × height image; paint draws on it (premultiplied ARGB32).
std::vector<unsigned char> MakePng(int width, int height, const std::function<void(cairo_t*)>& paint);
// PNG bytes of an image whose pixels are given as un-premultiplied 0xAARRGGBB, row by row.
std::vector<unsigned char> MakePngPixels(int width, int height, const std::vector<uint32_t>& argb);
// A stream over a new movable block holding the bytes (the block goes with the stream).
IStream* StreamOver(const std::vector<unsigned char>& bytes);

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }
    ULONG_PTR m_token = 0;
};

// A memory context over a fresh width × height bitmap, for drawing through an HDC.
struct TestDC {
    TestDC(int width, int height);
    ~TestDC();
    uint32_t Pixel(int x, int y) const;  // premultiplied 0xAARRGGBB on the bitmap
    HDC dc;
    HBITMAP bitmap;
    void* previous;
};
