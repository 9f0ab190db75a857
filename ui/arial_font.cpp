#include "ui/arial_font.h"

namespace {

bool Usable(const Gdiplus::Font& font)
{
    return font.GetLastStatus() == Gdiplus::Ok && font.IsAvailable();
}

} // namespace

std::unique_ptr<Gdiplus::Font> CreateArialFont(Gdiplus::REAL size, INT style)
{
    auto arial = std::make_unique<Gdiplus::FontFamily>(L"arial");
    const Gdiplus::FontFamily* family = arial.get();
    if (arial->GetLastStatus() != Gdiplus::Ok || !arial->IsAvailable())
        family = Gdiplus::FontFamily::GenericSansSerif();
    auto font = std::make_unique<Gdiplus::Font>(family, size, style, Gdiplus::UnitPixel);
    if (!Usable(*font))
        font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), size, style, Gdiplus::UnitPixel);
    return font;  // the font keeps its own copy of the family; the arial object goes here
}
