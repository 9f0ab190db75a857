// CGdiPlusBitmapResource: a bitmap decoded from a "PNG" resource of the executable, together with
// the movable memory block holding its own copy of the PNG bytes. While the bitmap exists the
// block exists and stays locked; Empty releases both.
#pragma once

#include "ui/gdiplus_bitmap.h"

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    ~CGdiPlusBitmapResource() override;

    // Loads PNG resource id; false (and empty) when it is missing, empty or undecodable.
    bool Load(UINT id);
    void Empty();

protected:
    HGLOBAL m_hBuffer = nullptr;
};
