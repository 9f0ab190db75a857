/*
 * Declares a brush whose single colour can be replaced at any time and takes effect at the next
 * Apply.
 */
#pragma once

#include "platform/gdiplus/brush.h"

namespace Gdiplus {

// One colour, alpha included.
class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : m_color(color) {}
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    bool Apply(cairo_t* cr) const override;

private:
    Color m_color;
};

}  // namespace Gdiplus
