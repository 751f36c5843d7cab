// Vertex and index buffers and vertex declarations of the recording device, and its vertex
// input bindings.
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

// An answer queued with FailNext comes before the argument checks, and its empty branch leaves
// made null. Refused are a shared handle, zero length, the scratch pool, and dynamic usage in the
// managed pool, which Direct3D does not allow.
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
    // Written on failure too, so the caller gets null and not a stale pointer.
    if (buffer)
        *buffer = made;
    // Logged last, unlike in the setters below, because the line includes the id of the object
    // just made.
    Log("CreateVertexBuffer", Num(length) + "," + Num(usage) + "," + Num(fvf) + "," + Num(pool) + "," +
                                  OutId(*this, buffer));
    return hr;
}

// Works in the same order as CreateVertexBuffer, and also refuses any format other than 16-bit or
// 32-bit indices.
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

// Copies the elements up to and including the end marker, so the declaration does not depend on
// the caller's array. The elements read are logged even when the list is refused.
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
        // The bound is inclusive to leave room for the end marker after MAXD3DDECLLENGTH elements.
        // A list with no marker by then is refused, and reading stops there.
        for (UINT i = 0; i <= MAXD3DDECLLENGTH; ++i) {
            list.push_back(elements[i]);
            if (elements[i].Stream == 0xFF) {
                ended = true;
                break;
            }
            const D3DVERTEXELEMENT9& e = elements[i];
            // A FLOAT3 position at the start of stream 0 reads {0,0,2,0,0,0}. The end marker is
            // not part of the text.
            text += "{" + Num(e.Stream) + "," + Num(e.Offset) + "," + Num(e.Type) + "," + Num(e.Method) + "," +
                    Num(e.Usage) + "," + Num(e.UsageIndex) + "}";
            // Leaving the loop here keeps ended false, which turns into D3DERR_INVALIDCALL below;
            // the bad element is the last one in the log text.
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

// ---------------------------------------------------------------------------------------------
// Vertex input and shaders

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    // Logged before anything can return, so refused calls and those answered by FailNext are in
    // the log as well.
    Log("SetVertexDeclaration", Id(declaration));
    REC_FAIL("SetVertexDeclaration");
    // An id of 0 marks an object of another device. Null is accepted and clears the binding.
    if (declaration && IdOf(declaration) == 0)
        return D3DERR_INVALIDCALL;
    // While a state block is being recorded the change goes into the block alone, and the device's
    // own bindings stay as they are.
    if (recording_) {
        recording_->hasDeclaration = true;
        recording_->declaration.Set(declaration);
        recording_->fvf = 0;
        return D3D_OK;
    }
    declaration_.Set(declaration);
    // A declaration and an FVF replace each other, so setting one clears the other; SetFVF does
    // the reverse.
    state_.fvf = 0;
    SyncStateMirror();
    return D3D_OK;
}

// Answers the device's own binding, not one being recorded. The caller gets a reference of its own
// to release, or null with D3D_OK when nothing is bound.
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
        // An FVF is recorded as a null declaration plus the code, so the same flag covers both
        // kinds of vertex format.
        recording_->hasDeclaration = true;
        recording_->declaration.Set(nullptr);
        return D3D_OK;
    }
    state_.fvf = fvf;
    declaration_.Set(nullptr);
    SyncStateMirror();
    return D3D_OK;
}

// Answers 0 after SetVertexDeclaration, since that call clears the code.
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
    // The stride limit applies only when a buffer is given, so unbinding a stream works with any
    // stride.
    if (stream >= streams_.size() || (buffer && IdOf(buffer) == 0) || (stride > caps_.MaxStreamStride && buffer))
        return D3DERR_INVALIDCALL;
    if (recording_) {
        auto& s = recording_->streams[stream];
        s.buffer.Set(buffer);
        s.offset = offset;
        s.stride = stride;
        return D3D_OK;
    }
    // The buffer is held in streams_ while offset and stride are in state_, so both must change
    // together before the mirror is synced.
    streams_[stream].Set(buffer);
    state_.streams[stream].offset = offset;
    state_.streams[stream].stride = stride;
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::SetStreamSourceFreq(UINT stream, UINT setting)
{
    Log("SetStreamSourceFreq", Num(stream) + "," + Num(setting));
    REC_FAIL("SetStreamSourceFreq");
    const bool indexed = (setting & D3DSTREAMSOURCE_INDEXEDDATA) != 0, instance = (setting & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
    // The two top bits are flags and the lower 30 a count, which must not be 0. A usual pair is
    // INDEXEDDATA with 100 on stream 0 and INSTANCEDATA with 1 on stream 1; stream 0 cannot carry
    // the instance data.
    if (stream >= streamFreq_.size() || (indexed && instance) || (setting & 0x3FFFFFFFu) == 0 || (stream == 0 && instance))
        return D3DERR_INVALIDCALL;
    streamFreq_[stream] = setting;
    return D3D_OK;
}

HRESULT Device::GetStreamSourceFreq(UINT stream, UINT* setting)
{
    Log("GetStreamSourceFreq", Num(stream));
    if (stream >= streamFreq_.size() || !setting)
        return D3DERR_INVALIDCALL;
    *setting = streamFreq_[stream];
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    Log("GetStreamSource", Num(stream));
    // All three outputs are required, and nothing is written when one is null.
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
        // The flag tells a recorded null buffer from a block that never set the indices.
        recording_->hasIndices = true;
        recording_->indices.Set(buffer);
        return D3D_OK;
    }
    indices_.Set(buffer);
    SyncStateMirror();
    return D3D_OK;
}

// As with the other getters, a non-null result carries a reference the caller must release.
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

}  // namespace Platform::Rec
