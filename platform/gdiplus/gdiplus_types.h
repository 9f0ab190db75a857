// GDI+ values: status codes, enumerations, colours, points, rectangles and the colour matrix.
#pragma once

#include "platform/core/wintypes.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;

// Zero means success. The numbers follow GDI+, so they must not be renumbered.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Graphics::DrawImage takes source rectangles in UnitPixel and answers NotImplemented for the
// other units.
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };

// Bits, to be tested with &: bold italic is 1 | 2 = 3, and adding underline makes 3 | 4 = 7.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Graphics::Text indexes its table of pango alignments with these values, so they must stay 0, 1,
// 2 in this order.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// In Graphics::Text the two Character values also let a line break inside a word that is too long,
// and the Path ellipsis is put in the middle of the text instead of at its end.
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

// Independent bits, combined with |. Graphics::Text looks at NoWrap and NoClip.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };

// With a scale of 2 already set, prepending a translation of 10 moves the result by 20, and
// appending it moves the result by 10.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// SkipGrays leaves pixels with equal red, green and blue as they are, alpha included.
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
};

// SmoothingMode and InterpolationMode take their first four values from here, so a change here
// changes both.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

// Graphics::SetSmoothingMode accepts the range from Default to AntiAlias, so a value added after
// AntiAlias is refused until that check is widened.
enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

// Graphics::SetInterpolationMode accepts the range from Default to HighQualityBicubic, which must
// therefore stay the lowest and highest valid values.
enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

using PixelFormat = INT;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;

// One 32-bit value with alpha in the top byte, then red, green and blue. The channels are not
// premultiplied by alpha.
class Color {
public:
    enum : ARGB { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    Color() : m_argb(0xFF000000) {}
    // The top byte is taken as alpha, so 0x00FF0000 is a fully transparent red and 0xFFFF0000 an
    // opaque one.
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    // The cast drops the channels above the wanted one: for 0x80FF4020, GetR shifts to 0x80FF and
    // keeps 0xFF.
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> AlphaShift); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> RedShift); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> GreenShift); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb >> BlueShift); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // A COLORREF has red in its low byte and no alpha, so 0x000000FF becomes 0xFFFF0000, opaque
    // red. The way back through ToCOLORREF loses alpha.
    void SetFromCOLORREF(COLORREF rgb) { m_argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        // Each byte is widened to ARGB first; a plain BYTE would be promoted to int, where 255 <<
        // 24 does not fit.
        return (ARGB(a) << AlphaShift) | (ARGB(r) << RedShift) | (ARGB(g) << GreenShift) | (ARGB(b) << BlueShift);
    }

private:
    ARGB m_argb;
};

class Point {
public:
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X, Y;
};

class PointF {
public:
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X, Y;
};

class SizeF {
public:
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width, Height;
};

// Right and bottom are exclusive: X = 10 and Width = 5 give a right edge of 15, one past the last
// column, 14.
class Rect {
public:
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    INT X, Y, Width, Height;
};

class RectF {
public:
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    REAL X, Y, Width, Height;
};

// A colour is the row vector [R G B A 1] (each 0..1); the result is that vector times m.
struct ColorMatrix {
    // The row is the input channel and the column the output channel, so m[0][1] is the share of
    // red added to green. Row 4 holds constants to add. There is no default value: the creator
    // must fill it.
    REAL m[5][5];
};

}  // namespace Gdiplus
