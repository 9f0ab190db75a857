// CreateArialFont: the skin's text font, "arial" at a size in pixels, falling back to the
// generic sans-serif family where arial (or its metric twin) is not installed.
#pragma once

#include "platform/gdiplus/gdiplus.h"

#include <memory>

std::unique_ptr<Gdiplus::Font> CreateArialFont(Gdiplus::REAL size, INT style);
