// The recording device: every state kept, every call logged, loss and reset simulated.
#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

Surface* SurfaceOf(IDirect3DSurface9* face) { return dynamic_cast<Surface*>(face); }

// Render states of the pixel and vertex state blocks.
constexpr DWORD kPixelRenderStates[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY,
    D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC,
    D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1,
    D3DRS_WRAP2, D3DRS_WRAP3, D3DRS_WRAP4, D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_COLORWRITEENABLE,
    D3DRS_BLENDOP, D3DRS_SCISSORTESTENABLE, D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_ANTIALIASEDLINEENABLE,
    D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3,
    D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_DEPTHBIAS, D3DRS_WRAP8, D3DRS_WRAP9, D3DRS_WRAP10,
    D3DRS_WRAP11, D3DRS_WRAP12, D3DRS_WRAP13, D3DRS_WRAP14, D3DRS_WRAP15, D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA};

constexpr DWORD kVertexRenderStates[] = {
    D3DRS_CULLMODE, D3DRS_FOGENABLE, D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND,
    D3DRS_FOGDENSITY, D3DRS_RANGEFOGENABLE, D3DRS_AMBIENT, D3DRS_COLORVERTEX, D3DRS_FOGVERTEXMODE,
    D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_NORMALIZENORMALS, D3DRS_LOCALVIEWER, D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE, D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE, D3DRS_POINTSIZE, D3DRS_POINTSIZE_MIN, D3DRS_POINTSPRITEENABLE,
    D3DRS_POINTSCALEENABLE, D3DRS_POINTSCALE_A, D3DRS_POINTSCALE_B, D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS, D3DRS_MULTISAMPLEMASK, D3DRS_PATCHEDGESTYLE, D3DRS_POINTSIZE_MAX,
    D3DRS_INDEXEDVERTEXBLENDENABLE, D3DRS_TWEENFACTOR, D3DRS_POSITIONDEGREE, D3DRS_NORMALDEGREE,
    D3DRS_MINTESSELLATIONLEVEL, D3DRS_MAXTESSELLATIONLEVEL, D3DRS_ADAPTIVETESS_X, D3DRS_ADAPTIVETESS_Y,
    D3DRS_ADAPTIVETESS_Z, D3DRS_ADAPTIVETESS_W, D3DRS_ENABLEADAPTIVETESSELLATION};

constexpr DWORD kStageStates[] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11, D3DTSS_TEXCOORDINDEX,
    D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0,
    D3DTSS_ALPHAARG0, D3DTSS_RESULTARG, D3DTSS_CONSTANT};

bool IsRenderState(DWORD state)
{
    for (DWORD s : kPixelRenderStates)
        if (s == state)
            return true;
    for (DWORD s : kVertexRenderStates)
        if (s == state)
            return true;
    return state == D3DRS_DEBUGMONITORTOKEN;
}

bool IsStageState(DWORD type)
{
    for (DWORD s : kStageStates)
        if (s == type)
            return true;
    return false;
}

bool IsPixelStageState(DWORD type) { return type != D3DTSS_TEXCOORDINDEX && type != D3DTSS_TEXTURETRANSFORMFLAGS; }

RECT FullRect(const Surface* s)
{
    return RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
}

bool RectInside(const RECT& r, const Surface* s)
{
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<UINT>(r.right) <= s->width && static_cast<UINT>(r.bottom) <= s->height;
}

void FillRect(Surface* s, const RECT& r, D3DCOLOR color)
{
    if (!s->CanConvert() || r.right <= r.left)
        return;
    if (D3DFormatBytesPerPixel(s->format) == 4) {
        // The common 32-bit targets: one row filled, then copied.
        std::vector<DWORD> row(static_cast<std::size_t>(r.right - r.left), color);
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(s->bits.data() + static_cast<std::size_t>(y) * s->pitch + r.left * 4, row.data(),
                        row.size() * 4);
        return;
    }
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            s->WritePixel(static_cast<UINT>(x), static_cast<UINT>(y), color);
}

// Nearest-texel copy between rectangles; the same format copies bytes, others convert.
bool CopyRect(const Surface* src, const RECT& sr, Surface* dst, const RECT& dr)
{
    const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const UINT bpp = D3DFormatBytesPerPixel(src->format);
    if (src->format == dst->format && sw == dw && sh == dh) {
        if (D3DFormatIsCompressed(src->format)) {
            if (sr.left % 4 || sr.top % 4 || dr.left % 4 || dr.top % 4)
                return false;
            const UINT block = src->format == D3DFMT_DXT1 ? 8 : 16;
            const UINT rowBytes = D3DFormatRowPitch(src->format, static_cast<UINT>(sw));
            for (UINT by = 0; by < D3DFormatRowCount(src->format, static_cast<UINT>(sh)); ++by)
                std::memcpy(dst->bits.data() + (dr.top / 4 + by) * dst->pitch + (dr.left / 4) * block,
                            src->bits.data() + (sr.top / 4 + by) * src->pitch + (sr.left / 4) * block, rowBytes);
            return true;
        }
        if (bpp == 0)
            return false;
        for (LONG y = 0; y < sh; ++y)
            std::memcpy(dst->bits.data() + static_cast<std::size_t>(dr.top + y) * dst->pitch + dr.left * bpp,
                        src->bits.data() + static_cast<std::size_t>(sr.top + y) * src->pitch + sr.left * bpp,
                        static_cast<std::size_t>(sw) * bpp);
        return true;
    }
    if (!src->CanConvert() || !dst->CanConvert())
        return false;
    for (LONG y = 0; y < dh; ++y)
        for (LONG x = 0; x < dw; ++x) {
            const UINT sx = static_cast<UINT>(sr.left + x * sw / dw);
            const UINT sy = static_cast<UINT>(sr.top + y * sh / dh);
            dst->WritePixel(static_cast<UINT>(dr.left + x), static_cast<UINT>(dr.top + y), src->ReadPixel(sx, sy));
        }
    return true;
}

void DefaultRenderStates(std::array<DWORD, D3DRS_COUNT>& rs, bool zEnable)
{
    rs.fill(0);
    rs[D3DRS_ZENABLE] = zEnable ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = FloatToDWORD(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatToDWORD(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = FloatToDWORD(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatToDWORD(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatToDWORD(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_DEBUGMONITORTOKEN] = 0xBAADCAFEu;
    rs[D3DRS_POINTSIZE_MAX] = FloatToDWORD(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = 3;
    rs[D3DRS_NORMALDEGREE] = 1;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatToDWORD(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatToDWORD(1.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = FloatToDWORD(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
}

}  // namespace

D3DMATRIX RecordedStateTransform(const RecordedState& state, D3DTRANSFORMSTATETYPE which)
{
    auto it = state.transforms.find(which);
    return it == state.transforms.end() ? Identity() : it->second;
}

// ---------------------------------------------------------------------------------------------

Device::Device(Direct3D* d3d, UINT adapter, HWND focusWindow, DWORD behaviorFlags,
               const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, std::size_t videoMemory)
    : Unknown(nullptr, false), d3d_(d3d), adapter_(adapter), focusWindow_(focusWindow),
      behaviorFlags_(behaviorFlags), params_(params), caps_(caps), videoMemory_(videoMemory)
{
    d3d_->AddRef();
    for (UINT i = 0; i < 256; ++i)
        gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = static_cast<WORD>(i * 257);
    BuildImplicitObjects();
    ResetStates();
}

Device::~Device()
{
    recording_.reset();
    Unbind();
    if (autoDepth_)
        autoDepth_->BindRelease();
    if (swapChain_)
        swapChain_->BindRelease();
    for (Object* o : std::vector<Object*>(objects_.begin(), objects_.end()))
        o->device = nullptr;
    objects_.clear();
    d3d_->Release();
}

void Device::BuildImplicitObjects()
{
    swapChain_ = new SwapChain(this, params_);
    swapChain_->MakeImplicit();
    if (params_.EnableAutoDepthStencil) {
        const D3DFORMAT f = params_.AutoDepthStencilFormat;
        autoDepth_ = new Surface(this, nullptr, params_.BackBufferWidth, params_.BackBufferHeight, f,
                                 D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                 f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D32F_LOCKABLE, params_.MultiSampleType);
        autoDepth_->MakeImplicit();
    }
}

void Device::Register(Object* object) { objects_.insert(object); }

void Device::Unregister(Object* object)
{
    videoUsed_ -= std::min(videoUsed_, object->videoBytes);
    objects_.erase(object);
}

void Device::Log(std::string name, std::string args)
{
    if (logging_)
        calls_.push_back({std::move(name), std::move(args)});
}

std::string Device::Id(const IUnknown* object) const
{
    if (!object)
        return "null";
    const UINT id = IdOf(object);
    return id ? "#" + Num(id) : "foreign";
}

UINT Device::IdOf(const IUnknown* object) const
{
    Object* o = ObjectOf(object);
    return (o && o->device == this) ? o->id : 0;
}

bool Device::TakeFailure(std::string_view method, HRESULT* hr)
{
    for (auto it = failures_.begin(); it != failures_.end(); ++it)
        if (it->first == method) {
            *hr = it->second;
            failures_.erase(it);
            return true;
        }
    return false;
}

void Device::FailNext(std::string_view method, HRESULT hr, int count)
{
    for (int i = 0; i < count; ++i)
        failures_.emplace_back(std::string(method), hr);
}

bool Device::ChargeVideoMemory(Object* object, std::size_t bytes)
{
    if (bytes > videoMemory_ - std::min(videoMemory_, videoUsed_))
        return false;
    videoUsed_ += bytes;
    object->videoBytes = bytes;
    return true;
}

std::vector<std::string> Device::CallLines() const
{
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls_)
        lines.push_back(c.Text());
    return lines;
}

std::vector<std::string> Device::CallLines(std::string_view name) const
{
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls_)
        if (c.name == name)
            lines.push_back(c.Text());
    return lines;
}

std::size_t Device::CountCalls(std::string_view name) const
{
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

void Device::LoseDevice(int lostPolls)
{
    lostPolls_ = lostPolls;
    loss_ = lostPolls == 0 ? Loss::NotReset : Loss::Lost;
}

void Device::AllowReset()
{
    if (loss_ != Loss::None)
        loss_ = Loss::NotReset;
}

std::vector<std::string> Device::ResetBlockers() const
{
    std::vector<std::string> list;
    for (const Object* o : objects_)
        if (!o->IsChild() && !o->implicit && o->PublicRefs() > 0 && o->BlocksReset())
            list.push_back(o->Describe());
    std::sort(list.begin(), list.end());
    return list;
}

std::size_t Device::LiveObjects() const
{
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(),
                                                  [](const Object* o) { return !o->IsChild() && !o->implicit; }));
}

std::size_t Device::LiveObjects(D3DPOOL pool) const
{
    return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [&](const Object* o) {
        return !o->IsChild() && !o->implicit && o->Pool() == pool;
    }));
}

// ---------------------------------------------------------------------------------------------
// State

void Device::Unbind()
{
    for (auto& t : textures_)
        t.Set(nullptr);
    for (auto& r : renderTargets_)
        r.Set(nullptr);
    depthStencil_.Set(nullptr);
    declaration_.Set(nullptr);
    for (auto& s : streams_)
        s.Set(nullptr);
    indices_.Set(nullptr);
    vertexShader_.Set(nullptr);
    pixelShader_.Set(nullptr);
}

void Device::SyncStateMirror()
{
    for (std::size_t i = 0; i < textures_.size(); ++i)
        state_.textures[i] = textures_[i].Get();
    for (std::size_t i = 0; i < renderTargets_.size(); ++i)
        state_.renderTargets[i] = renderTargets_[i].Get();
    state_.depthStencil = depthStencil_.Get();
    state_.declaration = declaration_.Get();
    for (std::size_t i = 0; i < streams_.size(); ++i)
        state_.streams[i].buffer = streams_[i].Get();
    state_.indices = indices_.Get();
    state_.vertexShader = vertexShader_.Get();
    state_.pixelShader = pixelShader_.Get();
}

void Device::ResetStates()
{
    Unbind();
    DefaultRenderStates(state_.renderStates, params_.EnableAutoDepthStencil != FALSE);
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        auto& s = state_.stageStates[stage];
        s.fill(0);
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& s : state_.samplerStates) {
        s.fill(0);
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    state_.transforms.clear();
    for (auto& p : state_.clipPlanes)
        p = {0, 0, 0, 0};
    state_.fvf = 0;
    for (auto& s : state_.streams)
        s = {};
    for (auto& c : state_.vertexConstants)
        c = {0, 0, 0, 0};
    for (auto& c : state_.pixelConstants)
        c = {0, 0, 0, 0};
    renderTargets_[0].Set(swapChain_->backBuffer);
    depthStencil_.Set(autoDepth_);
    state_.viewport = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    state_.scissor = FullRect(swapChain_->backBuffer);
    SyncStateMirror();
}

D3DCOLOR Device::ClearColorOf(const Surface& surface) const { return surface.ReadPixel(0, 0); }

StateSet Device::FullSet(D3DSTATEBLOCKTYPE type)
{
    StateSet set;
    const bool pixel = type == D3DSBT_ALL || type == D3DSBT_PIXELSTATE;
    const bool vertex = type == D3DSBT_ALL || type == D3DSBT_VERTEXSTATE;
    if (pixel)
        for (DWORD s : kPixelRenderStates)
            set.renderStates[s] = 0;
    if (vertex)
        for (DWORD s : kVertexRenderStates)
            set.renderStates[s] = 0;
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage)
        for (DWORD t : kStageStates)
            if (type == D3DSBT_ALL || (pixel && IsPixelStageState(t)) || (vertex && !IsPixelStageState(t)))
                set.stageStates[{stage, t}] = 0;
    for (DWORD sampler = 0; sampler < D3DMAXSAMPLERS; ++sampler)
        for (DWORD t = D3DSAMP_ADDRESSU; t < D3DSAMP_COUNT; ++t)
            if (type == D3DSBT_ALL || (pixel && t != D3DSAMP_DMAPOFFSET) || (vertex && t == D3DSAMP_DMAPOFFSET))
                set.samplerStates[{sampler, t}] = 0;
    if (pixel) {
        for (UINT r = 0; r < 256; ++r)
            set.pixelConstants[r] = {};
        set.hasPixelShader = true;
    }
    if (vertex) {
        for (UINT r = 0; r < 256; ++r)
            set.vertexConstants[r] = {};
        set.hasVertexShader = true;
        set.hasDeclaration = true;
        set.fvf = 0;
    }
    if (type == D3DSBT_ALL) {
        for (DWORD t : {DWORD(D3DTS_VIEW), DWORD(D3DTS_PROJECTION), DWORD(D3DTS_WORLD), DWORD(D3DTS_WORLD1),
                        DWORD(D3DTS_WORLD2), DWORD(D3DTS_WORLD3)})
            set.transforms[t] = Identity();
        for (DWORD t = D3DTS_TEXTURE0; t <= D3DTS_TEXTURE7; ++t)
            set.transforms[t] = Identity();
        for (DWORD s = 0; s < D3DMAXSAMPLERS; ++s)
            set.textures[s];
        for (DWORD p = 0; p < 6; ++p)
            set.clipPlanes[p] = {};
        for (UINT s = 0; s < 16; ++s)
            set.streams[s];
        set.viewport = D3DVIEWPORT9{};
        set.scissor = RECT{};
        set.hasIndices = true;
    }
    return set;
}

void Device::Capture(StateSet& set)
{
    for (auto& [k, v] : set.renderStates)
        v = state_.renderStates[k];
    for (auto& [k, v] : set.stageStates)
        v = state_.stageStates[k.first][k.second];
    for (auto& [k, v] : set.samplerStates)
        v = state_.samplerStates[k.first][k.second];
    for (auto& [k, v] : set.transforms)
        v = RecordedStateTransform(state_, static_cast<D3DTRANSFORMSTATETYPE>(k));
    for (auto& [k, v] : set.textures)
        v.Set(textures_[k].Get());
    for (auto& [k, v] : set.clipPlanes)
        v = state_.clipPlanes[k];
    for (auto& [k, v] : set.vertexConstants)
        v = state_.vertexConstants[k];
    for (auto& [k, v] : set.pixelConstants)
        v = state_.pixelConstants[k];
    for (auto& [k, v] : set.streams) {
        v.buffer.Set(streams_[k].Get());
        v.offset = state_.streams[k].offset;
        v.stride = state_.streams[k].stride;
    }
    if (set.viewport)
        set.viewport = state_.viewport;
    if (set.scissor)
        set.scissor = state_.scissor;
    if (set.fvf)
        set.fvf = state_.fvf;
    if (set.hasDeclaration)
        set.declaration.Set(declaration_.Get());
    if (set.hasIndices)
        set.indices.Set(indices_.Get());
    if (set.hasVertexShader)
        set.vertexShader.Set(vertexShader_.Get());
    if (set.hasPixelShader)
        set.pixelShader.Set(pixelShader_.Get());
}

void Device::ApplySet(const StateSet& set)
{
    for (const auto& [k, v] : set.renderStates)
        state_.renderStates[k] = v;
    for (const auto& [k, v] : set.stageStates)
        state_.stageStates[k.first][k.second] = v;
    for (const auto& [k, v] : set.samplerStates)
        state_.samplerStates[k.first][k.second] = v;
    for (const auto& [k, v] : set.transforms)
        state_.transforms[k] = v;
    for (const auto& [k, v] : set.textures)
        textures_[k].Set(v.Get());
    for (const auto& [k, v] : set.clipPlanes)
        state_.clipPlanes[k] = v;
    for (const auto& [k, v] : set.vertexConstants)
        state_.vertexConstants[k] = v;
    for (const auto& [k, v] : set.pixelConstants)
        state_.pixelConstants[k] = v;
    for (const auto& [k, v] : set.streams) {
        streams_[k].Set(v.buffer.Get());
        state_.streams[k].offset = v.offset;
        state_.streams[k].stride = v.stride;
    }
    if (set.viewport)
        state_.viewport = *set.viewport;
    if (set.scissor)
        state_.scissor = *set.scissor;
    if (set.fvf) {
        state_.fvf = *set.fvf;
        if (*set.fvf)
            declaration_.Set(nullptr);
    }
    if (set.hasDeclaration && (set.declaration.Get() || !set.fvf || !*set.fvf))
        declaration_.Set(set.declaration.Get());
    if (set.hasIndices)
        indices_.Set(set.indices.Get());
    if (set.hasVertexShader)
        vertexShader_.Set(set.vertexShader.Get());
    if (set.hasPixelShader)
        pixelShader_.Set(set.pixelShader.Get());
    SyncStateMirror();
}

void Device::OnStateBlockCapture(StateBlock& block) { Capture(block.states); }

void Device::OnStateBlockApply(const StateBlock& block) { ApplySet(block.states); }

// ---------------------------------------------------------------------------------------------
// Device and frame

#define REC_FAIL(name)                                                                                         \
    do {                                                                                                       \
        HRESULT injected_;                                                                                     \
        if (TakeFailure(name, &injected_))                                                                     \
            return injected_;                                                                                  \
    } while (0)

HRESULT Device::TestCooperativeLevel()
{
    Log("TestCooperativeLevel", "");
    REC_FAIL("TestCooperativeLevel");
    switch (loss_) {
    case Loss::None: return D3D_OK;
    case Loss::NotReset: return D3DERR_DEVICENOTRESET;
    case Loss::Lost:
        if (lostPolls_ > 0 && --lostPolls_ == 0)
            loss_ = Loss::NotReset;
        return D3DERR_DEVICELOST;
    }
    return D3D_OK;
}

UINT Device::GetAvailableTextureMem()
{
    Log("GetAvailableTextureMem", "");
    const std::size_t left = videoMemory_ - std::min(videoMemory_, videoUsed_);
    return static_cast<UINT>(std::min<std::size_t>(left & ~((std::size_t(1) << 20) - 1), 0xFFF00000u));
}

HRESULT Device::EvictManagedResources()
{
    Log("EvictManagedResources", "");
    REC_FAIL("EvictManagedResources");
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d)
{
    Log("GetDirect3D", "");
    if (!d3d)
        return D3DERR_INVALIDCALL;
    *d3d = d3d_;
    d3d_->AddRef();
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    Log("GetDeviceCaps", "");
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    Log("GetDisplayMode", Num(swapChain));
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    if (params_.Windowed) {
        d3d_->GetAdapterDisplayMode(adapter_, mode);
    } else {
        *mode = {params_.BackBufferWidth, params_.BackBufferHeight,
                 params_.FullScreen_RefreshRateInHz ? params_.FullScreen_RefreshRateInHz : 60,
                 params_.BackBufferFormat};
    }
    return D3D_OK;
}

HRESULT Device::GetSwapChain(UINT swapChain, IDirect3DSwapChain9** result)
{
    Log("GetSwapChain", Num(swapChain));
    if (swapChain != 0 || !result)
        return D3DERR_INVALIDCALL;
    *result = swapChain_;
    swapChain_->AddRef();
    return D3D_OK;
}

bool FillPresentParams(Direct3D& d3d, UINT adapter, HWND focusWindow, D3DPRESENT_PARAMETERS& p)
{
    if (p.Windowed) {
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            RECT client{0, 0, 640, 480};
            HWND window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow;
            if (window)
                GetClientRect(window, &client);
            if (p.BackBufferWidth == 0)
                p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
            if (p.BackBufferHeight == 0)
                p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            D3DDISPLAYMODE desktop{};
            d3d.GetAdapterDisplayMode(adapter, &desktop);
            p.BackBufferFormat = desktop.Format;
        }
    } else if (!d3d.ModeListed(adapter, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat)) {
        return false;
    }
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > 3)
        return false;
    if (p.EnableAutoDepthStencil && !D3DFormatIsDepth(p.AutoDepthStencilFormat))
        return false;
    return D3DFormatBytesPerPixel(p.BackBufferFormat) != 0;
}

bool Device::FillParams(D3DPRESENT_PARAMETERS& p) const { return FillPresentParams(*d3d_, adapter_, focusWindow_, p); }

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    Log("Reset", params ? Num(params->BackBufferWidth) + "," + Num(params->BackBufferHeight) + "," +
                              Num(params->BackBufferFormat) + "," + Num(params->Windowed)
                        : "null");
    REC_FAIL("Reset");
    if (!params)
        return D3DERR_INVALIDCALL;
    if (loss_ == Loss::Lost)
        return D3DERR_DEVICELOST;
    D3DPRESENT_PARAMETERS next = *params;
    if (!ResetBlockers().empty() || !FillParams(next)) {
        // A failed reset leaves the device waiting for another.
        loss_ = Loss::NotReset;
        return D3DERR_INVALIDCALL;
    }
    recording_.reset();
    inScene_ = false;
    activeQueries.clear();
    Unbind();
    params_ = next;
    *params = next;
    Surface* back = swapChain_->backBuffer;
    back->Resize(params_.BackBufferWidth, params_.BackBufferHeight, params_.BackBufferFormat);
    back->lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    back->multiSample = params_.MultiSampleType;
    if (params_.EnableAutoDepthStencil) {
        const D3DFORMAT f = params_.AutoDepthStencilFormat;
        if (!autoDepth_) {
            autoDepth_ = new Surface(this, nullptr, params_.BackBufferWidth, params_.BackBufferHeight, f,
                                     D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false, params_.MultiSampleType);
            autoDepth_->MakeImplicit();
        }
        autoDepth_->Resize(params_.BackBufferWidth, params_.BackBufferHeight, f);
        autoDepth_->lockable = f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D32F_LOCKABLE;
    } else if (autoDepth_) {
        Surface* old = autoDepth_;
        autoDepth_ = nullptr;
        old->BindRelease();
    }
    ResetStates();
    loss_ = Loss::None;
    ++resets_;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND window, const void* dirty)
{
    Log("Present", RectText(sourceRect) + "," + RectText(destRect) + "," + (window ? "window" : "null") + "," +
                       (dirty ? "region" : "null"));
    REC_FAIL("Present");
    if (loss_ != Loss::None)
        return D3DERR_DEVICELOST;
    ++presents_;
    // The front buffer keeps the back buffer's bytes; they are converted when read.
    const Surface* back = swapChain_->backBuffer;
    swapChain_->frontWidth = back->width;
    swapChain_->frontHeight = back->height;
    swapChain_->frontFormat = back->format;
    swapChain_->frontPitch = back->pitch;
    swapChain_->front = back->bits;
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    Log("GetBackBuffer", Num(swapChain) + "," + Num(backBuffer) + "," + Num(type));
    REC_FAIL("GetBackBuffer");
    if (swapChain != 0 || backBuffer >= params_.BackBufferCount || !surface)
        return D3DERR_INVALIDCALL;
    *surface = swapChain_->backBuffer;
    (*surface)->AddRef();
    return D3D_OK;
}

void Device::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp)
{
    Log("SetGammaRamp", Num(swapChain) + "," + Num(flags) + "," + (ramp ? "ramp" : "null"));
    if (swapChain == 0 && ramp)
        gamma_ = *ramp;
}

void Device::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp)
{
    Log("GetGammaRamp", Num(swapChain));
    if (swapChain == 0 && ramp)
        *ramp = gamma_;
}

HRESULT Device::BeginScene()
{
    Log("BeginScene", "");
    REC_FAIL("BeginScene");
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    Log("EndScene", "");
    REC_FAIL("EndScene");
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    std::string rectText = "null";
    if (rects && count) {
        rectText.clear();
        for (DWORD i = 0; i < count; ++i)
            rectText += (i ? ";" : "") + std::string("(") + Num(rects[i].x1) + "," + Num(rects[i].y1) + "," +
                        Num(rects[i].x2) + "," + Num(rects[i].y2) + ")";
    }
    Log("Clear", Num(count) + "," + rectText + "," + Num(flags) + "," + Hex(color) + "," + Flt(z) + "," + Num(stencil));
    REC_FAIL("Clear");
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    Surface* depth = SurfaceOf(depthStencil_.Get());
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && depth->format != D3DFMT_D24S8 && depth->format != D3DFMT_D15S1 &&
        depth->format != D3DFMT_D24X4S4 && depth->format != D3DFMT_D24FS8)
        return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& vp = state_.viewport;
    std::vector<RECT> areas;
    const RECT view{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                    static_cast<LONG>(vp.Y + vp.Height)};
    if (!rects || !count)
        areas.push_back(view);
    for (DWORD i = 0; rects && i < count; ++i)
        areas.push_back(RECT{std::max(view.left, rects[i].x1), std::max(view.top, rects[i].y1),
                             std::min(view.right, rects[i].x2), std::min(view.bottom, rects[i].y2)});
    auto clip = [](RECT r, const Surface* s) {
        r.right = std::min<LONG>(r.right, static_cast<LONG>(s->width));
        r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(s->height));
        return r;
    };
    if (flags & D3DCLEAR_TARGET)
        for (auto& rt : renderTargets_)
            if (Surface* s = SurfaceOf(rt.Get()))
                for (const RECT& r : areas)
                    FillRect(s, clip(r, s), color);
    if (depth && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && D3DFormatBytesPerPixel(depth->format) == 4) {
        const float zc = std::clamp(z, 0.0f, 1.0f);
        for (const RECT& r0 : areas) {
            const RECT r = clip(r0, depth);
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    DWORD v;
                    std::uint8_t* p = depth->bits.data() + static_cast<std::size_t>(y) * depth->pitch + x * 4;
                    std::memcpy(&v, p, 4);
                    if (flags & D3DCLEAR_ZBUFFER)
                        v = (v & 0xFFu) | (static_cast<DWORD>(zc * 16777215.0f) << 8);
                    if (flags & D3DCLEAR_STENCIL)
                        v = (v & ~0xFFu) | (stencil & 0xFFu);
                    std::memcpy(p, &v, 4);
                }
        }
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Creation

namespace {

template <class T>
std::string OutId(const Device& d, T** out)
{
    return (out && *out) ? d.Id(*out) : "null";
}

}  // namespace

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Texture* made = nullptr;
    if (TakeFailure("CreateTexture", &hr)) {
    } else if (!texture || sharedHandle || width == 0 || height == 0 || format == D3DFMT_UNKNOWN ||
               width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight || pool > D3DPOOL_SCRATCH ||
               ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format)) ||
               ((usage & D3DUSAGE_RENDERTARGET) && (D3DFormatIsCompressed(format) || D3DFormatIsDepth(format)))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Texture(this, width, height, levels, usage, format, pool);
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, TextureBytes(*made))) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (texture)
        *texture = made;
    Log("CreateTexture", Num(width) + "," + Num(height) + "," + Num(levels) + "," + Num(usage) + "," + Num(format) +
                             "," + Num(pool) + "," + OutId(*this, texture));
    return hr;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    CubeTexture* made = nullptr;
    if (TakeFailure("CreateCubeTexture", &hr)) {
    } else if (!texture || sharedHandle || edge == 0 || format == D3DFMT_UNKNOWN || edge > caps_.MaxTextureWidth ||
               pool > D3DPOOL_SCRATCH || ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new CubeTexture(this, edge, levels, usage, format, pool);
        std::size_t bytes = 0;
        for (UINT face = 0; face < 6; ++face)
            for (UINT l = 0; l < made->GetLevelCount(); ++l) {
                D3DSURFACE_DESC d{};
                made->GetLevelDesc(l, &d);
                bytes += static_cast<std::size_t>(D3DFormatRowPitch(format, d.Width)) * D3DFormatRowCount(format, d.Height);
            }
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, bytes)) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (texture)
        *texture = made;
    Log("CreateCubeTexture", Num(edge) + "," + Num(levels) + "," + Num(usage) + "," + Num(format) + "," + Num(pool) +
                                 "," + OutId(*this, texture));
    return hr;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    VertexBuffer* made = nullptr;
    if (TakeFailure("CreateVertexBuffer", &hr)) {
    } else if (!buffer || sharedHandle || length == 0 || pool >= D3DPOOL_SCRATCH ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new VertexBuffer(this, length, usage, fvf, pool);
    }
    if (buffer)
        *buffer = made;
    Log("CreateVertexBuffer", Num(length) + "," + Num(usage) + "," + Num(fvf) + "," + Num(pool) + "," +
                                  OutId(*this, buffer));
    return hr;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    IndexBuffer* made = nullptr;
    if (TakeFailure("CreateIndexBuffer", &hr)) {
    } else if (!buffer || sharedHandle || length == 0 || pool >= D3DPOOL_SCRATCH ||
               (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
               ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new IndexBuffer(this, length, usage, format, pool);
    }
    if (buffer)
        *buffer = made;
    Log("CreateIndexBuffer", Num(length) + "," + Num(usage) + "," + Num(format) + "," + Num(pool) + "," +
                                 OutId(*this, buffer));
    return hr;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    if (TakeFailure("CreateRenderTarget", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || D3DFormatBytesPerPixel(format) == 0 ||
               D3DFormatIsDepth(format)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Surface(this, nullptr, width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                           lockable != FALSE, multiSample);
        if (!ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateRenderTarget", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(multiSample) + "," +
                                  Num(quality) + "," + Num(lockable) + "," + OutId(*this, surface));
    return hr;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                          HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    if (TakeFailure("CreateDepthStencilSurface", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || !D3DFormatIsDepth(format)) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Surface(this, nullptr, width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                           format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D32F_LOCKABLE, multiSample);
        if (!ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateDepthStencilSurface", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(multiSample) +
                                         "," + Num(quality) + "," + Num(discard) + "," + OutId(*this, surface));
    return hr;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    HRESULT hr = D3D_OK;
    Surface* made = nullptr;
    if (TakeFailure("CreateOffscreenPlainSurface", &hr)) {
    } else if (!surface || sharedHandle || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
               pool > D3DPOOL_SCRATCH || D3DFormatIsDepth(format) ||
               (D3DFormatBytesPerPixel(format) == 0 && !D3DFormatIsCompressed(format))) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new Surface(this, nullptr, width, height, format, 0, pool, true, D3DMULTISAMPLE_NONE);
        if (pool == D3DPOOL_DEFAULT && !ChargeVideoMemory(made, made->bits.size())) {
            made->Release();
            made = nullptr;
            hr = D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    if (surface)
        *surface = made;
    Log("CreateOffscreenPlainSurface", Num(width) + "," + Num(height) + "," + Num(format) + "," + Num(pool) + "," +
                                           OutId(*this, surface));
    return hr;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    HRESULT hr = D3D_OK;
    VertexDeclaration* made = nullptr;
    std::string text;
    if (TakeFailure("CreateVertexDeclaration", &hr)) {
    } else if (!elements || !declaration) {
        hr = D3DERR_INVALIDCALL;
    } else {
        std::vector<D3DVERTEXELEMENT9> list;
        bool ended = false;
        for (UINT i = 0; i <= MAXD3DDECLLENGTH; ++i) {
            list.push_back(elements[i]);
            if (elements[i].Stream == 0xFF) {
                ended = true;
                break;
            }
            const D3DVERTEXELEMENT9& e = elements[i];
            text += "{" + Num(e.Stream) + "," + Num(e.Offset) + "," + Num(e.Type) + "," + Num(e.Method) + "," +
                    Num(e.Usage) + "," + Num(e.UsageIndex) + "}";
            if (e.Type >= D3DDECLTYPE_UNUSED || e.Stream >= 16 || e.Usage > D3DDECLUSAGE_SAMPLE)
                break;
        }
        if (!ended)
            hr = D3DERR_INVALIDCALL;
        else
            made = new VertexDeclaration(this, std::move(list));
    }
    if (declaration)
        *declaration = made;
    Log("CreateVertexDeclaration", "[" + text + "]," + OutId(*this, declaration));
    return hr;
}

HRESULT Device::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    HRESULT hr = D3D_OK;
    VertexShader* made = nullptr;
    if (TakeFailure("CreateVertexShader", &hr)) {
    } else if (!code || !shader) {
        hr = D3DERR_INVALIDCALL;
    } else if (!D3DXCheckShaderBlob(code, D3DXSHADER_KIND_VERTEX, nullptr)) {
        // Refused as the real back end refuses it: not a program blob of this kind.
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new VertexShader(this);
    }
    if (shader)
        *shader = made;
    Log("CreateVertexShader", std::string(code ? "code" : "null") + "," + OutId(*this, shader));
    return hr;
}

HRESULT Device::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    HRESULT hr = D3D_OK;
    PixelShader* made = nullptr;
    if (TakeFailure("CreatePixelShader", &hr)) {
    } else if (!code || !shader) {
        hr = D3DERR_INVALIDCALL;
    } else if (!D3DXCheckShaderBlob(code, D3DXSHADER_KIND_PIXEL, nullptr)) {
        // Refused as the real back end refuses it: not a program blob of this kind.
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new PixelShader(this);
    }
    if (shader)
        *shader = made;
    Log("CreatePixelShader", std::string(code ? "code" : "null") + "," + OutId(*this, shader));
    return hr;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    HRESULT hr = D3D_OK;
    StateBlock* made = nullptr;
    if (TakeFailure("CreateStateBlock", &hr)) {
    } else if (!block || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE || recording_) {
        hr = D3DERR_INVALIDCALL;
    } else {
        StateSet set = FullSet(type);
        Capture(set);
        made = new StateBlock(this, std::move(set));
    }
    if (block)
        *block = made;
    Log("CreateStateBlock", Num(type) + "," + OutId(*this, block));
    return hr;
}

HRESULT Device::BeginStateBlock()
{
    Log("BeginStateBlock", "");
    REC_FAIL("BeginStateBlock");
    if (recording_)
        return D3DERR_INVALIDCALL;
    recording_ = std::make_unique<StateSet>();
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block)
{
    HRESULT hr = D3D_OK;
    StateBlock* made = nullptr;
    if (TakeFailure("EndStateBlock", &hr)) {
    } else if (!block || !recording_) {
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new StateBlock(this, std::move(*recording_));
        recording_.reset();
    }
    if (block)
        *block = made;
    Log("EndStateBlock", OutId(*this, block));
    return hr;
}

HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    HRESULT hr = D3D_OK;
    Query* made = nullptr;
    if (TakeFailure("CreateQuery", &hr)) {
    } else if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) {
        hr = D3DERR_NOTAVAILABLE;
    } else if (query) {
        made = new Query(this, type);
    }
    // A null out pointer asks whether the type is supported.
    if (query)
        *query = made;
    Log("CreateQuery", Num(type) + "," + OutId(*this, query));
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Surface copies

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const POINT* destPoint)
{
    Log("UpdateSurface", Id(source) + "," + RectText(sourceRect) + "," + Id(destination) + "," +
                             (destPoint ? "(" + Num(destPoint->x) + "," + Num(destPoint->y) + ")" : "null"));
    REC_FAIL("UpdateSurface");
    Surface* src = SurfaceOf(source);
    Surface* dst = SurfaceOf(destination);
    if (!src || !dst || src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT ||
        src->format != dst->format)
        return D3DERR_INVALIDCALL;
    const RECT sr = sourceRect ? *sourceRect : FullRect(src);
    const LONG x = destPoint ? destPoint->x : 0, y = destPoint ? destPoint->y : 0;
    const RECT dr{x, y, x + (sr.right - sr.left), y + (sr.bottom - sr.top)};
    if (!RectInside(sr, src) || !RectInside(dr, dst) || !CopyRect(src, sr, dst, dr))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Log("GetRenderTargetData", Id(renderTarget) + "," + Id(destination));
    REC_FAIL("GetRenderTargetData");
    Surface* src = SurfaceOf(renderTarget);
    Surface* dst = SurfaceOf(destination);
    if (!src || !dst || !(src->usage & D3DUSAGE_RENDERTARGET) || dst->Pool() != D3DPOOL_SYSTEMMEM ||
        src->width != dst->width || src->height != dst->height || src->format != dst->format)
        return D3DERR_INVALIDCALL;
    dst->bits = src->bits;
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    Log("GetFrontBufferData", Num(swapChain) + "," + Id(destination));
    REC_FAIL("GetFrontBufferData");
    Surface* dst = SurfaceOf(destination);
    if (swapChain != 0 || !dst || dst->format != D3DFMT_A8R8G8B8 || dst->Pool() != D3DPOOL_SYSTEMMEM ||
        dst->width != params_.BackBufferWidth || dst->height != params_.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    if (loss_ != Loss::None)
        return D3DERR_DEVICELOST;
    if (swapChain_->frontWidth == dst->width && swapChain_->frontHeight == dst->height) {
        Surface front(nullptr, nullptr, dst->width, dst->height, swapChain_->frontFormat, 0, D3DPOOL_SYSTEMMEM, false,
                      D3DMULTISAMPLE_NONE);
        front.pitch = swapChain_->frontPitch;
        front.bits = swapChain_->front;
        if (!front.CanConvert())
            return E_FAIL;
        for (UINT y = 0; y < dst->height; ++y)
            for (UINT x = 0; x < dst->width; ++x)
                dst->WritePixel(x, y, front.ReadPixel(x, y));
    } else {
        std::fill(dst->bits.begin(), dst->bits.end(), 0);
    }
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Log("StretchRect", Id(source) + "," + RectText(sourceRect) + "," + Id(destination) + "," + RectText(destRect) +
                           "," + Num(filter));
    REC_FAIL("StretchRect");
    Surface* src = SurfaceOf(source);
    Surface* dst = SurfaceOf(destination);
    if (!src || !dst || src == dst || src->Pool() != D3DPOOL_DEFAULT || dst->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT sr = sourceRect ? *sourceRect : FullRect(src);
    const RECT dr = destRect ? *destRect : FullRect(dst);
    if (!RectInside(sr, src) || !RectInside(dr, dst) || !CopyRect(src, sr, dst, dr))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Log("ColorFill", Id(surface) + "," + RectText(rect) + "," + Hex(color));
    REC_FAIL("ColorFill");
    Surface* s = SurfaceOf(surface);
    if (!s || s->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT r = rect ? *rect : FullRect(s);
    if (!RectInside(r, s))
        return D3DERR_INVALIDCALL;
    FillRect(s, r, color);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Targets and viewport

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Log("SetRenderTarget", Num(index) + "," + Id(surface));
    REC_FAIL("SetRenderTarget");
    Surface* s = SurfaceOf(surface);
    if (index >= renderTargets_.size() || (index == 0 && !s) || (surface && !s) ||
        (s && !(s->usage & D3DUSAGE_RENDERTARGET)))
        return D3DERR_INVALIDCALL;
    renderTargets_[index].Set(surface);
    if (index == 0) {
        state_.viewport = {0, 0, s->width, s->height, 0.0f, 1.0f};
        state_.scissor = FullRect(s);
    }
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    Log("GetRenderTarget", Num(index));
    REC_FAIL("GetRenderTarget");
    if (index >= renderTargets_.size() || !surface)
        return D3DERR_INVALIDCALL;
    *surface = renderTargets_[index].Get();
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Log("SetDepthStencilSurface", Id(surface));
    REC_FAIL("SetDepthStencilSurface");
    Surface* s = SurfaceOf(surface);
    if ((surface && !s) || (s && !(s->usage & D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    depthStencil_.Set(surface);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    Log("GetDepthStencilSurface", "");
    REC_FAIL("GetDepthStencilSurface");
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = depthStencil_.Get();
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    Log("SetViewport", viewport ? Num(viewport->X) + "," + Num(viewport->Y) + "," + Num(viewport->Width) + "," +
                                      Num(viewport->Height) + "," + Flt(viewport->MinZ) + "," + Flt(viewport->MaxZ)
                                : "null");
    REC_FAIL("SetViewport");
    if (!viewport)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->viewport = *viewport;
        return D3D_OK;
    }
    const Surface* rt = SurfaceOf(renderTargets_[0].Get());
    if (viewport->Width == 0 || viewport->Height == 0 || (rt && (static_cast<UINT64>(viewport->X) + viewport->Width > rt->width ||
                                                                 static_cast<UINT64>(viewport->Y) + viewport->Height > rt->height)))
        return D3DERR_INVALIDCALL;
    state_.viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    Log("GetViewport", "");
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    Log("SetScissorRect", RectText(rect));
    REC_FAIL("SetScissorRect");
    if (!rect)
        return D3DERR_INVALIDCALL;
    if (recording_)
        recording_->scissor = *rect;
    else
        state_.scissor = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    Log("GetScissorRect", "");
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = state_.scissor;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    Log("SetClipPlane", Num(index) + "," + Floats(plane, 4));
    REC_FAIL("SetClipPlane");
    if (!plane || index >= state_.clipPlanes.size() || index >= caps_.MaxUserClipPlanes)
        return D3DERR_INVALIDCALL;
    const std::array<float, 4> value{plane[0], plane[1], plane[2], plane[3]};
    if (recording_)
        recording_->clipPlanes[index] = value;
    else
        state_.clipPlanes[index] = value;
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    Log("GetClipPlane", Num(index));
    if (!plane || index >= state_.clipPlanes.size())
        return D3DERR_INVALIDCALL;
    std::copy(state_.clipPlanes[index].begin(), state_.clipPlanes[index].end(), plane);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// States

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix)
{
    Log("SetTransform", Num(which) + "," + (matrix ? Floats(&matrix->m[0][0], 16) : "null"));
    REC_FAIL("SetTransform");
    if (!matrix || which > 511)
        return D3DERR_INVALIDCALL;
    if (recording_)
        recording_->transforms[which] = *matrix;
    else
        state_.transforms[which] = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix)
{
    Log("GetTransform", Num(which));
    if (!matrix || which > 511)
        return D3DERR_INVALIDCALL;
    *matrix = RecordedStateTransform(state_, which);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE which, DWORD value)
{
    Log("SetRenderState", Num(which) + "," + Num(value));
    REC_FAIL("SetRenderState");
    if (!IsRenderState(which))
        return D3DERR_INVALIDCALL;
    if (recording_)
        recording_->renderStates[which] = value;
    else
        state_.renderStates[which] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE which, DWORD* value)
{
    Log("GetRenderState", Num(which));
    if (!value || !IsRenderState(which))
        return D3DERR_INVALIDCALL;
    *value = state_.renderStates[which];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    Log("SetTextureStageState", Num(stage) + "," + Num(type) + "," + Num(value));
    REC_FAIL("SetTextureStageState");
    if (stage >= D3DMAXTEXTURESTAGES || !IsStageState(type))
        return D3DERR_INVALIDCALL;
    if (recording_)
        recording_->stageStates[{stage, type}] = value;
    else
        state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    Log("GetTextureStageState", Num(stage) + "," + Num(type));
    if (!value || stage >= D3DMAXTEXTURESTAGES || !IsStageState(type))
        return D3DERR_INVALIDCALL;
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    Log("SetSamplerState", Num(sampler) + "," + Num(type) + "," + Num(value));
    REC_FAIL("SetSamplerState");
    if (sampler >= D3DMAXSAMPLERS || type < D3DSAMP_ADDRESSU || type >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    if (recording_)
        recording_->samplerStates[{sampler, type}] = value;
    else
        state_.samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    Log("GetSamplerState", Num(sampler) + "," + Num(type));
    if (!value || sampler >= D3DMAXSAMPLERS || type < D3DSAMP_ADDRESSU || type >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    *value = state_.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    Log("SetTexture", Num(stage) + "," + Id(texture));
    REC_FAIL("SetTexture");
    if (stage >= D3DMAXSAMPLERS || (texture && IdOf(texture) == 0))
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->textures[stage].Set(texture);
    } else {
        textures_[stage].Set(texture);
        SyncStateMirror();
    }
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    Log("GetTexture", Num(stage));
    if (!texture || stage >= D3DMAXSAMPLERS)
        return D3DERR_INVALIDCALL;
    *texture = textures_[stage].Get();
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Vertex input and shaders

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    Log("SetVertexDeclaration", Id(declaration));
    REC_FAIL("SetVertexDeclaration");
    if (declaration && IdOf(declaration) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->hasDeclaration = true;
        recording_->declaration.Set(declaration);
        recording_->fvf = 0;
        return D3D_OK;
    }
    declaration_.Set(declaration);
    state_.fvf = 0;
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    Log("GetVertexDeclaration", "");
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = declaration_.Get();
    if (*declaration)
        (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    Log("SetFVF", Num(fvf));
    REC_FAIL("SetFVF");
    if (recording_) {
        recording_->fvf = fvf;
        recording_->hasDeclaration = true;
        recording_->declaration.Set(nullptr);
        return D3D_OK;
    }
    state_.fvf = fvf;
    declaration_.Set(nullptr);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    Log("GetFVF", "");
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    Log("SetStreamSource", Num(stream) + "," + Id(buffer) + "," + Num(offset) + "," + Num(stride));
    REC_FAIL("SetStreamSource");
    if (stream >= streams_.size() || (buffer && IdOf(buffer) == 0) || (stride > caps_.MaxStreamStride && buffer))
        return D3DERR_INVALIDCALL;
    if (recording_) {
        auto& s = recording_->streams[stream];
        s.buffer.Set(buffer);
        s.offset = offset;
        s.stride = stride;
        return D3D_OK;
    }
    streams_[stream].Set(buffer);
    state_.streams[stream].offset = offset;
    state_.streams[stream].stride = stride;
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    Log("GetStreamSource", Num(stream));
    if (stream >= streams_.size() || !buffer || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].Get();
    if (*buffer)
        (*buffer)->AddRef();
    *offset = state_.streams[stream].offset;
    *stride = state_.streams[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    Log("SetIndices", Id(buffer));
    REC_FAIL("SetIndices");
    if (buffer && IdOf(buffer) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->hasIndices = true;
        recording_->indices.Set(buffer);
        return D3D_OK;
    }
    indices_.Set(buffer);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer)
{
    Log("GetIndices", "");
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = indices_.Get();
    if (*buffer)
        (*buffer)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    Log("SetVertexShader", Id(shader));
    REC_FAIL("SetVertexShader");
    if (shader && IdOf(shader) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->hasVertexShader = true;
        recording_->vertexShader.Set(shader);
        return D3D_OK;
    }
    vertexShader_.Set(shader);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    Log("GetVertexShader", "");
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = vertexShader_.Get();
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    Log("SetPixelShader", Id(shader));
    REC_FAIL("SetPixelShader");
    if (shader && IdOf(shader) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->hasPixelShader = true;
        recording_->pixelShader.Set(shader);
        return D3D_OK;
    }
    pixelShader_.Set(shader);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    Log("GetPixelShader", "");
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = pixelShader_.Get();
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

namespace {

HRESULT SetConstants(std::array<std::array<float, 4>, 256>& bank, std::map<UINT, std::array<float, 4>>* recording,
                     UINT start, const float* data, UINT count)
{
    if (!data || start > bank.size() || count > bank.size() - start)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) {
        const std::array<float, 4> v{data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
        if (recording)
            (*recording)[start + i] = v;
        else
            bank[start + i] = v;
    }
    return D3D_OK;
}

HRESULT GetConstants(const std::array<std::array<float, 4>, 256>& bank, UINT start, float* data, UINT count)
{
    if (!data || start > bank.size() || count > bank.size() - start)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i)
        std::copy(bank[start + i].begin(), bank[start + i].end(), data + i * 4);
    return D3D_OK;
}

}  // namespace

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    Log("SetVertexShaderConstantF", Num(start) + "," + Floats(data, std::size_t(count) * 4) + "," + Num(count));
    REC_FAIL("SetVertexShaderConstantF");
    return SetConstants(state_.vertexConstants, recording_ ? &recording_->vertexConstants : nullptr, start, data,
                        count);
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count)
{
    Log("GetVertexShaderConstantF", Num(start) + "," + Num(count));
    return GetConstants(state_.vertexConstants, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    Log("SetPixelShaderConstantF", Num(start) + "," + Floats(data, std::size_t(count) * 4) + "," + Num(count));
    REC_FAIL("SetPixelShaderConstantF");
    return SetConstants(state_.pixelConstants, recording_ ? &recording_->pixelConstants : nullptr, start, data, count);
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count)
{
    Log("GetPixelShaderConstantF", Num(start) + "," + Num(count));
    return GetConstants(state_.pixelConstants, start, data, count);
}

// ---------------------------------------------------------------------------------------------
// Drawing

HRESULT Device::CheckDraw(const char*)
{
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    if (!declaration_.Get() && state_.fvf == 0 && !vertexShader_.Get())
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

void Device::CountDraw(UINT primitives)
{
    ++drawCalls_;
    primitives_ += primitives;
    for (Query* q : activeQueries)
        q->samples += primitives;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    Log("DrawPrimitive", Num(type) + "," + Num(startVertex) + "," + Num(primitiveCount));
    REC_FAIL("DrawPrimitive");
    if (HRESULT hr = CheckDraw("DrawPrimitive"); FAILED(hr))
        return hr;
    const auto* vb = dynamic_cast<VertexBuffer*>(streams_[0].Get());
    const UINT vertices = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!vb || vertices == 0)
        return D3DERR_INVALIDCALL;
    const auto& s = state_.streams[0];
    if (s.offset + (static_cast<UINT64>(startVertex) + vertices) * s.stride > vb->buffer.bytes.size())
        return D3DERR_INVALIDCALL;
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    Log("DrawIndexedPrimitive", Num(type) + "," + Num(baseVertexIndex) + "," + Num(minVertexIndex) + "," +
                                    Num(numVertices) + "," + Num(startIndex) + "," + Num(primitiveCount));
    REC_FAIL("DrawIndexedPrimitive");
    if (HRESULT hr = CheckDraw("DrawIndexedPrimitive"); FAILED(hr))
        return hr;
    const auto* ib = dynamic_cast<IndexBuffer*>(indices_.Get());
    const auto* vb = dynamic_cast<VertexBuffer*>(streams_[0].Get());
    const UINT indexCount = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!ib || !vb || indexCount == 0 || numVertices == 0)
        return D3DERR_INVALIDCALL;
    const UINT indexSize = ib->format == D3DFMT_INDEX32 ? 4 : 2;
    if ((static_cast<UINT64>(startIndex) + indexCount) * indexSize > ib->buffer.bytes.size())
        return D3DERR_INVALIDCALL;
    const auto& s = state_.streams[0];
    const INT64 lastVertex = static_cast<INT64>(baseVertexIndex) + minVertexIndex + numVertices;
    if (static_cast<INT64>(baseVertexIndex) + minVertexIndex < 0 ||
        s.offset + static_cast<UINT64>(lastVertex) * s.stride > vb->buffer.bytes.size())
        return D3DERR_INVALIDCALL;
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT stride)
{
    Log("DrawPrimitiveUP", Num(type) + "," + Num(primitiveCount) + "," + (vertexData ? "data" : "null") + "," +
                               Num(stride));
    REC_FAIL("DrawPrimitiveUP");
    if (HRESULT hr = CheckDraw("DrawPrimitiveUP"); FAILED(hr))
        return hr;
    if (!vertexData || stride == 0 || D3DVertexCountForPrimitives(type, primitiveCount) == 0)
        return D3DERR_INVALIDCALL;
    // The user-memory draws leave stream 0 unbound.
    streams_[0].Set(nullptr);
    state_.streams[0] = {};
    SyncStateMirror();
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT stride)
{
    Log("DrawIndexedPrimitiveUP", Num(type) + "," + Num(minVertexIndex) + "," + Num(numVertices) + "," +
                                      Num(primitiveCount) + "," + (indexData ? "data" : "null") + "," +
                                      Num(indexFormat) + "," + (vertexData ? "data" : "null") + "," + Num(stride));
    REC_FAIL("DrawIndexedPrimitiveUP");
    if (HRESULT hr = CheckDraw("DrawIndexedPrimitiveUP"); FAILED(hr))
        return hr;
    if (!indexData || !vertexData || stride == 0 || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        D3DVertexCountForPrimitives(type, primitiveCount) == 0)
        return D3DERR_INVALIDCALL;
    streams_[0].Set(nullptr);
    state_.streams[0] = {};
    indices_.Set(nullptr);
    SyncStateMirror();
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT Device::ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height)
{
    Log("ReadBackBuffer", Num(capacity));
    REC_FAIL("ReadBackBuffer");
    const Surface* back = swapChain_->backBuffer;
    if (width)
        *width = back->width;
    if (height)
        *height = back->height;
    const UINT64 need = static_cast<UINT64>(back->width) * back->height * 4;
    if (!pixels || capacity < need)
        return D3DERR_MOREDATA;
    if (!back->CanConvert())
        return E_FAIL;
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (UINT y = 0; y < back->height; ++y)
        for (UINT x = 0; x < back->width; ++x) {
            const D3DCOLOR c = back->ReadPixel(x, y);
            std::memcpy(out + (static_cast<std::size_t>(y) * back->width + x) * 4, &c, 4);
        }
    return D3D_OK;
}

}  // namespace Platform::Rec

namespace Platform {

D3DMATRIX RecordedState::Transform(D3DTRANSFORMSTATETYPE which) const
{
    return Rec::RecordedStateTransform(*this, which);
}

RecordingDevice* AsRecording(IDirect3DDevice9* device) { return dynamic_cast<RecordingDevice*>(device); }

}  // namespace Platform
