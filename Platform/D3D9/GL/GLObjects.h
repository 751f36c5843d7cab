// The objects an OpenGL device hands out (buffers, declarations, programs, textures, surfaces,
// queries) and the reference counting they share. Private to the .cpp files of the device.
#pragma once

#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/GL/GLDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Platform/D3D9/GL/GLCounted.h"  // last: wraps the gl* calls below

namespace Platform::gl {

class Device;

inline void Log(const char* fmt, const char* what)
{
    std::fprintf(stderr, "OpenGL device: ");
    std::fprintf(stderr, fmt, what);
    std::fputc('\n', stderr);
}

// What Reset asks of every live object: does the caller still hold it, and in which pool is it.
struct Tracked {
    virtual ULONG HeldByCaller() const = 0;
    virtual bool SurvivesReset() const = 0;

protected:
    ~Tracked() = default;
};

// Reference counting shared by every object a device hands out: the caller's count (which holds
// a reference on the device) and the device's own bindings (which keep the object alive only).
template <class Interface>
class Object : public Interface, public Tracked {
public:
    Object(Device* device, D3DPOOL pool = D3DPOOL_DEFAULT);
    ULONG HeldByCaller() const override { return refs_; }
    bool SurvivesReset() const override { return pool_ != D3DPOOL_DEFAULT; }
    // Objects the device owns itself (back buffer, implicit depth, swap chain) start unheld.
    void MakeImplicit();
    ULONG AddRef() override;
    ULONG Release() override;
    void Bind() { ++bindings_; }
    void Unbind()
    {
        if (--bindings_ == 0 && refs_ == 0) delete this;
    }
    ULONG CallerRefs() const { return refs_; }
    Device* Owner() const { return device_; }

protected:
    ~Object() override;
    HRESULT DeviceOut(IDirect3DDevice9** device);

    Device* device_;
    ULONG refs_ = 1;
    ULONG bindings_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
};

// A binding slot: the device's own reference on an object.
template <class T>
void Assign(T*& slot, T* value)
{
    if (slot == value) return;
    if (value) value->Bind();
    T* old = slot;
    slot = value;
    if (old) old->Unbind();
}

class Texture;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;

// ---------------------------------------------------------------------------------------------

// The client copy and GL buffer behind a vertex or index buffer. A lock hands out the client copy;
// the unlock uploads only the bytes that lock covered.
class BufferStorage {
public:
    BufferStorage(UINT length, DWORD usage);
    ~BufferStorage() { glDeleteBuffers(1, &buffer_); }
    HRESULT Lock(UINT offset, UINT size, void** data);
    HRESULT Unlock(Device* device);
    GLuint Buffer() const { return buffer_; }
    UINT Size() const { return size_; }

private:
    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    // Zeroed by calloc, which takes fresh pages as they come instead of clearing them: a large
    // static pool only touches the pages its regions fill.
    std::unique_ptr<std::uint8_t[], FreeBytes> data_;
    UINT size_ = 0;
    GLuint buffer_ = 0;
    bool locked_ = false;
    UINT lockOffset_ = 0;
    UINT lockSize_ = 0;
};

class VertexBuffer final : public Object<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device* d, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override { return storage_.Lock(offset, size, data); }
    HRESULT Unlock() override { return storage_.Unlock(device_); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, storage_.Size(), fvf_};
        return D3D_OK;
    }
    GLuint Buffer() const { return storage_.Buffer(); }
    D3DPOOL Pool() const { return pool_; }

private:
    BufferStorage storage_;
    DWORD usage_, fvf_;
};

class IndexBuffer final : public Object<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device* d, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override { return storage_.Lock(offset, size, data); }
    HRESULT Unlock() override { return storage_.Unlock(device_); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, storage_.Size()};
        return D3D_OK;
    }
    GLuint Buffer() const { return storage_.Buffer(); }
    D3DFORMAT Format() const { return format_; }
    D3DPOOL Pool() const { return pool_; }

private:
    BufferStorage storage_;
    DWORD usage_;
    D3DFORMAT format_;
};

class VertexDeclaration final : public Object<IDirect3DVertexDeclaration9> {
public:
    // Declarations and queries are no pool resources: they survive Reset like managed ones.
    VertexDeclaration(Device* d, std::vector<D3DVERTEXELEMENT9> elements, VertexLayout layout)
        : Object(d, D3DPOOL_MANAGED), elements_(std::move(elements)), layout_(std::move(layout))
    {
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override
    {
        if (!count) return D3DERR_INVALIDCALL;
        if (elements) std::copy(elements_.begin(), elements_.end(), elements);
        *count = UINT(elements_.size());
        return D3D_OK;
    }
    const VertexLayout& Layout() const { return layout_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;
    VertexLayout layout_;
};

// A vertex or pixel program: the driver's compiled stage and the named constants of its text.
// Like declarations, programs are no pool resources and survive Reset.
template <class Interface>
class ShaderObject final : public Object<Interface> {
public:
    ShaderObject(Device* d, GLuint shader, std::vector<D3DXSHADER_CONSTANT> constants, unsigned serial,
                 unsigned fragmentInputs)
        : Object<Interface>(d, D3DPOOL_MANAGED), shader_(shader), constants_(std::move(constants)), serial_(serial),
          fragmentInputs_(fragmentInputs)
    {
        for (const D3DXSHADER_CONSTANT& c : constants_)
            if (c.RegisterSet == D3DXRS_SAMPLER) samplerMask_ |= 1u << c.RegisterIndex;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return this->DeviceOut(device); }
    GLuint Shader() const { return shader_; }
    const std::vector<D3DXSHADER_CONSTANT>& Constants() const { return constants_; }
    unsigned Serial() const { return serial_; }
    // The fixed-function pixel inputs a vertex program writes (FixedFunctionFragmentSource).
    unsigned FragmentInputs() const { return fragmentInputs_; }
    unsigned SamplerMask() const { return samplerMask_; }

private:
    ~ShaderObject() override;

    GLuint shader_;
    std::vector<D3DXSHADER_CONSTANT> constants_;
    unsigned serial_;
    unsigned fragmentInputs_;
    unsigned samplerMask_ = 0;
};
using VertexShader = ShaderObject<IDirect3DVertexShader9>;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;

// What 2D and cube textures share: GL storage for faces x levels, and a copy of each level in
// memory that LockRect hands out and UnlockRect uploads.
struct TextureStore {
    UINT faces = 1, width = 0, height = 0, levels = 0;
    DWORD usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    TextureFormat gl;
    GLuint id = 0;
    std::vector<std::vector<std::uint8_t>> shadow;
    std::vector<bool> locked;

    GLenum BindTarget() const { return faces == 1 ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP; }
    // Direct3D's face order is GL's.
    GLenum FaceTarget(UINT face) const { return faces == 1 ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP_POSITIVE_X + face; }
    UINT LevelWidth(UINT level) const { return std::max(1u, width >> level); }
    UINT LevelHeight(UINT level) const { return std::max(1u, height >> level); }
    void Create();
    void Destroy() { glDeleteTextures(1, &id); }
    std::vector<std::uint8_t>& Shadow(UINT face, UINT level);
    void Upload(UINT face, UINT level);
    HRESULT Lock(UINT face, UINT level, D3DLOCKED_RECT* out, const RECT* rect, D3DPOOL pool);
    HRESULT Unlock(UINT face, UINT level);
    HRESULT Desc(UINT level, D3DPOOL pool, D3DSURFACE_DESC* desc) const
    {
        if (!desc || level >= levels) return D3DERR_INVALIDCALL;
        *desc = {format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, LevelWidth(level), LevelHeight(level)};
        return D3D_OK;
    }
    void GenerateMips()
    {
        glBindTexture(BindTarget(), id);
        if (!gl.compressed) glGenerateMipmap(BindTarget());
    }
};

// A texture as the device's stages and surfaces see it, 2D or cube.
class SamplerSource {
public:
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    virtual TextureStore& Store() = 0;
    virtual IDirect3DBaseTexture9* AsBase() = 0;
    virtual D3DPOOL SourcePool() const = 0;
    virtual void ForgetSurface(UINT face, UINT level) = 0;

protected:
    ~SamplerSource() = default;
};

SamplerSource* AsSampler(IDirect3DBaseTexture9* texture);

class Texture final : public Object<IDirect3DTexture9>, public SamplerSource {
public:
    Texture(Device* d, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return store_.levels; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return store_.Desc(level, pool_, desc); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    void Bind() override { Object::Bind(); }
    void Unbind() override { Object::Unbind(); }
    TextureStore& Store() override { return store_; }
    IDirect3DBaseTexture9* AsBase() override { return this; }
    D3DPOOL SourcePool() const override { return pool_; }
    void ForgetSurface(UINT, UINT level) override { surfaces_[level] = nullptr; }

private:
    TextureStore store_;
    std::vector<Surface*> surfaces_;
};

class CubeTexture final : public Object<IDirect3DCubeTexture9>, public SamplerSource {
public:
    CubeTexture(Device* d, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CubeTexture() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return store_.levels; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return store_.Desc(level, pool_, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    void Bind() override { Object::Bind(); }
    void Unbind() override { Object::Unbind(); }
    TextureStore& Store() override { return store_; }
    IDirect3DBaseTexture9* AsBase() override { return this; }
    D3DPOOL SourcePool() const override { return pool_; }
    void ForgetSurface(UINT face, UINT level) override { surfaces_[face * store_.levels + level] = nullptr; }

private:
    TextureStore store_;
    std::vector<Surface*> surfaces_;
};

// A surface: a level of a texture, a render target or the back buffer (GL textures), a
// depth-stencil buffer (a renderbuffer) or an off-screen plain surface (memory only).
class Surface final : public Object<IDirect3DSurface9> {
public:
    enum class Kind { TextureLevel, Color, DepthStencil, Plain };
    Surface(Device* d, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage);
    Surface(Device* d, SamplerSource* parent, UINT face, UINT level);
    ~Surface() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return kind_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    D3DPOOL Pool() const { return pool_; }
    // The GL texture and level a colour surface lives in (0 for others).
    GLuint TextureId() const;
    UINT Level() const { return level_; }
    // The target a colour surface attaches or uploads with (a cube face for cube levels).
    GLenum FaceTarget() const { return kind_ == Kind::TextureLevel && parent_ ? parent_->Store().FaceTarget(face_) : GL_TEXTURE_2D; }
    GLenum BindTarget() const { return kind_ == Kind::TextureLevel && parent_ ? parent_->Store().BindTarget() : GL_TEXTURE_2D; }
    GLuint Renderbuffer() const { return renderbuffer_; }
    std::vector<std::uint8_t>& Memory() { return memory_; }
    // The bytes a lock hands out: the parent texture's copy for a level, the own memory otherwise.
    std::vector<std::uint8_t>& LockedBytes()
    {
        if (kind_ == Kind::TextureLevel && parent_) return parent_->Store().Shadow(face_, level_);
        if (memory_.empty()) memory_.resize(size_t(D3DFormatRowPitch(format_, width_)) * D3DFormatRowCount(format_, height_));
        return memory_;
    }
    // Reads the GL contents into memory (colour surfaces), or writes memory into GL.
    void Download();
    void UploadMemory();

private:
    Kind kind_;
    UINT width_, height_;
    D3DFORMAT format_;
    DWORD usage_;
    SamplerSource* parent_ = nullptr;
    UINT face_ = 0;
    UINT level_ = 0;
    GLuint texture_ = 0;
    GLuint renderbuffer_ = 0;
    std::vector<std::uint8_t> memory_;
    bool locked_ = false;
};

class Query final : public Object<IDirect3DQuery9> {
public:
    Query(Device* d, D3DQUERYTYPE type) : Object(d, D3DPOOL_MANAGED), type_(type)
    {
        if (type_ == D3DQUERYTYPE_OCCLUSION) glGenQueries(1, &query_);
    }
    ~Query() override
    {
        if (query_) glDeleteQueries(1, &query_);
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DQUERYTYPE GetType() override { return type_; }
    DWORD GetDataSize() override { return type_ == D3DQUERYTYPE_EVENT ? sizeof(BOOL) : sizeof(DWORD); }
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;

private:
    D3DQUERYTYPE type_;
    GLuint query_ = 0;
    bool running_ = false;
    bool issued_ = false;
};

}  // namespace Platform::gl
