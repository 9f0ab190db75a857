// GDI+ font families, backed by fontconfig.
//
// A family exists when fontconfig resolves its name to a font of that family or of one of the
// families its configuration declares as the same face under another name (a strong alias, such
// as "Arial" → "Liberation Sans", the metric-compatible twin). Names that only reach a fallback
// font (whatever fontconfig would show for an unknown name) do not exist: the family object is
// then in the FontFamilyNotFound state. Case does not matter, as with GDI+.
#pragma once

#include "platform/gdiplus/gdiplus_base.h"

#include <string>

#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

namespace Gdiplus {

class FontCollection;

class FontFamily : public GdiplusBase {
public:
    FontFamily();
    explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);
    FontFamily(const FontFamily& other);
    FontFamily& operator=(const FontFamily& other);

    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    BOOL IsAvailable() const { return !m_name.empty(); }
    // The name the family was asked for (for the generic families, their fontconfig name).
    Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const;
    FontFamily* Clone() const { return new FontFamily(*this); }

    // For the text code: the family name to hand to pango.
    const std::string& PangoFamily() const { return m_pangoFamily; }

private:
    static FontFamily* MakeGeneric(const wchar_t* name);

    std::wstring m_name;
    std::string m_pangoFamily;
};

}  // namespace Gdiplus
