// Font families resolved with fontconfig (see font_family.h for what counts as installed).
#include "platform/gdiplus/font_family.h"
#include "platform/core/cstring.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <fontconfig/fontconfig.h>

#include <cwchar>
#include <mutex>
#include <set>

namespace Gdiplus {

namespace {

std::string Folded(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// True when fontconfig maps name to a font of that family or of a strong alias of it.
bool FamilyInstalled(const std::string& name)
{
    static std::mutex lock;  // fontconfig's default configuration is shared by all threads
    std::lock_guard guard(lock);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The families the configuration bound as strongly as the name itself are the name's own
    // aliases ("same" bindings); weakly bound ones are fallbacks for names that are missing.
    std::set<std::string> accepted{Folded(name.c_str())};
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (binding == FcValueBindingStrong && value.type == FcTypeString)
            accepted.insert(Folded(reinterpret_cast<const char*>(value.u.s)));
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* family = nullptr;
        for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            found = accepted.count(Folded(reinterpret_cast<const char*>(family))) > 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name, const FontCollection* collection)
{
    if (m_lastStatus != Ok)
        return;
    if (!name || !*name || collection) {
        SetStatus(collection ? NotImplemented : InvalidParameter);
        return;
    }
    std::string utf8 = WideToUtf8(name);
    if (!FamilyInstalled(utf8)) {
        SetStatus(FontFamilyNotFound);
        return;
    }
    m_name = name;
    m_pangoFamily = utf8;
}

FontFamily::FontFamily(const FontFamily& other) : GdiplusBase(other), m_name(other.m_name), m_pangoFamily(other.m_pangoFamily)
{
}

FontFamily& FontFamily::operator=(const FontFamily& other)
{
    m_name = other.m_name;
    m_pangoFamily = other.m_pangoFamily;
    m_lastStatus = other.m_lastStatus;
    return *this;
}

// The generic families are fontconfig's generic names: always present, whatever fonts exist.
FontFamily* FontFamily::MakeGeneric(const wchar_t* name)
{
    auto* family = new FontFamily;
    family->m_name = name;
    family->m_pangoFamily = WideToUtf8(name);
    family->m_lastStatus = Ok;  // usable whenever GDI+ runs, whenever first asked for
    return family;
}

const FontFamily* FontFamily::GenericSansSerif()
{
    static const FontFamily* family = MakeGeneric(L"sans-serif");
    return family;
}

const FontFamily* FontFamily::GenericSerif()
{
    static const FontFamily* family = MakeGeneric(L"serif");
    return family;
}

const FontFamily* FontFamily::GenericMonospace()
{
    static const FontFamily* family = MakeGeneric(L"monospace");
    return family;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WORD) const
{
    if (!name)
        return SetStatus(InvalidParameter);
    if (m_name.empty()) {
        name[0] = 0;
        return SetStatus(InvalidParameter);
    }
    std::wcsncpy(name, m_name.c_str(), LF_FACESIZE - 1);
    name[LF_FACESIZE - 1] = 0;
    return Ok;
}

}  // namespace Gdiplus
