// The GDI text calls the game makes, shaped as Windows has them: memory device contexts, 32-bit
// DIB sections, fonts, text measurement and drawing, font families and the process's font files.
// One logical unit is one pixel (MM_TEXT) and the screen has 96 pixels per inch. Text is the
// single-byte code page.
#pragma once

#include "Platform/Win32/Win32.h"

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using COLORREF = DWORD;  // 0x00BBGGRR

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16; }

struct SIZE {
    LONG cx;
    LONG cy;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM param);

enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_NORMAL = 400, FW_BOLD = 700 };
enum : DWORD {
    DEFAULT_CHARSET = 1,
    OUT_DEFAULT_PRECIS = 0,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_QUALITY = 0,
    ANTIALIASED_QUALITY = 4,
    DEFAULT_PITCH = 0,
    VARIABLE_PITCH = 2,
};
enum : UINT { BI_RGB = 0, DIB_RGB_COLORS = 0 };
enum : int { MM_TEXT = 1, LOGPIXELSX = 88, LOGPIXELSY = 90, OPAQUE = 2, TRANSPARENT = 1 };
enum : UINT { TA_LEFT = 0, TA_TOP = 0, ETO_OPAQUE = 2, TRUETYPE_FONTTYPE = 4 };
constexpr DWORD CLR_INVALID = 0xFFFFFFFFu;

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Only 32-bit BI_RGB sections; bits receives the pixel rows.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face);
// Answers the object of the same kind that was selected (null the first time).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Refused while the object is selected into a context.
BOOL DeleteObject(HGDIOBJ object);
int SetMapMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Draws into the selected DIB section, clipped to it; ETO_OPAQUE fills the text's cell with the
// background colour first.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
// Calls back once for each family of the given name that is available (no substitutes); answers
// the last callback's result, 1 when nothing matched.
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* font, FONTENUMPROCA callback, LPARAM param, DWORD flags);
int MulDiv(int number, int numerator, int denominator);

namespace Platform {
struct FontMetrics;
// What GetTextMetricsA answers for a face of these metrics: variable pitch, TrueType, the whole
// single-byte code page.
TEXTMETRICA ToTextMetrics(const FontMetrics& metrics);
}  // namespace Platform

// Font files made available to this process only; a file added n times is removed after n calls.
int AddFontResourceA(const char* fileName);
BOOL RemoveFontResourceA(const char* fileName);
