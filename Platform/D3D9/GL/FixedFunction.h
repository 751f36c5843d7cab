// The fixed-function pipeline as GLSL: one program per combination of vertex layout and stage
// settings, generated on first use and cached by the device.
#pragma once

#include "Platform/D3D9/D3D9.h"

#include <string>

namespace Platform::gl {

// Attribute locations every vertex layout binds to (the names programs use for them are in
// ProgramInterface.h).
enum Attribute : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrDiffuse = 2,
    kAttrSpecular = 3,
    kAttrTexCoord0 = 4,  // .. 11
    kAttrBlendWeight = 12,
    kAttrBlendIndices = 13,
    kAttrTangent = 14,
    kAttrBinormal = 15,
    kAttrCount = 16,  // all GL promises
    // Second sets (usage index 1, for blending two frames) and the point size share the
    // locations of coordinate sets a layout that has them does not use.
    kAttrPointSize = kAttrTexCoord0 + 3,
    kAttrPosition1 = kAttrTexCoord0 + 4,
    kAttrNormal1 = kAttrTexCoord0 + 5,
    kAttrTangent1 = kAttrTexCoord0 + 6,
    kAttrBinormal1 = kAttrTexCoord0 + 7,
};

constexpr unsigned kStages = 8;
constexpr unsigned kClipPlanes = 6;

struct FixedFunctionStage {
    DWORD colorOp = D3DTOP_DISABLE, colorArg0 = 0, colorArg1 = 0, colorArg2 = 0;
    DWORD alphaOp = D3DTOP_DISABLE, alphaArg0 = 0, alphaArg1 = 0, alphaArg2 = 0;
    DWORD texCoordSet = 0;  // -1u: the stage reads no coordinates
    bool hasTexture = false;
    bool cube = false;  // the stage samples a cube map with three coordinates

    bool operator==(const FixedFunctionStage&) const = default;
};

struct FixedFunctionKey {
    bool pretransformed = false;  // XYZRHW / POSITIONT
    bool hasDiffuse = false;
    bool hasSpecular = false;
    unsigned texCoordMask = 0;  // texture coordinate sets present in the vertex
    unsigned stageCount = 0;    // stages before the first disabled one
    FixedFunctionStage stages[kStages];
    DWORD alphaFunc = D3DCMP_ALWAYS;  // ALWAYS when alpha test is off
    bool specularAdd = false;
    DWORD clipPlanes = 0;
    unsigned texTransformMask = 0;  // stages whose coordinates go through their texture matrix

    std::string Serialize() const;
    // Every field, the stages past stageCount too: stricter than Serialize, which suits a cache.
    bool operator==(const FixedFunctionKey&) const = default;
};

// GLSL 3.30 sources for the key. Uniforms: uWvp, uViewport (x, y, w, h), uPixelFix, uClip[6],
// uTexMatrix[8], uTFactor, uAlphaRef, uTex0..uTex7.
std::string FixedFunctionVertexSource(const FixedFunctionKey& key);
// inputMask: the vTex<i> inputs (bit i), vDiffuse (bit 8) and vSpecular (bit 9) the vertex stage
// writes; the others read as their defaults. The fixed-function vertex stage writes them all.
constexpr unsigned kAllFragmentInputs = 0x3FF;
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key, unsigned inputMask = kAllFragmentInputs);

}  // namespace Platform::gl
