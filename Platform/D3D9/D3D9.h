// Direct3D-9-shaped types and constants: exactly the part of the device interface the engine uses,
// with Direct3D's own numeric values so that code and data keep the numbers they were written with.
// The interfaces (device, resources, factory) are in Platform/D3D9/Device.h.
#pragma once

#include "Platform/Win32/Win32.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Results (HRESULT, S_OK, E_FAIL, ... are the Win32 layer's)

using INT = int;
using FLOAT = float;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;

// The base sets the failure bit and Direct3D's facility number and leaves the low 16 bits free for
// the code. For example, 2152 is 0x868, so D3DERR_DEVICELOST becomes 0x88760868, which FAILED
// recognises as an error.
constexpr HRESULT MakeD3DHResult(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }

constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MakeD3DHResult(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = MakeD3DHResult(2073);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MakeD3DHResult(2082);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = MakeD3DHResult(2081);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MakeD3DHResult(2087);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DHResult(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DHResult(2151);
// While this is reported the device cannot be reset yet; the application waits until the state
// turns into D3DERR_DEVICENOTRESET, and then calls Reset.
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DHResult(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DHResult(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DHResult(2154);
// Like D3DERR_WASSTILLDRAWING, it has a code far below the 2000 range of its neighbours, but it is
// built with the same base.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DHResult(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MakeD3DHResult(2155);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DHResult(2156);
// Not a real failure: a lock or present made with a do-not-wait flag found the device busy and can
// be tried again.
constexpr HRESULT D3DERR_WASSTILLDRAWING = MakeD3DHResult(540);

// Direct3D 9's own interface number, the value passed to Direct3DCreate9.
constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr UINT MAX_DEVICE_IDENTIFIER_STRING = 512;

// ---------------------------------------------------------------------------------------------
// Colours: 32-bit ARGB words (bytes B, G, R, A in memory on little-endian machines).

using D3DCOLOR = DWORD;

constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b)
{
    // Each channel is masked to eight bits before shifting, so an oversized value cannot spill
    // into its neighbour. For a=255, r=16, g=32, b=48 the word is 0xFF102030.
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
// Only the argument order differs; the resulting word has the same ARGB layout.
constexpr D3DCOLOR D3DCOLOR_RGBA(DWORD r, DWORD g, DWORD b, DWORD a) { return D3DCOLOR_ARGB(a, r, g, b); }
// Forces alpha to 255, so the colour is opaque.
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }
constexpr D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a)
{
    // Expects components in 0..1. The cast cuts off the fraction, so 0.5 gives 127.5 and then 127,
    // and only a full 1.0 reaches 255.
    return D3DCOLOR_RGBA(static_cast<DWORD>(r * 255.0f), static_cast<DWORD>(g * 255.0f),
                         static_cast<DWORD>(b * 255.0f), static_cast<DWORD>(a * 255.0f));
}

struct D3DCOLORVALUE {
    // Stored red first, unlike the packed D3DCOLOR word, so the two cannot be exchanged by copying
    // bytes.
    float r, g, b, a;
};

#include "Platform/Win32/D3DVector.h"

// Row-vector convention: a point is transformed as v' = v * M, translation in the fourth row.
struct D3DMATRIX {
    // Two views of the same 16 floats. Named elements count from one and the array from zero: _41,
    // the x translation, is m[3][0].
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DRECT {
    // Two corners, not a position with a size.
    LONG x1, y1, x2, y2;
};

// ---------------------------------------------------------------------------------------------
// Formats

constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, so the code reads in order in little-endian
    // memory: 'D','X','T','1' gives 0x31545844. Going through unsigned char keeps a negative char
    // from setting the upper bits.
    return static_cast<DWORD>(static_cast<unsigned char>(a)) |
           (static_cast<DWORD>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<DWORD>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<DWORD>(static_cast<unsigned char>(d)) << 24);
}

// The fixed DWORD base lets the small numbers and the large four-character codes share one type.
// Names list channels from the highest bit down, so A8R8G8B8 lies in little-endian memory as B, G,
// R, A.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    // Same size and layout as A8R8G8B8, but the top byte has no meaning and must not be read as
    // alpha.
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_A2W10V10U10 = 67,
    D3DFMT_UYVY = MakeFourCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MakeFourCC('Y', 'U', 'Y', '2'),
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    // DXT2 and DXT4 use the block layouts of DXT3 and DXT5; the difference is that their colours
    // are taken as already multiplied by alpha.
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
    // An ordinary depth format cannot be locked by the processor; the two formats named LOCKABLE
    // can.
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_VERTEXDATA = 100,
    // Index buffers use this or INDEX32, which gives 2 or 4 bytes per index.
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_Q16W16V16U16 = 110,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_CxV8U8 = 117,
};

// ---------------------------------------------------------------------------------------------
// Resources, pools, usages, locks

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPOOL : DWORD {
    // Resources in this pool do not survive a lost device: they have to be released before Reset
    // and created again afterwards.
    D3DPOOL_DEFAULT = 0,
    // Direct3D keeps a system-memory copy and restores the resource after a Reset. This pool
    // cannot be combined with D3DUSAGE_DYNAMIC.
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    // Not tied to the device's format limits, but the device cannot draw from such a resource.
    D3DPOOL_SCRATCH = 3,
};

// Render targets and depth surfaces have to live in D3DPOOL_DEFAULT.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
// A promise not to read the buffer back; reading through a lock may be very slow or give nothing
// useful.
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
// Needed for D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE to be valid on a buffer.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;

constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
// The caller promises to leave alone any data that earlier draws may still use, so the driver need
// not wait. It is the usual partner of D3DLOCK_DISCARD: append with this flag, and discard when
// the buffer is full.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
// The old contents are given up entirely, so everything needed must be written again.
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_DONOTWAIT = 0x00004000;
constexpr DWORD D3DLOCK_NO_DIRTY_UPDATE = 0x00008000;

// The values also serve as face indices 0 to 5, with the positive side of each axis before the
// negative.
enum D3DCUBEMAP_FACES : DWORD {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum D3DBACKBUFFER_TYPE : DWORD {
    // Direct3D 9 has no stereo back buffers, so this is the one value it accepts.
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
    // Here the level is chosen through MultiSampleQuality. From 2 upwards the enumerator's value
    // is the sample count itself.
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which can be more than width times texel size because of
    // padding. Step through rows with this value; for block-compressed formats one step covers a
    // row of 4x4 blocks.
    INT Pitch;
    void* pBits;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    // A depth surface must use the same multisample type and quality as the render target it is
    // used with.
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    // In bytes, not in vertices; divide by the vertex stride to get a count.
    UINT Size;
    // Zero for a buffer created without an FVF code, whose layout then comes from a vertex
    // declaration.
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    // D3DFMT_INDEX16 or D3DFMT_INDEX32, from which the index size and so the number of indices
    // follow.
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

// ---------------------------------------------------------------------------------------------
// Render states

enum D3DRENDERSTATETYPE : DWORD {
    // Takes a D3DZBUFFERTYPE, not just a flag, since depth can also be based on w.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    // Works only along with the depth test: with D3DRS_ZENABLE off nothing is written to the depth
    // buffer either.
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    // Compared against alpha on a 0..255 scale, so half transparency is about 128.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Start, end and density are floats and must be passed through FloatToDWORD; a plain cast of
    // 1.0f would store the integer 1, which read as a float is almost zero.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    // A D3DCOLOR that the texture stages read through D3DTA_TFACTOR.
    D3DRS_TEXTUREFACTOR = 60,
    // Wrap states for texture coordinate sets 0 to 7; sets 8 to 15 continue at 198, so D3DRS_WRAP0
    // + n holds only for n below 8.
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    // A bit mask built from the D3DCLIPPLANE values, not a single on/off flag.
    D3DRS_CLIPPLANEENABLE = 152,
    // The point sizes and the three point scale factors are float states as well.
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    // Covers render target 0. The masks for targets 1 to 3 start at 190 and cannot be reached by
    // adding to this number.
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    // A float, like D3DRS_DEPTHBIAS; both need FloatToDWORD.
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    // When on, clockwise triangles use the ordinary stencil states and counter-clockwise ones the
    // CCW states. Culling must be off for both sides to reach the stencil test in one pass.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    // The constant colour used by D3DBLEND_BLENDFACTOR and its inverse.
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    // Second run of wrap states: set 8 is 198 and set 15 is 205.
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP9 = 199,
    D3DRS_WRAP10 = 200,
    D3DRS_WRAP11 = 201,
    D3DRS_WRAP12 = 202,
    D3DRS_WRAP13 = 203,
    D3DRS_WRAP14 = 204,
    D3DRS_WRAP15 = 205,
    // While this is off, alpha uses the same factors and operation as colour, and the three states
    // after it have no effect.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
// Render-state numbers run below this bound; back ends keep their state tables this size.
constexpr DWORD D3DRS_COUNT = 210;

enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };

enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };

enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };

// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

// Less one, the value is a set of accepted outcomes: 1 for less, 2 for equal, 4 for greater.
// D3DCMP_LESSEQUAL is 4, less one is 3, which is less plus equal.
enum D3DCMPFUNC : DWORD {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    // Scales colour by the smaller of source alpha and one minus destination alpha; for the alpha
    // channel the factor is one.
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};

enum D3DBLENDOP : DWORD {
    D3DBLENDOP_ADD = 1,
    // Source minus destination; D3DBLENDOP_REVSUBTRACT is destination minus source. D3DBLENDOP_MIN
    // and MAX ignore the blend factors.
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};

enum D3DSTENCILOP : DWORD {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    // The SAT pair stops at the ends of the range, while INCR and DECR wrap round: with an 8-bit
    // stencil, 255 stays 255 here but becomes 0 with INCR.
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};

// The linear mode uses fog start and end; the two exponential modes use density instead.
enum D3DFOGMODE : DWORD { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };

// Chooses where lighting takes a material colour from: the material itself, or the vertex's
// diffuse (COLOR1) or specular (COLOR2) colour.
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

enum D3DVERTEXBLENDFLAGS : DWORD {
    D3DVBF_DISABLE = 0,
    // Counts the weights stored in the vertex. One more matrix than that takes part, and its
    // weight is what remains up to 1: with a single weight of 0.7 the second matrix gets 0.3.
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    // One matrix with full weight, useful with indexed blending, where the vertex only names the
    // matrix.
    D3DVBF_0WEIGHTS = 256,
};

// The bits run red, green, blue, alpha from the lowest up, which is not the order in a D3DCOLOR.
// All four together make 15.
constexpr DWORD D3DCOLORWRITEENABLE_RED = 1u << 0;
constexpr DWORD D3DCOLORWRITEENABLE_GREEN = 1u << 1;
constexpr DWORD D3DCOLORWRITEENABLE_BLUE = 1u << 2;
constexpr DWORD D3DCOLORWRITEENABLE_ALPHA = 1u << 3;

// Bit n switches on user clip plane n in D3DRS_CLIPPLANEENABLE, so planes 0 and 2 together are 5.
constexpr DWORD D3DCLIPPLANE0 = 1u << 0;
constexpr DWORD D3DCLIPPLANE1 = 1u << 1;
constexpr DWORD D3DCLIPPLANE2 = 1u << 2;
constexpr DWORD D3DCLIPPLANE3 = 1u << 3;
constexpr DWORD D3DCLIPPLANE4 = 1u << 4;
constexpr DWORD D3DCLIPPLANE5 = 1u << 5;
constexpr DWORD D3DMAXUSERCLIPPLANES = 32;

// Combined as bits in the D3DRS_WRAP states.
constexpr DWORD D3DWRAP_U = 1;
constexpr DWORD D3DWRAP_V = 2;
constexpr DWORD D3DWRAP_W = 4;

// Render states that carry floats take the float's bits in the DWORD.
inline DWORD FloatToDWORD(float f)
{
    // Copies the bits unchanged instead of converting the number: 1.0f becomes 0x3F800000. Brace
    // initialisation fills the first member, so f has to be declared first here.
    union {
        float f;
        DWORD d;
    } u{f};
    return u.d;
}
inline float DWORDToFloat(DWORD d)
{
    // The reverse of FloatToDWORD, with the members in the opposite order so that the initialiser
    // fills d.
    union {
        DWORD d;
        float f;
    } u{d};
    return u.f;
}

// ---------------------------------------------------------------------------------------------
// Texture stages and samplers

constexpr DWORD D3DMAXTEXTURESTAGES = 8;  // the stages the engine drives
constexpr DWORD D3DMAXSAMPLERS = 16;
// The special samplers start at 256, outside the range of the ordinary ones, so a sampler number
// must be mapped before it is used as an index into a table of D3DMAXSAMPLERS entries.
constexpr DWORD D3DDMAPSAMPLER = 256;
constexpr DWORD D3DVERTEXTEXTURESAMPLER0 = 257;

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    // The first stage whose colour operation is D3DTOP_DISABLE ends the chain; later stages are
    // not evaluated.
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // The four matrix entries, and the luminance scale and offset further down, are float states
    // and take FloatToDWORD.
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    // The low 16 bits choose the coordinate set, and the high bits may hold one of the D3DTSS_TCI
    // modes that generate coordinates.
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    // A third argument, read only by the operations that take three inputs, such as
    // D3DTOP_MULTIPLYADD and D3DTOP_LERP.
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    // Sends the stage's result to the current or the temporary register; the latter can be read in
    // a later stage as D3DTA_TEMP.
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};
// One more than the highest state number, 32, so a table of this size can be indexed directly. The
// unused numbers in between simply leave empty places.
constexpr DWORD D3DTSS_COUNT = 33;

constexpr DWORD D3DTSS_TCI_PASSTHRU = 0x00000000;
// Generated modes are OR-ed with a set index: 0x00010001 takes the camera-space normal as input
// and the wrap mode of set 1.
constexpr DWORD D3DTSS_TCI_CAMERASPACENORMAL = 0x00010000;
constexpr DWORD D3DTSS_TCI_CAMERASPACEPOSITION = 0x00020000;
constexpr DWORD D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x00030000;
constexpr DWORD D3DTSS_TCI_SPHEREMAP = 0x00040000;

enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    // The 2X and 4X forms double or quadruple the product before it is clamped, which allows
    // brightening.
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    // Adds and subtracts one half, so an argument of 0.5 is neutral and values can darken as well
    // as brighten.
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    // Computes a + b - a * b, which does not exceed 1: 0.5 with 0.5 gives 0.75.
    D3DTOP_ADDSMOOTH = 11,
    // The BLEND operations mix the first argument by an alpha and the second by one minus it; the
    // name tells where that alpha comes from.
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    // Treats both colours as signed vectors and copies the dot product to all channels, alpha
    // included.
    D3DTOP_DOTPRODUCT3 = 24,
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
};

// Texture-stage arguments.
constexpr DWORD D3DTA_SELECTMASK = 0x0000000F;
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
// The result of the previous stage; in stage 0 it is the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;
constexpr DWORD D3DTA_TEMP = 0x00000005;
constexpr DWORD D3DTA_CONSTANT = 0x00000006;
// A modifier OR-ed onto a source, giving one minus its value. D3DTA_TEXTURE with this flag is
// 0x12; D3DTA_SELECTMASK gets the source 2 back.
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
// Spreads the source's alpha over all colour channels before it is used.
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

enum D3DTEXTURETRANSFORMFLAGS : DWORD {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    // A flag added to a count: with COUNT3 the value is 259, and the first two coordinates are
    // divided by the third.
    D3DTTFF_PROJECTED = 256,
};

enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // A float passed as bits, so it needs FloatToDWORD.
    D3DSAMP_MIPMAPLODBIAS = 8,
    // The largest, most detailed level that may be used: 0 allows the full chain and 2 skips the
    // two biggest levels.
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
};
// One past the last state, 13, for tables indexed by the state number; entry 0 stays unused.
constexpr DWORD D3DSAMP_COUNT = 14;

enum D3DTEXTUREADDRESS : DWORD {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    // Mirrors once around zero and then clamps, unlike D3DTADDRESS_MIRROR, which keeps repeating.
    D3DTADDRESS_MIRRORONCE = 5,
};

enum D3DTEXTUREFILTERTYPE : DWORD {
    // As the mip filter this switches mipmapping off, so only one level is sampled.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_PYRAMIDALQUAD = 6,
    D3DTEXF_GAUSSIANQUAD = 7,
};

// ---------------------------------------------------------------------------------------------
// Transforms and primitives

enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    // Texture matrices are numbered in a row, so stage n uses 16 + n, up to 23 for stage 7.
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
};
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(unsigned index)
{
    // Goes beyond the four named world matrices: index 5 gives 261. The enum's fixed DWORD base
    // makes such an unnamed value well defined. Direct3D reserves 256 numbers here, so the index
    // should stay within 0 to 255.
    return static_cast<D3DTRANSFORMSTATETYPE>(256u + index);
}

enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Vertices a primitive count of that type draws (0 for an unknown type).
constexpr UINT D3DVertexCountForPrimitives(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    // Each line after the first reuses the last vertex, so 4 lines need 5 vertices. Zero is
    // handled apart, or an empty draw would still ask for one vertex.
    case D3DPT_LINESTRIP: return primitives ? primitives + 1 : 0;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    // The first triangle takes three vertices and each later one adds one: 4 triangles need 6,
    // where a list needs 12. No triangles means no vertices.
    case D3DPT_TRIANGLEFAN: return primitives ? primitives + 2 : 0;
    }
    // Reached for a number outside the enum that was cast to it.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Flexible vertex format bits

constexpr DWORD D3DFVF_RESERVED0 = 0x001;
// The position kinds are values in a shared field, not separate flags: XYZB1, 0x006, contains the
// bits of both XYZ and XYZRHW. Mask first, then compare for equality.
constexpr DWORD D3DFVF_POSITION_MASK = 0x400E;
constexpr DWORD D3DFVF_XYZ = 0x002;
// Vertices already in screen space; they skip transformation and lighting, so this cannot be
// combined with D3DFVF_NORMAL.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
// The number after the B is how many blend floats follow the position.
constexpr DWORD D3DFVF_XYZB1 = 0x006;
constexpr DWORD D3DFVF_XYZB2 = 0x008;
constexpr DWORD D3DFVF_XYZB3 = 0x00A;
constexpr DWORD D3DFVF_XYZB4 = 0x00C;
constexpr DWORD D3DFVF_XYZB5 = 0x00E;
constexpr DWORD D3DFVF_XYZW = 0x4002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_PSIZE = 0x020;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The number of texture coordinate sets is a small integer in this field: mask with it and shift
// right by D3DFVF_TEXCOUNT_SHIFT, so 0x200 gives 2.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;
constexpr DWORD D3DFVF_TEX5 = 0x500;
constexpr DWORD D3DFVF_TEX6 = 0x600;
constexpr DWORD D3DFVF_TEX7 = 0x700;
constexpr DWORD D3DFVF_TEX8 = 0x800;
// The last blend value holds four packed matrix indices instead of a float weight, in the same
// four bytes.
constexpr DWORD D3DFVF_LASTBETA_UBYTE4 = 0x1000;
constexpr DWORD D3DFVF_LASTBETA_D3DCOLOR = 0x8000;

// The codes are not the number of floats. Two floats has code 0, so a set with no size given is a
// two-float set.
constexpr DWORD D3DFVF_TEXTUREFORMAT1 = 3;
constexpr DWORD D3DFVF_TEXTUREFORMAT2 = 0;
constexpr DWORD D3DFVF_TEXTUREFORMAT3 = 1;
constexpr DWORD D3DFVF_TEXTUREFORMAT4 = 2;
// Each set has two bits starting at bit 16, so set n sits at bit 16 + 2n; three floats for set 1
// give 1 << 18, or 0x40000. Sets 0 to 7 fill the word up to bit 31.
constexpr DWORD D3DFVF_TEXCOORDSIZE1(unsigned set) { return D3DFVF_TEXTUREFORMAT1 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE2(unsigned set) { return D3DFVF_TEXTUREFORMAT2 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE3(unsigned set) { return D3DFVF_TEXTUREFORMAT3 << (set * 2 + 16); }
constexpr DWORD D3DFVF_TEXCOORDSIZE4(unsigned set) { return D3DFVF_TEXTUREFORMAT4 << (set * 2 + 16); }

// Byte size of one vertex of an FVF code (the sum of its elements).
UINT D3DFVFVertexSize(DWORD fvf);

// ---------------------------------------------------------------------------------------------
// Vertex declarations

enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    // Four bytes stored as an ARGB colour word, which the shader receives as red, green, blue,
    // alpha in 0..1.
    D3DDECLTYPE_D3DCOLOR = 4,
    // Arrives as whole numbers from 0 to 255, which suits matrix indices. The types ending in N
    // are scaled to 0..1 or, if signed, to -1..1.
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE {
    D3DDECLMETHOD_DEFAULT = 0,
    D3DDECLMETHOD_PARTIALU = 1,
    D3DDECLMETHOD_PARTIALV = 2,
    D3DDECLMETHOD_CROSSUV = 3,
    D3DDECLMETHOD_UV = 4,
    D3DDECLMETHOD_LOOKUP = 5,
    D3DDECLMETHOD_LOOKUPPRESAMPLED = 6,
};

enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    // A position that is already transformed, the counterpart of D3DFVF_XYZRHW.
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

// Two words and four bytes, so an element takes 8 bytes without padding. Type, Method and Usage
// are bytes to match the BYTE-based enums.
struct D3DVERTEXELEMENT9 {
    WORD Stream;      // 0xFF marks the end element
    WORD Offset;      // bytes from the start of the vertex in its stream
    BYTE Type;        // D3DDECLTYPE
    BYTE Method;      // D3DDECLMETHOD
    BYTE Usage;       // D3DDECLUSAGE
    // Tells apart several elements of the same usage, such as texture coordinate sets 0 and 1.
    BYTE UsageIndex;
};

// SetStreamSourceFreq: stream 0 drawn count times (the low bits) over the indexed geometry, a
// stream marked as instance data stepping once an instance (the low bits: instances a step).
constexpr UINT D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30;
// Written as unsigned because the result is the top bit, 0x80000000, which a signed int could not
// hold. Or-ing in 1 makes the stream step once for each instance.
constexpr UINT D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30;
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
// An array for the longest declaration needs 65 places, one of them for D3DDECL_END.
constexpr UINT MAXD3DDECLLENGTH = 64;  // elements, not counting the end element

// Byte size of one element of a declaration type (0 for UNUSED or an unknown type).
constexpr UINT D3DDeclTypeSize(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    // The packed types all fit in four bytes: four single bytes, two 16-bit values, or three
    // 10-bit values with two bits left over.
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    // Four 16-bit components make 8 bytes.
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Frame: clears, presentation, display modes

constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
// The three clear flags are bits and can be joined, so clearing target, depth and stencil is 7.
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// Multisampled back buffers require the DISCARD effect, under which the back buffer's contents are
// undefined after a present.
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_NULLREF = 4 };

constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr DWORD D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr DWORD D3DPRESENT_INTERVAL_TWO = 0x00000002;
// Bits, not counts: three refreshes is 4 and four is 8, so the values can also be tested in
// D3DCAPS9::PresentationIntervals.
constexpr DWORD D3DPRESENT_INTERVAL_THREE = 0x00000004;
constexpr DWORD D3DPRESENT_INTERVAL_FOUR = 0x00000008;
// Presents without waiting for the vertical retrace, so tearing is possible.
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Without this flag the back buffer cannot be locked.
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr DWORD D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x00000002;

// Without it Direct3D may switch the x87 unit to single precision for the calling thread, which
// affects double arithmetic in the rest of the program.
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
// Goes together with hardware vertex processing and gives up most of the Get calls for device
// state.
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
// Exactly one of the software, hardware and mixed flags is given when a device is created.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;
constexpr DWORD D3DCREATE_DISABLE_DRIVER_MANAGEMENT = 0x00000100;
constexpr DWORD D3DCREATE_ADAPTERGROUP_DEVICE = 0x00000200;
constexpr DWORD D3DCREATE_NOWINDOWCHANGES = 0x00000800;

// Gamma ramps: set with or without calibration.
constexpr DWORD D3DSGR_NO_CALIBRATION = 0x00000000;
constexpr DWORD D3DSGR_CALIBRATE = 0x00000001;

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// The presentation request of CreateDevice and Reset.
struct D3DPRESENT_PARAMETERS {
    // Zero width or height in windowed mode means the size of the window's client area.
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    // In windowed mode D3DFMT_UNKNOWN asks for the current desktop format.
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Read only when EnableAutoDepthStencil is true.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    // Must be 0 in windowed mode; in full screen, 0 asks for the default rate.
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    // The depth range that clip-space depth is mapped to, normally 0 to 1. A structure left zeroed
    // would squeeze everything to depth 0.
    float MinZ;
    float MaxZ;
};

struct D3DGAMMARAMP {
    // Entries cover the full 16-bit range, so the neutral ramp is i * 257, which takes 255 to
    // 65535.
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

struct D3DRASTER_STATUS {
    BOOL InVBlank;
    // Zero while InVBlank is true.
    UINT ScanLine;
};

// ---------------------------------------------------------------------------------------------
// Adapters and capabilities

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    char DeviceName[32];
    // Four 16-bit version parts packed in 64 bits, the most significant part at the top.
    INT64 DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    BYTE DeviceIdentifier[16];
    DWORD WHQLLevel;
};

// Caps bits the engine tests.
constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000;
constexpr DWORD D3DCAPS2_CANCALIBRATEGAMMA = 0x00100000;
constexpr DWORD D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr DWORD D3DPMISCCAPS_COLORWRITEENABLE = 0x00000080;
constexpr DWORD D3DPMISCCAPS_CLIPPLANESCALEDPOINTS = 0x00000100;
constexpr DWORD D3DPMISCCAPS_SEPARATEALPHABLEND = 0x00020000;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_ANISOTROPY = 0x00020000;
constexpr DWORD D3DPRASTERCAPS_SCISSORTEST = 0x01000000;
constexpr DWORD D3DPRASTERCAPS_DEPTHBIAS = 0x04000000;
constexpr DWORD D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x02000000;
// A restriction and not an ability: when set, texture sizes are required to be powers of two.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x00000800;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x00000001;
constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x00000002;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x00000004;
constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x00000008;
constexpr DWORD D3DSTENCILCAPS_KEEP = 0x00000001;
constexpr DWORD D3DSTENCILCAPS_TWOSIDED = 0x00000100;
constexpr DWORD D3DTEXOPCAPS_BUMPENVMAP = 0x00200000;
constexpr DWORD D3DTEXOPCAPS_DOTPRODUCT3 = 0x00800000;

constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }

// The part of the device capabilities the engine reads.
struct D3DCAPS9 {
    // The fields are a selection of Direct3D's own structure, so the layout is different and
    // values from a system structure have to be copied field by field.
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD ZCmpCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD AlphaCmpCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD CubeTextureFilterCaps;
    DWORD TextureAddressCaps;
    DWORD StencilCaps;
    DWORD TextureOpCaps;
    DWORD FVFCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxAnisotropy;
    // The number of stages that can do work, which may be larger than MaxSimultaneousTextures, the
    // number of textures that can be bound to them at once.
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    // Zero means that indexed vertex blending is not available.
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    // Limits one draw call, so a larger mesh has to be split.
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    DWORD NumSimultaneousRTs;
};

// ---------------------------------------------------------------------------------------------
// State blocks and queries

enum D3DSTATEBLOCKTYPE : DWORD { D3DSBT_ALL = 1, D3DSBT_PIXELSTATE = 2, D3DSBT_VERTEXSTATE = 3 };

enum D3DQUERYTYPE : DWORD {
    D3DQUERYTYPE_VCACHE = 4,
    D3DQUERYTYPE_RESOURCEMANAGER = 5,
    D3DQUERYTYPE_VERTEXSTATS = 6,
    // Has no beginning: it is issued with D3DISSUE_END only and reports when the device has passed
    // that point.
    D3DQUERYTYPE_EVENT = 8,
    // Counts the samples that pass the depth and stencil tests between a BEGIN and an END issue.
    D3DQUERYTYPE_OCCLUSION = 9,
    D3DQUERYTYPE_TIMESTAMP = 10,
};

constexpr DWORD D3DISSUE_END = 1u << 0;
constexpr DWORD D3DISSUE_BEGIN = 1u << 1;
// Pushes queued commands to the device while asking for a result; a loop that polls without it
// might wait for work that was never submitted.
constexpr DWORD D3DGETDATA_FLUSH = 1u << 0;

// ---------------------------------------------------------------------------------------------
// Format helpers shared by the back ends

// Bytes per texel of an uncompressed format, 0 for block-compressed and unknown formats.
UINT D3DFormatBytesPerPixel(D3DFORMAT format);
// True for DXT1..DXT5 (4x4 blocks of 8 bytes for DXT1, 16 for the others).
bool D3DFormatIsCompressed(D3DFORMAT format);
bool D3DFormatIsDepth(D3DFORMAT format);
// Pitch in bytes of one row (of texels, or of 4x4 blocks for compressed formats) of a level this wide.
UINT D3DFormatRowPitch(D3DFORMAT format, UINT width);
// Rows of a level this high (block rows for compressed formats).
UINT D3DFormatRowCount(D3DFORMAT format, UINT height);
// Enumerator name without the prefix ("A8R8G8B8", "DXT1"), "UNKNOWN" for anything else.
const char* D3DFormatShortName(D3DFORMAT format);
