// GDI+ brushes: the common base.
#pragma once

#include "platform/gdiplus/gdiplus_base.h"

namespace Gdiplus {

class Brush : public GdiplusBase {
public:
    virtual ~Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    // For the drawing code: sets this brush as the source of cr (in world coordinates); false
    // when the brush cannot paint.
    virtual bool Apply(cairo_t* cr) const = 0;

protected:
    Brush() = default;
};

}  // namespace Gdiplus
