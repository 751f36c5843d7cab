/*
 * Turns Direct3D 9 descriptions of vertices and textures into the values OpenGL calls take. An FVF
 * code is first expanded into the element list a vertex declaration would have, and such a list,
 * whatever its source, becomes a VertexLayout of attribute locations, sizes and types. Texture
 * formats take a path of their own through a table that pairs storage and upload formats with a
 * channel swizzle. The code makes no GL calls and keeps no state between calls, so results depend
 * on the arguments alone.
 */
#include "Platform/D3D9/GL/GLDevice.h"

#include <cstdio>

namespace Platform::gl {

// Appends elements in the order Direct3D stores FVF fields, so the running offset is right only
// while the add calls keep that order. XYZ with DIFFUSE and one two-float texture set gives
// offsets 0, 12 and 16. An unknown position code returns false and leaves the list empty, without
// an end marker.
bool ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements)
{
    elements->clear();
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        elements->push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + D3DDeclTypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // XYZB1 carries one blend value, XYZB5 five; with LASTBETA_UBYTE4 the last one holds the
        // bone indices. Programs read them; the fixed-function pipeline ignores them.
        unsigned betas = (position - D3DFVF_XYZRHW) / 2;
        // Position codes rise in steps of 2 from XYZRHW (4), so XYZB1 (6) gives 1 beta and XYZB5
        // (14) gives 5.
        const bool indices = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0 && betas > 0;
        // The index element takes the place of the last beta. XYZB4 with LASTBETA_UBYTE4 becomes a
        // FLOAT3 weight at offset 12 and the indices at 24; XYZB1 with it has indices and no
        // weight.
        if (indices) --betas;
        static const BYTE kWeightTypes[5] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3,
                                             D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT4};
        if (betas > 0) add(kWeightTypes[betas - 1], D3DDECLUSAGE_BLENDWEIGHT, 0);
        // Without this skip every later field would be read 4 bytes early. Five betas remain here
        // only when none of them holds indices.
        if (betas == 5) offset = static_cast<WORD>(offset + 4);  // a fifth weight no input takes
        if (indices) add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default: return false;
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const unsigned texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15; stopping at 8 keeps the shift below within the 32 bits of
    // the FVF.
    for (unsigned t = 0; t < texCount && t < 8; ++t) {
        static const BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                       D3DDECLTYPE_FLOAT1};
        // Each set has a 2-bit size code from bit 16 up, and code 0 means two floats, hence the
        // order of kTypes. Bits 18 and 19 both set (code 3) make set 1 a single float.
        add(kTypes[(fvf >> (16 + 2 * t)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(t));
    }
    elements->push_back(D3DDECL_END());
    return true;
}

// Fills the layout from a list that must end with a stream 0xFF element, as ElementsFromFVF writes
// it. The layout is reset first, so after a false return it may hold the attributes read up to
// that point. With requirePosition false, a list without POSITION0 is accepted and hasPosition
// tells the caller.
bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, VertexLayout* layout, bool requirePosition)
{
    *layout = VertexLayout{};
    bool hasPosition = false;
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        VertexAttribute a;
        a.stream = e->Stream;
        a.offset = e->Offset;
        // The type is checked before the usage, so an unsupported type fails the whole layout even
        // on an element that would be skipped below.
        switch (e->Type) {
        case D3DDECLTYPE_FLOAT1:
        case D3DDECLTYPE_FLOAT2:
        case D3DDECLTYPE_FLOAT3:
        // The FLOAT1 to FLOAT4 codes run from 0 to 3, so FLOAT3 (2) gives 3 components.
        case D3DDECLTYPE_FLOAT4: a.size = e->Type + 1, a.type = GL_FLOAT; break;
        // Direct3D colours are bytes B, G, R, A.
        case D3DDECLTYPE_D3DCOLOR: a.size = GL_BGRA, a.type = GL_UNSIGNED_BYTE, a.normalized = GL_TRUE; break;
        // Not normalised, so bone indices reach the program as 0 to 255 and not as fractions.
        case D3DDECLTYPE_UBYTE4: a.size = 4, a.type = GL_UNSIGNED_BYTE; break;
        case D3DDECLTYPE_UBYTE4N: a.size = 4, a.type = GL_UNSIGNED_BYTE, a.normalized = GL_TRUE; break;
        case D3DDECLTYPE_SHORT2: a.size = 2, a.type = GL_SHORT; break;
        case D3DDECLTYPE_SHORT4: a.size = 4, a.type = GL_SHORT; break;
        case D3DDECLTYPE_SHORT2N: a.size = 2, a.type = GL_SHORT, a.normalized = GL_TRUE; break;
        case D3DDECLTYPE_SHORT4N: a.size = 4, a.type = GL_SHORT, a.normalized = GL_TRUE; break;
        case D3DDECLTYPE_USHORT2N: a.size = 2, a.type = GL_UNSIGNED_SHORT, a.normalized = GL_TRUE; break;
        case D3DDECLTYPE_USHORT4N: a.size = 4, a.type = GL_UNSIGNED_SHORT, a.normalized = GL_TRUE; break;
        case D3DDECLTYPE_FLOAT16_2: a.size = 2, a.type = GL_HALF_FLOAT; break;
        case D3DDECLTYPE_FLOAT16_4: a.size = 4, a.type = GL_HALF_FLOAT; break;
        default:
            std::fprintf(stderr, "OpenGL device: vertex element type %u is not supported\n", e->Type);
            return false;
        }
        switch (e->Usage) {
        // Transformed positions use the same location as ordinary ones; only this flag tells them
        // apart.
        case D3DDECLUSAGE_POSITIONT: layout->pretransformed = true; [[fallthrough]];
        case D3DDECLUSAGE_POSITION:
            // Here continue moves on to the next element and drops this one silently, while break
            // goes on to the location check after the switch.
            if (e->UsageIndex > 1) continue;
            a.location = e->UsageIndex == 0 ? kAttrPosition : kAttrPosition1;
            // Only index 0 counts: a list with just POSITION1 is still a layout without a
            // position.
            hasPosition = hasPosition || e->UsageIndex == 0;
            break;
        case D3DDECLUSAGE_NORMAL:
            if (e->UsageIndex > 1) continue;
            a.location = e->UsageIndex == 0 ? kAttrNormal : kAttrNormal1;
            break;
        case D3DDECLUSAGE_COLOR:
            if (e->UsageIndex > 1) continue;
            a.location = e->UsageIndex == 0 ? kAttrDiffuse : kAttrSpecular;
            (e->UsageIndex == 0 ? layout->hasDiffuse : layout->hasSpecular) = true;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e->UsageIndex > 7) continue;
            a.location = kAttrTexCoord0 + e->UsageIndex;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
        case D3DDECLUSAGE_BLENDINDICES:
        case D3DDECLUSAGE_PSIZE:
            if (e->UsageIndex != 0) continue;
            a.location = e->Usage == D3DDECLUSAGE_BLENDWEIGHT    ? kAttrBlendWeight
                         : e->Usage == D3DDECLUSAGE_BLENDINDICES ? kAttrBlendIndices
                                                                 : kAttrPointSize;
            break;
        case D3DDECLUSAGE_TANGENT:
        case D3DDECLUSAGE_BINORMAL: {
            if (e->UsageIndex > 1) continue;
            const bool tangent = e->Usage == D3DDECLUSAGE_TANGENT;
            a.location = e->UsageIndex == 0 ? (tangent ? kAttrTangent : kAttrBinormal)
                                            : (tangent ? kAttrTangent1 : kAttrBinormal1);
            break;
        }
        default: continue;  // inputs no program reads
        }
        bool taken = false;
        // Usages that share a location meet here: with TEXCOORD3 ahead of PSIZE, the texture
        // coordinate stays and the point size is dropped.
        for (const VertexAttribute& other : layout->attributes) taken = taken || other.location == a.location;
        if (taken) {
            std::fprintf(stderr, "OpenGL device: vertex element usage %u index %u shares attribute %u with an "
                                 "earlier element; left out\n", e->Usage, e->UsageIndex, a.location);
            continue;
        }
        // Set only after the location check, so a bit means the set really feeds its input. Sets 0
        // and 2 give a mask of 5.
        if (e->Usage == D3DDECLUSAGE_TEXCOORD) layout->texCoordMask |= 1u << e->UsageIndex;
        layout->attributes.push_back(a);
    }
    layout->hasPosition = hasPosition;
    if (!hasPosition && requirePosition) std::fprintf(stderr, "OpenGL device: vertex layout without a position\n");
    return hasPosition || !requirePosition;
}

// Formats the switch does not list come back as a default-constructed TextureFormat, without a log
// line.
TextureFormat TextureFormatFor(D3DFORMAT format)
{
    TextureFormat f;
    auto set = [&](GLenum internal, GLenum fmt, GLenum type) {
        f.internalFormat = internal, f.format = fmt, f.type = type;
    };
    auto swizzle = [&](GLint r, GLint g, GLint b, GLint a) {
        f.swizzle[0] = r, f.swizzle[1] = g, f.swizzle[2] = b, f.swizzle[3] = a;
    };
    switch (format) {
    // Texels are bytes B, G, R, A in memory; BGRA upload keeps them as they are.
    case D3DFMT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
    // The unused byte is uploaded into alpha whatever it holds, so the swizzle makes alpha read 1.
    case D3DFMT_X8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE), swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
    case D3DFMT_X8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE), swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_R5G6B5: set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    // With BGRA order the _REV type puts blue in the lowest bits and alpha in the top one, which
    // is how A1R5G5B5 packs a texel.
    case D3DFMT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case D3DFMT_X1R5G5B5:
        set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV), swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case D3DFMT_X4R4G4B4:
        set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV), swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    // The core profile has no luminance or alpha formats, so these are stored in red (and green)
    // and the swizzle spreads them.
    case D3DFMT_L8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE), swizzle(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_A8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE), swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); break;
    case D3DFMT_A8L8: set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE), swizzle(GL_RED, GL_RED, GL_RED, GL_GREEN); break;
    case D3DFMT_L16: set(GL_R16, GL_RED, GL_UNSIGNED_SHORT), swizzle(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    // Channels the format lacks read 1; GL by itself would give 0 for green and blue.
    case D3DFMT_R32F: set(GL_R32F, GL_RED, GL_FLOAT), swizzle(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_R16F: set(GL_R16F, GL_RED, GL_HALF_FLOAT), swizzle(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
    case D3DFMT_A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
    // S3TC names from the EXT extension, which Mesa exposes.
    case D3DFMT_DXT1: f.internalFormat = 0x83F1, f.compressed = true; break;
    // DXT2 and DXT3 share one block layout and differ only in whether the colours are
    // premultiplied by alpha; the same holds for DXT4 and DXT5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: f.internalFormat = 0x83F2, f.compressed = true; break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: f.internalFormat = 0x83F3, f.compressed = true; break;
    default: break;
    }
    return f;
}

}  // namespace Platform::gl
