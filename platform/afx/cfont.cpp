/*
 * Creates fonts through GDI and hands the new handle to Attach, which returns FALSE for a null
 * handle. CreatePointFont fills a LOGFONTW and goes through CreateFontIndirect.
 */
#include "platform/afx/cfont.h"
#include "platform/afx/cdc.h"

#include <cwchar>

BOOL CFont::CreateFontIndirect(const LOGFONTW* font)
{
    return Attach(::CreateFontIndirectW(font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName)
{
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* pDC)
{
    LOGFONTW font{};
    // For 90 tenths at 96 dpi the height is (8640 + 360) / 720 = 12, stored as -12.
    int dpi = pDC && pDC->GetSafeHdc() ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // Tenths of a point to pixels, rounded; negative: a character (em) height.
    font.lfHeight = -((pointSize * dpi + 360) / 720);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a longer
    // name is cut but still terminated.
    if (faceName)
        std::wcsncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONTW* font) const
{
    return ::GetObjectW(m_hObject, sizeof(LOGFONTW), font);
}
