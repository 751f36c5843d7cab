// Drawing on the recording device: clears, draws, queries and reading the back buffer back.
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

// Really writes pixels, so that ReadBackBuffer and surface reads show the effect. The target areas
// are worked out once, as the rectangles cut to the viewport, and then cut again to each surface.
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
    // A count without rectangles is an error, whereas rectangles with a count of 0 mean the whole
    // viewport.
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    Surface* depth = SurfaceOf(depthStencil_.Get());
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
        return D3DERR_INVALIDCALL;
    // Clearing stencil is refused when the bound format is not one of these stencil formats. The
    // null check above has to come first, because depth is dereferenced here.
    if ((flags & D3DCLEAR_STENCIL) && depth->format != D3DFMT_D24S8 && depth->format != D3DFMT_D15S1 &&
        depth->format != D3DFMT_D24X4S4 && depth->format != D3DFMT_D24FS8)
        return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& vp = state_.viewport;
    std::vector<RECT> areas;
    const RECT view{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                    static_cast<LONG>(vp.Y + vp.Height)};
    if (!rects || !count)
        areas.push_back(view);
    // Intersects with the viewport: a viewport from 100,100 to 200,200 and a rectangle from 50,50
    // to 150,150 leave 100,100 to 150,150. Without overlap the result is an inverted rectangle,
    // over which the depth loops below do not run.
    for (DWORD i = 0; rects && i < count; ++i)
        areas.push_back(RECT{std::max(view.left, rects[i].x1), std::max(view.top, rects[i].y1),
                             std::min(view.right, rects[i].x2), std::min(view.bottom, rects[i].y2)});
    // The viewport may be larger than a surface, and without this cut the depth loops would write
    // past the end of its bytes.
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
    // Only 4-byte depth formats have their contents written; for the others the clear is accepted
    // and logged.
    if (depth && (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && D3DFormatBytesPerPixel(depth->format) == 4) {
        const float zc = std::clamp(z, 0.0f, 1.0f);
        for (const RECT& r0 : areas) {
            const RECT r = clip(r0, depth);
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    DWORD v;
                    std::uint8_t* p = depth->bits.data() + static_cast<std::size_t>(y) * depth->pitch + x * 4;
                    std::memcpy(&v, p, 4);
                    // Depth sits in the upper 24 bits and stencil in the low 8. Each pixel is read
                    // first so that clearing one part keeps the other. A z of 1 with stencil 0
                    // gives 0xFFFFFF00, and a z of 0.5 puts 0x7FFFFF in the depth part.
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

HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    HRESULT hr = D3D_OK;
    Query* made = nullptr;
    // The planned failure is taken by hand here, because the out pointer must still be set to null
    // and the call logged before returning.
    if (TakeFailure("CreateQuery", &hr)) {
    } else if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT) {
        hr = D3DERR_NOTAVAILABLE;
    } else if (query) {
        made = new Query(this, type);
    }
    // A null out pointer asks whether the type is supported.
    if (query)
        *query = made;
    // Logged after creation, unlike most calls, so that the entry can name the new query.
    Log("CreateQuery", Num(type) + "," + OutId(*this, query));
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Drawing

HRESULT Device::CheckDraw(const char*)
{
    // Shared by all four draw calls. Drawing is allowed only between BeginScene and EndScene.
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    // The vertex layout must be known from somewhere: a declaration, an FVF code or a vertex
    // shader is enough.
    if (!declaration_.Get() && state_.fvf == 0 && !vertexShader_.Get())
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Called once a draw has passed every check, so refused draws are not counted. Active queries gain
// the number of primitives, not of pixels: two draws of 10 and 5 add 15 samples.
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
    // The cast gives null when stream 0 is empty, which is refused below. Other streams are not
    // examined.
    const auto* vb = dynamic_cast<VertexBuffer*>(streams_[0].Get());
    const UINT vertices = D3DVertexCountForPrimitives(type, primitiveCount);
    if (!vb || vertices == 0)
        return D3DERR_INVALIDCALL;
    const auto& s = state_.streams[0];
    // The sum is done in 64 bits so that large arguments cannot wrap around and pass. With offset
    // 0 and stride 20, 6 vertices from vertex 4 need (4 + 6) * 20 = 200 bytes, and a buffer of
    // exactly 200 is enough.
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
    // With 16-bit indices, 36 of them from index 12 need (12 + 36) * 2 = 96 bytes.
    if ((static_cast<UINT64>(startIndex) + indexCount) * indexSize > ib->buffer.bytes.size())
        return D3DERR_INVALIDCALL;
    const auto& s = state_.streams[0];
    // One past the last vertex, signed because the base may be negative: base -10 with minimum 10
    // starts at vertex 0 and is valid. The test trusts the range given in the arguments; the
    // indices themselves are not read.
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
    // The kept state is cleared together with the binding, and SyncStateMirror runs once both
    // agree. This happens after the checks, so a refused draw leaves stream 0 bound.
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
    // The indexed form also unbinds the index buffer, so a following DrawIndexedPrimitive needs
    // both buffers set again.
    streams_[0].Set(nullptr);
    state_.streams[0] = {};
    indices_.Set(nullptr);
    SyncStateMirror();
    CountDraw(primitiveCount);
    return D3D_OK;
}

// Copies the back buffer, not the last presented image, into caller memory as 4-byte D3DCOLOR
// values.
HRESULT Device::ReadBackBuffer(void* pixels, UINT capacity, UINT* width, UINT* height)
{
    Log("ReadBackBuffer", Num(capacity));
    REC_FAIL("ReadBackBuffer");
    const Surface* back = swapChain_->backBuffer;
    // The size is reported before the capacity test, so a first call with null pixels returns
    // D3DERR_MOREDATA and tells how much to allocate.
    if (width)
        *width = back->width;
    if (height)
        *height = back->height;
    // For 1920x1080 this is 8294400 bytes; the product is formed in 64 bits to avoid overflow.
    const UINT64 need = static_cast<UINT64>(back->width) * back->height * 4;
    if (!pixels || capacity < need)
        return D3DERR_MOREDATA;
    if (!back->CanConvert())
        return E_FAIL;
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (UINT y = 0; y < back->height; ++y)
        for (UINT x = 0; x < back->width; ++x) {
            const D3DCOLOR c = back->ReadPixel(x, y);
            // Output rows are packed without padding, at width * 4 bytes each, whatever the pitch
            // of the surface.
            std::memcpy(out + (static_cast<std::size_t>(y) * back->width + x) * 4, &c, 4);
        }
    return D3D_OK;
}

}  // namespace Platform::Rec
