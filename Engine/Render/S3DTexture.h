// The terrain's small texture layer: named, counted objects on one process-wide list of smart
// objects, each owning one device texture and binding itself to a stage with its own address
// mode; per-stage records make repeated binds free. Not part of the CTexture registry nor of its
// device-reset handling: owners re-create default-pool ones after a reset.
#pragma once

#include "Platform/D3D9/Device.h"
#include "Platform/Image/ImageFile.h"

#include <cstdint>

// Base of the named, counted objects of the terrain layer (textures and shader objects).
class ISmartObject {
public:
    static constexpr int kNameLength = 256;

    ISmartObject();
    virtual ~ISmartObject();
    ISmartObject(const ISmartObject&) = delete;
    ISmartObject& operator=(const ISmartObject&) = delete;

    void AddRef() { ++m_refCount; }
    // The last reference removes the object from the list and deletes it.
    void Release();
    int GetRefCount() const { return m_refCount; }
    const char* GetName() const { return m_name; }
    // At most 255 characters are kept.
    void SetName(const char* name);

    // Objects alive, in creation order.
    static int GetSmartObjectCount();
    static ISmartObject* GetSmartObject(int index);

private:
    char m_name[kNameLength] = {};
    std::int32_t m_refCount = 0;
};

template <class T>
class TSmartObjectPtr {
public:
    TSmartObjectPtr() = default;
    TSmartObjectPtr(T* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    TSmartObjectPtr(const TSmartObjectPtr& other) : TSmartObjectPtr(other.m_object) {}
    TSmartObjectPtr& operator=(const TSmartObjectPtr& other) {
        T* previous = m_object;
        m_object = other.m_object;
        if (m_object) m_object->AddRef();
        if (previous) previous->Release();
        return *this;
    }
    ~TSmartObjectPtr() {
        if (m_object) m_object->Release();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

namespace S3D {

// The first object on the list with exactly that name (case-sensitive), or none.
ISmartObject* FindSmartObject(const char* name);

struct Color {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

class BaseTexture : public ISmartObject {
public:
    ~BaseTexture() override;
    virtual void Bind(std::uint32_t stage);
    virtual void Unbind(std::uint32_t stage);
    virtual int ReleaseTexture();
    // Replaces the 2D texture by a normal map of it (static, dynamic and render-target textures).
    HRESULT ComputeNormalMap(float amplitude);

    const Platform::ImageInfo& GetImageInfo() const { return m_imageInfo; }
    bool HasImageInfo() const { return m_hasImageInfo; }

    // Forgets the per-stage records and the saved depth surface (a new device).
    static void ResetStageRecords();
    static const BaseTexture* GetBoundTexture(std::uint32_t stage);

protected:
    BaseTexture(IDirect3DDevice9* device, const char* name);
    // The device texture a stage gets and the address mode it uses.
    void BindTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture, std::uint32_t addressMode);
    virtual IDirect3DTexture9** Texture2D() { return nullptr; }

    IDirect3DDevice9* m_device = nullptr;  // not counted
    Platform::ImageInfo m_imageInfo;
    bool m_hasImageInfo = false;
};

class StaticTexture : public BaseTexture {
public:
    static TSmartObjectPtr<StaticTexture> Create(IDirect3DDevice9* device, const char* file, D3DFORMAT format,
                                                 int ignored, std::uint32_t addressMode, int ignored2);
    ~StaticTexture() override;
    void Bind(std::uint32_t stage) override;
    int ReleaseTexture() override;
    HRESULT SaveToFile(const char* path);
    // The first of DXT5, DXT3, DXT1 the device takes, else a fallback by the file's depth.
    D3DFORMAT ChooseFormat();
    IDirect3DTexture9* GetTexture() const { return m_texture; }

private:
    StaticTexture(IDirect3DDevice9* device, const char* file, D3DFORMAT format, std::uint32_t addressMode);
    IDirect3DTexture9** Texture2D() override { return &m_texture; }

    IDirect3DTexture9* m_texture = nullptr;
    std::uint32_t m_addressMode = 0;
};

class DynamicTexture : public BaseTexture {
public:
    static TSmartObjectPtr<DynamicTexture> Create(IDirect3DDevice9* device, const char* name, std::uint32_t width,
                                                  std::uint32_t height, D3DFORMAT format, std::uint32_t addressMode);
    static TSmartObjectPtr<DynamicTexture> CreateFromFile(IDirect3DDevice9* device, const char* file,
                                                          D3DFORMAT format, std::uint32_t addressMode);
    ~DynamicTexture() override;
    void Bind(std::uint32_t stage) override;
    int ReleaseTexture() override;
    HRESULT SaveToFile(const char* path);

    void Lock();
    void Unlock();
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, float red, float green, float blue, float alpha);
    void Fill(float red, float green, float blue, float alpha);
    // A new dynamic texture of |x1 - x0| x |y1 - y0| texels: texel (c, r) is source texel
    // (min(x0, x1) + c, min(y0, y1) + r).
    TSmartObjectPtr<DynamicTexture> CopyRegion(int x0, int y0, int x1, int y1, const char* name);

    IDirect3DTexture9* GetTexture() const { return m_texture; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    bool IsLocked() const { return m_lockedBits != nullptr; }

private:
    DynamicTexture(IDirect3DDevice9* device, const char* name);
    IDirect3DTexture9** Texture2D() override { return &m_texture; }

    IDirect3DTexture9* m_texture = nullptr;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_addressMode = 0;
    std::int32_t m_lockedPitch = 0;
    std::uint32_t* m_lockedBits = nullptr;
};

class CubeTexture : public BaseTexture {
public:
    static TSmartObjectPtr<CubeTexture> Create(IDirect3DDevice9* device, const char* file, D3DFORMAT format,
                                               std::uint32_t levels, std::uint32_t addressMode, int ignored);
    ~CubeTexture() override;
    void Bind(std::uint32_t stage) override;
    int ReleaseTexture() override;
    IDirect3DCubeTexture9* GetCubeTexture() const { return m_texture; }
    IDirect3DCubeTexture9* GetTexture() const { return m_texture; }

private:
    CubeTexture(IDirect3DDevice9* device, const char* file, D3DFORMAT format, std::uint32_t levels,
                std::uint32_t addressMode);

    IDirect3DCubeTexture9* m_texture = nullptr;
    std::uint32_t m_addressMode = 0;
};

class RenderTargetTexture : public BaseTexture {
public:
    static TSmartObjectPtr<RenderTargetTexture> Create(IDirect3DDevice9* device, const char* name,
                                                       std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                       std::uint32_t addressMode);
    ~RenderTargetTexture() override;
    void Bind(std::uint32_t stage) override;
    int ReleaseTexture() override;
    HRESULT SaveToFile(const char* path);
    void BeginRender();
    void EndRender();

    IDirect3DTexture9* GetTexture() const { return m_texture; }
    IDirect3DSurface9* GetDepthSurface() const { return m_depthSurface; }
    const D3DVIEWPORT9& GetViewport() const { return m_viewport; }
    static const RenderTargetTexture* GetActiveTarget();

private:
    RenderTargetTexture(IDirect3DDevice9* device, const char* name, std::uint32_t width, std::uint32_t height,
                        D3DFORMAT format, std::uint32_t addressMode);
    IDirect3DTexture9** Texture2D() override { return &m_texture; }
    void BeginSurfaceScene();
    void EndSurfaceScene();

    IDirect3DTexture9* m_texture = nullptr;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_addressMode = 0;
    bool m_renderToSurface = false;  // the render-to-surface helper was made
    D3DVIEWPORT9 m_viewport{};
    IDirect3DSurface9* m_surface = nullptr;
    IDirect3DSurface9* m_depthSurface = nullptr;
    // What the render-to-surface scene replaced.
    IDirect3DSurface9* m_previousTarget = nullptr;
    D3DVIEWPORT9 m_previousViewport{};
};

// Writes a texture in the format its path's ending names (".DDS" DDS, ".DIB" and others BMP);
// E_FAIL without a texture.
HRESULT SaveTextureToFile(const char* path, IDirect3DTexture9* texture);

}  // namespace S3D
