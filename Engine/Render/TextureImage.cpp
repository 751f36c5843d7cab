/*
 * Turns image files into Direct3D 9 textures, copies between surfaces with scaling, and writes
 * textures back to disk. Loading runs file bytes through Decode, then Prepare, which settles size,
 * level count and texel format, and then WriteLevel, which fills the locked levels, by way of a
 * system-memory copy for default-pool textures that are not dynamic. Surface copies and saving go
 * the other way, through ReadLocked, which unpacks locked texels into A8R8G8B8. Apart from DXT
 * blocks that can be passed on as they are, A8R8G8B8 is the common form between the steps. The
 * functions share no state, and failures come back as HRESULTs.
 */
#include "Engine/Render/TextureImage.h"

#include "Comun/FastFile.h"
#include "Comun/LoosePath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace TextureImage {
namespace {

// An empty file counts as read and leaves the vector empty; the loaders then fail in Decode, which
// refuses a size of zero.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
    if (!path) return false;
    CFastFile file;
    if (!file.Open(nullptr, path, 0)) return false;
    const std::int32_t size = file.GetSize();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return size == 0 || file.Read(bytes.data(), size);
}

// Too large is reported as out of memory, and a result without its own case becomes invalid data,
// so a new ImageResult value still gives a failure code.
HRESULT FromResult(ImageResult result) {
    switch (result) {
    case ImageResult::Ok: return S_OK;
    case ImageResult::InvalidCall: return D3DERR_INVALIDCALL;
    case ImageResult::TooLarge: return E_OUTOFMEMORY;
    default: return D3DXERR_INVALIDDATA;
    }
}

// The uncompressed formats WriteLevel can produce from A8R8G8B8 texels. Keep the two in step: a
// format accepted here without a case there fails only after the texture has been made.
bool IsArgbTarget(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_V8U8;
}

// Keeps the first `levels` levels of every face.
void TrimLevels(ImageData& image, std::uint32_t levels) {
    // Asking for as many levels as there are, or more, changes nothing; this step never adds
    // levels.
    if (levels >= image.mipLevels) return;
    // Levels are kept face by face, largest first. A cube with 9 levels per face trimmed to 3
    // keeps 6 x 3 = 18 entries: face 0 levels 0 to 2, then face 1 levels 0 to 2, and so on.
    std::vector<ImageLevel> kept;
    kept.reserve(std::size_t(image.faces) * levels);
    for (std::uint32_t face = 0; face < image.faces; ++face)
        for (std::uint32_t mip = 0; mip < levels; ++mip) kept.push_back(std::move(image.Level(face, mip)));
    // The list and its count change together, after the loop has finished reading through Level().
    image.levels = std::move(kept);
    image.mipLevels = levels;
}

// Brings a decoded image to the size, level count and texel family the texture asks for.
HRESULT Prepare(ImageData& image, UINT width, UINT height, UINT levels, D3DFORMAT& format) {
    // Both zero and D3DX_DEFAULT mean the file's own size. The format parameter is in and out: the
    // caller creates its texture with the value settled here.
    if (width == D3DX_DEFAULT || width == 0) width = image.width;
    if (height == D3DX_DEFAULT || height == 0) height = image.height;
    // With no format asked for, a DXT file stays in its own compression and other images become
    // A8R8G8B8.
    if (format == D3DFMT_UNKNOWN)
        format = IsDxtFormat(image.format) ? static_cast<D3DFORMAT>(image.format) : D3DFMT_A8R8G8B8;
    const bool wantDxt = IsDxtFormat(format);
    // Unsupported targets are turned away before any texel work is done.
    if (!wantDxt && !IsArgbTarget(format)) return D3DERR_NOTAVAILABLE;

    const std::uint32_t full = FullMipCount(width, height);
    // Zero or D3DX_DEFAULT asks for the full chain, and a larger request is cut to it, since a
    // chain cannot go on past its 1x1 level.
    const std::uint32_t wanted = (levels == D3DX_DEFAULT || levels == 0) ? full : std::min<std::uint32_t>(levels, full);
    const bool resize = width != image.width || height != image.height;
    const bool needMips = wanted > image.mipLevels || resize;
    // For a DXT source a change means any other format, another DXT kind included; for an
    // uncompressed source it means that compression is wanted.
    const bool formatChange = IsDxtFormat(image.format) ? image.format != format : wantDxt;

    // Scaling and mip generation need plain texels, so blocks are unpacked only when something
    // must change. A DXT5 file with 9 levels asked for as DXT5 with 3 skips this and merely loses
    // 6 levels, with no recompression loss; the same file asked for at half size is decoded,
    // scaled and encoded again.
    if (IsDxtFormat(image.format) && (resize || needMips || formatChange)) {
        ImageData decoded;
        if (ImageResult r = DecodeDxt(image, decoded); r != ImageResult::Ok) return FromResult(r);
        image = std::move(decoded);
    }
    if (resize) {
        if (ImageResult r = ResampleImage(image, width, height, ImageFilter::Triangle); r != ImageResult::Ok)
            return FromResult(r);
    }
    // Missing levels are made after the resize, so that they derive from texels of the final size.
    if (wanted > image.mipLevels) {
        if (ImageResult r = GenerateMipChain(image, wanted); r != ImageResult::Ok) return FromResult(r);
    }
    TrimLevels(image, wanted);
    // Encoding comes last and takes in the trimmed chain only. An image that stayed in the wanted
    // DXT format is left alone.
    if (wantDxt && image.format != format) {
        ImageData encoded;
        if (ImageResult r = EncodeDxt(image, format, encoded); r != ImageResult::Ok) return FromResult(r);
        image = std::move(encoded);
    }
    return S_OK;
}

// The info is filled only on success and before any conversion, so it describes the file and not
// the texture made from it.
HRESULT Decode(const void* data, std::size_t size, ImageData& image, ImageInfo* info) {
    if (!data || size == 0) return D3DERR_INVALIDCALL;
    ImageInfo local;
    ImageResult r = DecodeImageFromMemory(data, size, image, &local);
    if (r != ImageResult::Ok) return FromResult(r);
    if (info) *info = local;
    return S_OK;
}

}  // namespace

// Writes one decoded level into a locked rectangle. The caller locks and unlocks; the copies are
// bounded by the locked pitch, but the rectangle must have at least as many rows as the level.
HRESULT WriteLevel(const ImageLevel& level, std::uint32_t levelFormat, D3DFORMAT targetFormat,
                   const D3DLOCKED_RECT& locked) {
    if (!locked.pBits || locked.Pitch <= 0) return D3DERR_INVALIDCALL;
    auto* out = static_cast<std::uint8_t*>(locked.pBits);
    const std::size_t pitch = static_cast<std::size_t>(locked.Pitch);
    if (IsDxtFormat(levelFormat)) {
        // Blocks are copied as they are, so the source and target compression must already match;
        // Prepare or EncodeDxt sees to that.
        if (levelFormat != static_cast<std::uint32_t>(targetFormat)) return D3DERR_INVALIDCALL;
        // DXT stores rows of 4x4 blocks, and a partly filled block row still counts: height 10
        // gives (10 + 3) / 4 = 3 rows, height 1 gives 1.
        const std::uint32_t rows = (level.height + 3) / 4;
        // The two pitches may differ because the driver can pad its rows, so the smaller one
        // limits the copy and each side steps by its own.
        const std::size_t bytes = std::min<std::size_t>(level.rowPitch, pitch);
        for (std::uint32_t row = 0; row < rows; ++row) {
            // Stops at the last complete block row the level holds, so the copy does not read past
            // its bytes.
            if (std::size_t(row + 1) * level.rowPitch > level.bytes.size()) break;
            std::memcpy(out + row * pitch, level.bytes.data() + std::size_t(row) * level.rowPitch, bytes);
        }
        return S_OK;
    }
    for (std::uint32_t y = 0; y < level.height; ++y) {
        const std::uint8_t* src = level.bytes.data() + std::size_t(y) * level.rowPitch;
        std::uint8_t* dst = out + y * pitch;
        switch (targetFormat) {
        case D3DFMT_A8R8G8B8: std::memcpy(dst, src, std::min<std::size_t>(std::size_t(level.width) * 4, pitch)); break;
        case D3DFMT_X8R8G8B8:
            // Texels lie in memory as blue, green, red, alpha. Three bytes are copied and the
            // fourth is set to 0xFF, so the unused channel reads as opaque.
            for (std::uint32_t x = 0; x < level.width && x * 4 + 4 <= pitch; ++x) {
                std::memcpy(dst + x * 4, src + x * 4, 3);
                dst[x * 4 + 3] = 0xFF;
            }
            break;
        case D3DFMT_V8U8:
            // Unsigned red and green around 128 become the signed offsets.
            for (std::uint32_t x = 0; x < level.width && x * 2 + 2 <= pitch; ++x) {
                // Flipping the top bit subtracts 128 in two's complement: 128 becomes 0, 255
                // becomes 127 and 0 becomes -128. Byte 2 of the source is red and goes to U; byte
                // 1 is green and goes to V.
                dst[x * 2] = static_cast<std::uint8_t>(src[x * 4 + 2] ^ 0x80);
                dst[x * 2 + 1] = static_cast<std::uint8_t>(src[x * 4 + 1] ^ 0x80);
            }
            break;
        default: return D3DERR_INVALIDCALL;
        }
    }
    return S_OK;
}

HRESULT GetImageInfoFromFile(const char* path, ImageInfo& info) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return D3DERR_NOTFOUND;
    return FromResult(GetImageInfoFromMemory(bytes.data(), bytes.size(), info));
}

// Decodes, converts, creates the texture and fills its levels. On success the caller owns the
// reference in texture; on failure after the argument check it is left null.
HRESULT CreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, std::size_t size, UINT width,
                                      UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      ImageInfo* info, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    ImageData image;
    if (HRESULT hr = Decode(data, size, image, info); FAILED(hr)) return hr;
    if (image.resourceType != ImageResourceType::Texture) {
        // A cube or volume file taken as a plain texture keeps its first face.
        image.faces = 1;
        image.depth = 1;
        // Levels are stored face by face, so cutting the list to one chain's length leaves the
        // levels of face 0.
        image.levels.resize(image.mipLevels);
        image.resourceType = ImageResourceType::Texture;
        // A top level with more than one depth slice cannot become a 2D texture and is refused.
        if (image.levels.empty() || image.levels[0].depth != 1) return D3DXERR_INVALIDDATA;
    }
    // Creation has to wait for this call, which settles the size, the level count and a format
    // passed as unknown.
    if (HRESULT hr = Prepare(image, width, height, levels, format); FAILED(hr)) return hr;
    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, image.mipLevels, usage, format, pool, &made, nullptr);
    if (FAILED(hr)) return hr;
    // Default-pool textures cannot be locked: fill a system-memory copy and send it over.
    const bool staged = pool == D3DPOOL_DEFAULT && !(usage & D3DUSAGE_DYNAMIC);
    // Without staging, fill and made are the same pointer with a single reference, which is why
    // fill is released further down only when staged.
    IDirect3DTexture9* fill = made;
    if (staged) {
        // UpdateSurface needs a system-memory source in the same format as its default-pool
        // destination, so the copy repeats the format, size and levels but drops the usage flags.
        hr = device->CreateTexture(image.width, image.height, image.mipLevels, 0, format, D3DPOOL_SYSTEMMEM, &fill,
                                   nullptr);
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
    }
    const DWORD count = std::min<DWORD>(made->GetLevelCount(), image.mipLevels);
    // The loop ends at the first failure, and hr carries that code to the cleanup below.
    for (DWORD mip = 0; mip < count && SUCCEEDED(hr); ++mip) {
        D3DLOCKED_RECT locked{};
        hr = fill->LockRect(mip, &locked, nullptr, 0);
        if (SUCCEEDED(hr)) {
            hr = WriteLevel(image.Level(0, mip), image.format, format, locked);
            // The level is unlocked even when writing failed, and before UpdateSurface, which does
            // not accept a locked surface.
            fill->UnlockRect(mip);
        }
        if (SUCCEEDED(hr) && staged) {
            // Both start as null so that the releases below are right when only one of the
            // surfaces was obtained. Each GetSurfaceLevel call adds a reference that must be given
            // back.
            IDirect3DSurface9* from = nullptr;
            IDirect3DSurface9* to = nullptr;
            hr = fill->GetSurfaceLevel(mip, &from);
            if (SUCCEEDED(hr)) hr = made->GetSurfaceLevel(mip, &to);
            if (SUCCEEDED(hr)) hr = device->UpdateSurface(from, nullptr, to, nullptr);
            if (from) from->Release();
            if (to) to->Release();
        }
    }
    if (staged) fill->Release();
    // A partly filled texture is dropped and never handed out.
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return S_OK;
}

// The cube counterpart of the 2D loader, with the same ownership and staging rules. A single edge
// length, size0, serves as both width and height.
HRESULT CreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, std::size_t size, UINT size0,
                                          UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, ImageInfo* info,
                                          IDirect3DCubeTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    ImageData image;
    if (HRESULT hr = Decode(data, size, image, info); FAILED(hr)) return hr;
    // Unlike the 2D loader, which reduces a cube to one face, this one does not build a cube from
    // a flat image.
    if (image.resourceType != ImageResourceType::CubeTexture || image.faces != 6) return D3DXERR_INVALIDDATA;
    if (HRESULT hr = Prepare(image, size0, size0, levels, format); FAILED(hr)) return hr;
    // With a default size the file's own width and height are kept, so they can still differ here;
    // a cube texture has only one edge length.
    if (image.width != image.height) return D3DXERR_INVALIDDATA;
    IDirect3DCubeTexture9* made = nullptr;
    HRESULT hr = device->CreateCubeTexture(image.width, image.mipLevels, usage, format, pool, &made, nullptr);
    if (FAILED(hr)) return hr;
    const bool staged = pool == D3DPOOL_DEFAULT && !(usage & D3DUSAGE_DYNAMIC);
    IDirect3DCubeTexture9* fill = made;
    if (staged) {
        hr = device->CreateCubeTexture(image.width, image.mipLevels, 0, format, D3DPOOL_SYSTEMMEM, &fill, nullptr);
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
    }
    const DWORD count = std::min<DWORD>(made->GetLevelCount(), image.mipLevels);
    // The face index is used directly as D3DCUBEMAP_FACES, whose values run from 0 for positive X
    // to 5 for negative Z, so the decoded faces must be in that order.
    for (DWORD face = 0; face < 6 && SUCCEEDED(hr); ++face) {
        for (DWORD mip = 0; mip < count && SUCCEEDED(hr); ++mip) {
            D3DLOCKED_RECT locked{};
            const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
            hr = fill->LockRect(cubeFace, mip, &locked, nullptr, 0);
            if (SUCCEEDED(hr)) {
                hr = WriteLevel(image.Level(face, mip), image.format, format, locked);
                fill->UnlockRect(cubeFace, mip);
            }
            if (SUCCEEDED(hr) && staged) {
                IDirect3DSurface9* from = nullptr;
                IDirect3DSurface9* to = nullptr;
                hr = fill->GetCubeMapSurface(cubeFace, mip, &from);
                if (SUCCEEDED(hr)) hr = made->GetCubeMapSurface(cubeFace, mip, &to);
                if (SUCCEEDED(hr)) hr = device->UpdateSurface(from, nullptr, to, nullptr);
                if (from) from->Release();
                if (to) to->Release();
            }
        }
    }
    if (staged) fill->Release();
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return S_OK;
}

HRESULT CreateTextureFromFile(IDirect3DDevice9* device, const char* path, UINT width, UINT height, UINT levels,
                              DWORD usage, D3DFORMAT format, D3DPOOL pool, ImageInfo* info,
                              IDirect3DTexture9** texture) {
    // Cleared here as well, because a file that cannot be read returns before the in-memory loader
    // gets to clear it.
    if (texture) *texture = nullptr;
    std::vector<std::uint8_t> bytes;
    // Any failure to open or read the file is reported as not found; a file that was read but
    // cannot be decoded gives the decoder's code instead.
    if (!ReadWholeFile(path, bytes)) return D3DERR_NOTFOUND;
    return CreateTextureFromFileInMemory(device, bytes.data(), bytes.size(), width, height, levels, usage, format,
                                         pool, info, texture);
}

// As for 2D files, but the file's header information is not passed back.
HRESULT CreateCubeTextureFromFile(IDirect3DDevice9* device, const char* path, UINT size0, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture) {
    if (texture) *texture = nullptr;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return D3DERR_NOTFOUND;
    return CreateCubeTextureFromFileInMemory(device, bytes.data(), bytes.size(), size0, levels, usage, format, pool,
                                             nullptr, texture);
}

namespace {

// Reads a locked surface of a supported format into an A8R8G8B8 level.
HRESULT ReadLocked(const D3DLOCKED_RECT& locked, D3DFORMAT format, UINT width, UINT height, ImageLevel& out) {
    // The reverse of WriteLevel for DXT, A8R8G8B8 and X8R8G8B8. V8U8 can be written but not read
    // back, and ends as an invalid call.
    if (!locked.pBits || locked.Pitch <= 0) return D3DERR_INVALIDCALL;
    const auto* in = static_cast<const std::uint8_t*>(locked.pBits);
    const std::size_t pitch = static_cast<std::size_t>(locked.Pitch);
    out = MakeLevel(ImageFormat::A8R8G8B8, width, height);
    if (IsDxtFormat(format)) {
        // The pitch of a compressed surface spans one row of blocks, so the size handed to the
        // decoder is block rows times pitch: at height 64 that is 16 pitches.
        const std::size_t rows = (height + 3) / 4;
        return DecodeDxtLevel(format, in, rows * pitch, width, height, out.bytes.data()) ? S_OK : D3DXERR_INVALIDDATA;
    }
    for (UINT y = 0; y < height; ++y) {
        const std::uint8_t* src = in + y * pitch;
        std::uint8_t* dst = out.bytes.data() + std::size_t(y) * out.rowPitch;
        switch (format) {
        case D3DFMT_A8R8G8B8: std::memcpy(dst, src, std::size_t(width) * 4); break;
        case D3DFMT_X8R8G8B8:
            for (UINT x = 0; x < width; ++x) {
                std::memcpy(dst + x * 4, src + x * 4, 3);
                // The fourth byte of X8R8G8B8 has no defined meaning, so it is replaced by full
                // alpha before the texels are used as A8R8G8B8.
                dst[x * 4 + 3] = 0xFF;
            }
            break;
        default: return D3DERR_INVALIDCALL;
        }
    }
    return S_OK;
}

RECT Whole(const D3DSURFACE_DESC& desc) { return RECT{0, 0, LONG(desc.Width), LONG(desc.Height)}; }

// The right and bottom edges are exclusive. On a 64x64 surface {0, 0, 64, 64} passes, while {32,
// 0, 32, 64} is empty and fails, as do flipped rectangles and ones that stick out.
bool Inside(const RECT& rect, const D3DSURFACE_DESC& desc) {
    return rect.left >= 0 && rect.top >= 0 && rect.right > rect.left && rect.bottom > rect.top &&
           rect.right <= LONG(desc.Width) && rect.bottom <= LONG(desc.Height);
}

// Lets unique_ptr give back a COM reference; it does not call the deleter for a null pointer.
struct ReleaseSurface {
    void operator()(IDirect3DSurface9* surface) const { surface->Release(); }
};
using SurfaceRef = std::unique_ptr<IDirect3DSurface9, ReleaseSurface>;

// A system-memory surface shaped like desc, on the surface's own device: render targets cannot be
// locked, so they are read and written through one.
SurfaceRef SystemCopy(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
    // GetDevice adds a reference to the device, so it is released below whether or not the surface
    // could be created.
    IDirect3DDevice9* device = nullptr;
    if (FAILED(surface->GetDevice(&device)) || !device) return nullptr;
    IDirect3DSurface9* staging = nullptr;
    const HRESULT hr =
        device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &staging, nullptr);
    device->Release();
    return SUCCEEDED(hr) ? SurfaceRef(staging) : nullptr;
}

HRESULT FromRenderTarget(IDirect3DSurface9* target, IDirect3DSurface9* staging) {
    IDirect3DDevice9* device = nullptr;
    if (FAILED(target->GetDevice(&device)) || !device) return D3DERR_INVALIDCALL;
    // GetRenderTargetData requires a system-memory surface of the target's size and format, which
    // is what SystemCopy makes.
    const HRESULT hr = device->GetRenderTargetData(target, staging);
    device->Release();
    return hr;
}

HRESULT ToRenderTarget(IDirect3DSurface9* staging, IDirect3DSurface9* target) {
    IDirect3DDevice9* device = nullptr;
    if (FAILED(target->GetDevice(&device)) || !device) return D3DERR_INVALIDCALL;
    // Null rectangles send the whole surface, so the staging copy must also hold the right texels
    // outside the area that was changed.
    const HRESULT hr = device->UpdateSurface(staging, nullptr, target, nullptr);
    device->Release();
    return hr;
}

}  // namespace

// Copies a rectangle between surfaces, scaling and converting on the CPU: the source is unpacked
// to A8R8G8B8, cut, resampled if the sizes differ, and written in the destination's format. Null
// rectangles mean the whole surface.
HRESULT LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                               IDirect3DSurface9* source, const RECT* sourceRect, ImageFilter filter) {
    if (!destination || !source) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd{}, dd{};
    if (FAILED(source->GetDesc(&sd)) || FAILED(destination->GetDesc(&dd))) return D3DERR_INVALIDCALL;
    const RECT sr = sourceRect ? *sourceRect : Whole(sd);
    const RECT dr = destinationRect ? *destinationRect : Whole(dd);
    if (!Inside(sr, sd) || !Inside(dr, dd)) return D3DERR_INVALIDCALL;

    SurfaceRef readStaging;
    if (sd.Usage & D3DUSAGE_RENDERTARGET) {
        readStaging = SystemCopy(source, sd);
        if (!readStaging) return D3DERR_INVALIDCALL;
        if (const HRESULT hr = FromRenderTarget(source, readStaging.get()); FAILED(hr)) return hr;
        // From here on the source is the staging copy, which readStaging keeps alive until the
        // function returns.
        source = readStaging.get();
    }
    ImageLevel whole;
    D3DLOCKED_RECT locked{};
    HRESULT hr = source->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    // The whole surface is unpacked even for a small rectangle, since a rectangle may begin inside
    // a DXT block.
    hr = ReadLocked(locked, sd.Format, sd.Width, sd.Height, whole);
    source->UnlockRect();
    if (FAILED(hr)) return hr;

    const UINT sw = UINT(sr.right - sr.left), sh = UINT(sr.bottom - sr.top);
    // Copies the rectangle into a level of its own. For {16, 8, 48, 24} that is 32x16 texels, with
    // the first row taken from row 8 at byte 16 x 4 = 64. Resampling then works on these texels
    // alone, and texels next to the rectangle do not bleed into its edges.
    ImageLevel cut = MakeLevel(ImageFormat::A8R8G8B8, sw, sh);
    for (UINT y = 0; y < sh; ++y)
        std::memcpy(cut.bytes.data() + std::size_t(y) * cut.rowPitch,
                    whole.bytes.data() + std::size_t(sr.top + y) * whole.rowPitch + std::size_t(sr.left) * 4,
                    std::size_t(sw) * 4);
    const UINT dw = UINT(dr.right - dr.left), dh = UINT(dr.bottom - dr.top);
    ImageLevel scaled;
    // Equal sizes skip the filter, so the texels stay exact.
    if (dw == sw && dh == sh) {
        scaled = std::move(cut);
    } else if (ImageResult r = ResampleLevel(cut, dw, dh, filter, ImageEdge::Clamp, scaled); r != ImageResult::Ok) {
        return FromResult(r);
    }

    // A render target is written through a system-memory copy of its current texels.
    IDirect3DSurface9* const target = destination;
    SurfaceRef writeStaging;
    if (dd.Usage & D3DUSAGE_RENDERTARGET) {
        writeStaging = SystemCopy(target, dd);
        if (!writeStaging) return D3DERR_INVALIDCALL;
        // Reading the current content first is what preserves the texels outside the destination
        // rectangle when the whole copy is sent back.
        if (FAILED(hr = FromRenderTarget(target, writeStaging.get()))) return hr;
        destination = writeStaging.get();
    }
    // Whole-level writes go through the format writer; sub-rectangles of uncompressed targets
    // are patched texel rows.
    hr = destination->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    if (IsDxtFormat(dd.Format)) {
        // Compressed targets take only whole-surface writes; a part could cut through 4x4 blocks.
        if (dr.left != 0 || dr.top != 0 || dw != dd.Width || dh != dd.Height) {
            hr = D3DERR_INVALIDCALL;
        } else {
            // EncodeDxt works on whole images, so the single level is wrapped in one and the
            // encoded level taken out again.
            ImageData one;
            one.width = dw;
            one.height = dh;
            one.levels.push_back(std::move(scaled));
            ImageData encoded;
            ImageResult r = EncodeDxt(one, dd.Format, encoded);
            hr = r == ImageResult::Ok ? WriteLevel(encoded.Level(0, 0), encoded.format, dd.Format, locked) : FromResult(r);
        }
    } else {
        D3DLOCKED_RECT at = locked;
        const UINT bpp = D3DFormatBytesPerPixel(dd.Format);
        // Moves the start of the write to the rectangle's first texel and leaves the pitch alone.
        // With a pitch of 1024 and 4 bytes per texel, left 10 and top 4 give 4 x 1024 + 10 x 4 =
        // 4136 bytes. The Inside check above keeps the rows within the surface.
        at.pBits = static_cast<std::uint8_t*>(locked.pBits) + std::size_t(dr.top) * locked.Pitch + std::size_t(dr.left) * bpp;
        hr = WriteLevel(scaled, ImageFormat::A8R8G8B8, dd.Format, at);
    }
    destination->UnlockRect();
    // The upload must follow the unlock, and it is skipped after a failed write, so the render
    // target then keeps its old content.
    if (SUCCEEDED(hr) && writeStaging) hr = ToRenderTarget(writeStaging.get(), target);
    return hr;
}

// DXT levels come out as their raw blocks and other readable formats as A8R8G8B8; format tells the
// caller which of the two out holds. The texture must be lockable.
HRESULT ReadTextureLevel(IDirect3DTexture9* texture, UINT level, ImageLevel& out, std::uint32_t& format) {
    if (!texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked{};
    hr = texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    if (IsDxtFormat(desc.Format)) {
        format = desc.Format;
        out = MakeLevel(format, desc.Width, desc.Height);
        const std::uint32_t rows = (desc.Height + 3) / 4;
        // Copied row by row because the locked pitch may be wider than the level's own packed
        // rows.
        for (std::uint32_t row = 0; row < rows; ++row)
            std::memcpy(out.bytes.data() + std::size_t(row) * out.rowPitch,
                        static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(row) * locked.Pitch,
                        std::min<std::size_t>(out.rowPitch, std::size_t(locked.Pitch)));
    } else {
        format = ImageFormat::A8R8G8B8;
        hr = ReadLocked(locked, desc.Format, desc.Width, desc.Height, out);
    }
    texture->UnlockRect(level);
    return hr;
}

HRESULT SaveTextureToFile(const char* path, D3DXIMAGE_FILEFORMAT fileFormat, IDirect3DTexture9* texture) {
    if (!path || !texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return D3DERR_INVALIDCALL;
    ImageData image;
    image.width = desc.Width;
    image.height = desc.Height;
    // A DDS file stores the full mip chain, a BMP only the top level.
    const DWORD levels = fileFormat == D3DXIFF_DDS ? texture->GetLevelCount() : 1;
    for (DWORD mip = 0; mip < levels; ++mip) {
        ImageLevel level;
        std::uint32_t format = 0;
        if (HRESULT hr = ReadTextureLevel(texture, mip, level, format); FAILED(hr)) return hr;
        // The levels of a texture share one format, so setting it again on each pass does not
        // change it.
        image.format = format;
        image.levels.push_back(std::move(level));
    }
    image.mipLevels = static_cast<std::uint32_t>(image.levels.size());
    std::vector<std::uint8_t> bytes;
    // A BMP gets 32 bits per pixel only when the texture has a real alpha channel in A8R8G8B8;
    // otherwise it gets 24.
    ImageResult r = fileFormat == D3DXIFF_DDS
                        ? WriteDds(image, bytes)
                        : WriteBmp(image, desc.Format == D3DFMT_A8R8G8B8 ? 32 : 24, bytes);
    if (r != ImageResult::Ok) return FromResult(r);

    std::string target;
    if (!ResolveLoosePathForWrite(path, &target)) return D3DERR_INVALIDCALL;
    // The data goes to a temporary name beside the target and is renamed once complete, so a write
    // that breaks off leaves no half-written file under the real name.
    const std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return D3DERR_INVALIDCALL;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes buffered data and can fail, for example on a full disk, so its result counts
    // as much as that of the write.
    const bool closed = std::fclose(out) == 0;
    // The rename is tried only after a full write and a clean close; on any failure the temporary
    // file is removed.
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

}  // namespace TextureImage
