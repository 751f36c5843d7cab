// Render targets, depth-stencil surface, viewport, scissor and clip planes of the recording device.
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

// ---------------------------------------------------------------------------------------------
// Targets and viewport

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    Log("SetRenderTarget", Num(index) + "," + Id(surface));
    REC_FAIL("SetRenderTarget");
    Surface* s = SurfaceOf(surface);
    // Slot 0 must hold a surface, while higher slots accept null to clear them. A non-null pointer
    // that SurfaceOf cannot resolve is refused in every slot, and so is a surface without
    // render-target usage.
    if (index >= renderTargets_.size() || (index == 0 && !s) || (surface && !s) ||
        (s && !(s->usage & D3DUSAGE_RENDERTARGET)))
        return D3DERR_INVALIDCALL;
    renderTargets_[index].Set(surface);
    // Binding slot 0 discards the previous viewport and scissor: a 640x480 surface gives viewport
    // {0, 0, 640, 480} with depth 0 to 1. Other slots leave both alone, so a custom viewport has
    // to be set after slot 0. The check above guarantees s is non-null here.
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
    // An empty slot still writes null to the caller before reporting NOTFOUND. On success the
    // caller receives its own reference and must release it.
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
    // Null is valid here and unbinds the depth buffer.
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
    // While recording, the viewport goes into the recorded state and state_ is untouched, so
    // GetViewport keeps returning the earlier one. The range test below applies to immediate calls
    // only.
    if (recording_) {
        recording_->viewport = *viewport;
        return D3D_OK;
    }
    const Surface* rt = SurfaceOf(renderTargets_[0].Get());
    // The sums are widened to 64 bits because X = 0xFFFFFFFF with Width = 2 would wrap to 1 and
    // pass. On a 640-wide target, X = 600 with Width = 100 gives 700 and is refused. With no
    // target bound, only the zero-size test applies.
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
    // As with the viewport, a recorded rectangle does not show up in GetScissorRect.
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
    LogFloats("SetClipPlane", Num(index) + ",", plane, 4);
    REC_FAIL("SetClipPlane");
    // Two limits apply: the array size protects the storage, and the cap enforces what the device
    // reports. With a cap of 4, index 4 fails even if the array has room.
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
    // Writes four floats, so the caller's buffer must have room for all of them.
    std::copy(state_.clipPlanes[index].begin(), state_.clipPlanes[index].end(), plane);
    return D3D_OK;
}

}  // namespace Platform::Rec
