/*
 * Hands out Direct3D textures by name and keeps one shared copy of each in a counted cache. Load
 * reads a texture from a data file and BuiltIn generates one in code, but both look in the same
 * cache first, so a name means the same texture whichever way it was made. Each successful call
 * adds a holder and has to be matched by one Release; the last one frees the texture and the
 * handle.
 */
#include "Engine/Terrain/ForestTexture.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "Comun/DataFile.h"
#include "Engine/Render/TextureImage.h"
#include "Platform/D3D9/Device.h"

namespace {

// An entry exists only while it has at least one holder. The cache owns the handle, and callers
// get plain pointers to it.
struct CacheEntry {
    std::unique_ptr<CForestTexture> handle;
    int holders = 0;
};

std::map<std::string, CacheEntry>& Cache() {
    static std::map<std::string, CacheEntry> cache;
    return cache;
}

// Built-in colours as red, green, blue, alpha bytes from the highest byte down.
bool BuiltInColour(const std::string& name, std::uint32_t* rgba) {
    if (name == "white") *rgba = 0xFFFFFFFFu;
    else if (name == "no_detail") *rgba = 0xFFFFFF00u;
    else if (name == "flat_normal_map") *rgba = 0x7F7FFFFFu;
    else return false;
    return true;
}

IDirect3DTexture9* MakeBuiltIn(IDirect3DDevice9* device, const std::string& name) {
    IDirect3DTexture9* texture = nullptr;
    std::uint32_t rgba = 0;
    if (BuiltInColour(name, &rgba)) {
        // Zero levels asks for the full mip chain, here 4x4, 2x2 and 1x1, which is why the loop
        // below fills every level.
        if (FAILED(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)) || !texture)
            return nullptr;
        // Moves alpha from the lowest byte to the highest: 0x7F7FFFFF becomes 0xFF7F7FFF, and
        // 0xFFFFFF00 becomes 0x00FFFFFF.
        const std::uint32_t argb = (rgba & 0xFFu) << 24 | rgba >> 8;
        for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc{};
            D3DLOCKED_RECT locked{};
            if (FAILED(texture->GetLevelDesc(level, &desc)) || FAILED(texture->LockRect(level, &locked, nullptr, 0)))
                continue;
            for (UINT y = 0; y < desc.Height; ++y) {
                // Pitch is in bytes and may exceed the width of a row, so rows are stepped in
                // bytes before the cast.
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
                for (UINT x = 0; x < desc.Width; ++x) row[x] = argb;
            }
            texture->UnlockRect(level);
        }
        return texture;
    }
    if (name != "__shadow_map_table__") return nullptr;
    // Texel i codes depth i / 2048: red i mod 256, green 32 x (i div 256).
    if (FAILED(device->CreateTexture(2048, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)) || !texture)
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        auto* row = static_cast<std::uint32_t*>(locked.pBits);
        // Texel 1000 gets red 232 and green 96, and 96 / 32 x 256 + 232 gives 1000 back. Green
        // reaches at most 224.
        for (std::uint32_t i = 0; i < 2048; ++i) row[i] = 0xFF000000u | (i % 256) << 16 | (32 * (i / 256)) << 8;
        texture->UnlockRect(0);
    }
    return texture;
}

}  // namespace

CForestTexture* CForestTexture::Share(const std::string& name) {
    auto it = Cache().find(name);
    if (it == Cache().end()) return nullptr;
    ++it->second.holders;
    return it->second.handle.get();
}

CForestTexture* CForestTexture::Load(IDirect3DDevice9* device, CDataFile& file, const std::string& name) {
    if (name.empty()) return nullptr;
    // A cached name is served before the device and the file are looked at, so it needs neither.
    if (CForestTexture* shared = Share(name)) return shared;
    if (!device || !file.Open(name.c_str())) return nullptr;
    const std::int32_t size = file.GetSize();
    const std::uint8_t* data = file.GetData();
    IDirect3DTexture9* texture = nullptr;
    const bool made = size > 0 && data &&
                      SUCCEEDED(TextureImage::CreateTextureFromFileInMemory(
                          device, data, static_cast<std::size_t>(size), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                          D3DFMT_UNKNOWN, D3DPOOL_MANAGED, nullptr, &texture)) &&
                      texture;
    // The file stays open: closing would give up the pack the caller selected for the next name.
    if (!made) return nullptr;
    // The entry is created only once the texture exists, so a failed load leaves nothing behind in
    // the cache.
    CacheEntry& entry = Cache()[name];
    entry.handle.reset(new CForestTexture(name, texture));
    entry.holders = 1;
    return entry.handle.get();
}

CForestTexture* CForestTexture::BuiltIn(IDirect3DDevice9* device, const std::string& name) {
    if (CForestTexture* shared = Share(name)) return shared;
    if (!device) return nullptr;
    IDirect3DTexture9* texture = MakeBuiltIn(device, name);
    if (!texture) return nullptr;
    CacheEntry& entry = Cache()[name];
    entry.handle.reset(new CForestTexture(name, texture));
    entry.holders = 1;
    return entry.handle.get();
}

void CForestTexture::Release(CForestTexture* texture) {
    if (!texture) return;
    auto it = Cache().find(texture->m_name);
    // A handle that is not the one cached under its name is ignored. The name is read from the
    // handle itself, so the pointer must not be used again after its last release.
    if (it == Cache().end() || it->second.handle.get() != texture) return;
    if (--it->second.holders > 0) return;
    // The Direct3D reference is dropped first, because erasing the entry destroys the handle that
    // holds the pointer.
    if (texture->m_texture) texture->m_texture->Release();
    Cache().erase(it);
}

int CForestTexture::CacheCount(const std::string& name) {
    auto it = Cache().find(name);
    return it == Cache().end() ? 0 : it->second.holders;
}

// Adds no reference, so the result stays valid only while the caller holds the handle.
IDirect3DBaseTexture9* CForestTexture::Get() const { return m_texture; }
