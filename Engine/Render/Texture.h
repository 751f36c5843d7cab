// CTexture: the engine's counted texture resource, shared by upper-cased name through one
// process-wide registry, with its loading from image files, custom textures (render targets,
// dynamic textures), memory reports and the release/restore cycle around a device reset.
#pragma once

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceObject.h"
#include "Platform/D3D9/Device.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CDataFile;
class CFastFile;

enum : std::int32_t {
    TEXTURESTATE_FREE = 0,
    TEXTURESTATE_READY = 1,
    TEXTURESTATE_LOST = 2,
    TEXTURESTATE_RELEASED = 3,
};

enum : std::int32_t {
    TEXLOAD_MIPMAPS = 1,
    TEXLOAD_BUMPMAP = 2,
    TEXLOAD_SYSTEMMEM = 4,
    TEXLOAD_FULLSIZE = 8,
    TEXLOAD_MANAGED = 0x10,
    TEXLOAD_DEFAULTPOOL = 0x20,
};

// The description of a custom texture; only kind 1 (plain 2D) creates anything.
struct TextureDesc {
    std::int32_t kind = 1;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t format = D3DFMT_A8R8G8B8;
    std::int32_t pool = D3DPOOL_DEFAULT;
    std::uint8_t levels = 1;
    std::int32_t usage = 0;
};

// What the header of an image file says. kind: 0 not recognised, 1 GIF, 2 TGA, 3 BMP, 4 DDS.
struct ImageFileInfo {
    std::int32_t kind = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bitsPerPixel = 0;
    std::int32_t mipLevels = 0;
    std::uint8_t cube = 0;
};

// Halvings applied to every texture loaded without TEXLOAD_FULLSIZE (the texture-quality setting).
void SetTextureLevelDrop(int level);
int GetTextureLevelDrop();

class CTexture : public CResourceObject {
public:
    static constexpr int kMaxNameLength = 255;
    static constexpr int kMaxMipLevels = 12;

    CTexture();
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // The device every texture is made on: C_Video's, unless one is set here (tools and tests),
    // in which case binds and targets go straight to it.
    static void SetDevice(IDirect3DDevice9* device);
    static IDirect3DDevice9* GetDevice();
    // Wireframe views bind no texture (this flag or C_Video's).
    static void SetWireframe(bool on);
    // The data-file object whose selected pack textures are read from (loose files when none is
    // selected).
    static CDataFile& GetDataFile();

    // Registry
    static TRefPtr<CTexture> GetTexture(const char* name, std::int32_t loadFlags);
    // Whether GetTexture would find a file for the name (as ".dds" or ".tga"), where a load now
    // reads: the selected pack and its chain, else the loose files. Writes no log line: for
    // optional pictures whose absence is a normal case.
    static bool FileExists(const char* name);
    static TRefPtr<CTexture> CreateTexture(const TextureDesc& desc, const char* name);
    static std::size_t GetRegistrySize();
    // Drops the entries that hold no texture (tests that start from a known registry).
    static void RemoveEmptyEntriesForTesting();
    static std::uint32_t GetTotalMemory();

    void Bind(std::uint32_t stage);
    bool Lock(std::uint32_t level, D3DLOCKED_RECT& lockedRect);
    bool Unlock();
    bool SetAsRenderTarget(IDirect3DSurface9* depthSurface);
    bool CopyTo(CTexture* destination);
    bool CopyRectTo(const RECT* sourceRect, CTexture* destination, const RECT* destinationRect);
    // Rows of width x 4 bytes (A8R8G8B8), scaled to width x height when both are given (else the
    // level's own size).
    bool ReadPixels(std::uint32_t level, void* destination, std::uint32_t width = 0, std::uint32_t height = 0);
    // Copies a level to the back buffer at position, clipped to the screen.
    bool BlitToBackBuffer(POINT position, std::uint32_t level, const RECT* sourceRect = nullptr);
    // kind 3 BMP, 4 DDS; without a path the name with ".dds".
    bool SaveToFile(int kind, const char* path);
    void Unload();
    std::uint32_t GetMemorySize() const override;

    // Loading
    void Load(const char* name, std::int32_t loadFlags, bool noRegister);
    void CreateCustom(const TextureDesc& desc, bool reload, const char* name);
    int Reload();
    static HRESULT FreeMemory();
    static int ReleaseDeviceResources();
    static int RestoreDeviceResources();
    static int ReportRemaining(bool report, bool release);
    static std::size_t ReportMemory();
    static void ReleaseCustomTextures();
    static bool SniffImageFile(CDataFile& file, ImageFileInfo* info);
    static bool SniffImageFile(CFastFile& file, ImageFileInfo* info);
    static void ResetCustomCounter();
    // Tool: a normal map whose red moves to alpha, written as a DXT5 DDS (nothing when it exists).
    static void ConvertNormalMapToDXT5(IDirect3DDevice9* device, const char* source, const char* destination);

    // Accessors
    const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    std::int32_t GetState() const { return m_state; }
    IDirect3DTexture9* GetD3DTexture() const { return m_texture; }
    IDirect3DCubeTexture9* GetD3DCubeTexture() const { return m_cubeTexture; }
    std::int32_t GetKind() const { return m_kind; }
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    std::int32_t GetFormat() const { return m_format; }
    std::int32_t GetPool() const { return m_pool; }
    std::uint8_t GetLevels() const { return m_levels; }
    std::uint32_t GetUsage() const { return m_usage; }
    bool IsLocked() const { return m_locked != 0; }
    bool IsCustom() const { return m_custom != 0; }
    std::int32_t GetLoadFlags() const { return m_loadFlags; }
    std::int32_t GetPackSlot() const { return m_packSlot; }
    // Moves on whenever the device texture is let go (a lost device, a reload): what a caller
    // wrote into it before is gone.
    std::uint32_t GetDeviceGeneration() const { return m_deviceGeneration; }

private:
    using Registry = std::map<std::string, CTexture*>;
    static Registry& TheRegistry();
    static std::string Normalise(const char* name);
    void ReleaseD3D();
    void ReloadIfReleased();
    // Level 0 with its own reference: the back end may free a surface whose last reference goes.
    struct SurfaceRelease {
        void operator()(IDirect3DSurface9* surface) const { surface->Release(); }
    };
    using SurfaceRef = std::unique_ptr<IDirect3DSurface9, SurfaceRelease>;
    SurfaceRef Level0Surface() const;
    bool ReadLevelInfo();
    HRESULT CreateFromMemory(const void* data, std::uint32_t size, bool cube, std::uint32_t width,
                             std::uint32_t height, std::uint32_t levels, D3DFORMAT format, D3DPOOL pool);

    std::string m_name;  // empty until a load or creation succeeded
    std::int32_t m_state = TEXTURESTATE_FREE;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DCubeTexture9* m_cubeTexture = nullptr;
    std::int32_t m_kind = 0;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::int32_t m_format = 0;
    std::int32_t m_pool = 0;
    std::uint8_t m_levels = 0;
    std::uint32_t m_usage = 0;
    std::uint8_t m_locked = 0;
    std::uint8_t m_lockedLevel = 0;
    std::uint8_t m_custom = 0;
    std::int32_t m_loadFlags = 0;
    std::int32_t m_packSlot = -1;
    std::uint32_t m_deviceGeneration = 0;
};
