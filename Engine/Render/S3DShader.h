// Shader objects of the terrain layer (terrain, water, sky, vegetation): a device vertex shader with
// its declaration, or a device pixel shader, each with the constant table of its compile. Built
// from a shader file of the shaders pack and shared through the smart-object list under a key made
// of the file and the entry function ("VS_file_entry", "PS_file_entry").
#pragma once

#include "Comun/RefPtr.h"
#include "Engine/Render/S3DTexture.h"
#include "Platform/D3D9/D3DX.h"

// False when either is null or empty or the suffix is longer; else whether text ends with it.
bool EndsWith(const char* text, const char* suffix);

namespace S3D {

// "vs_%i_%i" from the device's vertex shader version below 2, else "vs_2_0"; fixed at the first call.
const char* GetVertexProfile(IDirect3DDevice9* device);
const char* GetPixelProfile(IDirect3DDevice9* device);
// Forgets the chosen profiles (tests with another device).
void ResetProfiles();

// The device the shader classes work with: the last one a shader object was built for.
IDirect3DDevice9* GetShaderDevice();
void SetShaderDevice(IDirect3DDevice9* device);

// The key of a shader object: "VS_%s_%s" / "PS_%s_%s", shortened with a hash past 255 characters.
std::string MakeShaderKey(const char* prefix, const char* fileName, const char* function);

class VShader : public ISmartObject {
public:
    // The live object of that file and function, else a new one (one reference for the caller).
    static TRefPtr<VShader> Create(IDirect3DDevice9* device, DWORD fvf, const char* fileName, const char* function);

    VShader(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName, const char* function);
    VShader(IDirect3DDevice9* device, DWORD fvf, const char* fileName, const char* function);
    ~VShader() override;

    // Compiles text with the device's vertex profile; reports failures with a message box. 0.
    int CreateFromSource(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* source,
                         UINT length, const char* function);
    // Assembles a file of the shaders pack: 1 when it does not open, else 0.
    int CreateFromFile(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName,
                       const char* label);
    void Set();
    void Unset();
    // Drops the device objects and forgets the device.
    void ReleaseDeviceObjects();

    IDirect3DVertexShader9* GetD3DShader() const { return m_shader; }
    ID3DXConstantTable* GetConstantTable() const { return m_table; }
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_declaration; }

private:
    void Build(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName,
               const char* function);

    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexShader9* m_shader = nullptr;
    ID3DXConstantTable* m_table = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
};

class PShader : public ISmartObject {
public:
    static TRefPtr<PShader> Create(IDirect3DDevice9* device, const char* fileName, const char* function);

    PShader(IDirect3DDevice9* device, const char* fileName, const char* function);
    ~PShader() override;

    void Set();
    void Unset();
    // No pixel shader on the device, no current object, then the device objects are dropped.
    void ReleaseDeviceObjects();

    IDirect3DPixelShader9* GetD3DShader() const { return m_shader; }
    ID3DXConstantTable* GetConstantTable() const { return m_table; }

private:
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DPixelShader9* m_shader = nullptr;
    ID3DXConstantTable* m_table = nullptr;
};

VShader* GetCurrentVShader();
PShader* GetCurrentPShader();
// No declaration, vertex or pixel shader on the device; no current objects.
void ResetShaders();
// Only the current objects are forgotten (the device's states were reset by other code).
void ForgetCurrentShaders();

// The vertex elements of a fixed-function vertex format (position with its blend weights and
// indices, normal, point size, colours, 2D texture coordinates), ended by D3DDECL_END.
std::vector<D3DVERTEXELEMENT9> ElementsFromFvf(DWORD fvf);

}  // namespace S3D
