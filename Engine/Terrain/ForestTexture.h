// The forest's textures, shared by name through one process-wide cache: loading a cached name
// takes the cached texture and raises its count, releasing lowers it and frees the texture at zero.
#pragma once

#include <string>

class CDataFile;
class IDirect3DBaseTexture9;
class IDirect3DDevice9;
class IDirect3DTexture9;

class CForestTexture {
public:
    // A texture read by name through file (its pack selected); null when the name is empty or
    // the file cannot be read or made into a texture.
    static CForestTexture* Load(IDirect3DDevice9* device, CDataFile& file, const std::string& name);
    // "white", "no_detail", "flat_normal_map" or "__shadow_map_table__"; null for another name or
    // without a device.
    static CForestTexture* BuiltIn(IDirect3DDevice9* device, const std::string& name);
    // Lowers the cache count; the texture goes with its last holder. Null is allowed.
    static void Release(CForestTexture* texture);
    // Holders of a name in the cache (0 when it is not cached).
    static int CacheCount(const std::string& name);

    IDirect3DBaseTexture9* Get() const;
    const std::string& GetName() const { return m_name; }

private:
    CForestTexture(std::string name, IDirect3DTexture9* texture) : m_name(std::move(name)), m_texture(texture) {}
    static CForestTexture* Share(const std::string& name);

    std::string m_name;
    IDirect3DTexture9* m_texture;
};
