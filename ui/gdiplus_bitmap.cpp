/*
 * Frees the owned bitmap; for an empty holder the delete does nothing.
 */
#include "ui/gdiplus_bitmap.h"

CGdiPlusBitmap::~CGdiPlusBitmap()
{
    delete m_pBitmap;
}
