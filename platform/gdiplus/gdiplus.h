// GDI+ as the client uses it: start-up, images from streams, drawing with brushes, fonts and
// string formats, and colour matrices; all in namespace Gdiplus.
#pragma once

#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/gdiplus_base.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_attributes.h"
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/string_format.h"
#include "platform/gdiplus/texture_brush.h"
