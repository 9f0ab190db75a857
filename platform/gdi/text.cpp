// GDI text through pango: the selected font, text colour and background mode of the context.
#include "platform/gdi/gdi_objects.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

using namespace gdi;

namespace {

// A layout for the DC's font on a measuring context, or on cr when given.
PangoLayout* NewLayout(DC* dc, cairo_t* cr, const std::string& text)
{
    // Without a cr the layout hangs on a fresh context from the default font map, so text can be
    // measured with nothing to draw on. The caller owns the returned layout and must unref it.
    PangoLayout* layout;
    if (cr) {
        layout = pango_cairo_create_layout(cr);
    } else {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* context = pango_font_map_create_context(map);
        layout = pango_layout_new(context);
        // The layout keeps its own reference to the context, so ours can go now.
        g_object_unref(context);
    }
    // With no font selected, a zeroed LOGFONTW stands in for the description.
    PangoFontDescription* desc = NewFontDescription(dc->state.font ? dc->state.font->log : LOGFONTW{});
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    // Underline and strikeout are set here as attributes over the whole text. The list owns each
    // inserted attribute and the layout references the list, so only the list is unreffed.
    if (dc->state.font && (dc->state.font->log.lfUnderline || dc->state.font->log.lfStrikeOut)) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (dc->state.font->log.lfUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (dc->state.font->log.lfStrikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

// The text with '&' prefixes resolved: "&&" is one ampersand, "&x" is x (underlined by the system,
// plain here).
std::string StripPrefixes(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the '&' and then appending whatever follows covers both cases: "A && B&c" gives
        // "A & Bc". A lone '&' at the very end has nothing to prefix and is kept.
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return Utf8(out.c_str(), static_cast<int>(out.size()));
}

// Here (x, y) is the top left corner of the layout, not the baseline. The background must be
// filled before the text, or it would cover the glyphs.
void Paint(DC* dc, cairo_t* cr, PangoLayout* layout, double x, double y)
{
    int width, height;
    pango_layout_get_pixel_size(layout, &width, &height);
    if (dc->state.bkMode == OPAQUE) {
        SetSourceColor(cr, dc->state.bkColor);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    }
    SetSourceColor(cr, dc->state.textColor);
    cairo_move_to(cr, x, y);
    // Brings the layout in line with the current transformation and target of cr before its glyphs
    // are shown.
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace

BOOL WINAPI TextOutW(HDC handle, int x, int y, LPCWSTR text, int length)
{
    DC* dc = LookupDC(handle);
    if (!dc || (!text && length > 0))
        return FALSE;
    // A null context means there is nothing to draw, which counts as success.
    cairo_t* cr = BeginDrawing(dc);
    if (!cr)
        return TRUE;
    PangoLayout* layout = NewLayout(dc, cr, Utf8(text, length));
    Paint(dc, cr, layout, x, y);
    g_object_unref(layout);
    cairo_destroy(cr);
    return TRUE;
}

int WINAPI DrawTextW(HDC handle, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    DC* dc = LookupDC(handle);
    if (!dc || !rect || !text)
        return 0;
    // A negative length means the text is null-terminated; otherwise exactly length characters are
    // taken, so the text needs no terminator.
    std::wstring wide = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
    std::string utf8 = (format & DT_NOPREFIX) ? Utf8(wide.c_str(), static_cast<int>(wide.size())) : StripPrefixes(wide);
    bool calc = format & DT_CALCRECT;
    // DT_CALCRECT only measures, so cr stays null on that path, and the code before the early
    // return below must not use it.
    cairo_t* cr = calc ? nullptr : BeginDrawing(dc);
    if (!calc && !cr)
        return 1;  // everything clipped away
    PangoLayout* layout = NewLayout(dc, cr, utf8);
    int boxWidth = rect->right - rect->left;
    bool single = format & DT_SINGLELINE;
    if (!single && (format & DT_WORDBREAK)) {
        // Pango reads a negative width as "no wrapping", so an empty or inverted rectangle is
        // raised to one pixel. Widths are in Pango units: 100 pixels become 100 * PANGO_SCALE.
        pango_layout_set_width(layout, std::max(boxWidth, 1) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        // Reached when DT_SINGLELINE is set or DT_WORDBREAK is not; if wrapping was chosen above,
        // the ellipsis flags have no effect. Both flags shorten the text at its end.
        pango_layout_set_width(layout, std::max(boxWidth, 1) * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    // Line breaks in the text no longer start a new line.
    if (single)
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoAlignment align = (format & DT_CENTER) ? PANGO_ALIGN_CENTER : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    int width, height;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Only right and bottom change; left and top stay as the anchor. No cairo context exists here,
    // so the layout is all there is to release.
    if (calc) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        g_object_unref(layout);
        return height;
    }
    // With no wrapping width pango aligns within the text's own width: place the block ourselves.
    double x = rect->left;
    // The width is still -1 when neither branch above set it. For a box from 10 to 110 and text 40
    // wide, centring gives x = 10 + 60 / 2 = 40 and right alignment gives 70. Text wider than the
    // box starts left of it when centred.
    if (pango_layout_get_width(layout) < 0) {
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - width) / 2.0;
        else if (format & DT_RIGHT)
            x = rect->right - width;
    }
    double y = rect->top;
    // Vertical placement applies to DT_SINGLELINE only; other text starts at the top.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - height) / 2.0;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - height;
    // The clip must be in place before Paint, and it also bounds the opaque background. It goes
    // away with cr.
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left, rect->top, boxWidth, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    // Centring can give half pixels, such as 29.5 for text 41 wide in a box of 100; rounding to 30
    // puts text and background on whole coordinates.
    Paint(dc, cr, layout, std::round(x), std::round(y));
    g_object_unref(layout);
    cairo_destroy(cr);
    return height;
}

BOOL WINAPI GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, LPSIZE size)
{
    DC* dc = LookupDC(handle);
    if (!dc || !size || (!text && length > 0))
        return FALSE;
    // Measures without BeginDrawing, so the answer does not depend on clipping.
    PangoLayout* layout = NewLayout(dc, nullptr, Utf8(text, length));
    int width, height;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    *size = {width, height};
    return TRUE;
}

BOOL WINAPI GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DC* dc = LookupDC(handle);
    if (!dc || !metrics)
        return FALSE;
    // The text "x" does not affect the result; the layout only supplies a context and the
    // description of the selected font.
    PangoLayout* layout = NewLayout(dc, nullptr, "x");
    PangoContext* context = pango_layout_get_context(layout);
    PangoFontMetrics* fm = pango_context_get_metrics(context, pango_layout_get_font_description(layout), nullptr);
    int ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(fm));
    int descent = PANGO_PIXELS(pango_font_metrics_get_descent(fm));
    *metrics = {};
    metrics->tmAscent = ascent;
    metrics->tmDescent = descent;
    // Adding the already rounded parts keeps height equal to ascent plus descent: 13.4 and 3.4
    // give 13 + 3 = 16, where rounding the sum would give 17.
    metrics->tmHeight = ascent + descent;
    metrics->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(fm));
    // An estimate, twice the average width, not a measured maximum.
    metrics->tmMaxCharWidth = metrics->tmAveCharWidth * 2;
    metrics->tmWeight = dc->state.font ? dc->state.font->log.lfWeight : FW_NORMAL;
    pango_font_metrics_unref(fm);
    g_object_unref(layout);
    return TRUE;
}
