// Device state: state blocks, render targets, viewport, scissor, clip planes, transforms, render,
// stage and sampler states, bound textures.
#include <cstdint>
#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Copies into this state the entries of source whose bit is set in mask, and leaves the rest and
// the mask bits themselves alone. Capture and Apply are this same walk with the roles swapped: one
// pulls device values into the block, the other pushes them back. Source and mask may be one
// object, as they are in Apply.
void DeviceState::CopyMasked(const DeviceState& source, const DeviceState& mask)
{
    for (unsigned i = 0; i < D3DRS_COUNT; ++i)
        if (mask.rsMask[i]) rs[i] = source.rs[i];
    // The stage and sampler masks are flat: stage 1, type 3 is bit D3DTSS_COUNT + 3.
    // SetTextureStageState and SetSamplerState compute the same index, so the formulas must change
    // together.
    for (unsigned s = 0; s < D3DMAXTEXTURESTAGES; ++s)
        for (unsigned t = 0; t < D3DTSS_COUNT; ++t)
            if (mask.tssMask[s * D3DTSS_COUNT + t]) tss[s][t] = source.tss[s][t];
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s)
        for (unsigned t = 0; t < D3DSAMP_COUNT; ++t)
            if (mask.sampMask[s * D3DSAMP_COUNT + t]) samp[s][t] = source.samp[s][t];
    // Transforms are a sparse map, so the walk covers just the slots present in source. A masked
    // slot that source lacks keeps its present value.
    for (const auto& [slot, matrix] : source.transforms)
        if (mask.transformMask[TransformSlot(slot)]) transforms[slot] = matrix;
    // A null texture in a masked slot is passed on too, so applying a block can unbind a sampler.
    for (unsigned s = 0; s < D3DMAXSAMPLERS; ++s)
        if (mask.textureMask[s]) Assign(textures[s], source.textures[s]);
    for (unsigned s = 0; s < kStreams; ++s)
        if (mask.streamMask[s]) {
            Assign(streams[s].buffer, source.streams[s].buffer);
            streams[s].offset = source.streams[s].offset;
            streams[s].stride = source.streams[s].stride;
            streams[s].freq = source.streams[s].freq;
        }
    for (unsigned p = 0; p < kClipPlanes; ++p)
        if (mask.clipMask[p]) clip[p] = source.clip[p];
    if (mask.viewportSet) viewport = source.viewport;
    if (mask.scissorSet) scissor = source.scissor;
    if (mask.fvfSet) fvf = source.fvf;
    if (mask.declSet) Assign(decl, source.decl);
    if (mask.indicesSet) Assign(indices, source.indices);
    // One flag covers both constant sets. A recorded block with the flag set therefore puts back
    // every vertex and pixel constant, the ones not set during recording with the values they had
    // at BeginStateBlock.
    if (mask.constantsSet) vsConst = source.vsConst, psConst = source.psConst;
    if (mask.vsSet) Assign(vs, source.vs);
    if (mask.psSet) Assign(ps, source.ps);
}

// State blocks and swap chain ----------------------------------------------------------------

HRESULT StateBlock::Capture()
{
    DeviceState mask = state_;  // the mask bits only are read
    // The choice of entries was fixed when the block was made; a capture refreshes their values
    // and never widens the set.
    state_.CopyMasked(device_->CurrentState(), mask);
    return D3D_OK;
}

HRESULT StateBlock::Apply()
{
    // The block's state is both the source of values and the mask that selects them.
    device_->CurrentState().CopyMasked(state_, state_);
    device_->DrawStateChanged();
    // Constants and transforms have notices of their own beside the draw state, sent only when the
    // block carries such entries.
    if (state_.constantsSet) device_->ConstantsChanged();
    if (state_.transformMask.any()) device_->TransformsChanged();
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    if (!block) return D3DERR_INVALIDCALL;
    *block = nullptr;
    if (recording_ || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
    // Pixel and vertex blocks hold every state too: applying one puts back states that the
    // narrower kinds would leave alone, which the engine never relies on.
    auto* created = new StateBlock(this);
    // The mask has to be filled before Capture, which copies masked entries only and would
    // otherwise leave the block without the device's values.
    created->State().MaskAll();
    created->Capture();
    return HandOut(created, block);
}

HRESULT Device::BeginStateBlock()
{
    // Recordings do not nest: target_ can point at one block only.
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = new StateBlock(this);
    // This hold belongs to recording_ and is dropped by EndStateBlock, apart from the reference
    // the caller receives there.
    recording_->Bind();
    recording_->State() = state_;  // values start as the device's; the mask starts empty
    DeviceState& r = recording_->State();
    r.rsMask.reset(), r.tssMask.reset(), r.sampMask.reset(), r.transformMask.reset(), r.textureMask.reset();
    r.streamMask.reset(), r.clipMask.reset();
    r.viewportSet = r.scissorSet = r.fvfSet = r.declSet = r.indicesSet = r.constantsSet = r.vsSet = r.psSet = false;
    // Bindings are not copied.
    r.textures = {}, r.streams = {}, r.indices = nullptr, r.decl = nullptr, r.vs = nullptr, r.ps = nullptr;
    // From here the setters that write through target_ fill the block, while the getters go on
    // reading state_. A value set during recording is thus not seen by a getter until the block is
    // applied.
    target_ = &r;
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block)
{
    // A null out pointer fails before anything changes, so the recording stays open and can still
    // be ended.
    if (!block || !recording_) return D3DERR_INVALIDCALL;
    StateBlock* done = recording_;
    recording_ = nullptr;
    target_ = &state_;
    *block = done;  // the caller's reference was made at BeginStateBlock
    // The recording's hold goes last, when the block is already in the caller's hands and target_
    // no longer points into it.
    done->Unbind();
    return D3D_OK;
}

// Targets and viewport -----------------------------------------------------------------------

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Surface* s = AsSurface(surface);
    // Only target 0 exists, and it cannot be cleared with null. The surface needs a GL texture
    // behind it: either a colour surface or a level of a default-pool texture.
    if (index != 0 || !s || !s->TextureId() || !(s->GetKind() == Surface::Kind::Color ||
                                                  (s->GetKind() == Surface::Kind::TextureLevel &&
                                                   s->Pool() == D3DPOOL_DEFAULT)))
        return D3DERR_INVALIDCALL;
    // Render target and depth surface go straight to the device, not through target_, so they take
    // effect even during recording and are not part of a block.
    Assign(renderTarget_, s);
    DrawStateChanged();
    ResetViewportTo(s);  // as Direct3D does on setting target 0
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0) return D3DERR_INVALIDCALL;
    if (!renderTarget_) return D3DERR_NOTFOUND;
    // The caller gets a reference of its own and must release it.
    renderTarget_->AddRef();
    *surface = renderTarget_;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* s = AsSurface(surface);
    // Null is accepted here and unbinds the depth surface; any other kind of surface is refused.
    if (s && s->GetKind() != Surface::Kind::DepthStencil) return D3DERR_INVALIDCALL;
    Assign(depthStencil_, s);
    DrawStateChanged();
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
    // The size is checked against the bound render target, so the target must be set first;
    // setting it afterwards would reset the viewport anyway. As an example of the sum below, X =
    // 4294967280 with Width 32 gives 4294967312 in 64 bits and is refused, where 32 bits would
    // wrap to 16 and pass.
    if (!viewport || !viewport->Width || !viewport->Height) return D3DERR_INVALIDCALL;
    // Summed wide: a corner cast from a negative number must not wrap back onto the surface.
    if (renderTarget_ && (std::uint64_t{viewport->X} + viewport->Width > renderTarget_->Width() ||
                          std::uint64_t{viewport->Y} + viewport->Height > renderTarget_->Height()))
        return D3DERR_INVALIDCALL;
    target_->viewport = *viewport;
    DrawStateChanged();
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
    // An empty rectangle (left equal to right) is allowed, an inverted one is not. Unlike the
    // viewport, the scissor is not compared with the target's size.
    if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D3DERR_INVALIDCALL;
    target_->scissor = *rect;
    DrawStateChanged();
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
    // The caller must supply four floats; the count cannot be checked here.
    std::copy(plane, plane + 4, target_->clip[index].begin());
    target_->clipMask.set(index);
    DrawStateChanged();
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::copy(state_.clip[index].begin(), state_.clip[index].end(), plane);
    return D3D_OK;
}

// States -------------------------------------------------------------------------------------

namespace {

// Accepts view and projection, the eight texture matrices and the 256 world matrices. SetTransform
// relies on this before it turns the number into a bit of transformMask.
bool ValidTransform(DWORD t) { return (t >= D3DTS_VIEW && t <= D3DTS_PROJECTION) || (t >= 16 && t <= 23) || (t >= 256 && t < 512); }

}  // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix || !ValidTransform(state)) return D3DERR_INVALIDCALL;
    target_->transforms[state] = *matrix;
    target_->transformMask.set(TransformSlot(state));
    DrawStateChanged();
    // A matrix recorded into a block leaves the live transforms as they were; Apply sends this
    // notice when the block is used.
    if (target_ == &state_) TransformsChanged();
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix || !ValidTransform(state)) return D3DERR_INVALIDCALL;
    // A lookup with find adds no entry to the map, and a transform never set reads as identity.
    auto it = state_.transforms.find(state);
    *matrix = it != state_.transforms.end() ? it->second : Identity();
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    // Setting a value again changes nothing a draw reads (callers without a cache of their own
    // do that on every draw).
    if (target_->rs[state] != value) DrawStateChanged();
    target_->rs[state] = value;
    // The bit is set even when the value is unchanged. A block starts with the device's values, so
    // recording a state at its current value would otherwise leave it out of the block.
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
    // The comparison has to come before the store, after which the two would always be equal.
    if (target_->tss[stage][type] != value) DrawStateChanged();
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
    // Both numbers are checked because together they index the value array and the flat mask.
    if (sampler >= D3DMAXSAMPLERS || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (target_->samp[sampler][type] != value) DrawStateChanged();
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
    SamplerSource* source = AsSampler(texture);
    // Compared by identity: binding the same texture again costs no state change, whatever its
    // contents. This must run before Assign overwrites the slot.
    if (target_->textures[stage] != source) DrawStateChanged();
    Assign(target_->textures[stage], source);
    target_->textureMask.set(stage);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= D3DMAXSAMPLERS || !texture) return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage] ? state_.textures[stage]->AsBase() : nullptr;
    // A bound texture is returned with a new reference for the caller; an empty stage gives null
    // and still succeeds.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

}  // namespace Platform::gl
