// The OpenGL device itself: its state (also what state blocks hold), the programs it links, the
// shadow of what it last sent to GL, and what its .cpp files share. Private to those files.
#pragma once

#include "Platform/D3D9/GL/GLObjects.h"

#include <array>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Platform::gl {

// ---------------------------------------------------------------------------------------------
// Device state, also the content of state blocks (with the mask of what a block holds).

struct Stream {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    UINT freq = 1;  // SetStreamSourceFreq's setting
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

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

inline D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

inline unsigned TransformSlot(DWORD t) { return t < 256 ? t : 256 + (t - 256) % 256; }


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
        // Compared word by word, branch-free: called some forty times a draw, where a library
        // memcmp showed in profiles.
        Values& last = values_[slot];
        std::uint64_t diff = 0;
        for (unsigned w = 0; w < kWords; ++w) diff |= last[w] ^ v[w];
        if (diff == 0 && known_[slot]) return false;
        known_[slot] = true;
        last = v;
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
        frameBegun_ = true;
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
    HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
    HRESULT GetStreamSourceFreq(UINT stream, UINT* setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override
    {
        Assign(target_->vs, static_cast<VertexShader*>(shader));
        DrawStateChanged();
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
        DrawStateChanged();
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
    HRESULT PresentGammaChange() override;

    // A program object is going: the programs linked with it go too.
    void ForgetShader(unsigned serial);
    // State blocks and defaults replace the constants wholesale.
    void ConstantsChanged()
    {
        ++constantsVersion_;
        allConstantsVersion_ = constantsVersion_;
    }
    // The transforms changed other than through SetTransform (state blocks, defaults).
    void TransformsChanged() { ++transformsVersion_; }
    // Every change to what a draw reads (state_, the targets) calls this, so that the next draw
    // applies the states again instead of taking the unchanged-state fast path.
    void DrawStateChanged() { drawReady_ = false; }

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
    // The back buffer to the window (through the ramp unless it is the identity), then the swap.
    void ShowBackBuffer(int width, int height);
    // Binds vertex inputs and program and applies the render states; false when nothing can draw.
    bool PrepareDraw(const std::uint8_t* upData, UINT upStride, INT baseVertex);
    // Its steps: the declaration's or FVF's layout (null, logged, when unusable); the vertex
    // arrays; the fixed-function key of the states; the program (with the samplers it reads and
    // the texture transforms it applies); the program's uniforms.
    const VertexLayout* DrawLayout();
    bool BindVertexInputs(const VertexLayout& layout, const std::uint8_t* upData, UINT upStride);
    FixedFunctionKey FixedFunctionKeyFor(const VertexLayout& layout) const;
    Program* DrawProgram(FixedFunctionKey& key, unsigned* samplerMask, unsigned* texTransforms);
    void SendDrawUniforms(Program* program, const FixedFunctionKey& key, unsigned texTransforms);
    Program* ProgramFor(const FixedFunctionKey& key);
    Program* FindOrBuildProgram(const FixedFunctionKey& key);
    Program* FindOrLinkProgram(const FixedFunctionKey& key, const FixedFunctionKey& vertexKey, VertexShader* vs,
                               PixelShader* ps);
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
    // The back buffer holds a whole presented frame until a scene begins or it is cleared.
    bool presented_ = false, frameBegun_ = false;
    GLuint vao_ = 0, drawFbo_ = 0, upBuffer_ = 0, upIndexBuffer_ = 0;
    GLuint scratchFbo_[2] = {0, 0};
    GLuint samplers_[D3DMAXSAMPLERS] = {};
    GLuint attachedColor_ = 0, attachedColorLevel_ = 0, attachedDepth_ = 0;
    GLenum attachedColorFace_ = GL_TEXTURE_2D;
    std::unordered_map<std::string, Program> programs_;
    // The programs the last draws used and what they were found under: draws with unchanged
    // states skip building the key's text and the map lookup. Cleared when programs go.
    struct LastFixedProgram {
        FixedFunctionKey key;
        Program* program = nullptr;
    } lastFixed_;
    struct LastLinkedProgram {
        FixedFunctionKey key, vertexKey;
        unsigned vsSerial = 0, psSerial = 0;
        Program* program = nullptr;
    } lastLinked_;
    void ForgetLastPrograms()
    {
        lastFixed_.program = nullptr;
        lastLinked_.program = nullptr;
    }
    // World * View * Projection and the texture matrices as of transformsVersion_; recomputed
    // only when a transform changed.
    std::uint64_t transformsVersion_ = 1, wvpVersion_ = 0, texMatricesVersion_ = 0;
    D3DMATRIX wvp_{};
    D3DMATRIX texMatrices_[kStages] = {};
    // Per constant register, the constantsVersion_ that last wrote it: an upload sends only the
    // uniforms whose registers changed since the program's last upload.
    std::vector<std::uint64_t> vsConstStamp_ = std::vector<std::uint64_t>(256, 0);
    std::vector<std::uint64_t> psConstStamp_ = std::vector<std::uint64_t>(224, 0);
    std::uint64_t allConstantsVersion_ = 1;  // the last wholesale replacement
    // True after a draw from vertex buffers applied everything, until a state changes: while
    // the shadow's generation is readyGeneration_ (nothing else called GL since), GL is as that
    // draw left it and the next one sends nothing before drawing.
    bool drawReady_ = false;
    std::uint64_t readyGeneration_ = 0;
    std::unordered_map<DWORD, VertexLayout> fvfLayouts_;
    GLint maxTextureSize_ = 4096;
    unsigned attribLimit_ = 16;  // attribute locations the driver has, at most kAttrCount
    std::array<GLuint, 32> divisors_{};  // each attribute location's instance divisor as last set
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

// Every file that releases a program instantiates this, so it lives here.
template <class I>
ShaderObject<I>::~ShaderObject()
{
    this->device_->Use();
    this->device_->ForgetShader(serial_);
    glDeleteShader(shader_);
}

// The creators' common end: the new object, with the caller's reference, goes out.
template <class T, class I>
HRESULT HandOut(T* object, I** out)
{
    *out = object;
    return D3D_OK;
}

inline Surface* AsSurface(IDirect3DSurface9* s) { return static_cast<Surface*>(s); }

// Compiles one GLSL stage; 0 (logged) when the driver refuses it.
GLuint Compile(GLenum kind, const std::string& source);

}  // namespace Platform::gl
