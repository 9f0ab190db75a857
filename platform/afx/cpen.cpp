/*
 * Creates a GDI pen and hands it to Attach, whose result is returned.
 */
#include "platform/afx/cpen.h"

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(::CreatePen(style, width, color));
}
