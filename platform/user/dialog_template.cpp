// Binary dialog templates (the in-memory layout of DLGTEMPLATE / DLGTEMPLATEEX, strings in
// UTF-16) turned into the same plain data the resource reader gives.
#include "platform/user/dialog.h"

#include <cstdint>
#include <cstring>

namespace {

// Reads the packed template front to back; each call advances the position, so calls must follow
// the field order exactly. Values are copied with memcpy, so no alignment of the position is
// assumed.
class Reader {
public:
    explicit Reader(const void* start) : m_base(static_cast<const std::uint8_t*>(start)), m_pos(m_base) {}
    std::uint16_t Word()
    {
        std::uint16_t v;
        memcpy(&v, m_pos, 2);
        m_pos += 2;
        return v;
    }
    std::uint32_t Dword()
    {
        std::uint32_t v;
        memcpy(&v, m_pos, 4);
        m_pos += 4;
        return v;
    }
    short Short() { return static_cast<short>(Word()); }
    std::uint8_t Byte() { return *m_pos++; }
    std::wstring String()
    {
        std::wstring text;
        // The terminating zero word is consumed too, leaving the position on the next field.
        while (std::uint16_t c = Word())
            text += static_cast<wchar_t>(c);
        return text;
    }
    // A string or an ordinal (0xFFFF followed by a number); ordinals are returned as "#n".
    std::wstring StringOrOrdinal(std::uint16_t* ordinal = nullptr)
    {
        std::uint16_t first;
        // Looks at the first word without advancing, because in a plain string it is the first
        // character and String() has to read it again.
        memcpy(&first, m_pos, 2);
        if (first == 0) {
            m_pos += 2;
            return L"";
        }
        // The words 0xFFFF, 0x0080 give "#128" and set the ordinal to 0x80.
        if (first == 0xFFFF) {
            m_pos += 2;
            std::uint16_t value = Word();
            if (ordinal)
                *ordinal = value;
            return L"#" + std::to_wstring(value);
        }
        return String();
    }
    void AlignDword()
    {
        auto offset = static_cast<std::size_t>(m_pos - m_base);
        // Counts from the start of the template: offset 18 moves on by 2 to 20, while offset 20
        // stays because of the outer remainder.
        m_pos += (4 - offset % 4) % 4;
    }
    void Skip(std::size_t n) { m_pos += n; }

private:
    const std::uint8_t* m_base;
    const std::uint8_t* m_pos;
};

std::wstring PredefinedClass(std::uint16_t atom)
{
    switch (atom) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return L"#" + std::to_wstring(atom);
    }
}

}  // namespace

bool ParseBinaryDialogTemplate(const DLGTEMPLATE* dialogTemplate, DialogTemplateData& out)
{
    if (!dialogTemplate)
        return false;
    out = DialogTemplateData{};
    Reader r(dialogTemplate);
    std::uint16_t version = r.Word();
    std::uint16_t signature = r.Word();
    // In a plain template these same four bytes are the style, so only this exact pair of words
    // marks the extended layout.
    bool extended = version == 1 && signature == 0xFFFF;
    int count;
    if (extended) {
        r.Dword();  // help id
        out.exStyle = r.Dword();
        out.style = r.Dword();
    } else {
        // The two words already read were the halves of the style, so reading starts over.
        r = Reader(dialogTemplate);
        out.style = r.Dword();
        out.exStyle = r.Dword();
    }
    count = r.Word();
    out.x = r.Short();
    out.y = r.Short();
    out.cx = r.Short();
    out.cy = r.Short();
    // Menu and class are not kept, but must be read to reach the caption.
    r.StringOrOrdinal();  // menu
    r.StringOrOrdinal();  // class
    out.caption = r.String();
    // The font fields are present only when this style bit is set; reading them otherwise would
    // eat into the controls.
    if (out.style & DS_SETFONT) {
        out.fontPointSize = r.Word();
        if (extended) {
            r.Word();  // weight
            r.Byte();  // italic
            r.Byte();  // character set
        }
        out.fontName = r.String();
    }
    for (int i = 0; i < count; ++i) {
        // Each control record starts on a 4-byte boundary, whatever length the strings before it
        // had.
        r.AlignDword();
        DialogControlData control;
        // The two layouts store style and extended style in opposite order, and the extended one
        // has a 32-bit id instead of 16 bits.
        if (extended) {
            r.Dword();  // help id
            control.exStyle = r.Dword();
            control.style = r.Dword();
        } else {
            control.style = r.Dword();
            control.exStyle = r.Dword();
        }
        control.x = r.Short();
        control.y = r.Short();
        control.cx = r.Short();
        control.cy = r.Short();
        control.id = extended ? r.Dword() : r.Word();
        std::uint16_t atom = 0;
        std::wstring cls = r.StringOrOrdinal(&atom);
        // A nonzero ordinal is one of the predefined class numbers; otherwise the class was given
        // by name.
        control.className = atom ? PredefinedClass(atom) : cls;
        control.text = r.StringOrOrdinal();
        std::uint16_t extra = r.Word();
        r.Skip(extra);
        out.controls.push_back(std::move(control));
    }
    return true;
}
