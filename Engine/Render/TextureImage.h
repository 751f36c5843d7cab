// The image-to-device helpers the texture code needs: textures made from an image file's bytes,
// surface-to-surface copies with scaling, and textures written as BMP or DDS files. Every input is
// checked by the image layer; a bad file gives D3DXERR_INVALIDDATA, never a read past its end.
#pragma once

#include "Platform/D3D9/Device.h"
#include "Platform/Image/ImageFile.h"

#include <cstddef>

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DHResult(2905);

// D3DX file formats of the writers.
enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
};

namespace TextureImage {

// Image information of a file on disk (the path as the game names it); D3DXERR_INVALIDDATA when it
// is no image, D3DERR_NOTFOUND when it cannot be read.
HRESULT GetImageInfoFromFile(const char* path, Platform::ImageInfo& info);

// A 2D texture from an image file in memory. width, height and levels may be D3DX_DEFAULT (the
// file's size, a full chain); format D3DFMT_UNKNOWN keeps DXT files compressed and makes the
// others A8R8G8B8.
HRESULT CreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, std::size_t size, UINT width,
                                      UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      Platform::ImageInfo* info, IDirect3DTexture9** texture);
HRESULT CreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, std::size_t size, UINT size0,
                                          UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                          Platform::ImageInfo* info, IDirect3DCubeTexture9** texture);
// A 2D texture from an image file on disk.
HRESULT CreateTextureFromFile(IDirect3DDevice9* device, const char* path, UINT width, UINT height, UINT levels,
                              DWORD usage, D3DFORMAT format, D3DPOOL pool, Platform::ImageInfo* info,
                              IDirect3DTexture9** texture);
HRESULT CreateCubeTextureFromFile(IDirect3DDevice9* device, const char* path, UINT size0, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture);

// Copies (and scales with filter) a rectangle of one surface into a rectangle of another; null
// rectangles mean whole surfaces.
HRESULT LoadSurfaceFromSurface(IDirect3DSurface9* destination, const RECT* destinationRect,
                               IDirect3DSurface9* source, const RECT* sourceRect, Platform::ImageFilter filter);

// Writes every level of a 2D texture as DDS, or level 0 as BMP (other formats are written as BMP).
HRESULT SaveTextureToFile(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DTexture9* texture);

// Reads level `level` of a texture into an A8R8G8B8 (or DXT) image level; used by the writers and
// by normal-map building.
HRESULT ReadTextureLevel(IDirect3DTexture9* texture, UINT level, Platform::ImageLevel& out, std::uint32_t& format);
// Writes an image level (A8R8G8B8 or DXT) into a locked surface of any supported format.
HRESULT WriteLevel(const Platform::ImageLevel& level, std::uint32_t levelFormat, D3DFORMAT targetFormat,
                   const D3DLOCKED_RECT& locked);

}  // namespace TextureImage
