// How DrawString lays text out in its rectangle.
#pragma once

#include "platform/gdiplus/gdiplus_base.h"

namespace Gdiplus {

// Plain settings with no resources behind them, which is why the default copy operations are
// enough. To vary a shared format, which is const, copy or Clone it and change the copy.
class StringFormat : public GdiplusBase {
public:
    // The language is fixed here, as there is no setter for it; assignment from another format
    // replaces it too.
    explicit StringFormat(INT formatFlags = 0, WORD language = 0) : m_flags(formatFlags), m_language(language) {}
    StringFormat(const StringFormat&) = default;
    StringFormat& operator=(const StringFormat&) = default;

    // The defaults: near alignment, character trimming, wrapping.
    static const StringFormat* GenericDefault();
    // No trimming, no clipping, whole lines only.
    static const StringFormat* GenericTypographic();

    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_align; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return m_trimming; }
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return m_flags; }
    WORD GetLanguage() const { return m_language; }
    // The caller owns the copy and deletes it.
    StringFormat* Clone() const { return new StringFormat(*this); }

private:
    INT m_flags;
    WORD m_language;
    // These initialisers hold for every format built from flags, so GenericTypographic has to
    // override just the trimming.
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
};

}  // namespace Gdiplus
