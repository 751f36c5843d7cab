// The font half of the D3DX helper library as the engine calls it: a font object that measures
// and draws text on the device with the DrawText format flags. Glyphs come from the GDI-shaped
// font layer and are kept in a texture of the font's own; drawing puts back every device state
// it changed. Narrow texts are the single-byte code page; wide texts are UTF-16, and characters
// the code page lacks are left out.
#pragma once

#include "Platform/D3D9/Device.h"
#include "Platform/Text/Gdi.h"

using WCHAR = char16_t;

enum : DWORD {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

class ID3DXSprite;  // not offered: callers pass null

class ID3DXFont : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual BOOL GetTextMetricsA(TEXTMETRICA* metrics) = 0;
    // count -1: up to the terminating zero. Answers the height of the text drawn (or measured with
    // DT_CALCRECT, which fills right and bottom and draws nothing); 0 on failure.
    virtual INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR colour) = 0;
    virtual INT DrawTextW(ID3DXSprite* sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR colour) = 0;
    // Device resources (the state block) go before a reset and come back after it.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    // Device draw calls made by the last DrawText (tests and benchmarks).
    virtual UINT GetLastDrawCalls() = 0;
};

// weight: FW_ values; height as CreateFontA takes it. D3DERR_INVALIDCALL without a device or font
// name, E_FAIL when no face can be had.
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, const char* face,
                        ID3DXFont** font);
