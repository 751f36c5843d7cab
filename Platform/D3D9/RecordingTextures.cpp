// Textures and surfaces of the recording device: creation, copies between surfaces, fills.
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

namespace {

// Treats right and bottom as exclusive, so {0, 0, 64, 64} fits a 64x64 surface and a right edge of
// 65 does not. Empty and inverted rectangles fail. The signed tests run first, which ensures right
// and bottom are positive before they are cast to unsigned.
bool RectInside(const RECT& r, const Surface* s)
{
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<UINT>(r.right) <= s->width && static_cast<UINT>(r.bottom) <= s->height;
}

// Nearest-texel copy between rectangles; the same format copies bytes, others convert.
bool CopyRect(const Surface* src, const RECT& sr, Surface* dst, const RECT& dr)
{
    // Neither rectangle is bounds-checked here. UpdateSurface and StretchRect pass both through
    // RectInside first, and the offsets below depend on that. A false result becomes
    // D3DERR_INVALIDCALL in those callers.
    const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const UINT bpp = D3DFormatBytesPerPixel(src->format);
    if (src->format == dst->format && sw == dw && sh == dh) {
        if (D3DFormatIsCompressed(src->format)) {
            // Compressed data is addressed in 4x4 texel blocks, so both rectangles must start on a
            // block boundary. A left edge of 6 falls inside the second block and cannot be reached
            // by a byte offset.
            if (sr.left % 4 || sr.top % 4 || dr.left % 4 || dr.top % 4)
                return false;
            // DXT1 packs a block into 8 bytes; the other compressed formats are taken as 16. For
            // DXT1, left = 8 and top = 4 select block row 1 at byte 2 * 8 = 16 within that row.
            const UINT block = src->format == D3DFMT_DXT1 ? 8 : 16;
            const UINT rowBytes = D3DFormatRowPitch(src->format, static_cast<UINT>(sw));
            // Counts rows of blocks rather than texel lines, so one pitch step covers four lines
            // of the image.
            for (UINT by = 0; by < D3DFormatRowCount(src->format, static_cast<UINT>(sh)); ++by)
                std::memcpy(dst->bits.data() + (dr.top / 4 + by) * dst->pitch + (dr.left / 4) * block,
                            src->bits.data() + (sr.top / 4 + by) * src->pitch + (sr.left / 4) * block, rowBytes);
            return true;
        }
        if (bpp == 0)
            return false;
        // Copies line by line because the two surfaces may have different pitches and the
        // rectangle may be narrower than the surface.
        for (LONG y = 0; y < sh; ++y)
            std::memcpy(dst->bits.data() + static_cast<std::size_t>(dr.top + y) * dst->pitch + dr.left * bpp,
                        src->bits.data() + static_cast<std::size_t>(sr.top + y) * src->pitch + sr.left * bpp,
                        static_cast<std::size_t>(sw) * bpp);
        return true;
    }
    // Reached when the format or the size differs. Both surfaces must support per-pixel access,
    // otherwise nothing is written.
    if (!src->CanConvert() || !dst->CanConvert())
        return false;
    for (LONG y = 0; y < dh; ++y)
        for (LONG x = 0; x < dw; ++x) {
            // Multiplying before dividing keeps the fraction until the last step. Stretching 4
            // texels to 8 reads columns 0,0,1,1,2,2,3,3, and shrinking 8 to 4 reads 0,2,4,6. Since
            // x stays below dw, the offset stays below sw and never leaves the source rectangle.
            const UINT sx = static_cast<UINT>(sr.left + x * sw / dw);
            const UINT sy = static_cast<UINT>(sr.top + y * sh / dh);
            dst->WritePixel(static_cast<UINT>(dr.left + x), static_cast<UINT>(dr.top + y), src->ReadPixel(sx, sy));
        }
    return true;
}

}  // namespace

// Fills without checking bounds, so the rectangle must already lie inside the surface; ColorFill
// ensures this with RectInside. The width test matters for the row buffer below, where a negative
// width would turn into a huge unsigned size. A surface that cannot convert is left unchanged, and
// no result is returned to tell the caller.
void FillRect(Surface* s, const RECT& r, D3DCOLOR color)
{
    if (!s->CanConvert() || r.right <= r.left)
        return;
    if (D3DFormatBytesPerPixel(s->format) == 4) {
        // The common 32-bit targets: one row filled, then copied.
        std::vector<DWORD> row(static_cast<std::size_t>(r.right - r.left), color);
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(s->bits.data() + static_cast<std::size_t>(y) * s->pitch + r.left * 4, row.data(),
                        row.size() * 4);
        return;
    }
    // Other pixel sizes go through WritePixel, which takes the color and stores it in the
    // surface's own format.
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            s->WritePixel(static_cast<UINT>(x), static_cast<UINT>(y), color);
}

// ---------------------------------------------------------------------------------------------
// Creation

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    // The result is gathered in hr and made instead of returning early, so every path reaches the
    // output write and the log entry at the end. The other Create methods follow the same pattern.
    HRESULT hr = D3D_OK;
    Texture* made = nullptr;
    // An injected failure supplies hr and skips both validation and allocation. Otherwise,
    // render-target and depth-stencil usage require the default pool, dynamic textures cannot be
    // managed, and a format needs either a known pixel size or block compression.
    if (TakeFailure("CreateTexture", &hr)) {
    } else if (!texture || sharedHandle || width == 0 || height == 0 || format == D3DFMT_UNKNOWN ||
               width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight || pool > D3DPOOL_SCRATCH ||
               ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format)) ||
               ((usage & D3DUSAGE_RENDERTARGET) && (D3DFormatIsCompressed(format) || D3DFormatIsDepth(format)))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Texture(this, width, height, levels, usage, format, pool);
        // Only the default pool counts against video memory. The texture is built first because
        // its size is computed from the finished object; if the charge is refused, Release gives
        // up the new object and the caller gets null.
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, TextureBytes(*made))) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    // Every failure stores null through a non-null output pointer, so the caller never keeps a
    // stale value.
    if (texture)
        *texture = made;
    // Logged last, unlike the setters, because OutId reads the created object through the output
    // pointer, which must be filled by then.
    Log("CreateTexture", Num(width) + "," + Num(height) + "," + Num(levels) + "," + Num(usage) + "," + Num(format) +
                             "," + Num(pool) + "," + OutId(*this, texture));
    return hr;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    CubeTexture* made = nullptr;
    if (TakeFailure("CreateCubeTexture", &hr)) {
    } else if (!texture || sharedHandle || edge == 0 || format == D3DFMT_UNKNOWN || edge > caps_.MaxTextureWidth ||
               pool > D3DPOOL_SCRATCH || ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new CubeTexture(this, edge, levels, usage, format, pool);
        std::size_t bytes = 0;
        // Adds up all mip levels of the six faces. The count comes from the created texture
        // because a levels argument of 0 asks D3D9 for the full chain. With edge 4, 4 bytes per
        // pixel and unpadded rows, the levels take 64 + 16 + 4 = 84 bytes per face, or 504 in
        // total.
        for (UINT face = 0; face < 6; ++face)
            for (UINT l = 0; l < made->GetLevelCount(); ++l) {
                D3DSURFACE_DESC d{};
                made->GetLevelDesc(l, &d);
                // Uses row pitch times row count, which also suits compressed formats, where a row
                // is a row of blocks.
                bytes += static_cast<std::size_t>(D3DFormatRowPitch(format, d.Width)) * D3DFormatRowCount(format, d.Height);
            }
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, bytes)) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (texture)
        *texture = made;
    Log("CreateCubeTexture", Num(edge) + "," + Num(levels) + "," + Num(usage) + "," + Num(format) + "," + Num(pool) +
                                 "," + OutId(*this, texture));
    return hr;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    // The pixel-size test also refuses compressed formats, since those have no whole number of
    // bytes per pixel. The quality argument only reaches the log.
    if (TakeFailure("CreateRenderTarget", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || D3DFormatBytesPerPixel(format) == 0 ||
               D3DFormatIsDepth(format)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Surface(this, nullptr, width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                           lockable != FALSE, multiSample);
        // The surface is always in the default pool, so the charge is unconditional, and it equals
        // the size of the buffer actually allocated.
        if (!ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateRenderTarget", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(multiSample) + "," +
                                  Num(quality) + "," + Num(lockable) + "," + OutId(*this, surface));
    return hr;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                          HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    if (TakeFailure("CreateDepthStencilSurface", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || !D3DFormatIsDepth(format)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        // Lockability follows from the format, as D3D9 has dedicated lockable depth formats. The
        // discard and quality arguments are logged but do not affect the surface.
        made = new Surface(this, nullptr, width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                           format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D32F_LOCKABLE, multiSample);
        if (!ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateDepthStencilSurface", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(multiSample) +
                                         "," + Num(quality) + "," + Num(discard) + "," + OutId(*this, surface));
    return hr;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    // The managed pool is refused because D3D9 offers no managed plain surfaces. Depth formats
    // have to go through CreateDepthStencilSurface.
    if (TakeFailure("CreateOffscreenPlainSurface", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
               pool > D3DPOOL_SCRATCH || D3DFormatIsDepth(format) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        // Created with usage 0, so SetRenderTarget and SetDepthStencilSurface will both refuse it.
        // It can always be locked.
        made = new Surface(this, nullptr, width, height, format, 0, pool, true, D3DMULTISAMPLE_NONE);
        // System-memory and scratch surfaces skip the charge, so they cannot fail for lack of
        // video memory here.
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateOffscreenPlainSurface", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(pool) + "," +
                                           OutId(*this, surface));
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Surface copies

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const POINT* destPoint)
{
    Log("UpdateSurface", Id(source) + "," + RectText(sourceRect) + "," + Id(destination) + "," +
                             (destPoint ? "(" + Num(destPoint->x) + "," + Num(destPoint->y) + ")" : "null"));
    REC_FAIL("UpdateSurface");
    Surface* src = SurfaceOf(source);
    Surface* dst = SurfaceOf(destination);
    // This is the upload direction, from system memory to the default pool. Formats must match
    // because no conversion is offered.
    if (!src || !dst || src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT ||
        src->format != dst->format)
        return D3DERR_INVALIDCALL;
    const RECT sr = sourceRect ? *sourceRect : FullRect(src);
    const LONG x = destPoint ? destPoint->x : 0, y = destPoint ? destPoint->y : 0;
    // The destination takes its size from the source rectangle, so CopyRect never scales here. A
    // source of {0, 0, 16, 16} placed at (8, 4) gives {8, 4, 24, 20}.
    const RECT dr{x, y, x + (sr.right - sr.left), y + (sr.bottom - sr.top)};
    // Both bounds tests run before CopyRect, so a rejected rectangle leaves the destination
    // untouched.
    if (!RectInside(sr, src) || !RectInside(dr, dst) || !CopyRect(src, sr, dst, dr))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Log("GetRenderTargetData", Id(renderTarget) + "," + Id(destination));
    REC_FAIL("GetRenderTargetData");
    Surface* src = SurfaceOf(renderTarget);
    Surface* dst = SurfaceOf(destination);
    // This is the readback direction, from a render target to system memory. The equal size and
    // format required here are what allow the whole buffer to be copied below without rectangles
    // or conversion.
    if (!src || !dst || !(src->usage & D3DUSAGE_RENDERTARGET) || dst->Pool() != D3DPOOL_SYSTEMMEM ||
        src->width != dst->width || src->height != dst->height || src->format != dst->format)
        return D3DERR_INVALIDCALL;
    dst->bits = src->bits;
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    Log("GetFrontBufferData", Num(swapChain) + "," + Id(destination));
    REC_FAIL("GetFrontBufferData");
    Surface* dst = SurfaceOf(destination);
    if (swapChain != 0 || !dst || dst->format != D3DFMT_A8R8G8B8 || dst->Pool() != D3DPOOL_SYSTEMMEM ||
        dst->width != params_.BackBufferWidth || dst->height != params_.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    // Arguments are checked before device loss, so a bad destination reports INVALIDCALL even on a
    // lost device.
    if (loss_ != Loss::None)
        return D3DERR_DEVICELOST;
    // The stored front image keeps its own size, which can differ from the current back-buffer
    // parameters. In that case the destination is cleared to zero bytes instead of being scaled.
    if (swapChain_->frontWidth == dst->width && swapChain_->frontHeight == dst->height) {
        // A temporary surface wraps a copy of the front image so that ReadPixel can decode its
        // format. Pitch and bits are replaced together, as the pixel offsets are only right when
        // the two belong to the same image.
        Surface front(nullptr, nullptr, dst->width, dst->height, swapChain_->frontFormat, 0, D3DPOOL_SYSTEMMEM, false,
                      D3DMULTISAMPLE_NONE);
        front.pitch = swapChain_->frontPitch;
        front.bits = swapChain_->front;
        // Fails before the first write, so the destination keeps its old contents.
        if (!front.CanConvert())
            return E_FAIL;
        for (UINT y = 0; y < dst->height; ++y)
            for (UINT x = 0; x < dst->width; ++x)
                dst->WritePixel(x, y, front.ReadPixel(x, y));
    } else {
        std::fill(dst->bits.begin(), dst->bits.end(), 0);
    }
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Log("StretchRect", Id(source) + "," + RectText(sourceRect) + "," + Id(destination) + "," + RectText(destRect) +
                           "," + Num(filter));
    REC_FAIL("StretchRect");
    Surface* src = SurfaceOf(source);
    Surface* dst = SurfaceOf(destination);
    // Source and destination must differ, because CopyRect works in place without a buffer and
    // overlapping areas would read pixels it had already overwritten.
    if (!src || !dst || src == dst || src->Pool() != D3DPOOL_DEFAULT || dst->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT sr = sourceRect ? *sourceRect : FullRect(src);
    const RECT dr = destRect ? *destRect : FullRect(dst);
    // The rectangles may differ in size and the surfaces in format; CopyRect then resamples and
    // converts. The filter argument is only logged, and sampling is always nearest.
    if (!RectInside(sr, src) || !RectInside(dr, dst) || !CopyRect(src, sr, dst, dr))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Log("ColorFill", Id(surface) + "," + RectText(rect) + "," + Hex(color));
    REC_FAIL("ColorFill");
    Surface* s = SurfaceOf(surface);
    // Any default-pool surface qualifies, whether or not it was created as a render target.
    if (!s || s->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT r = rect ? *rect : FullRect(s);
    // FillRect writes straight into the buffer, so this check is what keeps a caller's rectangle
    // within it. An empty rectangle is refused as well.
    if (!RectInside(r, s))
        return D3DERR_INVALIDCALL;
    FillRect(s, r, color);
    return D3D_OK;
}

}  // namespace Platform::Rec
