/*
 * Builds the two shared standard formats and checks the values given to the setters. A value out
 * of range sets an error status and leaves the earlier setting in place.
 */
#include "platform/gdiplus/string_format.h"

namespace Gdiplus {

const StringFormat* StringFormat::GenericDefault()
{
    // Made on the first call and kept for the life of the process, so callers must not delete it.
    static const StringFormat* format = new StringFormat;
    return format;
}

const StringFormat* StringFormat::GenericTypographic()
{
    static const StringFormat* format = [] {
        // The constructor takes just flags, so trimming is changed before the object becomes
        // const.
        auto* f = new StringFormat(StringFormatFlagsLineLimit | StringFormatFlagsNoClip | StringFormatFlagsNoFitBlackBox);
        f->m_trimming = StringTrimmingNone;
        return f;
    }();
    return format;
}

Status StringFormat::SetAlignment(StringAlignment align)
{
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return SetStatus(InvalidParameter);
    m_align = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align)
{
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return SetStatus(InvalidParameter);
    m_lineAlign = align;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming)
{
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
        return SetStatus(InvalidParameter);
    m_trimming = trimming;
    return Ok;
}

Status StringFormat::SetFormatFlags(INT flags)
{
    // Replaces the whole set of flags; to add one, combine it with GetFormatFlags first.
    m_flags = flags;
    return Ok;
}

}  // namespace Gdiplus
