// The OpenGL device. Direct3D's conventions are kept here and in the generated shaders:
// - rows are stored top row first everywhere (back buffer, render targets, textures), so GL's
//   window y equals Direct3D's screen y; only Present flips, when it blits to a window;
// - transformed vertices flip clip y and map clip z 0..w to GL's -w..w;
// - pixel centres: vertices shift by 63/128 pixel so integer edges fall just before GL's centres;
// - with y kept, Direct3D's clockwise front faces are GL's counter-clockwise ones.
#include <cxxabi.h>
#include <typeinfo>
#include "Platform/D3D9/GL/GLDevice.h"

#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/D3D9/GL/ProgramInterface.h"
#include "Platform/D3D9/GL/VirtualRetrace.h"
#include "Platform/Win32/Internal.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <unordered_map>

#include "Platform/D3D9/GL/GLCounted.h"  // last: wraps the gl* calls below

namespace Platform::gl {
namespace {

class Device;

void Log(const char* fmt, const char* what)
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
    UINT Size() const { return UINT(data_.size()); }

private:
    std::vector<std::uint8_t> data_;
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

// ---------------------------------------------------------------------------------------------
// Device state, also the content of state blocks (with the mask of what a block holds).

struct Stream {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

constexpr unsigned kStreams = 16;
constexpr unsigned kTransformSlots = 512;

struct DeviceState {
    std::array<DWORD, D3DRS_COUNT> rs{};
    std::array<std::array<DWORD, D3DTSS_COUNT>, D3DMAXTEXTURESTAGES> tss{};
    std::array<std::array<DWORD, D3DSAMP_COUNT>, D3DMAXSAMPLERS> samp{};
    std::map<DWORD, D3DMATRIX> transforms;
    std::array<SamplerSource*, D3DMAXSAMPLERS> textures{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    std::array<std::array<float, 4>, kClipPlanes> clip{};
    DWORD fvf = 0;
    VertexDeclaration* decl = nullptr;
    std::array<Stream, kStreams> streams{};
    IndexBuffer* indices = nullptr;
    std::vector<float> vsConst = std::vector<float>(256 * 4);
    std::vector<float> psConst = std::vector<float>(224 * 4);
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;

    // What a state block holds (all set for the device's own state).
    std::bitset<D3DRS_COUNT> rsMask;
    std::bitset<D3DMAXTEXTURESTAGES * D3DTSS_COUNT> tssMask;
    std::bitset<D3DMAXSAMPLERS * D3DSAMP_COUNT> sampMask;
    std::bitset<kTransformSlots> transformMask;
    std::bitset<D3DMAXSAMPLERS> textureMask;
    std::bitset<kStreams> streamMask;
    std::bitset<kClipPlanes> clipMask;
    bool viewportSet = false, scissorSet = false, fvfSet = false, declSet = false, indicesSet = false,
         constantsSet = false, vsSet = false, psSet = false;

    void MaskAll()
    {
        rsMask.set(), tssMask.set(), sampMask.set(), transformMask.set(), textureMask.set(), streamMask.set();
        clipMask.set();
        viewportSet = scissorSet = fvfSet = declSet = indicesSet = constantsSet = vsSet = psSet = true;
    }
    void ReleaseBindings()
    {
        for (auto& t : textures) Assign(t, static_cast<SamplerSource*>(nullptr));
        for (auto& s : streams) Assign(s.buffer, static_cast<VertexBuffer*>(nullptr));
        Assign(indices, static_cast<IndexBuffer*>(nullptr));
        Assign(decl, static_cast<VertexDeclaration*>(nullptr));
        Assign(vs, static_cast<VertexShader*>(nullptr));
        Assign(ps, static_cast<PixelShader*>(nullptr));
    }
    // Copies what mask marks from source into this state, with bindings.
    void CopyMasked(const DeviceState& source, const DeviceState& mask);
};

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

unsigned TransformSlot(DWORD t) { return t < 256 ? t : 256 + (t - 256) % 256; }

void DeviceState::CopyMasked(const DeviceState& source, const DeviceState& mask)
{
    for (unsigned i = 0; i < D3DRS_COUNT; ++i)
        if (mask.rsMask[i]) rs[i] = source.rs[i];
    for (unsigned s = 0; s < D3DMAXTEXTURESTAGES; ++s)
        for (unsigned t = 0; t < D3DTSS_COUNT; ++t)
            if (mask.tssMask[s * D3DTSS_COUNT + t]) tss[s][t] = source.tss[s][t];
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s)
        for (unsigned t = 0; t < D3DSAMP_COUNT; ++t)
            if (mask.sampMask[s * D3DSAMP_COUNT + t]) samp[s][t] = source.samp[s][t];
    for (const auto& [slot, matrix] : source.transforms)
        if (mask.transformMask[TransformSlot(slot)]) transforms[slot] = matrix;
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s)
        if (mask.textureMask[s]) Assign(textures[s], source.textures[s]);
    for (unsigned s = 0; s < kStreams; ++s)
        if (mask.streamMask[s]) {
            Assign(streams[s].buffer, source.streams[s].buffer);
            streams[s].offset = source.streams[s].offset;
            streams[s].stride = source.streams[s].stride;
        }
    for (unsigned p = 0; p < kClipPlanes; ++p)
        if (mask.clipMask[p]) clip[p] = source.clip[p];
    if (mask.viewportSet) viewport = source.viewport;
    if (mask.scissorSet) scissor = source.scissor;
    if (mask.fvfSet) fvf = source.fvf;
    if (mask.declSet) Assign(decl, source.decl);
    if (mask.indicesSet) Assign(indices, source.indices);
    if (mask.constantsSet) vsConst = source.vsConst, psConst = source.psConst;
    if (mask.vsSet) Assign(vs, source.vs);
    if (mask.psSet) Assign(ps, source.ps);
}

class StateBlock final : public Object<IDirect3DStateBlock9> {
public:
    explicit StateBlock(Device* d) : Object(d) {}
    ~StateBlock() override { state_.ReleaseBindings(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    HRESULT Capture() override;
    HRESULT Apply() override;
    DeviceState& State() { return state_; }

private:
    DeviceState state_;
};

class SwapChain final : public Object<IDirect3DSwapChain9> {
public:
    // The implicit swap chain is the device's own: holding it does not block Reset.
    explicit SwapChain(Device* d) : Object(d, D3DPOOL_MANAGED) { refs_ = 0; }
    HRESULT Present(const RECT* s, const RECT* d, HWND w, const void* r, DWORD) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;
};

struct Program {
    GLuint id = 0;
    GLint wvp = -1, viewport = -1, pixelFix = -1, clip = -1, tfactor = -1, alphaRef = -1, texMatrix = -1;
    // The uniform values last sent, valid while generation matches the device's shadow.
    std::uint64_t generation = 0;
    unsigned known = 0;
    float wvpValue[16] = {}, clipValue[kClipPlanes * 4] = {}, texMatrixValue[kStages * 16] = {};
    float viewportValue[4] = {}, pixelFixValue[2] = {}, tfactorValue[4] = {}, alphaRefValue = 0.0f;
    // Programs linked from vertex and pixel programs (serial 0: the fixed-function half).
    unsigned vsSerial = 0, psSerial = 0;
    GLint alphaFunc = -1;
    float alphaFuncValue = 0.0f;
    unsigned samplerMask = 0;
    struct Uniform {
        GLint location;
        const D3DXSHADER_CONSTANT* constant;  // owned by the program object, which outlives this
        bool vertex;
    };
    std::vector<Uniform> uniforms;
    std::uint64_t constantsVersion = 0;  // the device's constant version last uploaded
};

// What the draw path last sent to GL in this device's context, so a draw sends only differences.
// Anything else that calls GL (uploads, blits, clears, Present, Reset, another device) moves the
// call stamp, and the next draw then forgets everything and sends it all again.
enum ShadowSlot : unsigned {
    kSlotVao,
    kSlotArrayBuffer,
    kSlotElementBuffer,
    kSlotProgram,
    kSlotFramebuffer,
    kSlotViewport,
    kSlotDepthRange,
    kSlotScissor,
    kSlotDepthFunc,
    kSlotDepthMask,
    kSlotPolygonOffset,
    kSlotStencilFuncFront,
    kSlotStencilOpFront,
    kSlotStencilFuncBack,
    kSlotStencilOpBack,
    kSlotStencilMask,
    kSlotBlendEquation,
    kSlotBlendFunc,
    kSlotBlendColor,
    kSlotColorMask,
    kSlotFrontFace,
    kSlotCullFace,
    kSlotPolygonMode,
    kSlotActiveTexture,
    kSlotCapScissor,
    kSlotCapDepth,
    kSlotCapPolygonOffset,
    kSlotCapStencil,
    kSlotCapBlend,
    kSlotCapCull,
    kSlotCapClip0,
    kSlotAttribEnabled0 = kSlotCapClip0 + kClipPlanes,
    kSlotAttribPointer0 = kSlotAttribEnabled0 + kAttrCount,
    kSlotTexture2D0 = kSlotAttribPointer0 + kAttrCount,
    kSlotTextureCube0 = kSlotTexture2D0 + D3DMAXSAMPLERS,
    kSlotSampler0 = kSlotTextureCube0 + D3DMAXSAMPLERS,
    kSlotSamplerWrap0 = kSlotSampler0 + D3DMAXSAMPLERS,
    kSlotSamplerBorder0 = kSlotSamplerWrap0 + D3DMAXSAMPLERS,
    kSlotSamplerFilter0 = kSlotSamplerBorder0 + D3DMAXSAMPLERS,
    kSlotSamplerLod0 = kSlotSamplerFilter0 + D3DMAXSAMPLERS,
    kSlotCount = kSlotSamplerLod0 + D3DMAXSAMPLERS,
};

class GLShadow {
public:
    // True (and remembered) when the arguments differ from what the slot last sent.
    template <class... A>
    bool Differs(unsigned slot, A... args)
    {
        static_assert(sizeof...(A) <= kWords);
        Values v{};
        unsigned i = 0;
        ((v[i++] = Word(args)), ...);
        if (known_[slot] && values_[slot] == v) return false;
        known_[slot] = true;
        values_[slot] = v;
        return true;
    }
    void Forget(unsigned slot) { known_[slot] = false; }
    void Invalidate()
    {
        known_.reset();
        ++generation_;
    }
    // Called before a draw's first gl* call and after its last one.
    void BeginDraw()
    {
        if (g_glStamp != stamp_) Invalidate();
    }
    void EndDraw() { stamp_ = g_glStamp; }
    std::uint64_t Generation() const { return generation_; }

private:
    static constexpr unsigned kWords = 6;
    using Values = std::array<std::uint64_t, kWords>;
    template <class T>
    static std::uint64_t Word(T x)
    {
        if constexpr (std::is_same_v<T, float>) {
            std::uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            return bits;
        } else if constexpr (std::is_same_v<T, double>) {
            std::uint64_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            return bits;
        } else {
            return std::uint64_t(x);
        }
    }
    std::bitset<kSlotCount> known_;
    std::array<Values, kSlotCount> values_{};
    std::uint64_t generation_ = 1;
    std::uint64_t stamp_ = ~std::uint64_t(0);
};

// ---------------------------------------------------------------------------------------------

class Direct3D;

class Device final : public IDirect3DDevice9 {
public:
    Device(Direct3D* d3d, std::unique_ptr<Context> context, HWND window);
    bool Init(const D3DPRESENT_PARAMETERS& params);

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }

    // Makes this device's context current unless it already is (one thread draws).
    bool Use()
    {
        if (s_current == context_.get()) return true;
        s_current = context_.get();
        return context_->MakeCurrent();
    }
    void Track(Tracked* object) { tracked_.insert(object); }
    void Untrack(Tracked* object) { tracked_.erase(object); }
    void DropReference() { --refs_; }
    void DrawFramebufferFor(Surface* color, Surface* depth);
    GLuint ScratchFramebuffer(int which) { return scratchFbo_[which]; }
    D3DFORMAT BackBufferFormat() const { return params_.BackBufferFormat; }
    DeviceState& CurrentState() { return state_; }
    HRESULT PresentParameters(D3DPRESENT_PARAMETERS* params)
    {
        *params = params_;
        return D3D_OK;
    }

    // IDirect3DDevice9
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override { return 512u << 20; }
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** result) override
    {
        if (index != 0 || !result) return D3DERR_INVALIDCALL;
        swapChain_->AddRef();
        *result = swapChain_;
        return D3D_OK;
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override
    {
        if (swapChain != 0 || index != 0 || !surface) return D3DERR_INVALIDCALL;
        backBuffer_->AddRef();
        *surface = backBuffer_;
        return D3D_OK;
    }
    // The ramp applies where Direct3D applies it: on the way to the screen, in Present. The back
    // buffer (and ReadBackBuffer) keeps the drawn values.
    void SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP* ramp) override
    {
        if (!ramp) return;
        gamma_ = *ramp;
        gammaIdentity_ = true;
        for (int i = 0; i < 256; ++i)
            if (gamma_.red[i] != i * 257 || gamma_.green[i] != i * 257 || gamma_.blue[i] != i * 257)
                gammaIdentity_ = false;
        gammaDirty_ = true;
    }
    void GetGammaRamp(UINT, D3DGAMMARAMP* ramp) override
    {
        if (ramp) *ramp = gamma_;
    }
    HRESULT BeginScene() override
    {
        if (inScene_) return D3DERR_INVALIDCALL;
        inScene_ = true;
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        if (!inScene_) return D3DERR_INVALIDCALL;
        inScene_ = false;
        return D3D_OK;
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE*) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE*) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE*) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                               IDirect3DSurface9** surface, HANDLE*) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                      BOOL, IDirect3DSurface9** surface, HANDLE*) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE*) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destPoint) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        Assign(target_->vs, static_cast<VertexShader*>(shader));
        target_->vsSet = true;
        return D3D_OK;
    }
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override
    {
        if (!shader) return D3DERR_INVALIDCALL;
        *shader = state_.vs;
        if (*shader) (*shader)->AddRef();
        return D3D_OK;
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        Assign(target_->ps, static_cast<PixelShader*>(shader));
        target_->psSet = true;
        return D3D_OK;
    }
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override
    {
        if (!shader) return D3DERR_INVALIDCALL;
        *shader = state_.ps;
        if (*shader) (*shader)->AddRef();
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        return Constants(target_->vsConst, start, const_cast<float*>(data), count, true);
    }
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override
    {
        return Constants(state_.vsConst, start, data, count, false);
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        return Constants(target_->psConst, start, const_cast<float*>(data), count, true);
    }
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override
    {
        return Constants(state_.psConst, start, data, count, false);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;
    HRESULT ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height) override;

    // A program object is going: the programs linked with it go too.
    void ForgetShader(unsigned serial);
    // State blocks and defaults replace the constants wholesale.
    void ConstantsChanged() { ++constantsVersion_; }

private:
    // Checks and compiles a code blob of the kind; 0 (logged) when it cannot be a program.
    GLuint CompileProgramStage(DWORD kind, const DWORD* code, std::vector<D3DXSHADER_CONSTANT>* constants,
                               unsigned* fragmentInputs);
    // The program drawing with a vertex and/or pixel program; the fixed-function half comes from
    // vertexKey (vertex) or key (pixel).
    Program* LinkedProgramFor(const FixedFunctionKey& key, const FixedFunctionKey& vertexKey, VertexShader* vs,
                              PixelShader* ps);
    void UploadConstants(Program* program);
    std::vector<float> uploadScratch_;
    ~Device() override;
    void SetDefaults();
    bool CreateBackBuffers();
    void ReleaseBackBuffers();
    HRESULT Constants(std::vector<float>& bank, UINT start, float* data, UINT count, bool set);
    void ResetViewportTo(Surface* target);
    // Draws the back buffer through the gamma ramp onto the window's framebuffer, flipped.
    bool PresentThroughGamma(int width, int height);
    // Binds vertex inputs and program and applies the render states; false when nothing can draw.
    bool PrepareDraw(const std::uint8_t* upData, UINT upStride, INT baseVertex);
    Program* ProgramFor(const FixedFunctionKey& key);
    void ApplyRenderStates(const FixedFunctionKey& key);
    void Cap(unsigned slot, GLenum cap, bool on)
    {
        if (!shadow_.Differs(slot, on)) return;
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }
    void BindBuffer(unsigned slot, GLenum target, GLuint buffer)
    {
        if (shadow_.Differs(slot, buffer)) glBindBuffer(target, buffer);
    }
    void AttachDrawTargets(Surface* color, Surface* depth);
    void ApplyTextures(unsigned samplerMask);

    static inline Context* s_current = nullptr;
    ULONG refs_ = 1;
    Direct3D* d3d_;
    std::unique_ptr<Context> context_;
    HWND window_;
    D3DPRESENT_PARAMETERS params_{};
    SwapChain* swapChain_ = nullptr;
    Surface* backBuffer_ = nullptr;
    Surface* autoDepth_ = nullptr;
    Surface* renderTarget_ = nullptr;
    Surface* depthStencil_ = nullptr;
    DeviceState state_;
    DeviceState* target_ = &state_;
    StateBlock* recording_ = nullptr;
    std::set<Tracked*> tracked_;
    D3DGAMMARAMP gamma_{};
    bool gammaIdentity_ = true, gammaDirty_ = true;
    GLuint gammaProgram_ = 0, gammaLut_ = 0, gammaSampler_ = 0;
    bool inScene_ = false;
    GLuint vao_ = 0, drawFbo_ = 0, upBuffer_ = 0, upIndexBuffer_ = 0;
    GLuint scratchFbo_[2] = {0, 0};
    GLuint samplers_[D3DMAXSAMPLERS] = {};
    GLuint attachedColor_ = 0, attachedColorLevel_ = 0, attachedDepth_ = 0;
    GLenum attachedColorFace_ = GL_TEXTURE_2D;
    std::unordered_map<std::string, Program> programs_;
    std::unordered_map<DWORD, VertexLayout> fvfLayouts_;
    GLint maxTextureSize_ = 4096;
    unsigned attribLimit_ = 16;  // attribute locations the driver has, at most kAttrCount
    unsigned nextShaderSerial_ = 1;
    std::uint64_t constantsVersion_ = 1;
    GLShadow shadow_;
};

// ---------------------------------------------------------------------------------------------

template <class I>
Object<I>::Object(Device* device, D3DPOOL pool) : device_(device), pool_(pool)
{
    device_->AddRef();
    device_->Track(this);
}

template <class I>
Object<I>::~Object()
{
    device_->Untrack(this);
}

template <class I>
void Object<I>::MakeImplicit()
{
    Bind();
    refs_ = 0;
    device_->DropReference();
}

template <class I>
ULONG Object<I>::AddRef()
{
    if (refs_++ == 0) device_->AddRef();
    return refs_;
}

template <class I>
ULONG Object<I>::Release()
{
    if (refs_ == 0) return 0;
    const ULONG r = --refs_;
    if (r == 0) {
        Device* device = device_;
        device->Use();
        if (bindings_ == 0) delete this;
        device->Release();
    }
    return r;
}

template <class I>
HRESULT Object<I>::DeviceOut(IDirect3DDevice9** device)
{
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// Buffers ------------------------------------------------------------------------------------

BufferStorage::BufferStorage(UINT length, DWORD usage) : data_(length)
{
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data)
{
    if (!data || locked_ || offset > data_.size() || (size && offset + size > data_.size())) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size ? size : UINT(data_.size()) - offset;
    *data = data_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(Device* device)
{
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    if (lockSize_ == 0) return D3D_OK;
    device->Use();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lockOffset_), GLsizeiptr(lockSize_), data_.data() + lockOffset_);
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* d, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Object(d, pool), storage_(length, usage), usage_(usage), fvf_(fvf)
{
}

IndexBuffer::IndexBuffer(Device* d, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Object(d, pool), storage_(length, usage), usage_(usage), format_(format)
{
}

// Textures -----------------------------------------------------------------------------------

UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1) width = std::max(1u, width / 2), height = std::max(1u, height / 2), ++levels;
    return levels;
}

SamplerSource* AsSampler(IDirect3DBaseTexture9* texture)
{
    if (!texture) return nullptr;
    return texture->GetType() == D3DRTYPE_CUBETEXTURE
               ? static_cast<SamplerSource*>(static_cast<CubeTexture*>(texture))
               : static_cast<SamplerSource*>(static_cast<Texture*>(texture));
}

void TextureStore::Create()
{
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = FullChain(width, height);
    shadow.assign(size_t(faces) * levels, {});
    locked.assign(size_t(faces) * levels, false);
    glGenTextures(1, &id);
    glBindTexture(BindTarget(), id);
    glTexParameteri(BindTarget(), GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    glTexParameteriv(BindTarget(), GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    for (UINT face = 0; face < faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            const UINT w = LevelWidth(level), h = LevelHeight(level);
            if (gl.compressed) {
                std::vector<std::uint8_t> zero(size_t(D3DFormatRowPitch(format, w)) * D3DFormatRowCount(format, h));
                glCompressedTexImage2D(FaceTarget(face), GLint(level), gl.internalFormat, GLsizei(w), GLsizei(h), 0,
                                       GLsizei(zero.size()), zero.data());
            } else {
                glTexImage2D(FaceTarget(face), GLint(level), GLint(gl.internalFormat), GLsizei(w), GLsizei(h), 0,
                             gl.format, gl.type, nullptr);
            }
        }
}

std::vector<std::uint8_t>& TextureStore::Shadow(UINT face, UINT level)
{
    auto& bytes = shadow[size_t(face) * levels + level];
    if (bytes.empty())
        bytes.resize(size_t(D3DFormatRowPitch(format, LevelWidth(level))) * D3DFormatRowCount(format, LevelHeight(level)));
    return bytes;
}

void TextureStore::Upload(UINT face, UINT level)
{
    const UINT w = LevelWidth(level), h = LevelHeight(level);
    auto& data = Shadow(face, level);
    glBindTexture(BindTarget(), id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gl.compressed)
        glCompressedTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.internalFormat,
                                  GLsizei(data.size()), data.data());
    else
        glTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(w), GLsizei(h), gl.format, gl.type, data.data());
    if (level == 0 && face + 1 == faces && (usage & D3DUSAGE_AUTOGENMIPMAP) && !gl.compressed)
        glGenerateMipmap(BindTarget());
}

HRESULT TextureStore::Lock(UINT face, UINT level, D3DLOCKED_RECT* out, const RECT* rect, D3DPOOL pool)
{
    if (!out || face >= faces || level >= levels || locked[size_t(face) * levels + level]) return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_DEFAULT && !(usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
    auto& data = Shadow(face, level);
    const UINT pitch = D3DFormatRowPitch(format, LevelWidth(level));
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || UINT(rect->right) > LevelWidth(level) ||
            UINT(rect->bottom) > LevelHeight(level) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        if (D3DFormatIsCompressed(format))
            offset = size_t(rect->top / 4) * pitch + size_t(rect->left / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
        else
            offset = size_t(rect->top) * pitch + size_t(rect->left) * D3DFormatBytesPerPixel(format);
    }
    locked[size_t(face) * levels + level] = true;
    out->Pitch = INT(pitch);
    out->pBits = data.data() + offset;
    return D3D_OK;
}

HRESULT TextureStore::Unlock(UINT face, UINT level)
{
    if (face >= faces || level >= levels || !locked[size_t(face) * levels + level]) return D3DERR_INVALIDCALL;
    locked[size_t(face) * levels + level] = false;
    Upload(face, level);
    return D3D_OK;
}

Texture::Texture(Device* d, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Object(d, pool)
{
    store_.width = width, store_.height = height, store_.levels = levels ? levels : FullChain(width, height);
    store_.usage = usage, store_.format = format, store_.gl = TextureFormatFor(format);
    store_.Create();
    surfaces_.assign(store_.levels, nullptr);
}

Texture::~Texture() { store_.Destroy(); }

void Texture::GenerateMipSubLevels()
{
    device_->Use();
    store_.GenerateMips();
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= store_.levels) return D3DERR_INVALIDCALL;
    if (!surfaces_[level])
        surfaces_[level] = new Surface(device_, this, 0, level);  // one caller reference
    else
        surfaces_[level]->AddRef();
    *surface = surfaces_[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    return store_.Lock(0, level, locked, rect, pool_);
}

HRESULT Texture::UnlockRect(UINT level)
{
    device_->Use();
    return store_.Unlock(0, level);
}

CubeTexture::CubeTexture(Device* d, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Object(d, pool)
{
    store_.faces = 6;
    store_.width = store_.height = edge, store_.levels = levels ? levels : FullChain(edge, edge);
    store_.usage = usage, store_.format = format, store_.gl = TextureFormatFor(format);
    store_.Create();
    surfaces_.assign(size_t(6) * store_.levels, nullptr);
}

CubeTexture::~CubeTexture() { store_.Destroy(); }

void CubeTexture::GenerateMipSubLevels()
{
    device_->Use();
    store_.GenerateMips();
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= store_.levels) return D3DERR_INVALIDCALL;
    Surface*& slot = surfaces_[size_t(face) * store_.levels + level];
    if (!slot)
        slot = new Surface(device_, this, face, level);
    else
        slot->AddRef();
    *surface = slot;
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    return store_.Lock(face, level, locked, rect, pool_);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    device_->Use();
    return store_.Unlock(face, level);
}

// Surfaces -----------------------------------------------------------------------------------

Surface::Surface(Device* d, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
    : Object(d, pool), kind_(kind), width_(width), height_(height), format_(format), usage_(usage)
{
    if (kind == Kind::Color) {
        const TextureFormat f = TextureFormatFor(format);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internalFormat), GLsizei(width), GLsizei(height), 0, f.format, f.type,
                     nullptr);
    } else if (kind == Kind::DepthStencil) {
        // Every depth format is kept as 24-bit depth with 8-bit stencil.
        glGenRenderbuffers(1, &renderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
    }
}

Surface::Surface(Device* d, SamplerSource* parent, UINT face, UINT level)
    : Object(d, parent->SourcePool()), kind_(Kind::TextureLevel), width_(parent->Store().LevelWidth(level)),
      height_(parent->Store().LevelHeight(level)), format_(parent->Store().format), usage_(parent->Store().usage),
      parent_(parent), face_(face), level_(level)
{
    parent->Bind();
}

Surface::~Surface()
{
    if (texture_) glDeleteTextures(1, &texture_);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    if (parent_) {
        SamplerSource* parent = parent_;
        parent_ = nullptr;
        parent->ForgetSurface(face_, level_);
        parent->Unbind();
    }
}

GLuint Surface::TextureId() const
{
    if (kind_ == Kind::TextureLevel) return parent_ ? parent_->Store().id : 0;
    return texture_;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

void Surface::Download()
{
    const TextureFormat f = TextureFormatFor(format_);
    if (!TextureId() || f.compressed || !f.internalFormat) return;
    memory_.resize(size_t(D3DFormatRowPitch(format_, width_)) * height_);
    const GLuint fbo = device_->ScratchFramebuffer(0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FaceTarget(), TextureId(), GLint(level_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), f.format, f.type, memory_.data());
}

void Surface::UploadMemory()
{
    const TextureFormat f = TextureFormatFor(format_);
    if (!TextureId() || f.compressed || !f.internalFormat || memory_.empty()) return;
    glBindTexture(BindTarget(), TextureId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(FaceTarget(), GLint(level_), 0, 0, GLsizei(width_), GLsizei(height_), f.format, f.type,
                    memory_.data());
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (kind_ == Kind::TextureLevel) {
        (void)flags;
        return parent_ ? parent_->Store().Lock(face_, level_, locked, rect, pool_) : D3DERR_INVALIDCALL;
    }
    if (!locked || locked_ || kind_ == Kind::DepthStencil) return D3DERR_INVALIDCALL;
    device_->Use();
    if (kind_ == Kind::Color) Download();
    if (memory_.empty()) memory_.resize(size_t(D3DFormatRowPitch(format_, width_)) * D3DFormatRowCount(format_, height_));
    const UINT pitch = D3DFormatRowPitch(format_, width_);
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || UINT(rect->right) > width_ || UINT(rect->bottom) > height_)
            return D3DERR_INVALIDCALL;
        offset = size_t(rect->top) * pitch + size_t(rect->left) * D3DFormatBytesPerPixel(format_);
    }
    locked_ = true;
    locked->Pitch = INT(pitch);
    locked->pBits = memory_.data() + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (kind_ == Kind::TextureLevel) {
        device_->Use();
        return parent_ ? parent_->Store().Unlock(face_, level_) : D3DERR_INVALIDCALL;
    }
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    device_->Use();
    if (kind_ == Kind::Color) UploadMemory();
    return D3D_OK;
}

// Queries ------------------------------------------------------------------------------------

HRESULT Query::Issue(DWORD flags)
{
    device_->Use();
    if (type_ == D3DQUERYTYPE_OCCLUSION) {
        if (flags & D3DISSUE_BEGIN) {
            if (running_) glEndQuery(GL_SAMPLES_PASSED);
            glBeginQuery(GL_SAMPLES_PASSED, query_);
            running_ = true;
            issued_ = false;
        }
        if ((flags & D3DISSUE_END) && running_) {
            glEndQuery(GL_SAMPLES_PASSED);
            running_ = false;
            issued_ = true;
        }
    } else if (flags & D3DISSUE_END) {
        issued_ = true;
    }
    return D3D_OK;
}

HRESULT Query::GetData(void* data, DWORD size, DWORD flags)
{
    if (!issued_) return type_ == D3DQUERYTYPE_OCCLUSION && running_ ? S_FALSE : D3DERR_INVALIDCALL;
    device_->Use();
    DWORD value = TRUE;
    if (type_ == D3DQUERYTYPE_OCCLUSION) {
        GLuint available = 0;
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            if (flags & D3DGETDATA_FLUSH) glFlush();
            return S_FALSE;
        }
        GLuint samples = 0;
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
        value = samples;
    } else {
        glFinish();
    }
    if (data && size) std::memcpy(data, &value, std::min<DWORD>(size, sizeof value));
    return S_OK;
}

// State blocks and swap chain ----------------------------------------------------------------

HRESULT StateBlock::Capture()
{
    DeviceState mask = state_;  // the mask bits only are read
    state_.CopyMasked(device_->CurrentState(), mask);
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    device_->CurrentState().CopyMasked(state_, state_);
    if (state_.constantsSet) device_->ConstantsChanged();
    return D3D_OK;
}

HRESULT SwapChain::Present(const RECT* s, const RECT* d, HWND w, const void* r, DWORD)
{
    return device_->Present(s, d, w, r);
}
HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    return device_->GetBackBuffer(0, index, type, surface);
}
HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode) { return device_->GetDisplayMode(0, mode); }

// The Direct3D object ------------------------------------------------------------------------

class Direct3D final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG r = --refs_;
        if (r == 0) delete this;
        return r;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
        *id = {};
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "opengl");
        std::snprintf(id->Description, sizeof id->Description, "%s", "OpenGL 3.3 core");
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", "\\\\.\\DISPLAY1");
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return adapter == 0 && IsDisplayFormat(format) ? UINT(Modes().size()) : 0;
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override
    {
        const auto modes = Modes();
        if (adapter != 0 || !result || !IsDisplayFormat(format) || mode >= modes.size()) return D3DERR_INVALIDCALL;
        *result = modes[mode];
        result->Format = format;
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
        *mode = Desktop();
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, BOOL) override
    {
        return adapter == 0 && type == D3DDEVTYPE_HAL ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                              D3DFORMAT format) override
    {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return D3DFormatIsDepth(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        const TextureFormat f = TextureFormatFor(format);
        if (!f.internalFormat) return D3DERR_NOTAVAILABLE;
        if ((usage & D3DUSAGE_RENDERTARGET) && f.compressed) return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type,
                                       DWORD* quality) override
    {
        if (quality) *quality = 1;
        return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override
    {
        return D3DFormatIsDepth(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

private:
    ~Direct3D() = default;
    static bool IsDisplayFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8; }
    static D3DDISPLAYMODE Desktop()
    {
        SDL_DisplayMode mode{};
        if (!Platform::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0)
            return {UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate ? mode.refresh_rate : 60), D3DFMT_X8R8G8B8};
        return {1024, 768, 60, D3DFMT_X8R8G8B8};
    }
    static std::vector<D3DDISPLAYMODE> Modes()
    {
        const D3DDISPLAYMODE desktop = Desktop();
        std::vector<D3DDISPLAYMODE> modes;
        static const UINT kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
        for (const auto& s : kSizes)
            if (s[0] <= desktop.Width && s[1] <= desktop.Height)
                modes.push_back({s[0], s[1], desktop.RefreshRate, D3DFMT_X8R8G8B8});
        if (std::none_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == desktop.Width && m.Height == desktop.Height;
            }))
            modes.push_back(desktop);
        return modes;
    }

    ULONG refs_ = 1;
};

void FillCaps(D3DCAPS9* caps, GLint maxTexture)
{
    *caps = {};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_FULLSCREENGAMMA;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_DEPTHBIAS |
                       D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_ANISOTROPY;
    caps->ZCmpCaps = caps->AlphaCmpCaps = 0xFF;
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x3FFF;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_CUBEMAP;
    caps->TextureFilterCaps = 0x03030300;
    caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                               D3DPTADDRESSCAPS_BORDER;
    caps->StencilCaps = 0xFF | D3DSTENCILCAPS_TWOSIDED;
    caps->TextureOpCaps = 0x03FFFFFF & ~(D3DTEXOPCAPS_BUMPENVMAP | (1u << 22));
    caps->FVFCaps = 8;
    caps->MaxTextureWidth = caps->MaxTextureHeight = DWORD(maxTexture);
    caps->MaxAnisotropy = 16;
    caps->MaxTextureBlendStages = D3DMAXTEXTURESTAGES;
    caps->MaxSimultaneousTextures = D3DMAXTEXTURESTAGES;
    caps->MaxUserClipPlanes = kClipPlanes;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = kStreams;
    caps->MaxStreamStride = 255;
    // Programs are GLSL (see D3DX.h); the register files are those of the 2.0 models.
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps->MaxVertexShaderConst = D3DXSHADER_VERTEX_REGISTERS;
    caps->NumSimultaneousRTs = 1;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    FillCaps(caps, 8192);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                               IDirect3DDevice9** device)
{
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    SDL_Window* sdl = nullptr;
    if (window && !Platform::IsHeadless() && Platform::detail::IsLiveWindow(window)) sdl = window->sdl;
    std::unique_ptr<Context> context = CreateContext(sdl);
    if (!context) return D3DERR_NOTAVAILABLE;
    auto* created = new Device(this, std::move(context), window);
    if (!created->Init(*params)) {
        created->Release();
        return D3DERR_NOTAVAILABLE;
    }
    created->PresentParameters(params);  // sizes and formats filled in
    *device = created;
    return D3D_OK;
}

// The device ---------------------------------------------------------------------------------

Device::Device(Direct3D* d3d, std::unique_ptr<Context> context, HWND window)
    : d3d_(d3d), context_(std::move(context)), window_(window)
{
    d3d_->AddRef();
    for (int i = 0; i < 256; ++i) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = WORD(i * 257);
}

bool Device::Init(const D3DPRESENT_PARAMETERS& params)
{
    Use();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    GLint maxAttribs = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    attribLimit_ = std::min<unsigned>(kAttrCount, unsigned(std::max(maxAttribs, 16)));
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(2, scratchFbo_);
    glGenBuffers(1, &upBuffer_);
    glGenBuffers(1, &upIndexBuffer_);
    glGenSamplers(D3DMAXSAMPLERS, samplers_);
    swapChain_ = new SwapChain(this);
    swapChain_->Bind();
    DropReference();  // the swap chain is part of the device
    params_ = params;
    if (!CreateBackBuffers()) return false;
    SetDefaults();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::fprintf(stderr, "OpenGL device: GL error 0x%04X at creation\n", error);
    std::fprintf(stderr, "OpenGL device: %s, %s, back buffer %ux%u\n", context_->Kind(),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), params_.BackBufferWidth,
                 params_.BackBufferHeight);
    return true;
}

Device::~Device()
{
    refs_ = 1 << 30;  // nothing below may delete the device again
    Use();
    state_.ReleaseBindings();
    if (recording_) recording_->Unbind();
    Assign(renderTarget_, static_cast<Surface*>(nullptr));
    Assign(depthStencil_, static_cast<Surface*>(nullptr));
    ReleaseBackBuffers();
    if (swapChain_) swapChain_->Unbind();
    for (auto& [key, program] : programs_) glDeleteProgram(program.id);
    if (gammaProgram_) glDeleteProgram(gammaProgram_);
    if (gammaLut_) glDeleteTextures(1, &gammaLut_);
    if (gammaSampler_) glDeleteSamplers(1, &gammaSampler_);
    glDeleteSamplers(D3DMAXSAMPLERS, samplers_);
    glDeleteBuffers(1, &upBuffer_);
    glDeleteBuffers(1, &upIndexBuffer_);
    glDeleteFramebuffers(2, scratchFbo_);
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteVertexArrays(1, &vao_);
    if (s_current == context_.get()) s_current = nullptr;
    context_.reset();
    d3d_->Release();
}

bool Device::CreateBackBuffers()
{
    D3DPRESENT_PARAMETERS& p = params_;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        if (!context_->WindowSize(&w, &h) && window_ && Platform::detail::IsLiveWindow(window_))
            w = window_->width, h = window_->height;
        if (p.BackBufferWidth == 0) p.BackBufferWidth = w > 0 ? UINT(w) : 640;
        if (p.BackBufferHeight == 0) p.BackBufferHeight = h > 0 ? UINT(h) : 480;
    }
    if (p.BackBufferWidth > UINT(maxTextureSize_) || p.BackBufferHeight > UINT(maxTextureSize_)) {
        Log("%s", "back buffer larger than the largest texture");
        return false;
    }
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    backBuffer_ = new Surface(this, Surface::Kind::Color, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                              D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    backBuffer_->MakeImplicit();
    if (p.EnableAutoDepthStencil) {
        autoDepth_ = new Surface(this, Surface::Kind::DepthStencil, p.BackBufferWidth, p.BackBufferHeight,
                                 p.AutoDepthStencilFormat, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
        autoDepth_->MakeImplicit();
    }
    Assign(renderTarget_, backBuffer_);
    Assign(depthStencil_, autoDepth_);
    return true;
}

void Device::ReleaseBackBuffers()
{
    Surface* back = backBuffer_;
    Surface* depth = autoDepth_;
    backBuffer_ = autoDepth_ = nullptr;
    if (back) back->Unbind();
    if (depth) depth->Unbind();
}

void Device::SetDefaults()
{
    state_.ReleaseBindings();
    DeviceState fresh;
    fresh.MaskAll();
    auto& rs = fresh.rs;
    const DWORD one = FloatToDWORD(1.0f);
    rs[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGDENSITY] = one;
    rs[D3DRS_FOGEND] = one;
    for (DWORD s : {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_CCW_STENCILFAIL,
                    D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS})
        rs[s] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = rs[D3DRS_POINTSIZE_MIN] = rs[D3DRS_POINTSCALE_A] = one;
    rs[D3DRS_POINTSIZE_MAX] = FloatToDWORD(64.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
        rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    for (DWORD s = 0; s < D3DMAXTEXTURESTAGES; ++s) {
        auto& t = fresh.tss[s];
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
    }
    for (auto& sampler : fresh.samp) {
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (DWORD t : {DWORD(D3DTS_WORLD), DWORD(D3DTS_VIEW), DWORD(D3DTS_PROJECTION)}) fresh.transforms[t] = Identity();
    state_ = fresh;
    ConstantsChanged();
    ResetViewportTo(backBuffer_);
}

void Device::ResetViewportTo(Surface* target)
{
    if (!target) return;
    state_.viewport = {0, 0, target->Width(), target->Height(), 0.0f, 1.0f};
    state_.scissor = {0, 0, LONG(target->Width()), LONG(target->Height())};
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d) return D3DERR_INVALIDCALL;
    d3d_->AddRef();
    *d3d = d3d_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps) return D3DERR_INVALIDCALL;
    FillCaps(caps, maxTextureSize_);
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0) return D3DERR_INVALIDCALL;
    return d3d_->GetAdapterDisplayMode(0, mode);
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    return device_->PresentParameters(params);
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    if (recording_) return D3DERR_INVALIDCALL;
    for (Tracked* t : tracked_)
        if (t->HeldByCaller() && !t->SurvivesReset()) {
            int status = 0;
            char* kind = abi::__cxa_demangle(typeid(*t).name(), nullptr, nullptr, &status);
            Log("Reset refused: a default-pool resource is still held (%s)", kind ? kind : typeid(*t).name());
            std::free(kind);
            return D3DERR_INVALIDCALL;
        }
    Use();
    state_.ReleaseBindings();
    Assign(renderTarget_, static_cast<Surface*>(nullptr));
    Assign(depthStencil_, static_cast<Surface*>(nullptr));
    ReleaseBackBuffers();
    params_ = *params;
    if (!CreateBackBuffers()) return D3DERR_INVALIDCALL;
    SetDefaults();
    *params = params_;
    return D3D_OK;
}

// Frame --------------------------------------------------------------------------------------

void Device::DrawFramebufferFor(Surface* color, Surface* depth)
{
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    AttachDrawTargets(color, depth);
}

void Device::AttachDrawTargets(Surface* color, Surface* depth)
{
    const GLuint colorId = color ? color->TextureId() : 0;
    const GLuint level = color ? color->Level() : 0;
    const GLenum face = color ? color->FaceTarget() : GL_TEXTURE_2D;
    if (colorId != attachedColor_ || level != attachedColorLevel_ || face != attachedColorFace_) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, colorId, GLint(level));
        attachedColor_ = colorId, attachedColorLevel_ = level, attachedColorFace_ = face;
    }
    const GLuint depthId = depth ? depth->Renderbuffer() : 0;
    if (depthId != attachedDepth_) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthId);
        attachedDepth_ = depthId;
    }
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (inScene_) return D3DERR_INVALIDCALL;
    Use();
    int w = 0, h = 0;
    if (context_->WindowSize(&w, &h)) {
        if (!gammaIdentity_ && PresentThroughGamma(w, h)) {
            context_->Swap();
            return D3D_OK;
        }
        // The one flip: our rows are stored top first, the window's bottom first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->TextureId(), 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(0, 0, GLint(backBuffer_->Width()), GLint(backBuffer_->Height()), 0, h, w, 0,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        context_->Swap();
    } else {
        glFlush();
        // Nothing paces a device without a display: wait as a screen's retrace would make it.
        const unsigned retraces = VirtualRetrace::RetracesOf(params_.PresentationInterval);
        if (retraces && VirtualRetrace::Enabled()) VirtualRetrace{}.Wait(retraces);
    }
    return D3D_OK;
}

GLuint Compile(GLenum kind, const std::string& source);

bool Device::PresentThroughGamma(int width, int height)
{
    if (!gammaProgram_) {
        const GLuint vs = Compile(GL_VERTEX_SHADER,
                                  "#version 330 core\n"
                                  "out vec2 vUv;\n"
                                  "void main() {\n"
                                  "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                                  "  vUv = vec2((p.x + 1.0) * 0.5, 1.0 - (p.y + 1.0) * 0.5);\n"
                                  "  gl_Position = vec4(p, 0.0, 1.0);\n"
                                  "}\n");
        const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                                  "#version 330 core\n"
                                  "in vec2 vUv;\nout vec4 fragColor;\n"
                                  "uniform sampler2D uImage;\nuniform sampler2D uRamp;\n"
                                  "float Ramp(float v, int channel) {\n"
                                  "  return texelFetch(uRamp, ivec2(int(v * 255.0 + 0.5), 0), 0)[channel];\n"
                                  "}\n"
                                  "void main() {\n"
                                  "  vec4 c = texture(uImage, vUv);\n"
                                  "  fragColor = vec4(Ramp(c.r, 0), Ramp(c.g, 1), Ramp(c.b, 2), 1.0);\n"
                                  "}\n");
        if (!vs || !fs) return false;
        gammaProgram_ = glCreateProgram();
        glAttachShader(gammaProgram_, vs);
        glAttachShader(gammaProgram_, fs);
        glLinkProgram(gammaProgram_);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(gammaProgram_, GL_LINK_STATUS, &linked);
        if (!linked) {
            Log("%s", "gamma pass failed to link; presenting without the ramp");
            glDeleteProgram(gammaProgram_);
            gammaProgram_ = 0;
            gammaIdentity_ = true;
            return false;
        }
        glUseProgram(gammaProgram_);
        glUniform1i(glGetUniformLocation(gammaProgram_, "uImage"), 0);
        glUniform1i(glGetUniformLocation(gammaProgram_, "uRamp"), 1);
        glGenTextures(1, &gammaLut_);
        glGenSamplers(1, &gammaSampler_);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(gammaSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gammaLut_);
    glBindSampler(1, 0);
    if (gammaDirty_) {
        std::vector<WORD> lut(256 * 3);
        for (int i = 0; i < 256; ++i)
            lut[size_t(i) * 3] = gamma_.red[i], lut[size_t(i) * 3 + 1] = gamma_.green[i],
                          lut[size_t(i) * 3 + 2] = gamma_.blue[i];
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, lut.data());
        gammaDirty_ = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backBuffer_->TextureId());
    glBindSampler(0, gammaSampler_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_CULL_FACE})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(gammaProgram_);
    glBindVertexArray(vao_);
    for (unsigned loc = 0; loc < attribLimit_; ++loc) glDisableVertexAttribArray(loc);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count && !rects) || !renderTarget_) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    Use();
    DrawFramebufferFor(renderTarget_, depthStencil_);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
    }
    if (!mask) return D3D_OK;
    // The viewport bounds every clear; the scissor rect too while its test is on.
    const D3DVIEWPORT9& vp = state_.viewport;
    RECT bound{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    if (state_.rs[D3DRS_SCISSORTESTENABLE]) {
        bound.left = std::max(bound.left, state_.scissor.left), bound.top = std::max(bound.top, state_.scissor.top);
        bound.right = std::min(bound.right, state_.scissor.right);
        bound.bottom = std::min(bound.bottom, state_.scissor.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    const D3DRECT whole{bound.left, bound.top, bound.right, bound.bottom};
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, bound.left), y1 = std::max(r.y1, bound.top);
        const LONG x2 = std::min(r.x2, bound.right), y2 = std::min(r.y2, bound.bottom);
        if (x2 <= x1 || y2 <= y1) continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    return D3D_OK;
}

HRESULT Device::ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height)
{
    if (!backBuffer_) return D3DERR_INVALIDCALL;
    const UINT w = backBuffer_->Width(), h = backBuffer_->Height();
    if (width) *width = w;
    if (height) *height = h;
    if (!pixels || capacity < w * h * 4) return D3DERR_MOREDATA;
    Use();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->TextureId(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (backBuffer_->Format() == D3DFMT_X8R8G8B8) {
        auto* bytes = static_cast<std::uint8_t*>(pixels);
        for (size_t i = 3; i < size_t(w) * h * 4; i += 4) bytes[i] = 0xFF;
    }
    return D3D_OK;
}

// Creation -----------------------------------------------------------------------------------

template <class T, class I>
HRESULT HandOut(T* object, I** out)
{
    *out = object;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    if (!width || !height || width > UINT(maxTextureSize_) || height > UINT(maxTextureSize_) || !f.internalFormat) {
        std::fprintf(stderr, "OpenGL device: texture %ux%u %s refused\n", width, height, D3DFormatShortName(format));
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || f.compressed)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Texture(this, width, height, levels, usage, format, pool), texture);
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE*)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    if (!edge || edge > UINT(maxTextureSize_) || !f.internalFormat) {
        std::fprintf(stderr, "OpenGL device: cube texture %u %s refused\n", edge, D3DFormatShortName(format));
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || f.compressed)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new CubeTexture(this, edge, levels, usage, format, pool), texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!length) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new VertexBuffer(this, length, usage, fvf, pool), buffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!length || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new IndexBuffer(this, length, usage, format, pool), buffer);
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                   IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const TextureFormat f = TextureFormatFor(format);
    if (!width || !height || !f.internalFormat || f.compressed) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Surface(this, Surface::Kind::Color, width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET),
                   surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                          IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!width || !height || !D3DFormatIsDepth(format)) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Surface(this, Surface::Kind::DepthStencil, width, height, format, D3DPOOL_DEFAULT,
                               D3DUSAGE_DEPTHSTENCIL),
                   surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!width || !height || D3DFormatRowPitch(format, width) == 0) return D3DERR_INVALIDCALL;
    Use();
    return HandOut(new Surface(this, Surface::Kind::Plain, width, height, format, pool, 0), surface);
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (list.size() >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    list.push_back(D3DDECL_END());
    VertexLayout layout;
    if (!LayoutFromElements(list.data(), &layout)) return D3DERR_INVALIDCALL;
    return HandOut(new VertexDeclaration(this, std::move(list), std::move(layout)), declaration);
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    if (!block) return D3DERR_INVALIDCALL;
    *block = nullptr;
    if (recording_ || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
    // Pixel and vertex blocks hold every state too: applying one puts back states that the
    // narrower kinds would leave alone, which the engine never relies on.
    auto* created = new StateBlock(this);
    created->State().MaskAll();
    created->Capture();
    return HandOut(created, block);
}

HRESULT Device::BeginStateBlock()
{
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = new StateBlock(this);
    recording_->Bind();
    recording_->State() = state_;  // values start as the device's; the mask starts empty
    DeviceState& r = recording_->State();
    r.rsMask.reset(), r.tssMask.reset(), r.sampMask.reset(), r.transformMask.reset(), r.textureMask.reset();
    r.streamMask.reset(), r.clipMask.reset();
    r.viewportSet = r.scissorSet = r.fvfSet = r.declSet = r.indicesSet = r.constantsSet = r.vsSet = r.psSet = false;
    // Bindings are not copied.
    r.textures = {}, r.streams = {}, r.indices = nullptr, r.decl = nullptr, r.vs = nullptr, r.ps = nullptr;
    target_ = &r;
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block)
{
    if (!block || !recording_) return D3DERR_INVALIDCALL;
    StateBlock* done = recording_;
    recording_ = nullptr;
    target_ = &state_;
    *block = done;  // the caller's reference was made at BeginStateBlock
    done->Unbind();
    return D3D_OK;
}

HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) {
        if (query) *query = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    if (!query) return D3D_OK;  // a null out asks whether the type is supported
    Use();
    return HandOut(new Query(this, type), query);
}

// Surface copies -----------------------------------------------------------------------------

Surface* AsSurface(IDirect3DSurface9* s) { return static_cast<Surface*>(s); }

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const POINT* destPoint)
{
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(destination);
    if (!src || !dst || src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT ||
        src->Format() != dst->Format() || !dst->TextureId())
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = src->Format();
    const RECT r = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    const POINT p = destPoint ? *destPoint : POINT{0, 0};
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    if (r.left < 0 || r.top < 0 || r.right > LONG(src->Width()) || r.bottom > LONG(src->Height()) || w <= 0 ||
        h <= 0 || p.x < 0 || p.y < 0 || p.x + w > LONG(dst->Width()) || p.y + h > LONG(dst->Height()))
        return D3DERR_INVALIDCALL;
    const bool compressed = D3DFormatIsCompressed(format);
    // Block formats copy whole blocks: rectangles on block edges (or the level's own edge).
    if (compressed && ((r.left | r.top | p.x | p.y) % 4 != 0 || (w % 4 != 0 && r.right != LONG(src->Width())) ||
                       (h % 4 != 0 && r.bottom != LONG(src->Height()))))
        return D3DERR_INVALIDCALL;
    const auto& bytes = src->LockedBytes();
    const UINT pitch = D3DFormatRowPitch(format, src->Width());
    const TextureFormat f = TextureFormatFor(format);
    Use();
    glBindTexture(dst->BindTarget(), dst->TextureId());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (compressed) {
        const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        const UINT blockRows = D3DFormatRowCount(format, UINT(h)), rowBytes = D3DFormatRowPitch(format, UINT(w));
        std::vector<std::uint8_t> blocks(size_t(blockRows) * rowBytes);
        for (UINT row = 0; row < blockRows; ++row)
            std::memcpy(blocks.data() + size_t(row) * rowBytes,
                        bytes.data() + size_t(r.top / 4 + row) * pitch + size_t(r.left / 4) * blockBytes, rowBytes);
        glCompressedTexSubImage2D(dst->FaceTarget(), GLint(dst->Level()), p.x, p.y, w, h, f.internalFormat,
                                  GLsizei(blocks.size()), blocks.data());
    } else {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(src->Width()));
        const size_t offset = size_t(r.top) * pitch + size_t(r.left) * D3DFormatBytesPerPixel(format);
        glTexSubImage2D(dst->FaceTarget(), GLint(dst->Level()), p.x, p.y, w, h, f.format, f.type, bytes.data() + offset);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Surface* src = AsSurface(renderTarget);
    Surface* dst = AsSurface(destination);
    if (!src || !dst || !src->TextureId() || dst->Pool() != D3DPOOL_SYSTEMMEM || src->Width() != dst->Width() ||
        src->Height() != dst->Height() || src->Format() != dst->Format())
        return D3DERR_INVALIDCALL;
    Use();
    src->Download();
    auto& bytes = dst->LockedBytes();
    std::copy_n(src->Memory().begin(), std::min(bytes.size(), src->Memory().size()), bytes.begin());
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    Surface* dst = AsSurface(destination);
    if (swapChain != 0 || !dst || dst->Format() != D3DFMT_A8R8G8B8 || dst->Pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // The last presented image is the back buffer as it stands: copied into the top-left corner.
    std::vector<std::uint8_t> pixels(size_t(backBuffer_->Width()) * backBuffer_->Height() * 4);
    UINT w = 0, h = 0;
    ReadBackBuffer(pixels.data(), UINT(pixels.size()), &w, &h);
    auto& memory = dst->LockedBytes();
    std::fill(memory.begin(), memory.end(), std::uint8_t(0));
    for (UINT y = 0; y < std::min(h, dst->Height()); ++y)
        std::memcpy(memory.data() + size_t(y) * dst->Width() * 4, pixels.data() + size_t(y) * w * 4,
                    size_t(std::min(w, dst->Width())) * 4);
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* src = AsSurface(source);
    Surface* dst = AsSurface(destination);
    if (!src || !dst || src == dst) return D3DERR_INVALIDCALL;
    const bool depth = src->GetKind() == Surface::Kind::DepthStencil;
    if (depth != (dst->GetKind() == Surface::Kind::DepthStencil)) return D3DERR_INVALIDCALL;
    if (!depth && (!src->TextureId() || !dst->TextureId())) return D3DERR_INVALIDCALL;
    const RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(src->Width()), LONG(src->Height())};
    const RECT d = destRect ? *destRect : RECT{0, 0, LONG(dst->Width()), LONG(dst->Height())};
    if (s.left < 0 || s.top < 0 || s.right > LONG(src->Width()) || s.bottom > LONG(src->Height()) || s.left >= s.right ||
        s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > LONG(dst->Width()) || d.bottom > LONG(dst->Height()) ||
        d.left >= d.right || d.top >= d.bottom)
        return D3DERR_INVALIDCALL;
    Use();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo_[1]);
    if (depth) {
        for (GLenum target : {GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER})
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, src->Renderbuffer());
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, dst->Renderbuffer());
    } else {
        for (GLenum target : {GL_READ_FRAMEBUFFER, GL_DRAW_FRAMEBUFFER})
            glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, src->FaceTarget(), src->TextureId(),
                               GLint(src->Level()));
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dst->FaceTarget(), dst->TextureId(),
                               GLint(dst->Level()));
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Same row order on both sides: no flip.
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                      depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
                      depth || filter <= D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Surface* target = AsSurface(surface);
    if (!target || !target->TextureId() || target->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    const RECT r = rect ? *rect : RECT{0, 0, LONG(target->Width()), LONG(target->Height())};
    if (r.left < 0 || r.top < 0 || r.right > LONG(target->Width()) || r.bottom > LONG(target->Height()) ||
        r.left >= r.right || r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    Use();
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target->FaceTarget(), target->TextureId(),
                           GLint(target->Level()));
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                 float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return D3D_OK;
}

// Targets and viewport -----------------------------------------------------------------------

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Surface* s = AsSurface(surface);
    if (index != 0 || !s || !s->TextureId() || !(s->GetKind() == Surface::Kind::Color ||
                                                  (s->GetKind() == Surface::Kind::TextureLevel &&
                                                   s->Pool() == D3DPOOL_DEFAULT)))
        return D3DERR_INVALIDCALL;
    Assign(renderTarget_, s);
    ResetViewportTo(s);  // as Direct3D does on setting target 0
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0) return D3DERR_INVALIDCALL;
    if (!renderTarget_) return D3DERR_NOTFOUND;
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* s = AsSurface(surface);
    if (s && s->GetKind() != Surface::Kind::DepthStencil) return D3DERR_INVALIDCALL;
    Assign(depthStencil_, s);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!depthStencil_) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    *surface = depthStencil_;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || !viewport->Width || !viewport->Height) return D3DERR_INVALIDCALL;
    if (renderTarget_ && (viewport->X + viewport->Width > renderTarget_->Width() ||
                          viewport->Y + viewport->Height > renderTarget_->Height()))
        return D3DERR_INVALIDCALL;
    target_->viewport = *viewport;
    target_->viewportSet = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D3DERR_INVALIDCALL;
    target_->scissor = *rect;
    target_->scissorSet = true;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = state_.scissor;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    if (index >= kClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::copy(plane, plane + 4, target_->clip[index].begin());
    target_->clipMask.set(index);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::copy(state_.clip[index].begin(), state_.clip[index].end(), plane);
    return D3D_OK;
}

// States -------------------------------------------------------------------------------------

bool ValidTransform(DWORD t) { return (t >= D3DTS_VIEW && t <= D3DTS_PROJECTION) || (t >= 16 && t <= 23) || (t >= 256 && t < 512); }

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || !ValidTransform(state)) return D3DERR_INVALIDCALL;
    target_->transforms[state] = *matrix;
    target_->transformMask.set(TransformSlot(state));
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix || !ValidTransform(state)) return D3DERR_INVALIDCALL;
    auto it = state_.transforms.find(state);
    *matrix = it != state_.transforms.end() ? it->second : Identity();
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    target_->rs[state] = value;
    target_->rsMask.set(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = state_.rs[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    target_->tss[stage][type] = value;
    target_->tssMask.set(stage * D3DTSS_COUNT + type);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= D3DMAXTEXTURESTAGES || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = state_.tss[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= D3DMAXSAMPLERS || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    target_->samp[sampler][type] = value;
    target_->sampMask.set(sampler * D3DSAMP_COUNT + type);
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= D3DMAXSAMPLERS || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = state_.samp[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= D3DMAXSAMPLERS) return D3DERR_INVALIDCALL;
    Assign(target_->textures[stage], AsSampler(texture));
    target_->textureMask.set(stage);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= D3DMAXSAMPLERS || !texture) return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage] ? state_.textures[stage]->AsBase() : nullptr;
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    Assign(target_->decl, static_cast<VertexDeclaration*>(declaration));
    target_->declSet = true;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = state_.decl;
    if (*declaration) (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    // An FVF replaces the declaration, as in Direct3D.
    target_->fvf = fvf;
    target_->fvfSet = true;
    if (fvf) SetVertexDeclaration(nullptr);
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state_.decl ? 0 : state_.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kStreams) return D3DERR_INVALIDCALL;
    Stream& s = target_->streams[stream];
    Assign(s.buffer, static_cast<VertexBuffer*>(buffer));
    s.offset = offset;
    s.stride = stride;
    target_->streamMask.set(stream);
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kStreams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    const Stream& s = state_.streams[stream];
    *buffer = s.buffer;
    if (s.buffer) s.buffer->AddRef();
    *offset = s.offset;
    *stride = s.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    Assign(target_->indices, static_cast<IndexBuffer*>(buffer));
    target_->indicesSet = true;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = state_.indices;
    if (*buffer) (*buffer)->AddRef();
    return D3D_OK;
}

HRESULT Device::Constants(std::vector<float>& bank, UINT start, float* data, UINT count, bool set)
{
    // Summed wide: a start near the top of UINT must not wrap into range.
    if (!data || (size_t(start) + count) * 4 > bank.size()) return D3DERR_INVALIDCALL;
    if (set) {
        std::copy(data, data + count * 4, bank.begin() + start * 4);
        target_->constantsSet = true;
        if (target_ == &state_) ConstantsChanged();
    } else {
        std::copy(bank.begin() + start * 4, bank.begin() + (start + count) * 4, data);
    }
    return D3D_OK;
}

// Drawing ------------------------------------------------------------------------------------

GLenum CompareFunc(DWORD f) { return f >= D3DCMP_NEVER && f <= D3DCMP_ALWAYS ? GL_NEVER + (f - 1) : GL_ALWAYS; }

GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

void BlendPair(DWORD src, DWORD dst, GLenum* s, GLenum* d)
{
    if (src == D3DBLEND_BOTHSRCALPHA) {
        *s = GL_SRC_ALPHA, *d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        *s = GL_ONE_MINUS_SRC_ALPHA, *d = GL_SRC_ALPHA;
    } else {
        *s = BlendFactor(src), *d = BlendFactor(dst);
    }
}

GLenum BlendOp(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum AddressMode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLuint Compile(GLenum kind, const std::string& source)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL device: fixed-function shader failed: %s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

Program* Device::ProgramFor(const FixedFunctionKey& key)
{
    const std::string id = key.Serialize();
    auto found = programs_.find(id);
    if (found != programs_.end()) return found->second.id ? &found->second : nullptr;
    Program& program = programs_[id];  // a failed build is remembered as id 0
    const GLuint vs = Compile(GL_VERTEX_SHADER, FixedFunctionVertexSource(key));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FixedFunctionFragmentSource(key));
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return nullptr;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL device: fixed-function program failed to link: %s\n", log);
        glDeleteProgram(p);
        return nullptr;
    }
    program.id = p;
    program.wvp = glGetUniformLocation(p, "uWvp");
    program.viewport = glGetUniformLocation(p, "uViewport");
    program.pixelFix = glGetUniformLocation(p, "uPixelFix");
    program.clip = glGetUniformLocation(p, "uClip");
    program.tfactor = glGetUniformLocation(p, "uTFactor");
    program.alphaRef = glGetUniformLocation(p, "uAlphaRef");
    program.texMatrix = glGetUniformLocation(p, "uTexMatrix[0]");
    glUseProgram(p);
    shadow_.Forget(kSlotProgram);
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const std::string name = "uTex" + std::to_string(i);
        glUniform1i(glGetUniformLocation(p, name.c_str()), GLint(i));
    }
    return &program;
}

// Programs ------------------------------------------------------------------------------------

// Around the program's text: its main is renamed so the device's main can run it and then do
// what Direct3D does after a program (clip space and planes; alpha test).
const char* const kVertexFooter =
    "\n#undef main\n"
    "uniform vec2 zr_PixelFix;\n"
    "uniform vec4 zr_Clip[6];\n"
    "void main() {\n"
    "  zr_program_main();\n"
    "  vec4 c = gl_Position;\n"
    "  gl_ClipDistance[0] = dot(zr_Clip[0], c);\n"
    "  gl_ClipDistance[1] = dot(zr_Clip[1], c);\n"
    "  gl_ClipDistance[2] = dot(zr_Clip[2], c);\n"
    "  gl_ClipDistance[3] = dot(zr_Clip[3], c);\n"
    "  gl_ClipDistance[4] = dot(zr_Clip[4], c);\n"
    "  gl_ClipDistance[5] = dot(zr_Clip[5], c);\n"
    "  gl_Position = vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);\n"
    "  gl_Position.xy += zr_PixelFix * c.w;\n"
    "}\n";

std::string PixelFooter(const std::string& output)
{
    std::string footer = "\n#undef main\nuniform int zr_AlphaFunc;\nuniform float zr_AlphaRef;\nvoid main() {\n"
                         "  zr_program_main();\n";
    if (!output.empty()) {
        // D3DCMP_NEVER 1 .. ALWAYS 8; 0 (never set) passes.
        footer += "  float a = floor(" + output + ".a * 255.0 + 0.5);\n"
                  "  bool pass = zr_AlphaFunc == 2 ? a < zr_AlphaRef : zr_AlphaFunc == 3 ? a == zr_AlphaRef :\n"
                  "              zr_AlphaFunc == 4 ? a <= zr_AlphaRef : zr_AlphaFunc == 5 ? a > zr_AlphaRef :\n"
                  "              zr_AlphaFunc == 6 ? a != zr_AlphaRef : zr_AlphaFunc == 7 ? a >= zr_AlphaRef :\n"
                  "              zr_AlphaFunc != 1;\n"
                  "  if (!pass) discard;\n";
    }
    return footer + "}\n";
}

// The identifiers and punctuation of program text, comments and preprocessor lines left out.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    const auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        } else if (c == '#' && lineStart) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (ident(c)) {
            const size_t begin = i;
            while (i < text.size() && ident(text[i])) ++i;
            tokens.emplace_back(text, begin, i - begin);
            lineStart = false;
        } else {
            tokens.emplace_back(1, c);
            lineStart = false;
            ++i;
        }
    }
    return tokens;
}

GLuint Device::CompileProgramStage(DWORD kind, const DWORD* code, std::vector<D3DXSHADER_CONSTANT>* constants,
                                   unsigned* fragmentInputs)
{
    const char* what = kind == D3DXSHADER_KIND_VERTEX ? "vertex program" : "pixel program";
    std::string problem;
    const char* blobText = D3DXCheckShaderBlob(code, kind, &problem);
    if (!blobText) {
        std::fprintf(stderr, "OpenGL device: %s refused: %s\n", what, problem.c_str());
        return 0;
    }
    const std::string text(blobText);
    std::string errors;
    if (!D3DXParseShaderConstants(text.data(), text.size(), kind, constants, &errors)) {
        std::fprintf(stderr, "OpenGL device: %s refused: its constants:\n%s", what, errors.c_str());
        return 0;
    }
    const size_t version = text.find("#version");
    const size_t eol = version == std::string::npos ? std::string::npos : text.find('\n', version);
    if (eol == std::string::npos) {
        std::fprintf(stderr, "OpenGL device: %s refused: no version line\n", what);
        return 0;
    }
    const auto nextLine = std::count(text.begin(), text.begin() + std::ptrdiff_t(eol) + 1, '\n') + 1;
    std::string source = text.substr(0, eol + 1) + "#define main zr_program_main\n#line " +
                         std::to_string(nextLine) + "\n" + text.substr(eol + 1);
    // The program's vec4 outputs: "out vec4 <name> ;".
    std::vector<std::string> outputs;
    const std::vector<std::string> tokens = Tokens(text);
    for (size_t i = 0; i + 3 < tokens.size(); ++i)
        if (tokens[i] == "out" && tokens[i + 1] == "vec4" && tokens[i + 3] == ";") outputs.push_back(tokens[i + 2]);
    *fragmentInputs = 0;
    if (kind == D3DXSHADER_KIND_VERTEX) {
        for (const std::string& name : outputs) {
            if (name == "vDiffuse") *fragmentInputs |= 0x100u;
            if (name == "vSpecular") *fragmentInputs |= 0x200u;
            if (name.size() == 5 && name.compare(0, 4, "vTex") == 0 && name[4] >= '0' && name[4] <= '7')
                *fragmentInputs |= 1u << (name[4] - '0');
        }
        source += kVertexFooter;
    } else {
        source += PixelFooter(outputs.empty() ? std::string() : outputs.front());
    }
    const GLuint shader = glCreateShader(kind == D3DXSHADER_KIND_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        std::fprintf(stderr, "OpenGL device: %s failed to compile:\n%s\n", what, log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

HRESULT Device::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    Use();
    std::vector<D3DXSHADER_CONSTANT> constants;
    unsigned inputs = 0;
    const GLuint id = CompileProgramStage(D3DXSHADER_KIND_VERTEX, code, &constants, &inputs);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new VertexShader(this, id, std::move(constants), nextShaderSerial_++, inputs);
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    Use();
    std::vector<D3DXSHADER_CONSTANT> constants;
    unsigned inputs = 0;
    const GLuint id = CompileProgramStage(D3DXSHADER_KIND_PIXEL, code, &constants, &inputs);
    if (!id) return D3DERR_INVALIDCALL;
    *shader = new PixelShader(this, id, std::move(constants), nextShaderSerial_++, 0);
    return D3D_OK;
}

template <class I>
ShaderObject<I>::~ShaderObject()
{
    this->device_->Use();
    this->device_->ForgetShader(serial_);
    glDeleteShader(shader_);
}

void Device::ForgetShader(unsigned serial)
{
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->second.vsSerial == serial || it->second.psSerial == serial) {
            if (it->second.id) glDeleteProgram(it->second.id);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    // GL may hand a deleted program's name to the next one.
    shadow_.Forget(kSlotProgram);
}

Program* Device::LinkedProgramFor(const FixedFunctionKey& key, const FixedFunctionKey& vertexKey, VertexShader* vs,
                                  PixelShader* ps)
{
    const unsigned vsSerial = vs ? vs->Serial() : 0, psSerial = ps ? ps->Serial() : 0;
    std::string id = "P" + std::to_string(vsSerial) + "/" + std::to_string(psSerial) + "/";
    if (!vs) id += vertexKey.Serialize();
    id += "|";
    if (!ps) id += key.Serialize();
    auto found = programs_.find(id);
    if (found != programs_.end()) return found->second.id ? &found->second : nullptr;
    Program& program = programs_[id];  // a failed link is remembered as id 0
    program.vsSerial = vsSerial;
    program.psSerial = psSerial;
    const GLuint vsId = vs ? vs->Shader() : Compile(GL_VERTEX_SHADER, FixedFunctionVertexSource(vertexKey));
    const GLuint fsId =
        ps ? ps->Shader() : Compile(GL_FRAGMENT_SHADER, FixedFunctionFragmentSource(key, vs->FragmentInputs()));
    if (!vsId || !fsId) {
        if (vsId && !vs) glDeleteShader(vsId);
        if (fsId && !ps) glDeleteShader(fsId);
        return nullptr;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vsId);
    glAttachShader(p, fsId);
    for (const ProgramAttribute& a : kProgramAttributes)
        if (a.location < attribLimit_) glBindAttribLocation(p, a.location, a.name);
    glLinkProgram(p);
    glDetachShader(p, vsId);
    glDetachShader(p, fsId);
    if (!vs) glDeleteShader(vsId);
    if (!ps) glDeleteShader(fsId);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        std::fprintf(stderr, "OpenGL device: programs %u/%u failed to link:\n%s\n", vsSerial, psSerial, log.c_str());
        glDeleteProgram(p);
        return nullptr;
    }
    program.id = p;
    const auto location = [p](const char* a, const char* b) {
        const GLint l = glGetUniformLocation(p, a);
        return l >= 0 ? l : glGetUniformLocation(p, b);
    };
    program.wvp = glGetUniformLocation(p, "uWvp");
    program.viewport = glGetUniformLocation(p, "uViewport");
    program.pixelFix = location("uPixelFix", "zr_PixelFix");
    program.clip = location("uClip", "zr_Clip");
    program.tfactor = glGetUniformLocation(p, "uTFactor");
    program.alphaRef = location("uAlphaRef", "zr_AlphaRef");
    program.alphaFunc = glGetUniformLocation(p, "zr_AlphaFunc");
    program.texMatrix = glGetUniformLocation(p, "uTexMatrix[0]");
    glUseProgram(p);
    shadow_.Forget(kSlotProgram);
    if (!ps) {
        for (unsigned i = 0; i < key.stageCount; ++i) {
            const std::string name = "uTex" + std::to_string(i);
            glUniform1i(glGetUniformLocation(p, name.c_str()), GLint(i));
        }
        program.samplerMask = (1u << key.stageCount) - 1;
    }
    for (int stage = 0; stage < 2; ++stage) {
        const bool vertex = stage == 0;
        if (vertex ? !vs : !ps) continue;
        const std::vector<D3DXSHADER_CONSTANT>& constants = vertex ? vs->Constants() : ps->Constants();
        program.samplerMask |= vertex ? vs->SamplerMask() : ps->SamplerMask();
        for (const D3DXSHADER_CONSTANT& c : constants) {
            const GLint l = glGetUniformLocation(p, c.Name.c_str());
            if (l < 0) continue;  // not used by the program: the driver dropped it
            if (c.RegisterSet == D3DXRS_SAMPLER)
                glUniform1i(l, GLint(c.RegisterIndex));
            else
                program.uniforms.push_back({l, &c, vertex});
        }
    }
    return &program;
}

// Every named constant from its registers, in the uniform's own type.
void Device::UploadConstants(Program* program)
{
    // Reused between uploads: constants change on most draws.
    std::vector<float>& packed = uploadScratch_;
    for (const Program::Uniform& u : program->uniforms) {
        const D3DXSHADER_CONSTANT& c = *u.constant;
        const float* regs = (u.vertex ? state_.vsConst : state_.psConst).data() + size_t(c.RegisterIndex) * 4;
        const GLsizei n = GLsizei(c.Elements);
        if (c.Class == D3DXPC_MATRIX_COLUMNS) {
            if (c.Columns == 4) {
                glUniformMatrix4fv(u.location, n, GL_FALSE, regs);
                continue;
            }
            packed.clear();
            for (UINT r = 0; r < c.RegisterCount; ++r) packed.insert(packed.end(), regs + r * 4, regs + r * 4 + c.Rows);
            if (c.Columns == 3)
                glUniformMatrix3fv(u.location, n, GL_FALSE, packed.data());
            else
                glUniformMatrix2fv(u.location, n, GL_FALSE, packed.data());
            continue;
        }
        if (c.Columns == 4) {
            glUniform4fv(u.location, n, regs);
            continue;
        }
        packed.clear();
        for (UINT r = 0; r < c.RegisterCount; ++r) packed.insert(packed.end(), regs + r * 4, regs + r * 4 + c.Columns);
        if (c.Columns == 1)
            glUniform1fv(u.location, n, packed.data());
        else if (c.Columns == 2)
            glUniform2fv(u.location, n, packed.data());
        else
            glUniform3fv(u.location, n, packed.data());
    }
    program->constantsVersion = constantsVersion_;
}

void Device::ApplyRenderStates(const FixedFunctionKey& key)
{
    const auto& rs = state_.rs;
    const D3DVIEWPORT9& vp = state_.viewport;
    if (shadow_.Differs(kSlotViewport, vp.X, vp.Y, vp.Width, vp.Height))
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    // Pre-transformed z is already the depth to store.
    const double nearZ = key.pretransformed ? 0.0 : double(vp.MinZ), farZ = key.pretransformed ? 1.0 : double(vp.MaxZ);
    if (shadow_.Differs(kSlotDepthRange, nearZ, farZ)) glDepthRange(nearZ, farZ);
    Cap(kSlotCapScissor, GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        const RECT& r = state_.scissor;
        const GLsizei w = GLsizei(std::max(0L, long(r.right - r.left))), h = GLsizei(std::max(0L, long(r.bottom - r.top)));
        if (shadow_.Differs(kSlotScissor, r.left, r.top, w, h)) glScissor(r.left, r.top, w, h);
    }
    // Depth
    const bool depthTest = rs[D3DRS_ZENABLE] && depthStencil_;
    Cap(kSlotCapDepth, GL_DEPTH_TEST, depthTest);
    if (depthTest) {
        const GLenum func = CompareFunc(rs[D3DRS_ZFUNC]);
        if (shadow_.Differs(kSlotDepthFunc, func)) glDepthFunc(func);
    }
    const GLboolean depthWrite = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
    if (shadow_.Differs(kSlotDepthMask, depthWrite)) glDepthMask(depthWrite);
    const float bias = DWORDToFloat(rs[D3DRS_DEPTHBIAS]), slope = DWORDToFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    const bool offset = bias != 0.0f || slope != 0.0f;
    Cap(kSlotCapPolygonOffset, GL_POLYGON_OFFSET_FILL, offset);
    if (offset && shadow_.Differs(kSlotPolygonOffset, slope, bias)) glPolygonOffset(slope, bias * 16777216.0f);
    // Stencil; Direct3D's counter-clockwise faces are GL's back faces.
    const bool stencil = rs[D3DRS_STENCILENABLE] && depthStencil_;
    Cap(kSlotCapStencil, GL_STENCIL_TEST, stencil);
    if (stencil) {
        const GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs[D3DRS_STENCILMASK] & 0xFF;
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        const GLenum frontFunc = CompareFunc(rs[D3DRS_STENCILFUNC]);
        if (shadow_.Differs(kSlotStencilFuncFront, frontFunc, ref, mask))
            glStencilFuncSeparate(GL_FRONT, frontFunc, ref, mask);
        const GLenum f0 = StencilOp(rs[D3DRS_STENCILFAIL]), f1 = StencilOp(rs[D3DRS_STENCILZFAIL]),
                     f2 = StencilOp(rs[D3DRS_STENCILPASS]);
        if (shadow_.Differs(kSlotStencilOpFront, f0, f1, f2)) glStencilOpSeparate(GL_FRONT, f0, f1, f2);
        const GLenum backFunc = CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]);
        if (shadow_.Differs(kSlotStencilFuncBack, backFunc, ref, mask))
            glStencilFuncSeparate(GL_BACK, backFunc, ref, mask);
        const GLenum b0 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                     b1 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                     b2 = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]);
        if (shadow_.Differs(kSlotStencilOpBack, b0, b1, b2)) glStencilOpSeparate(GL_BACK, b0, b1, b2);
        const GLuint writeMask = rs[D3DRS_STENCILWRITEMASK] & 0xFF;
        if (shadow_.Differs(kSlotStencilMask, writeMask)) glStencilMask(writeMask);
    }
    // Blending
    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    Cap(kSlotCapBlend, GL_BLEND, blend);
    if (blend) {
        GLenum s, d, sa, da;
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &s, &d);
        const GLenum op = BlendOp(rs[D3DRS_BLENDOP]);
        GLenum opAlpha = op;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &sa, &da);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        } else {
            sa = s, da = d;
        }
        if (shadow_.Differs(kSlotBlendEquation, op, opAlpha)) glBlendEquationSeparate(op, opAlpha);
        if (shadow_.Differs(kSlotBlendFunc, s, d, sa, da)) glBlendFuncSeparate(s, d, sa, da);
        const DWORD f = rs[D3DRS_BLENDFACTOR];
        if (shadow_.Differs(kSlotBlendColor, f))
            glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                         float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (shadow_.Differs(kSlotColorMask, write))
        glColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
                    (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);
    // Faces: Direct3D's clockwise front faces stay clockwise on screen; with y kept as stored
    // that is GL's counter-clockwise.
    if (shadow_.Differs(kSlotFrontFace, GLenum(GL_CCW))) glFrontFace(GL_CCW);
    const DWORD cull = rs[D3DRS_CULLMODE];
    Cap(kSlotCapCull, GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
        const GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
        if (shadow_.Differs(kSlotCullFace, face)) glCullFace(face);
    }
    const GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                        : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL;
    if (shadow_.Differs(kSlotPolygonMode, fill)) glPolygonMode(GL_FRONT_AND_BACK, fill);
    for (unsigned p = 0; p < kClipPlanes; ++p)
        Cap(kSlotCapClip0 + p, GL_CLIP_DISTANCE0 + p, (key.clipPlanes & (1u << p)) != 0);
}

void Device::ApplyTextures(unsigned samplerMask)
{
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s) {
        if (!(samplerMask & (1u << s))) continue;
        SamplerSource* source = state_.textures[s];
        if (!source) continue;
        const TextureStore& texture = source->Store();
        const GLenum target = texture.BindTarget();
        const unsigned slot = (target == GL_TEXTURE_CUBE_MAP ? kSlotTextureCube0 : kSlotTexture2D0) + s;
        if (shadow_.Differs(slot, texture.id)) {
            if (shadow_.Differs(kSlotActiveTexture, s)) glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(target, texture.id);
        }
        const auto& sm = state_.samp[s];
        const GLuint sampler = samplers_[s];
        const GLenum wrapS = AddressMode(sm[D3DSAMP_ADDRESSU]), wrapT = AddressMode(sm[D3DSAMP_ADDRESSV]),
                     wrapR = AddressMode(sm[D3DSAMP_ADDRESSW]);
        if (shadow_.Differs(kSlotSamplerWrap0 + s, wrapS, wrapT, wrapR)) {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(wrapS));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(wrapT));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(wrapR));
        }
        const DWORD border = sm[D3DSAMP_BORDERCOLOR];
        if (shadow_.Differs(kSlotSamplerBorder0 + s, border)) {
            const float color[4] = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                                    float(border & 0xFF) / 255.0f, float(border >> 24) / 255.0f};
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
        }
        const bool linear = sm[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum minFilter = linear ? GL_LINEAR : GL_NEAREST;
        if (texture.levels > 1) {
            if (sm[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (sm[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        const GLenum magFilter = sm[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        if (shadow_.Differs(kSlotSamplerFilter0 + s, minFilter, magFilter)) {
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
        }
        const float minLod = float(sm[D3DSAMP_MAXMIPLEVEL]), lodBias = DWORDToFloat(sm[D3DSAMP_MIPMAPLODBIAS]);
        if (shadow_.Differs(kSlotSamplerLod0 + s, minLod, lodBias)) {
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, minLod);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, lodBias);
        }
        if (shadow_.Differs(kSlotSampler0 + s, sampler)) glBindSampler(s, sampler);
    }
}

bool Device::PrepareDraw(const std::uint8_t* upData, UINT upStride, INT)
{
    if (!renderTarget_) return false;
    const VertexLayout* layout = nullptr;
    if (state_.decl) {
        layout = &state_.decl->Layout();
    } else {
        auto cached = fvfLayouts_.find(state_.fvf);
        if (cached == fvfLayouts_.end()) {
            std::vector<D3DVERTEXELEMENT9> elements;
            VertexLayout fvfLayout;
            if (!ElementsFromFVF(state_.fvf, &elements) || !LayoutFromElements(elements.data(), &fvfLayout)) {
                std::fprintf(stderr, "OpenGL device: draw without a usable FVF (0x%X)\n", unsigned(state_.fvf));
                return false;
            }
            cached = fvfLayouts_.emplace(state_.fvf, std::move(fvfLayout)).first;
        }
        layout = &cached->second;
    }
    if (shadow_.Differs(kSlotVao, vao_)) glBindVertexArray(vao_);
    unsigned enabled = 0;
    for (const VertexAttribute& a : layout->attributes) {
        if (upData && a.stream != 0) continue;
        if (!upData && !state_.streams[a.stream].buffer) {
            std::fprintf(stderr, "OpenGL device: draw with no vertex buffer on stream %u\n", a.stream);
            return false;
        }
        if (a.location < attribLimit_) enabled |= 1u << a.location;
    }
    for (unsigned loc = 0; loc < attribLimit_; ++loc) {
        const bool on = (enabled & (1u << loc)) != 0;
        if (!shadow_.Differs(kSlotAttribEnabled0 + loc, on)) continue;
        if (on)
            glEnableVertexAttribArray(loc);
        else
            glDisableVertexAttribArray(loc);
    }
    for (const VertexAttribute& a : layout->attributes) {
        if (a.location >= attribLimit_) continue;
        GLuint buffer = 0;
        size_t base = 0;
        GLsizei stride = 0;
        if (upData) {
            if (a.stream != 0) continue;
            buffer = upBuffer_, stride = GLsizei(upStride);
        } else {
            const Stream& s = state_.streams[a.stream];
            buffer = s.buffer->Buffer(), base = s.offset, stride = GLsizei(s.stride);
        }
        const size_t pointer = base + a.offset;
        if (!shadow_.Differs(kSlotAttribPointer0 + a.location, buffer, a.size, a.type, a.normalized, stride, pointer))
            continue;
        BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, buffer);
        glVertexAttribPointer(a.location, a.size, a.type, a.normalized, stride, reinterpret_cast<const void*>(pointer));
    }

    FixedFunctionKey key;
    key.pretransformed = layout->pretransformed;
    key.hasDiffuse = layout->hasDiffuse;
    key.hasSpecular = layout->hasSpecular;
    key.texCoordMask = layout->texCoordMask;
    for (unsigned s = 0; s < kStages; ++s) {
        const auto& t = state_.tss[s];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        FixedFunctionStage& st = key.stages[s];
        st.colorOp = t[D3DTSS_COLOROP], st.colorArg0 = t[D3DTSS_COLORARG0];
        st.colorArg1 = t[D3DTSS_COLORARG1], st.colorArg2 = t[D3DTSS_COLORARG2];
        st.alphaOp = t[D3DTSS_ALPHAOP], st.alphaArg0 = t[D3DTSS_ALPHAARG0];
        st.alphaArg1 = t[D3DTSS_ALPHAARG1], st.alphaArg2 = t[D3DTSS_ALPHAARG2];
        st.texCoordSet = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        if (!key.pretransformed && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
            key.texTransformMask |= 1u << s;
        st.hasTexture = state_.textures[s] != nullptr;
        st.cube = st.hasTexture && state_.textures[s]->Store().faces == 6;
        key.stageCount = s + 1;
    }
    key.alphaFunc = state_.rs[D3DRS_ALPHATESTENABLE] ? state_.rs[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS);
    key.specularAdd = state_.rs[D3DRS_SPECULARENABLE] != 0 && layout->hasSpecular;
    key.clipPlanes = key.pretransformed ? 0 : (state_.rs[D3DRS_CLIPPLANEENABLE] & ((1u << kClipPlanes) - 1));

    VertexShader* vs = state_.vs;
    PixelShader* ps = state_.ps;
    Program* program = nullptr;
    unsigned samplerMask = (1u << key.stageCount) - 1;
    unsigned texTransforms = key.texTransformMask;
    if (!vs && !ps) {
        program = ProgramFor(key);
    } else {
        // A pixel program reads any of the eight coordinate sets the fixed-function vertex
        // stage passes on.
        FixedFunctionKey vertexKey = key;
        if (!vs && ps) {
            vertexKey.stageCount = kStages;
            vertexKey.texTransformMask = 0;
            for (unsigned s = 0; s < kStages; ++s) {
                const auto& t = state_.tss[s];
                vertexKey.stages[s].texCoordSet = t[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
                if (!key.pretransformed && (t[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != D3DTTFF_DISABLE)
                    vertexKey.texTransformMask |= 1u << s;
            }
        }
        if (vs) {
            // A vertex program's output is clip space whatever the layout says.
            key.pretransformed = false;
            key.clipPlanes = state_.rs[D3DRS_CLIPPLANEENABLE] & ((1u << kClipPlanes) - 1);
        }
        program = LinkedProgramFor(key, vertexKey, vs, ps);
        texTransforms = vs ? 0 : vertexKey.texTransformMask;
        if (program) samplerMask = program->samplerMask;
    }
    if (!program) return false;
    if (shadow_.Differs(kSlotProgram, program->id)) glUseProgram(program->id);
    if (program->generation != shadow_.Generation()) program->generation = shadow_.Generation(), program->known = 0;
    // True when a uniform's value differs from what the program last received.
    const auto changed = [program](unsigned bit, float* last, const float* value, size_t count) {
        if ((program->known & bit) && std::memcmp(last, value, count * sizeof(float)) == 0) return false;
        std::memcpy(last, value, count * sizeof(float));
        program->known |= bit;
        return true;
    };
    const D3DVIEWPORT9& vp = state_.viewport;
    if (!key.pretransformed) {
        const auto matrix = [&](DWORD t) {
            auto it = state_.transforms.find(t);
            return it != state_.transforms.end() ? it->second : Identity();
        };
        // Row vectors: v * World * View * Projection; uploaded untransposed, GLSL reads the
        // transpose, and M^T * v is the same product.
        const D3DMATRIX wvp = Multiply(Multiply(matrix(D3DTS_WORLD), matrix(D3DTS_VIEW)), matrix(D3DTS_PROJECTION));
        if (changed(1u, program->wvpValue, &wvp.m[0][0], 16)) glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &wvp.m[0][0]);
        float planes[kClipPlanes * 4];
        for (unsigned p = 0; p < kClipPlanes; ++p) std::copy(state_.clip[p].begin(), state_.clip[p].end(), planes + p * 4);
        if (changed(2u, program->clipValue, planes, kClipPlanes * 4)) glUniform4fv(program->clip, kClipPlanes, planes);
        if (texTransforms) {
            D3DMATRIX texture[kStages];
            for (unsigned s = 0; s < kStages; ++s) texture[s] = matrix(D3DTS_TEXTURE0 + s);
            if (changed(4u, program->texMatrixValue, &texture[0].m[0][0], kStages * 16))
                glUniformMatrix4fv(program->texMatrix, kStages, GL_FALSE, &texture[0].m[0][0]);
        }
    }
    const float viewport[4] = {float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height)};
    if (changed(8u, program->viewportValue, viewport, 4))
        glUniform4f(program->viewport, viewport[0], viewport[1], viewport[2], viewport[3]);
    const float pixelFix[2] = {(63.0f / 64.0f) / float(vp.Width), (63.0f / 64.0f) / float(vp.Height)};
    if (changed(16u, program->pixelFixValue, pixelFix, 2)) glUniform2f(program->pixelFix, pixelFix[0], pixelFix[1]);
    const DWORD tf = state_.rs[D3DRS_TEXTUREFACTOR];
    const float tfactor[4] = {float((tf >> 16) & 0xFF) / 255.0f, float((tf >> 8) & 0xFF) / 255.0f,
                              float(tf & 0xFF) / 255.0f, float(tf >> 24) / 255.0f};
    if (changed(32u, program->tfactorValue, tfactor, 4))
        glUniform4f(program->tfactor, tfactor[0], tfactor[1], tfactor[2], tfactor[3]);
    const float alphaRef = float(state_.rs[D3DRS_ALPHAREF] & 0xFF);
    if (changed(64u, &program->alphaRefValue, &alphaRef, 1)) glUniform1f(program->alphaRef, alphaRef);
    if (program->alphaFunc >= 0) {
        const float func = float(state_.rs[D3DRS_ALPHATESTENABLE] ? state_.rs[D3DRS_ALPHAFUNC] : DWORD(D3DCMP_ALWAYS));
        if (changed(128u, &program->alphaFuncValue, &func, 1)) glUniform1i(program->alphaFunc, GLint(func));
    }
    if (!program->uniforms.empty() && program->constantsVersion != constantsVersion_) UploadConstants(program);

    if (shadow_.Differs(kSlotFramebuffer, drawFbo_)) glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    AttachDrawTargets(renderTarget_, depthStencil_);
    ApplyRenderStates(key);
    ApplyTextures(samplerMask);
    return true;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    if (!PrepareDraw(nullptr, 0, 0)) return D3DERR_INVALIDCALL;
    glDrawArrays(PrimitiveMode(type), GLint(startVertex), GLsizei(count));
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !state_.indices) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    if (!PrepareDraw(nullptr, 0, baseVertexIndex)) return D3DERR_INVALIDCALL;
    const bool wide = state_.indices->Format() == D3DFMT_INDEX32;
    BindBuffer(kSlotElementBuffer, GL_ELEMENT_ARRAY_BUFFER, state_.indices->Buffer());
    glDrawElementsBaseVertex(PrimitiveMode(type), GLsizei(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(size_t(startIndex) * (wide ? 4 : 2)), baseVertexIndex);
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !vertexData || !vertexStride) return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, upBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * vertexStride), vertexData, GL_STREAM_DRAW);
    // Direct3D leaves stream 0 unset after a draw from user memory.
    SetStreamSource(0, nullptr, 0, 0);
    if (!PrepareDraw(static_cast<const std::uint8_t*>(vertexData), vertexStride, 0)) return D3DERR_INVALIDCALL;
    glDrawArrays(PrimitiveMode(type), 0, GLsizei(count));
    shadow_.EndDraw();
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride)
{
    const UINT count = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!count || !indexData || !vertexData || !vertexStride ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    Use();
    shadow_.BeginDraw();
    const size_t indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    BindBuffer(kSlotArrayBuffer, GL_ARRAY_BUFFER, upBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(minVertexIndex + numVertices) * vertexStride), vertexData,
                 GL_STREAM_DRAW);
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    if (!PrepareDraw(static_cast<const std::uint8_t*>(vertexData), vertexStride, 0)) return D3DERR_INVALIDCALL;
    BindBuffer(kSlotElementBuffer, GL_ELEMENT_ARRAY_BUFFER, upIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * indexSize), indexData, GL_STREAM_DRAW);
    glDrawElements(PrimitiveMode(type), GLsizei(count), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    shadow_.EndDraw();
    return D3D_OK;
}

}  // namespace

IDirect3D9* CreateOpenGLDirect3D() { return new Direct3D; }

}  // namespace Platform::gl

void Platform::RegisterOpenGLBackend()
{
    Platform::RegisterDirect3DBackend(Platform::DeviceBackend::OpenGL, &Platform::gl::CreateOpenGLDirect3D);
}
