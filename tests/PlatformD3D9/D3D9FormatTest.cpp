// The numbers the engine and its data rely on, and the format and vertex-size helpers.
#include "Platform/D3D9/D3D9.h"

#include <gtest/gtest.h>

// Compares the names with literal numbers, since code that uses only the names would still compile
// and agree with itself if a value changed.
TEST(D3D9Constants, KeepDirect3DsNumbers)
{
    struct Case {
        DWORD actual, expected;
        const char* name;
    };
    // Some values are put together. DXT1 is its four letters with the first in the lowest byte:
    // 0x44 D, 0x58 X, 0x54 T, 0x31 1. World matrix 3 is 256 + 3 = 259. The screen quad is 0x4 |
    // 0x40 | 0x100 = 0x144. The error codes are negative as signed HRESULTs, so they need the cast
    // to go into a DWORD inside braces.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 21, "A8R8G8B8"},
        {D3DFMT_X8R8G8B8, 22, "X8R8G8B8"},
        {D3DFMT_R5G6B5, 23, "R5G6B5"},
        {D3DFMT_A1R5G5B5, 25, "A1R5G5B5"},
        {D3DFMT_A4R4G4B4, 26, "A4R4G4B4"},
        {D3DFMT_A8, 28, "A8"},
        {D3DFMT_L8, 50, "L8"},
        {D3DFMT_V8U8, 60, "V8U8"},
        {D3DFMT_D24S8, 75, "D24S8"},
        {D3DFMT_D16, 80, "D16"},
        {D3DFMT_INDEX16, 101, "INDEX16"},
        {D3DFMT_DXT1, 0x31545844, "DXT1"},
        {D3DFMT_DXT5, 0x35545844, "DXT5"},
        {D3DPOOL_MANAGED, 1, "POOL_MANAGED"},
        {D3DPOOL_SCRATCH, 3, "POOL_SCRATCH"},
        {D3DUSAGE_RENDERTARGET, 1, "USAGE_RENDERTARGET"},
        {D3DUSAGE_DYNAMIC, 0x200, "USAGE_DYNAMIC"},
        {D3DRS_ZENABLE, 7, "RS_ZENABLE"},
        {D3DRS_ALPHABLENDENABLE, 27, "RS_ALPHABLENDENABLE"},
        {D3DRS_LIGHTING, 137, "RS_LIGHTING"},
        {D3DRS_COLORWRITEENABLE, 168, "RS_COLORWRITEENABLE"},
        {D3DRS_SCISSORTESTENABLE, 174, "RS_SCISSORTESTENABLE"},
        {D3DRS_TWOSIDEDSTENCILMODE, 185, "RS_TWOSIDEDSTENCILMODE"},
        {D3DRS_DEPTHBIAS, 195, "RS_DEPTHBIAS"},
        {D3DTSS_TEXTURETRANSFORMFLAGS, 24, "TSS_TEXTURETRANSFORMFLAGS"},
        {D3DTSS_ALPHAARG0, 27, "TSS_ALPHAARG0"},
        {D3DSAMP_MAXANISOTROPY, 10, "SAMP_MAXANISOTROPY"},
        {D3DTS_WORLDMATRIX(3), 259, "TS_WORLDMATRIX(3)"},
        {D3DTS_TEXTURE0, 16, "TS_TEXTURE0"},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0x144, "FVF screen quad"},
        {D3DFVF_TEXCOORDSIZE3(1), 0x40000, "FVF_TEXCOORDSIZE3(1)"},
        {static_cast<DWORD>(D3DERR_DEVICELOST), 0x88760868, "ERR_DEVICELOST"},
        {static_cast<DWORD>(D3DERR_DEVICENOTRESET), 0x88760869, "ERR_DEVICENOTRESET"},
        {static_cast<DWORD>(D3DERR_INVALIDCALL), 0x8876086C, "ERR_INVALIDCALL"},
        {static_cast<DWORD>(D3DERR_NOTAVAILABLE), 0x8876086A, "ERR_NOTAVAILABLE"},
        {static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY), 0x8876017C, "ERR_OUTOFVIDEOMEMORY"},
        {static_cast<DWORD>(E_FAIL), 0x80004005, "E_FAIL"},
        {static_cast<DWORD>(E_OUTOFMEMORY), 0x8007000E, "E_OUTOFMEMORY"},
        {D3DPRESENT_INTERVAL_IMMEDIATE, 0x80000000, "PRESENT_INTERVAL_IMMEDIATE"},
        {D3DCREATE_MIXED_VERTEXPROCESSING, 0x80, "CREATE_MIXED_VERTEXPROCESSING"},
        {D3DQUERYTYPE_OCCLUSION, 9, "QUERYTYPE_OCCLUSION"},
        {D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78), 0x12345678, "COLOR_ARGB"},
        {D3DCOLOR_XRGB(1, 2, 3), 0xFF010203, "COLOR_XRGB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // These are fixed layouts: 16 floats of 4 bytes make 64, and three colour ramps of 256
    // two-byte entries make 1536. Padding or a wider member type would show here.
    EXPECT_EQ(sizeof(D3DMATRIX), 64u);
    EXPECT_EQ(sizeof(D3DVERTEXELEMENT9), 8u);
    EXPECT_EQ(sizeof(D3DGAMMARAMP), 1536u);
}

TEST(D3D9Formats, PitchesAndRowsOfLevels)
{
    struct Case {
        D3DFORMAT format;
        UINT width, height, pitch, rows;
    };
    // Block formats count in blocks of 4 by 4, rounded up, at 8 bytes for DXT1 and 16 for DXT3 and
    // DXT5. So 6 by 5 in DXT3 is 2 blocks across, 32 bytes, and 2 rows, and a 2 by 2 level still
    // takes a whole block. Plain formats are packed tightly: three R5G6B5 pixels give 6 bytes, not
    // 8.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 256, 128, 1024, 128}, {D3DFMT_R5G6B5, 3, 3, 6, 3},   {D3DFMT_L8, 7, 1, 7, 1},
        {D3DFMT_DXT1, 256, 256, 512, 64},       {D3DFMT_DXT5, 256, 256, 1024, 64}, {D3DFMT_DXT1, 2, 2, 8, 1},
        {D3DFMT_DXT3, 6, 5, 32, 2},             {D3DFMT_A16B16G16R16F, 4, 4, 32, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D3DFormatRowPitch(c.format, c.width), c.pitch) << D3DFormatShortName(c.format) << " " << c.width;
        EXPECT_EQ(D3DFormatRowCount(c.format, c.height), c.rows) << D3DFormatShortName(c.format) << " " << c.height;
    }
    EXPECT_TRUE(D3DFormatIsCompressed(D3DFMT_DXT2));
    EXPECT_FALSE(D3DFormatIsCompressed(D3DFMT_A8));
    EXPECT_TRUE(D3DFormatIsDepth(D3DFMT_D24S8));
    EXPECT_FALSE(D3DFormatIsDepth(D3DFMT_X8R8G8B8));
    EXPECT_STREQ(D3DFormatShortName(D3DFMT_X8R8G8B8), "X8R8G8B8");
    // A number that is no format still gives a printable string, so the name can go straight into
    // a message.
    EXPECT_STREQ(D3DFormatShortName(static_cast<D3DFORMAT>(12345)), "UNKNOWN");
}

TEST(D3D9Formats, VertexSizesOfFlexibleFormats)
{
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // A texture coordinate set has two floats unless a size flag says otherwise: the last case is
    // 12 + 12 + 4 = 28. XYZB4 is 12 + 16 bytes, and the UBYTE4 flag only reinterprets the last
    // weight's four bytes, so with normal and one set it comes to 28 + 12 + 8 = 48.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, 40},
        {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, 48},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_PSIZE, 24},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1), 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
    // A strip needs two vertices more than it has triangles, 4 + 2 = 6, and a line list two per
    // line. No primitives need no vertices, so the extra two must not be added to zero.
    EXPECT_EQ(D3DVertexCountForPrimitives(D3DPT_TRIANGLESTRIP, 4), 6u);
    EXPECT_EQ(D3DVertexCountForPrimitives(D3DPT_LINELIST, 4), 8u);
    EXPECT_EQ(D3DVertexCountForPrimitives(D3DPT_TRIANGLEFAN, 0), 0u);
    EXPECT_EQ(D3DDeclTypeSize(D3DDECLTYPE_FLOAT3), 12u);
    EXPECT_EQ(D3DDeclTypeSize(D3DDECLTYPE_UBYTE4), 4u);
    EXPECT_EQ(D3DDeclTypeSize(D3DDECLTYPE_UNUSED), 0u);
}
