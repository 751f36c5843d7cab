// The OpenGL device. Direct3D's conventions are kept here and in the generated shaders:
// - rows are stored top row first everywhere (back buffer, render targets, textures), so GL's
//   window y equals Direct3D's screen y; only Present flips, when it blits to a window;
// - transformed vertices flip clip y and map clip z 0..w to GL's -w..w;
// - pixel centres: vertices shift by 63/128 pixel so integer edges fall just before GL's centres;
// - with y kept, Direct3D's clockwise front faces are GL's counter-clockwise ones.
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Internal.h"

#include <SDL.h>
#include <cxxabi.h>

#include <typeinfo>

#include "Platform/D3D9/GL/GLDeviceInternal.h"  // last: its gl* calls are counted

namespace Platform::gl {

// The Direct3D object ------------------------------------------------------------------------

class Direct3D final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++refs_; }
    // The count starts at 1 for the creator, and each Device holds one more until the end of its
    // destructor, so this object outlives its devices. The private destructor leaves Release as
    // the way to destroy it.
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
        // EnumAdapterModes accepts indexes below this count. Both rebuild the list on each call,
        // so an index stays meaningful as long as the desktop mode does not change in between.
        return adapter == 0 && IsDisplayFormat(format) ? UINT(Modes().size()) : 0;
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result) override
    {
        const auto modes = Modes();
        if (adapter != 0 || !result || !IsDisplayFormat(format) || mode >= modes.size()) return D3DERR_INVALIDCALL;
        *result = modes[mode];
        // Modes() labels its entries X8R8G8B8; the caller gets back the format it asked about.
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
        // Depth usage is settled by the format alone, before the texture table is consulted; a
        // render target flag given along with it is not examined.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return D3DFormatIsDepth(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        const TextureFormat f = TextureFormatFor(format);
        // An internalFormat of 0 is how TextureFormatFor reports a format it has no GL storage
        // for.
        if (!f.internalFormat) return D3DERR_NOTAVAILABLE;
        if ((usage & D3DUSAGE_RENDERTARGET) && f.compressed) return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type,
                                       DWORD* quality) override
    {
        // Written whatever the answer is, so a refused multisample type still yields a quality of
        // 1.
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
    // Falls back to 1024x768 at 60 Hz when headless, when SDL video is not initialised or when the
    // query fails. SDL reports an unknown refresh rate as 0, which also becomes 60.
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
        // Keeps the sizes that fit the desktop in both directions. For a 1366x768 desktop,
        // 640x480, 800x600, 1024x768 and 1280x720 stay, while 1280x1024 is too tall and 1920x1080
        // too large; the desktop size is then appended, giving five modes.
        for (const auto& s : kSizes)
            if (s[0] <= desktop.Width && s[1] <= desktop.Height)
                modes.push_back({s[0], s[1], desktop.RefreshRate, D3DFMT_X8R8G8B8});
        // Adds the desktop size only if the table did not already supply it, so it is not listed
        // twice and the list cannot be empty.
        if (std::none_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
                return m.Width == desktop.Width && m.Height == desktop.Height;
            }))
            modes.push_back(desktop);
        return modes;
    }

    ULONG refs_ = 1;
};

namespace {

// Shared by Direct3D::GetDeviceCaps and Device::GetDeviceCaps, which differ in the texture limit
// they pass. The structure is cleared first, so a capability not set below reads as zero, that is,
// unsupported.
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

}  // namespace

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    // No GL context is at hand to ask, so a fixed limit is given; the device's own GetDeviceCaps
    // passes the limit Init queried, and the two can differ.
    FillCaps(caps, 8192);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                               IDirect3DDevice9** device)
{
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
    // The device window takes precedence over the focus window.
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    SDL_Window* sdl = nullptr;
    // Without a live SDL window sdl stays null and CreateContext goes straight to the surfaceless
    // route. The Device still receives the window handle, which CreateBackBuffers may use for a
    // size.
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
    // Released as the last step of ~Device, so d3d_ stays valid for the device's whole life.
    d3d_->AddRef();
    // Identity ramp: multiplying by 257 stretches 8 bits over the full 16-bit range, so 0 stays 0,
    // 128 becomes 32896 and 255 becomes 65535.
    for (int i = 0; i < 256; ++i) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = WORD(i * 257);
}

// Builds the GL objects, then the back buffers, then the default state. The order matters:
// CreateBackBuffers checks sizes against maxTextureSize_, and SetDefaults takes the viewport from
// backBuffer_.
bool Device::Init(const D3DPRESENT_PARAMETERS& params)
{
    Use();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    GLint maxAttribs = 16;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    // The number of attributes used is capped by both the layout's kAttrCount and the driver. The
    // floor of 16 is what OpenGL 3.3 guarantees, so a smaller reported value is not believed.
    attribLimit_ = std::min<unsigned>(kAttrCount, unsigned(std::max(maxAttribs, 16)));
    glGenVertexArrays(1, &vao_);
    // A core profile context has no default vertex array object, so one must be bound before
    // attributes can be set up or anything drawn.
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
    // A GL error raised during setup is logged but does not fail the creation.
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
    // The deletions below must reach this device's context, which may not be the current one when
    // several devices exist.
    Use();
    // Bindings are dropped while the context still exists, so that objects whose last reference
    // goes here can still free their GL names.
    state_.ReleaseBindings();
    if (recording_) recording_->Unbind();
    Assign(renderTarget_, static_cast<Surface*>(nullptr));
    Assign(depthStencil_, static_cast<Surface*>(nullptr));
    DrawStateChanged();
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
    // Has to happen before the reset, or s_current would be left pointing at a destroyed context.
    if (s_current == context_.get()) s_current = nullptr;
    context_.reset();
    // Comes last because it may delete the Direct3D object, if its caller has already let go of
    // it.
    d3d_->Release();
}

// Fills the gaps in params_ in place, then creates the surfaces and makes them the current
// targets. Init and Reset both rely on params_ holding the final sizes and formats afterwards.
bool Device::CreateBackBuffers()
{
    D3DPRESENT_PARAMETERS& p = params_;
    // A zero dimension is taken from the drawable size, failing that from the window's recorded
    // size, and failing that from 640x480. The two are filled in separately: 800x0 on a 1024x768
    // window gives 800x768.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 0, h = 0;
        if (!context_->WindowSize(&w, &h) && window_ && Platform::detail::IsLiveWindow(window_))
            w = window_->width, h = window_->height;
        if (p.BackBufferWidth == 0) p.BackBufferWidth = w > 0 ? UINT(w) : 640;
        if (p.BackBufferHeight == 0) p.BackBufferHeight = h > 0 ? UINT(h) : 480;
    }
    // Back buffers are subject to GL's texture size limit. The check comes before any surface is
    // created, so a refusal leaves nothing to undo here.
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
    DrawStateChanged();
    // After a Reset that turns the automatic depth surface off, autoDepth_ is still null from
    // ReleaseBackBuffers, and no depth surface ends up bound.
    Assign(depthStencil_, autoDepth_);
    return true;
}

void Device::ReleaseBackBuffers()
{
    // The members are cleared before Unbind, which may destroy the surfaces, so code reached from
    // there finds null instead of a surface on its way out.
    Surface* back = backBuffer_;
    Surface* depth = autoDepth_;
    backBuffer_ = autoDepth_ = nullptr;
    if (back) back->Unbind();
    if (depth) depth->Unbind();
}

// Builds a complete fresh state and then replaces state_ with it, so that nothing set earlier
// carries over. Init and Reset call it after CreateBackBuffers.
void Device::SetDefaults()
{
    // The old bindings hold references, which must be given back before the assignment below
    // overwrites the pointers.
    state_.ReleaseBindings();
    DeviceState fresh;
    fresh.MaskAll();
    auto& rs = fresh.rs;
    // Render states are DWORDs, so float-valued ones hold the float's bit pattern; 1.0f is
    // 0x3F800000.
    const DWORD one = FloatToDWORD(1.0f);
    // Depth testing starts enabled only if there is an automatic depth surface to test against.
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
        // Just stage 0 starts active. In Direct3D the first stage with a disabled colour operation
        // ends the cascade, so stage 1 stops it by default.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage starts out reading the texture coordinate set of its own number.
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
    // The assignment bypassed the setters that normally signal changes, so draw state, constants
    // and transforms are each reported here.
    DrawStateChanged();
    ConstantsChanged();
    TransformsChanged();
    // Must follow the assignment, which would otherwise overwrite the viewport and scissor it
    // writes.
    ResetViewportTo(backBuffer_);
}

// Writes state_ directly rather than through target_, and does nothing for a null target.
void Device::ResetViewportTo(Surface* target)
{
    if (!target) return;
    state_.viewport = {0, 0, target->Width(), target->Height(), 0.0f, 1.0f};
    DrawStateChanged();
    // The scissor is given as edges and the viewport as origin and size. Both start at 0, so a
    // 640x480 target yields 0, 0, 640, 480 for each.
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
    // A null mode is caught by GetAdapterDisplayMode, which returns the error.
    return d3d_->GetAdapterDisplayMode(0, mode);
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    return device_->PresentParameters(params);
}

// Checks first and changes afterwards: a refusal for null parameters, an open recording or a held
// resource leaves the device as it was. After that the old targets are released, new ones are
// created, and the state returns to its defaults. On success params receives the filled-in values.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params) return D3DERR_INVALIDCALL;
    if (recording_) return D3DERR_INVALIDCALL;
    // Looks for tracked resources the caller still holds that cannot outlive a reset; the first
    // one found ends the attempt, with its type in the log.
    for (Tracked* t : tracked_)
        if (t->HeldByCaller() && !t->SurvivesReset()) {
            int status = 0;
            // The demangled name is allocated with malloc and may be null on failure, hence the
            // fallback to the raw name and the std::free, which accepts null.
            char* kind = abi::__cxa_demangle(typeid(*t).name(), nullptr, nullptr, &status);
            Log("Reset refused: a default-pool resource is still held (%s)", kind ? kind : typeid(*t).name());
            std::free(kind);
            return D3DERR_INVALIDCALL;
        }
    Use();
    state_.ReleaseBindings();
    // The device's own references to the targets go first, so that ReleaseBackBuffers lets go of
    // the old surfaces before their replacements are allocated.
    Assign(renderTarget_, static_cast<Surface*>(nullptr));
    Assign(depthStencil_, static_cast<Surface*>(nullptr));
    DrawStateChanged();
    ReleaseBackBuffers();
    presented_ = false;
    params_ = *params;
    if (!CreateBackBuffers()) return D3DERR_INVALIDCALL;
    SetDefaults();
    *params = params_;
    return D3D_OK;
}

// The new object carries a count of 1, which belongs to the caller.
IDirect3D9* CreateOpenGLDirect3D() { return new Direct3D; }

}  // namespace Platform::gl

void Platform::RegisterOpenGLBackend()
{
    // Passes just the factory function; no context or Direct3D object is created by this line's
    // own arguments.
    Platform::RegisterDirect3DBackend(Platform::DeviceBackend::OpenGL, &Platform::gl::CreateOpenGLDirect3D);
}

