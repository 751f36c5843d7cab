// Program text becomes a code blob: the header and the text. The text itself is checked by the
// device that creates the program from it.
#include "Platform/D3D9/D3DX.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

class Buffer final : public ID3DXBuffer {
public:
    explicit Buffer(size_t bytes) : m_bytes((bytes + 3) / 4 * 4, 0), m_size(static_cast<DWORD>(bytes)) {}
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return m_size; }

private:
    std::vector<unsigned char> m_bytes;
    DWORD m_size;
    ULONG m_refs = 1;
};

void SetErrors(ID3DXBuffer** errors, const std::string& text)
{
    if (!errors)
        return;
    Buffer* buffer = new Buffer(text.size() + 1);
    std::memcpy(buffer->GetBufferPointer(), text.c_str(), text.size() + 1);
    *errors = buffer;
}

ID3DXBuffer* MakeBlob(DWORD kind, const char* text, size_t length)
{
    const size_t bytes = sizeof(D3DXSHADER_BLOB_HEADER) + length + 1;
    Buffer* buffer = new Buffer(bytes);
    auto* header = static_cast<D3DXSHADER_BLOB_HEADER*>(buffer->GetBufferPointer());
    header->Magic = D3DXSHADER_BLOB_MAGIC;
    header->Kind = kind;
    header->TextLength = static_cast<DWORD>(length);
    std::memcpy(reinterpret_cast<char*>(header + 1), text, length);
    return buffer;
}

bool KindFromProfile(const char* profile, DWORD* kind)
{
    if (!profile)
        return false;
    if (std::strncmp(profile, "vs_", 3) == 0) {
        *kind = D3DXSHADER_KIND_VERTEX;
        return true;
    }
    if (std::strncmp(profile, "ps_", 3) == 0) {
        *kind = D3DXSHADER_KIND_PIXEL;
        return true;
    }
    return false;
}

} // namespace

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(bytes);
    return *buffer ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT D3DXCompileShader(const char* source, UINT sourceLength, const D3DXMACRO*, ID3DXInclude*,
                          const char* functionName, const char* profile, DWORD, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (constantTable)
        *constantTable = nullptr;
    DWORD kind = 0;
    if (!source || !shader || !functionName || !KindFromProfile(profile, &kind)) {
        SetErrors(errors, "invalid call");
        return D3DERR_INVALIDCALL;
    }
    *shader = MakeBlob(kind, source, sourceLength);
    return D3D_OK;
}

HRESULT D3DXAssembleShader(const char* source, UINT sourceLength, const D3DXMACRO*, ID3DXInclude*, DWORD,
                           ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (shader)
        *shader = nullptr;
    if (errors)
        *errors = nullptr;
    if (!source || !shader) {
        SetErrors(errors, "invalid call");
        return D3DERR_INVALIDCALL;
    }
    const std::string text(source, sourceLength);
    const size_t start = text.find_first_not_of(" \t\r\n");
    const DWORD kind = (start != std::string::npos && text.compare(start, 2, "ps") == 0) ? D3DXSHADER_KIND_PIXEL
                                                                                         : D3DXSHADER_KIND_VERTEX;
    *shader = MakeBlob(kind, source, sourceLength);
    return D3D_OK;
}

HRESULT D3DXGetShaderConstantTable(const DWORD*, ID3DXConstantTable** constantTable)
{
    if (constantTable)
        *constantTable = nullptr;
    return D3D_OK;
}

UINT D3DXGetShaderSize(const DWORD* code)
{
    if (!code)
        return 0;
    const auto* header = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code);
    if (header->Magic != D3DXSHADER_BLOB_MAGIC)
        return 0;
    return static_cast<UINT>((sizeof(D3DXSHADER_BLOB_HEADER) + header->TextLength + 1 + 3) / 4 * 4);
}
