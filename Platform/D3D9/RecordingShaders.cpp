// Vertex and pixel programs of the recording device and their constants.
#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/RecordingInternal.h"

#include <algorithm>
#include <cstring>

namespace Platform::Rec {

// All paths reach the end: a planned failure or a bad argument leaves made at null, and the
// caller's pointer is then set to null along with the error. The log comes last, unlike in the
// setters, because OutId reads the pointer just written.
HRESULT Device::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    HRESULT hr = D3D_OK;
    VertexShader* made = nullptr;
    if (TakeFailure("CreateVertexShader", &hr)) {
    } else if (!code || !shader) {
        hr = D3DERR_INVALIDCALL;
    } else if (!D3DXCheckShaderBlob(code, D3DXSHADER_KIND_VERTEX, nullptr)) {
        // Refused as the real back end refuses it: not a program blob of this kind.
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new VertexShader(this);
    }
    if (shader)
        *shader = made;
    Log("CreateVertexShader", std::string(code ? "code" : "null") + "," + OutId(*this, shader));
    return hr;
}

HRESULT Device::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    HRESULT hr = D3D_OK;
    PixelShader* made = nullptr;
    if (TakeFailure("CreatePixelShader", &hr)) {
    } else if (!code || !shader) {
        hr = D3DERR_INVALIDCALL;
    } else if (!D3DXCheckShaderBlob(code, D3DXSHADER_KIND_PIXEL, nullptr)) {
        // Refused as the real back end refuses it: not a program blob of this kind.
        hr = D3DERR_INVALIDCALL;
    } else {
        made = new PixelShader(this);
    }
    if (shader)
        *shader = made;
    Log("CreatePixelShader", std::string(code ? "code" : "null") + "," + OutId(*this, shader));
    return hr;
}

// While a state block is being recorded, the shader goes into that set and the device's own
// binding stays as it was. Null is valid and unbinds; a non-null shader whose IdOf is 0 is
// refused.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    Log("SetVertexShader", Id(shader));
    REC_FAIL("SetVertexShader");
    if (shader && IdOf(shader) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->hasVertexShader = true;
        recording_->vertexShader.Set(shader);
        return D3D_OK;
    }
    vertexShader_.Set(shader);
    // state_ holds plain copies of the bound pointers, so it has to be refreshed after the binding
    // changes.
    SyncStateMirror();
    return D3D_OK;
}

// Returns the device's own binding, even while another shader is being recorded. The caller owns
// the added reference; with no shader bound it gets null and D3D_OK.
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    Log("GetVertexShader", "");
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = vertexShader_.Get();
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    Log("SetPixelShader", Id(shader));
    REC_FAIL("SetPixelShader");
    if (shader && IdOf(shader) == 0)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        // The flag is set for a null shader too, so that applying the block later unbinds the
        // pixel shader instead of skipping it.
        recording_->hasPixelShader = true;
        recording_->pixelShader.Set(shader);
        return D3D_OK;
    }
    pixelShader_.Set(shader);
    SyncStateMirror();
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    Log("GetPixelShader", "");
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = pixelShader_.Get();
    if (*shader)
        (*shader)->AddRef();
    return D3D_OK;
}

namespace {

HRESULT SetConstants(std::array<std::array<float, 4>, 256>& bank, std::map<UINT, std::array<float, 4>>* recording,
                     UINT start, const float* data, UINT count)
{
    // The test subtracts instead of adding, so start + count cannot wrap: start 250 takes a count
    // of 6, since 256 - 250 is 6, and refuses 7. A refused call writes nothing.
    if (!data || start > bank.size() || count > bank.size() - start)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i) {
        const std::array<float, 4> v{data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
        // The map receives just the registers named in the call, so the finished block later
        // captures and applies those and leaves the others alone.
        if (recording)
            (*recording)[start + i] = v;
        else
            bank[start + i] = v;
    }
    return D3D_OK;
}

HRESULT GetConstants(const std::array<std::array<float, 4>, 256>& bank, UINT start, float* data, UINT count)
{
    if (!data || start > bank.size() || count > bank.size() - start)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < count; ++i)
        std::copy(bank[start + i].begin(), bank[start + i].end(), data + i * 4);
    return D3D_OK;
}

}  // namespace

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    LogFloats("SetVertexShaderConstantF", Num(start) + ",", data, std::size_t(count) * 4, "," + Num(count));
    REC_FAIL("SetVertexShaderConstantF");
    return SetConstants(state_.vertexConstants, recording_ ? &recording_->vertexConstants : nullptr, start, data,
                        count);
}

// Reads the device's own bank, so constants set while a block is being recorded do not show up
// here until the block is applied.
HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count)
{
    Log("GetVertexShaderConstantF", Num(start) + "," + Num(count));
    return GetConstants(state_.vertexConstants, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    LogFloats("SetPixelShaderConstantF", Num(start) + ",", data, std::size_t(count) * 4, "," + Num(count));
    REC_FAIL("SetPixelShaderConstantF");
    return SetConstants(state_.pixelConstants, recording_ ? &recording_->pixelConstants : nullptr, start, data, count);
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count)
{
    Log("GetPixelShaderConstantF", Num(start) + "," + Num(count));
    return GetConstants(state_.pixelConstants, start, data, count);
}

}  // namespace Platform::Rec
