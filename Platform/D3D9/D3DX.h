// The shader half of the D3DX helper library as the engine calls it: compile and assemble calls
// that turn program text into the code blob the device's CreateVertexShader/CreatePixelShader take,
// and the constant table that maps a compiled program's named constants to registers.
//
// On this platform programs are GLSL 3.30 text. A code blob is a small header followed by the
// text, so the blob carries its own length and kind (the device reads nothing past it).
//
// Program text
// - The first line that is not blank or a // comment is "#version 330" (with "core" or nothing).
// - D3DXCompileShader: the profile "vs_*" or "ps_*" gives the kind; the entry function is a
//   `void <entry>()` of the text. The blob text is the source with, after its version line,
//   "#define ZR_VERTEX 1" (or ZR_PIXEL), the caller's macros and a #line that keeps the driver's
//   line numbers those of the file; when the entry is not "main", "void main() { <entry>(); }"
//   is appended. One file may hold the entries of both kinds behind #ifdef ZR_VERTEX / ZR_PIXEL.
// - D3DXAssembleShader: the first non-blank line is "vs_<x>_<y>" or "ps_<x>_<y>" (or with dots)
//   and picks the kind; the lines after it are GLSL as above with the entry "main".
// - Named constants are uniforms declared one a line with their register in a trailing comment:
//       uniform mat4 WorldViewProj;   // register(c0)
//       uniform vec4 Bones[72];       // register(c10)
//       uniform sampler2D BaseMap;    // register(s0)
//   float, vec2..vec4 take one register per element, mat2..mat4 as many registers as columns
//   (register k is column k: a matrix written transposed, as the engine uploads them, reads as
//   itself, so `v * M` is the row-vector product). Vertex registers are c0..c255, pixel
//   registers c0..c31, samplers s0..s7. A uniform without a register, an unknown type, a register
//   out of range or two constants sharing a register is a compile error.
// - Vertex inputs, the outputs the fixed-function stages exchange with programs and what the
//   device adds around the text are described in Platform/D3D9/GL/ProgramInterface.h.
// - Program files: .vsh/.psh hold program text, compiled when loaded with D3DXCompileShader and
//   an entry; .vso/.pso ("precompiled") are code blobs, the header then the text, that loaders
//   give to CreateVertexShader/CreatePixelShader unchanged. The blob's text must start with the
//   version line and define main; it may leave out the ZR_ macros.
// - Without a GLSL compiler at hand the checks here are structural (version line, entry, braces,
//   constants); the device that creates the program compiles it and reports the driver's log.
#pragma once

#include "Platform/D3D9/Device.h"

#include <cstddef>
#include <string>
#include <vector>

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

// Assembles program text whose first line names the kind ("vs_2_0", "ps_2_0"); GLSL follows.
HRESULT D3DXAssembleShader(const char* source, UINT sourceLength, const D3DXMACRO* defines,
                           ID3DXInclude* include, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors);

// The constant table a code blob carries (null when it carries none).
HRESULT D3DXGetShaderConstantTable(const DWORD* code, ID3DXConstantTable** constantTable);

// Size in bytes of a code blob, 0 when the pointer is not one.
UINT D3DXGetShaderSize(const DWORD* code);
// The same for a blob read from a file of the given size: 0 unless the whole blob, its text and the
// zero that ends it lie within those bytes. Reads nothing past them.
UINT D3DXGetShaderSize(const DWORD* code, std::size_t bytes);

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);

// Register files of the programs.
constexpr UINT D3DXSHADER_VERTEX_REGISTERS = 256;
constexpr UINT D3DXSHADER_PIXEL_REGISTERS = 32;
constexpr UINT D3DXSHADER_SAMPLERS = 8;
// Longest program text a blob may carry.
constexpr DWORD D3DXSHADER_MAX_TEXT = 1u << 20;

// One named constant of a program text.
struct D3DXSHADER_CONSTANT {
    std::string Name;
    D3DXREGISTER_SET RegisterSet = D3DXRS_FLOAT4;
    UINT RegisterIndex = 0;
    UINT RegisterCount = 0;
    D3DXPARAMETER_CLASS Class = D3DXPC_VECTOR;
    UINT Rows = 1;
    UINT Columns = 4;
    UINT Elements = 1;
    std::string Type;  // the GLSL type as written
};

// The named constants of a program text of the kind; false with the reasons in errors.
bool D3DXParseShaderConstants(const char* text, std::size_t length, DWORD kind,
                              std::vector<D3DXSHADER_CONSTANT>* constants, std::string* errors);

// Checks a code blob given to CreateVertexShader (kind vertex) or CreatePixelShader (pixel): magic,
// kind, a length within bounds and a text that ends exactly where the header says. Reads no byte
// past the first zero of the text. Returns the text, or null with the reason in problem.
const char* D3DXCheckShaderBlob(const DWORD* code, DWORD kind, std::string* problem);
