// The shader half of the D3DX helper library as the engine calls it: compile and assemble calls
// that turn program text into the code blob the device's CreateVertexShader/CreatePixelShader take,
// and the constant table that maps a compiled program's named constants to registers.
//
// On this platform programs are GLSL 3.30 text. A code blob is a small header followed by the
// text, so the blob carries its own length and kind (the device reads nothing past it).
#pragma once

#include "Platform/D3D9/Device.h"

using D3DXHANDLE = const char*;

// Code blob layout: D3DXSHADER_BLOB_MAGIC, kind (0 vertex, 1 pixel), text length in bytes, then the
// text and a terminating zero, padded to whole DWORDs.
constexpr DWORD D3DXSHADER_BLOB_MAGIC = 0x4C53475Au; // "ZGSL"
enum : DWORD { D3DXSHADER_KIND_VERTEX = 0, D3DXSHADER_KIND_PIXEL = 1 };
struct D3DXSHADER_BLOB_HEADER {
    DWORD Magic;
    DWORD Kind;
    DWORD TextLength;
};

// A block of bytes owned by a counted object (compiled code, error text).
class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

enum D3DXREGISTER_SET { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };
enum D3DXPARAMETER_CLASS { D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2,
                           D3DXPC_MATRIX_COLUMNS = 3, D3DXPC_OBJECT = 4, D3DXPC_STRUCT = 5 };

struct D3DXCONSTANT_DESC {
    const char* Name;
    D3DXREGISTER_SET RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    D3DXPARAMETER_CLASS Class;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Bytes;
};

// Named constants of one compiled program. Setters write the constant's registers on the device
// (vertex or pixel constants, by the program's kind); a write past the constant's registers is cut
// to them.
class ID3DXConstantTable : public IUnknown {
public:
    virtual UINT GetConstantCount() = 0;
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
    virtual UINT GetSamplerIndex(D3DXHANDLE constant) = 0;
    virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
    virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value) = 0;
    virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count) = 0;
    virtual HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) = 0;
    virtual HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
    // 4 floats.
    virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const float* value) = 0;
    virtual HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count) = 0;
    // 16 floats, row-major as the engine keeps them.
    virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const float* value) = 0;
    virtual HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const float* value) = 0;
};

struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

class ID3DXInclude;

// Compiles program text for a profile ("vs_2_0", "ps_2_0", "vs_1_1", ...) with the named entry
// function. On failure returns an error and, when errors is not null, the compiler's messages.
HRESULT D3DXCompileShader(const char* source, UINT sourceLength, const D3DXMACRO* defines,
                          ID3DXInclude* include, const char* functionName, const char* profile,
                          DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constantTable);

// Assembles low-level program text; the kind comes from the text's version line.
HRESULT D3DXAssembleShader(const char* source, UINT sourceLength, const D3DXMACRO* defines,
                           ID3DXInclude* include, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors);

// The constant table a code blob carries (null when it carries none).
HRESULT D3DXGetShaderConstantTable(const DWORD* code, ID3DXConstantTable** constantTable);

// Size in bytes of a code blob, 0 when the pointer is not one.
UINT D3DXGetShaderSize(const DWORD* code);

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);
