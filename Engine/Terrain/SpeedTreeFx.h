// The forest's link to its effect: warnings on the error stream, error boxes as log lines, the
// device the forests draw with, and effect parameters kept as a handle with a "file::name" label.
// Setting a parameter the effect lacks warns and does nothing else.
#pragma once

#include <string>

#include "Engine/Terrain/SpeedTreeWarning.h"
#include "Platform/D3D9/D3DXEffect.h"

// What the desktop game showed in a message box goes to the log (error level) and the error stream.
void SpeedTreeErrorBox(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The device the tree manager hands the forests (null before the manager's Init).
void SpeedTreeSetDevice(IDirect3DDevice9* device);
IDirect3DDevice9* SpeedTreeGetDevice();

class CSpeedTreeFxParam {
public:
    CSpeedTreeFxParam() = default;

    // Looks the name up; the label becomes "<fileName>::<name>". A missing parameter warns
    // "Failed to find FX constant [<label>]" and keeps an empty handle.
    bool Find(ID3DXEffect* effect, const std::string& fileName, const char* name);
    void Clear();
    bool IsValid() const { return m_handle != nullptr; }
    D3DXHANDLE GetHandle() const { return m_handle; }
    ID3DXEffect* GetEffect() const { return m_effect; }
    const std::string& GetLabel() const { return m_label; }

    void Set1f(float x) const;
    void Set2f(float x, float y) const;
    void Set3f(float x, float y, float z) const;
    void Set3fv(const float* v) const;
    void Set4f(float x, float y, float z, float w) const;
    void Set4fv(const float* v) const;
    void SetMatrix(const float* m) const;
    // Element index of an array of matrices.
    void SetMatrixIndex(const float* m, unsigned int index) const;
    void SetModelviewProjectionMatrix(const float* m) const;
    void SetTexture(IDirect3DBaseTexture9* texture) const;
    void SetVectorArray(const float* values, unsigned int count) const;

private:
    void Fail(const char* setter) const;

    ID3DXEffect* m_effect = nullptr;
    D3DXHANDLE m_handle = nullptr;
    std::string m_label = "Uninitialized";
};
