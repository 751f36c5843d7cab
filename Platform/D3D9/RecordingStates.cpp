// The recording device's state: defaults, state blocks, render targets, viewport, scissor, clip
// planes, transforms, render, stage and sampler states, bound textures.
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

// The fog start, end and density states stand in both lists, so pixel and vertex blocks both carry
// them; FullSet stores by key, so a block of type all holds them once. The lists also decide what
// IsRenderState accepts, so a new entry becomes settable as well as captured.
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

// The setter and getter index the render state array with the number tested here, so this check
// also keeps them within its bounds.
bool IsRenderState(DWORD state)
{
    for (DWORD s : kPixelRenderStates)
        if (s == state)
            return true;
    for (DWORD s : kVertexRenderStates)
        if (s == state)
            return true;
    // The debug token can be set and read but stands in neither list, so the blocks that FullSet
    // lays out leave it alone.
    return state == D3DRS_DEBUGMONITORTOKEN;
}

// The stage state numbers of Direct3D 9 have gaps, so a list is searched where a range test would
// let unused numbers through.
bool IsStageState(DWORD type)
{
    for (DWORD s : kStageStates)
        if (s == type)
            return true;
    return false;
}

// Splits the stage states for FullSet: these two go to vertex blocks, the other 16 in kStageStates
// to pixel blocks.
bool IsPixelStageState(DWORD type) { return type != D3DTSS_TEXCOORDINDEX && type != D3DTSS_TEXTURETRANSFORMFLAGS; }

void DefaultRenderStates(std::array<DWORD, D3DRS_COUNT>& rs, bool zEnable)
{
    // Clearing comes first: states not named below start at 0, and a later reset must not keep
    // values from before.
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
    // Direct3D 9 render states are DWORDs, so float values are stored through FloatToDWORD, and a
    // reader has to convert them back.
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

// A transform that was not set has no entry and reads as the identity matrix. That is why
// ResetStates can reset them all by clearing the map.
D3DMATRIX RecordedStateTransform(const RecordedState& state, D3DTRANSFORMSTATETYPE which)
{
    auto it = state.transforms.find(which);
    return it == state.transforms.end() ? Identity() : it->second;
}

// ---------------------------------------------------------------------------------------------
// State

void Device::Unbind()
{
    // Drops the device's own bindings. The plain pointers in state_ still show the old objects
    // until SyncStateMirror runs, so code that reads state_ afterwards has to sync first, as
    // ResetStates does at its end.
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

// Copies the bound pointers into state_, in that direction alone, and has to run after a binding
// changes. For streams just the buffer is copied, because offset and stride are kept in state_
// itself and have no other source.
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

// Needs swapChain_ and its back buffer to exist already. The old bindings go first, then the
// defaults are written, then the back buffer and the automatic depth surface are bound, and the
// mirror is refreshed last so that it shows the final bindings.
void Device::ResetStates()
{
    Unbind();
    DefaultRenderStates(state_.renderStates, params_.EnableAutoDepthStencil != FALSE);
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        auto& s = state_.stageStates[stage];
        s.fill(0);
        // Stage 0 multiplies the texture with the current colour and takes alpha from the texture.
        // The later stages start disabled, so the cascade ends after the first.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // A stage reads the coordinate set of its own number by default, so stage 3 uses set 3.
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
    // Clears the offsets and strides as well, which Unbind does not touch because they live in
    // state_.
    for (auto& s : state_.streams)
        s = {};
    for (auto& c : state_.vertexConstants)
        c = {0, 0, 0, 0};
    for (auto& c : state_.pixelConstants)
        c = {0, 0, 0, 0};
    // Target slot 0 gets the back buffer and the other slots stay empty from Unbind. Viewport and
    // scissor then cover the whole back buffer, with depth from 0 to 1.
    renderTargets_[0].Set(swapChain_->backBuffer);
    depthStencil_.Set(autoDepth_);
    state_.viewport = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    state_.scissor = FullRect(swapChain_->backBuffer);
    SyncStateMirror();
}

// One pixel stands for the whole surface, which holds as long as the surface was filled with a
// single colour. A format that ReadPixel does not convert yields 0.
D3DCOLOR Device::ClearColorOf(const Surface& surface) const { return surface.ReadPixel(0, 0); }

// The zeros and identity matrices are placeholders. Keys, flags and filled optionals mark what the
// block covers, and CreateStateBlock runs Capture next to put in the real values. Render targets
// and the depth surface belong to no block type.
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
    // With the 8 stages of Direct3D 9 and 18 stage states, a block of type all gets 144 entries, a
    // pixel block 8 * 16 = 128 and a vertex block 8 * 2 = 16.
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage)
        for (DWORD t : kStageStates)
            if (type == D3DSBT_ALL || (pixel && IsPixelStageState(t)) || (vertex && !IsPixelStageState(t)))
                set.stageStates[{stage, t}] = 0;
    // The displacement map offset is the one sampler state that goes to vertex blocks; pixel
    // blocks take the others.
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
        // Giving the optional a value is what matters here: Capture and ApplySet skip the vertex
        // format while it is empty.
        set.fvf = 0;
    }
    if (type == D3DSBT_ALL) {
        for (DWORD t : {DWORD(D3DTS_VIEW), DWORD(D3DTS_PROJECTION), DWORD(D3DTS_WORLD), DWORD(D3DTS_WORLD1),
                        DWORD(D3DTS_WORLD2), DWORD(D3DTS_WORLD3)})
            set.transforms[t] = Identity();
        for (DWORD t = D3DTS_TEXTURE0; t <= D3DTS_TEXTURE7; ++t)
            set.transforms[t] = Identity();
        // The bare index expression below has an effect: operator[] adds an empty entry for the
        // sampler, which Capture then fills. Without it the block would not cover textures at all.
        // The streams further down work the same way.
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

// Refreshes what the set already contains and adds nothing. A recorded block therefore captures
// just the states that were set between begin and end, with the values the device has now.
void Device::Capture(StateSet& set)
{
    for (auto& [k, v] : set.renderStates)
        v = state_.renderStates[k];
    for (auto& [k, v] : set.stageStates)
        v = state_.stageStates[k.first][k.second];
    for (auto& [k, v] : set.samplerStates)
        v = state_.samplerStates[k.first][k.second];
    // Goes through RecordedStateTransform so that a transform the device has no entry for is
    // captured as identity.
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

// Writes straight into the device's state, past the setters, so single states are not logged and
// the mirror is refreshed once, at the end.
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
    // A vertex format and a declaration replace each other, so a non-zero format removes the bound
    // declaration. This has to come before the declaration step, which may bind one again.
    if (set.fvf) {
        state_.fvf = *set.fvf;
        if (*set.fvf)
            declaration_.Set(nullptr);
    }
    // A declaration in the set wins over the format. A null one is applied, and unbinds, when the
    // set has no format or a format of 0; with a non-zero format the step above has already
    // cleared the binding.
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

// Takes a snapshot: FullSet picks what the type covers, Capture fills in the current values, and
// the block takes the set over by move. It is refused while a block is being recorded, and the
// caller's pointer is set to null on failure.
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

// From here on, the setters that test recording_ write into the new set, and the device's state
// stays as it is until the block is applied. A second begin is refused, which protects the set
// under way.
HRESULT Device::BeginStateBlock()
{
    Log("BeginStateBlock", "");
    REC_FAIL("BeginStateBlock");
    if (recording_)
        return D3DERR_INVALIDCALL;
    recording_ = std::make_unique<StateSet>();
    return D3D_OK;
}

// A planned failure or a null block pointer leaves recording_ in place, so the device goes on
// recording and a later call can still end it. On success the set moves into the block and the
// setters reach the device again.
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

// ---------------------------------------------------------------------------------------------
// States

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix)
{
    LogFloats("SetTransform", Num(which) + ",", matrix ? &matrix->m[0][0] : nullptr, 16);
    REC_FAIL("SetTransform");
    // World matrices start at number 256 and Direct3D 9 has 256 of them, so 511 is the highest
    // valid number.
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

// Reads state_ even while a block is being recorded, so a value set since BeginStateBlock is not
// returned until the block has been applied.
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
    // Sampler states run without gaps from D3DSAMP_ADDRESSU, so a range test is enough here. The
    // lower bound keeps out number 0, which names no state.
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

// The limit is the number of samplers, not of texture stages, since a pixel shader can read more
// textures than the fixed-function cascade has stages. Null empties the slot.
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

// The caller owns the added reference and must release it. An empty slot gives null and still
// returns D3D_OK.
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

}  // namespace Platform::Rec

namespace Platform {

// Gives users of RecordedState the same identity fallback that GetTransform has, so they need not
// search the map themselves.
D3DMATRIX RecordedState::Transform(D3DTRANSFORMSTATETYPE which) const
{
    return Rec::RecordedStateTransform(*this, which);
}

}  // namespace Platform
