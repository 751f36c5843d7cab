// The effect half of the D3DX helper library: one file that holds several techniques, each a pair
// of programs, and named parameters shared by all of them.
//
// Effect file (".fx"): GLSL program text as described in Platform/D3D9/D3DX.h, in sections.
//   #version 330
//   ...shared text: uniforms (one a line, with their registers), functions...
//   technique Branches vertex=BranchVertex pixel=BranchPixel
//   ...text only this technique sees...
//   technique BranchesShadows vertex=BranchVertex pixel=ShadowPixel
// A line whose first word is "technique" starts a section: the technique's name, then its vertex
// and pixel entry functions. Each technique compiles the shared text and its own section (other
// sections become blank lines, so line numbers stay those of the file) twice, once per kind, with
// the caller's macros prepended as #define lines. Every technique has one pass.
//
// Parameters are the uniforms of the programs, found by name. Set* stores the value in the effect;
// BeginPass binds the technique's programs and writes every parameter they use, CommitChanges
// writes those set since. Textures go to the sampler register of the uniform. The effect sets no
// render state: the alpha reference and test stay the caller's (the device's program takes them as
// uniforms).
#pragma once

#include "Platform/D3D9/D3DX.h"

class ID3DXEffect : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Null when the effect has no such technique or parameter.
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    // Element index of an array parameter; null past its last element.
    virtual D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    // Begin answers the pass count (1); a second Begin before End fails.
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    // Unbinds the programs.
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    // A value given to a null or foreign handle fails with D3DERR_INVALIDCALL.
    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const float* value) = 0;  // 4 floats
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    // 16 floats, row-major as the engine keeps them; the program reads the same matrix.
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const float* value) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    // The stored registers of a parameter (4 floats each), for tests; null for a bad handle.
    virtual const float* GetRegisters(D3DXHANDLE parameter, UINT* count) = 0;

    // CommitChanges calls since the effect was made.
    virtual UINT GetCommitCount() = 0;
    // The name the effect was created with (the file name for a file).
    virtual const char* GetName() = 0;
};

// An effect from the text of a file; errors gets the reasons of a failure (parse or compile, by
// technique and kind). name labels the effect.
HRESULT D3DXCreateEffectFromMemory(IDirect3DDevice9* device, const char* name, const void* data, UINT length,
                                   const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags, void* pool,
                                   ID3DXEffect** effect, ID3DXBuffer** errors);
// The same from a file of the file system (a host path); the effect's name is the file's name.
// The working directory is never changed.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, void* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
