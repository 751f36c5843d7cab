// What a GLSL program (see Platform/D3D9/D3DX.h for the text and its named constants) finds on
// the OpenGL device.
//
// Vertex inputs: declare `in` variables with these names; each is bound to the attribute the
// declaration's usage feeds (types as needed: vec4, vec3, ...; missing components read 0, 0, 0, 1).
//   aPosition      POSITION0 (or POSITIONT)     aBlendWeight    BLENDWEIGHT0
//   aNormal        NORMAL0                      aBlendIndices   BLENDINDICES0 (UBYTE4: 0..255 floats)
//   aColor0        COLOR0 (0..1, r g b a)       aTangent        TANGENT0
//   aColor1        COLOR1                       aBinormal       BINORMAL0
//   aTexCoord0..7  TEXCOORD0..7                 aPosition1, aNormal1, aTangent1, aBinormal1: index 1
//   aPointSize     PSIZE0
// GL promises 16 inputs: aPointSize shares its location with aTexCoord3, and aPosition1, aNormal1,
// aTangent1, aBinormal1 with aTexCoord4..7. A program reads one name of each such pair, and a
// declaration feeds one of them (the first element wins; the other is logged and left out).
//
// Vertex output: gl_Position in Direct3D clip space (x, y as Direct3D, z from 0 to w). The device
// turns it into GL's and applies the clip planes; the program writes no gl_ClipDistance.
//
// Between the stages: a vertex program drawn with the fixed-function pixel stage gives it
// `out vec4 vDiffuse, vSpecular, vTex0..vTex7` (those it leaves out read white, black and 0); a
// pixel program drawn with the fixed-function vertex stage may read the same names.
//
// Pixel output: one `out vec4` of any name. Alpha test (D3DRS_ALPHATESTENABLE) applies to it.
//
// Names starting with "zr_" are the device's; programs must not use them, nor declare `main`
// themselves when their entry has another name (the device renames the program's main).
#pragma once

#include "Platform/D3D9/GL/FixedFunction.h"

namespace Platform::gl {

struct ProgramAttribute {
    const char* name;
    unsigned location;
};

constexpr ProgramAttribute kProgramAttributes[] = {
    {"aPosition", kAttrPosition},         {"aNormal", kAttrNormal},
    {"aColor0", kAttrDiffuse},            {"aColor1", kAttrSpecular},
    {"aTexCoord0", kAttrTexCoord0 + 0},   {"aTexCoord1", kAttrTexCoord0 + 1},
    {"aTexCoord2", kAttrTexCoord0 + 2},   {"aTexCoord3", kAttrTexCoord0 + 3},
    {"aTexCoord4", kAttrTexCoord0 + 4},   {"aTexCoord5", kAttrTexCoord0 + 5},
    {"aTexCoord6", kAttrTexCoord0 + 6},   {"aTexCoord7", kAttrTexCoord0 + 7},
    {"aBlendWeight", kAttrBlendWeight},   {"aBlendIndices", kAttrBlendIndices},
    {"aTangent", kAttrTangent},           {"aBinormal", kAttrBinormal},
    {"aPosition1", kAttrPosition1},       {"aNormal1", kAttrNormal1},
    {"aTangent1", kAttrTangent1},         {"aBinormal1", kAttrBinormal1},
    {"aPointSize", kAttrPointSize},
};

}  // namespace Platform::gl
