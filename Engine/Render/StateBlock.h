// A full set of raster states for one pass. Applying sends only what differs from what any block
// last sent; it works beside C_Video's cache, which does not see these states.
#pragma once

#include "Platform/D3D9/Device.h"

namespace S3D {

class StateBlock {
public:
    explicit StateBlock(IDirect3DDevice9* device) : m_device(device) {}
    virtual ~StateBlock() = default;

    void Apply(bool force = false);

    // Forgets what blocks sent (a new device starts from its own defaults).
    static void ResetLastApplied();

    static constexpr int kStateCount = 32;

    DWORD shadeMode = D3DSHADE_GOURAUD;
    DWORD fillMode = D3DFILL_SOLID;
    DWORD dither = 1;
    DWORD cullMode = D3DCULL_CCW;
    DWORD zWrite = 1;
    DWORD zTest = 1;
    DWORD zFunc = D3DCMP_LESSEQUAL;
    DWORD alphaBlend = 0;
    DWORD srcBlend = D3DBLEND_SRCCOLOR;
    DWORD destBlend = D3DBLEND_INVSRCCOLOR;
    DWORD blendOp = 1;
    DWORD colorWriteMask = 15;
    DWORD stage0AlphaArg0 = 0;
    DWORD stage0AlphaArg1 = 0;
    DWORD stage0AlphaArg2 = 0;
    DWORD stage0AlphaOp = 7;
    DWORD alphaTest = 0;
    DWORD alphaRef = 0;
    DWORD alphaFunc = D3DCMP_GREATEREQUAL;
    DWORD stencil = 0;
    DWORD stencilFail = D3DSTENCILOP_KEEP;
    DWORD stencilZFail = D3DSTENCILOP_KEEP;
    DWORD stencilPass = D3DSTENCILOP_KEEP;
    DWORD stencilFunc = 1;
    DWORD stencilRef = 1;
    DWORD stencilMask = 0;
    DWORD stencilWriteMask = 0;
    DWORD twoSidedStencil = 0;
    DWORD ccwStencilFunc = D3DCMP_ALWAYS;
    DWORD ccwStencilZFail = D3DSTENCILOP_KEEP;
    DWORD ccwStencilFail = D3DSTENCILOP_KEEP;
    DWORD ccwStencilPass = 8;

private:
    IDirect3DDevice9* m_device;
};

}  // namespace S3D
