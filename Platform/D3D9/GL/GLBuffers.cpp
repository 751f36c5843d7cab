// Vertex and index buffers, vertex declarations, and the device's vertex input bindings.
#include "Platform/D3D9/GL/GLDeviceInternal.h"

namespace Platform::gl {

// Buffers ------------------------------------------------------------------------------------

BufferStorage::BufferStorage(UINT length, DWORD usage)
    : data_(static_cast<std::uint8_t*>(std::calloc(length ? length : 1, 1))), size_(data_ ? length : 0)
{
    // These gl calls act on whichever context is current, so CreateVertexBuffer and
    // CreateIndexBuffer call Use() before constructing.
    glGenBuffers(1, &buffer_);
    // Index data goes through GL_ARRAY_BUFFER too: that binding is not part of the vertex array
    // object, whereas binding GL_ELEMENT_ARRAY_BUFFER here would replace the index binding of the
    // current one.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Hands out a pointer into the CPU copy without touching GL; Unlock does the upload. One lock may
// be open at a time. A size of 0 means the rest of the buffer: with 100 bytes and offset 40,
// lockSize_ becomes 60. An offset equal to the length with size 0 is accepted as an empty range.
HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data)
{
    if (!data || locked_ || offset > size_ || (size && offset + size > size_)) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size ? size : size_ - offset;
    *data = data_.get() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(Device* device)
{
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // An empty range needs no upload, so the context is not switched for it.
    if (lockSize_ == 0) return D3D_OK;
    device->Use();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(lockOffset_), GLsizeiptr(lockSize_), data_.get() + lockOffset_);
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

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    // Copies up to, but not including, the end element. The size check stops a list that lacks one
    // from being read without bound; MAXD3DDECLLENGTH elements followed by the end still pass.
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (list.size() >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
        list.push_back(*e);
    }
    // The loop stopped before the end element, and LayoutFromElements receives a bare pointer with
    // no count, so the copy needs its own terminator.
    list.push_back(D3DDECL_END());
    VertexLayout layout;
    // Direct3D takes declarations without a position: a vertex program may place its vertices from
    // other inputs. Drawing one with the fixed-function vertex stage is refused at the draw.
    if (!LayoutFromElements(list.data(), &layout, false)) return D3DERR_INVALIDCALL;
    return HandOut(new VertexDeclaration(this, std::move(list), std::move(layout)), declaration);
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    VertexDeclaration* decl = static_cast<VertexDeclaration*>(declaration);
    // Compared before Assign, since afterwards the two pointers would match and the change would
    // go unnoticed.
    if (target_->decl != decl) DrawStateChanged();
    Assign(target_->decl, decl);
    // Raised even when the value is unchanged or null, so the flag says that the declaration was
    // set, not that one is bound.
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
    if (target_->fvf != fvf) DrawStateChanged();
    target_->fvf = fvf;
    target_->fvfSet = true;
    // A zero FVF leaves the bound declaration in place.
    if (fvf) SetVertexDeclaration(nullptr);
    return D3D_OK;
}

// Reports 0 while a declaration is bound, although state_.fvf keeps its value. After SetFVF(x) and
// SetVertexDeclaration(d) the result is 0; unbinding d makes it x again.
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
    VertexBuffer* b = static_cast<VertexBuffer*>(buffer);
    if (s.buffer != b || s.offset != offset || s.stride != stride) DrawStateChanged();
    Assign(s.buffer, b);
    s.offset = offset;
    s.stride = stride;
    // SetStreamSourceFreq sets the same bit, so one bit stands for a change to either the source
    // or the frequency of this stream.
    target_->streamMask.set(stream);
    return D3D_OK;
}

HRESULT Device::SetStreamSourceFreq(UINT stream, UINT setting)
{
    if (stream >= kStreams) return D3DERR_INVALIDCALL;
    // Bits 30 and 31 carry the marks and the low 30 bits the count. D3DSTREAMSOURCE_INDEXEDDATA |
    // 100 is 0x40000064 and passes with count 100; the mark alone leaves count 0 and is refused.
    const bool indexed = (setting & D3DSTREAMSOURCE_INDEXEDDATA) != 0, instance = (setting & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
    // Both marks, no count, or instance data on stream 0 are not a setting Direct3D takes.
    if ((indexed && instance) || (setting & 0x3FFFFFFFu) == 0 || (stream == 0 && instance)) return D3DERR_INVALIDCALL;
    Stream& s = target_->streams[stream];
    if (s.freq != setting) DrawStateChanged();
    s.freq = setting;
    target_->streamMask.set(stream);
    return D3D_OK;
}

HRESULT Device::GetStreamSourceFreq(UINT stream, UINT* setting)
{
    if (stream >= kStreams || !setting) return D3DERR_INVALIDCALL;
    *setting = state_.streams[stream].freq;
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
    // Signalled without a comparison, so rebinding the same index buffer also counts as a change.
    DrawStateChanged();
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

}  // namespace Platform::gl
