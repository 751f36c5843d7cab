// The device state cache: defaults, scenes, clears, draw counters, cached render and stage states,
// pipeline bindings, transforms, viewport, scissor and render-target redirection.
#include <cstring>

#include "Engine/Render/DeviceDraws.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Services/Log.h"

namespace {

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Transposed(const D3DMATRIX& m) {
    D3DMATRIX t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = m.m[c][r];
    return t;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX p{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
            p.m[r][c] = sum;
        }
    return p;
}

// Bitwise comparison, so 0.0 and -0.0 count as different; the cost is only a repeated send.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof(D3DMATRIX)) == 0; }

constexpr HRESULT kNoDevice = D3DERR_INVALIDCALL;

// One hook for the whole program rather than one per C_Video; null means there is nothing to call.
C_Video::ShaderResetHook g_shaderResetHook = nullptr;

}  // namespace

// ---- Defaults and scenes

void C_Video::SetShaderResetHook(ShaderResetHook hook) { g_shaderResetHook = hook; }

// Uses m_device unchecked, so the caller must have tested it. A direction other than 0 or 1 leaves
// the device's mode alone.
void C_Video::SendCullMode() {
    if (m_cullDirection == 0) m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    else if (m_cullDirection == 1) m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

// Puts the device and the cached copies into one known state together. Most values go straight to
// the device instead of through the cached setters, because a setter could skip the send when its
// cached value already matches. Any state added here needs its cached field updated too, or the
// next setter call will compare against the wrong value.
void C_Video::ResetRenderStates() {
    if (!m_device) return;
    IDirect3DDevice9* d = m_device;
    SendCullMode();
    // SendCullMode has just sent a real direction, so the flag has to say that culling is on.
    m_culling = true;
    m_anisotropic = m_adapter.anisotropy;
    for (DWORD stage = 0; stage < kVideoStages; ++stage) {
        d->SetTexture(stage, nullptr);
        m_textures[stage] = nullptr;
        d->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        // Has to follow the linear MINFILTER above, which would otherwise overwrite the
        // anisotropic one.
        if (m_anisotropic) d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        m_colorOp[stage] = D3DTOP_DISABLE;
        m_colorArg[stage] = {D3DTA_TEXTURE, D3DTA_CURRENT};
        m_clamp[stage] = false;
        // Zero means the stage is in wrap or clamp mode and m_clamp says which. Both fields are
        // reset together to match the WRAP just sent.
        m_otherAddress[stage] = 0;
    }
    for (UINT stream = 0; stream < kVideoStreams; ++stream) {
        d->SetStreamSource(stream, nullptr, 0, 0);
        m_streams[stream] = nullptr;
    }
    // Only the cached pointer is dropped; the device is not told. The next non-null declaration
    // then differs from the cache and is sent.
    m_declaration = nullptr;
    // Runs before the two shader resets below, so a shader that the hook binds through this class
    // does not outlast the reset.
    if (g_shaderResetHook) g_shaderResetHook();
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
    d->SetIndices(nullptr);
    m_indices = nullptr;
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_zEnable = m_zWrite = true;
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    m_stencil = false;
    d->SetRenderState(D3DRS_DEPTHBIAS, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_alphaBlend = false;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_alphaTest = false;
    m_blendMode = 0;
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    const D3DMATRIX id = Identity();
    for (unsigned i = 0; i < kVideoWorldMatrices; ++i) {
        m_world[i] = nullptr;
        d->SetTransform(D3DTS_WORLDMATRIX(i), &id);
        // The cache records the identity as already sent, so with caching on, a SetWorldMatrix
        // call for an identity matrix right after a reset sends nothing. The stale flag makes the
        // transposed copy be rebuilt on its next request.
        m_worldSent[i] = id;
        m_worldSentValid[i] = true;
        m_worldStale[i] = true;
    }
    // Wireframe is a setting that survives the reset: the device is brought in line with
    // m_wireframe, not the other way round.
    d->SetRenderState(D3DRS_FILLMODE, m_wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

// Every scene starts from the defaults, so render states, textures and shaders set before this
// call are lost and must be set after it. A scene still open is ended first, since Direct3D
// refuses nested scenes.
HRESULT C_Video::BeginScene() {
    if (!m_device) return Keep(kNoDevice);
    if (m_sceneOpen) EndScene();
    ResetRenderStates();
    const HRESULT hr = Keep(m_device->BeginScene());
    // A scene the device refused is not open: ending it would be a second error.
    m_sceneOpen = SUCCEEDED(hr);
    // The counters cover one scene and restart even when the device refused to begin it.
    m_primitives = 0;
    m_drawCalls = 0;
    return hr;
}

// With no open scene this returns 0 without touching the device, so a repeated call does not
// produce an error.
HRESULT C_Video::EndScene() {
    if (!m_sceneOpen || !m_device) return 0;
    // Cleared before the device call, so the scene counts as closed even if EndScene fails.
    m_sceneOpen = false;
    return Keep(m_device->EndScene());
}

bool C_Video::Present() {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->Present(nullptr, nullptr, nullptr, nullptr)));
}

bool C_Video::Clear(D3DCOLOR color) {
    if (!m_device) return false;
    DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    D3DSURFACE_DESC desc{};
    // Asking to clear stencil on a depth surface without stencil bits makes the whole Clear fail,
    // so the flag is added only after the format of the bound depth surface has been checked.
    if (m_currentDepth && SUCCEEDED(m_currentDepth->GetDesc(&desc)) && desc.Format == D3DFMT_D24S8)
        flags |= D3DCLEAR_STENCIL;
    return SUCCEEDED(Keep(m_device->Clear(0, nullptr, flags, color, 1.0f, 8)));
}

bool C_Video::ClearTarget(D3DCOLOR color) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0)));
}

// The flags leave out D3DCLEAR_TARGET, so the colour is passed along but has no effect on the
// picture.
bool C_Video::ClearDepth(D3DCOLOR color) {
    if (!m_device) return false;
    DWORD flags = D3DCLEAR_ZBUFFER;
    if (m_presentParams.AutoDepthStencilFormat == D3DFMT_D24S8) flags |= D3DCLEAR_STENCIL;
    return SUCCEEDED(Keep(m_device->Clear(0, nullptr, flags, color, 1.0f, 0)));
}

// ---- Draw calls

std::uint64_t DeviceDrawCalls() { return Platform::GLCallCounter::Draws(); }

// Failed draws are left out of both totals. A successful call with 200 primitives adds 200 to
// m_primitives and 1 to m_drawCalls.
void C_Video::CountDraw(HRESULT hr, UINT primitives) {
    if (FAILED(hr)) return;
    m_primitives += static_cast<int>(primitives);
    ++m_drawCalls;
}

// The three draw methods share one pattern: Keep receives the result, CountDraw tallies it, and
// the caller gets it back. Without a device, kNoDevice goes through Keep and nothing is counted.
HRESULT C_Video::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!m_device) return Keep(kNoDevice);
    const HRESULT hr = Keep(m_device->DrawPrimitive(type, startVertex, primitiveCount));
    CountDraw(hr, primitiveCount);
    return hr;
}

// Direct3D reads the vertices from the caller's memory during the call and leaves stream 0 unbound
// afterwards, so a buffer bound there must be set again before the next buffered draw.
HRESULT C_Video::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    if (!m_device) return Keep(kNoDevice);
    const HRESULT hr = Keep(m_device->DrawPrimitiveUP(type, primitiveCount, vertices, stride));
    CountDraw(hr, primitiveCount);
    return hr;
}

HRESULT C_Video::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                      UINT startIndex, UINT primitiveCount) {
    if (!m_device) return Keep(kNoDevice);
    const HRESULT hr =
        Keep(m_device->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount));
    CountDraw(hr, primitiveCount);
    return hr;
}

// ---- Render and sampler states

HRESULT C_Video::SetZEnable(bool on) {
    if (!m_device || Unchanged(on == m_zEnable)) return 0;
    m_zEnable = on;
    const HRESULT hr = m_device->SetRenderState(D3DRS_ZENABLE, on ? TRUE : FALSE);
    // Switching depth testing on also switches depth writes back on. A caller that wants testing
    // without writing must call SetZWrite(false) after SetZEnable(true), not before. Switching
    // testing off leaves m_zWrite as it was.
    if (on) {
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        m_zWrite = true;
    }
    return hr;
}

// Sent on each call without a cache check; m_zWrite only records the last value.
HRESULT C_Video::SetZWrite(bool on) {
    if (!m_device) return kNoDevice;
    m_zWrite = on;
    return m_device->SetRenderState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE);
}

HRESULT C_Video::SetStencilEnable(bool on) {
    if (!m_device || Unchanged(on == m_stencil)) return 0;
    m_stencil = on;
    return m_device->SetRenderState(D3DRS_STENCILENABLE, on ? TRUE : FALSE);
}

HRESULT C_Video::SetAlphaBlend(bool on) {
    if (!m_device || Unchanged(on == m_alphaBlend)) return 0;
    m_alphaBlend = on;
    return m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
}

HRESULT C_Video::SetAlphaTest(bool on) {
    if (!m_device || Unchanged(on == m_alphaTest)) return 0;
    m_alphaTest = on;
    return m_device->SetRenderState(D3DRS_ALPHATESTENABLE, on ? TRUE : FALSE);
}

// The reference takes part in the alpha test only while that test is enabled, but it is cached and
// sent either way.
HRESULT C_Video::SetAlphaRef(BYTE reference) {
    if (!m_device || Unchanged(reference == m_alphaRef)) return 0;
    m_alphaRef = reference;
    return m_device->SetRenderState(D3DRS_ALPHAREF, reference);
}

HRESULT C_Video::SetAlphaFunc(int function) {
    if (!m_device || function < 0 || function > 7) return 0;
    // The argument counts from 0 while D3DCMPFUNC counts from 1: 0 becomes D3DCMP_NEVER, 4 becomes
    // D3DCMP_GREATER and 7 becomes D3DCMP_ALWAYS.
    return m_device->SetRenderState(D3DRS_ALPHAFUNC, static_cast<DWORD>(function + 1));
}

// Translates a preset number into blend, alpha test and factor states. The on/off switches and the
// reference go through the cached setters; the compare function and the factors go straight to the
// device.
HRESULT C_Video::SetBlendMode(int preset) {
    if (!m_device || Unchanged(preset == m_blendMode)) return 0;
    m_blendMode = preset;
    IDirect3DDevice9* d = m_device;
    switch (preset) {
    case 0:
        SetAlphaBlend(false);
        SetAlphaTest(false);
        break;
    case 1:
    case 2:
        SetAlphaBlend(preset == 1);
        SetAlphaTest(true);
        // Preset 1 blends and drops only nearly transparent pixels, those with alpha below 8.
        // Preset 2 does not blend, so it cuts out hard at 128: alpha 127 is dropped and 128 is
        // kept.
        SetAlphaRef(preset == 1 ? 8 : 128);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        break;
    case 3:
    case 4:
    case 5:
        SetAlphaBlend(true);
        SetAlphaTest(false);
        // Preset 3 adds source to destination, preset 4 multiplies destination by source, and
        // preset 5 multiplies it by one minus source. With source 0.25 over destination 0.5 the
        // results are 0.75, 0.125 and 0.375.
        d->SetRenderState(D3DRS_SRCBLEND, preset == 3 ? D3DBLEND_ONE : D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLEND, preset == 3   ? D3DBLEND_ONE
                                           : preset == 4 ? D3DBLEND_SRCCOLOR
                                                         : D3DBLEND_INVSRCCOLOR);
        break;
    default: break;  // remembered, changes nothing
    }
    return 0;
}

HRESULT C_Video::SetCulling(bool on) {
    if (!m_device || Unchanged(on == m_culling)) return 0;
    m_culling = on;
    // Only the device's mode changes here; m_cullDirection is kept, so switching culling on again
    // brings back the last direction.
    if (!on) return m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (m_cullDirection == 0) return m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (m_cullDirection == 1) return m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    return 0;
}

HRESULT C_Video::SetCullMode(int direction) {
    if (!m_device || Unchanged(direction == m_cullDirection)) return 0;
    m_cullDirection = direction;
    // While culling is off the direction is only remembered. Sending it now would turn culling
    // back on behind SetCulling.
    if (!m_culling) return 0;
    if (direction == 0) return m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (direction == 1) return m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    return 0;
}

HRESULT C_Video::SetWireframe(bool on) {
    if (!m_device || Unchanged(on == m_wireframe)) return 0;
    m_wireframe = on;
    return m_device->SetRenderState(D3DRS_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

// Unlike SetWireframe this has no cache check, because a toggle changes the value each time.
HRESULT C_Video::ToggleWireframe() {
    if (!m_device) return kNoDevice;
    m_wireframe = !m_wireframe;
    return m_device->SetRenderState(D3DRS_FILLMODE, m_wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

HRESULT C_Video::SetMultisampleAntialias(bool on) {
    if (!m_device || Unchanged(on == m_multisampleAntialias)) return 0;
    // Without a multisampled back buffer there is nothing to switch on.
    if (on && m_presentParams.MultiSampleType == D3DMULTISAMPLE_NONE) return 0;
    // Reached only when the state really goes to the device. A request turned down above is not
    // recorded, so the cached flag does not claim antialiasing that is off.
    m_multisampleAntialias = on;
    return m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, on ? TRUE : FALSE);
}

// A negative stage means all stages, and a stage past the end is ignored. Both U and V get the
// same mode, and the result is that of the last stage sent, or 0 if none was.
HRESULT C_Video::SetTextureClamp(int stage, bool clamp) {
    if (!m_device || stage >= kVideoStages) return 0;
    const int first = stage < 0 ? 0 : stage;
    const int last = stage < 0 ? kVideoStages - 1 : stage;
    HRESULT hr = 0;
    for (int s = first; s <= last; ++s) {
        // m_clamp alone is not enough: after a mode such as mirror it still holds the older wrap
        // or clamp choice, so m_otherAddress must also be 0 before the send can be skipped.
        if (Unchanged(m_otherAddress[static_cast<std::size_t>(s)] == 0 && m_clamp[static_cast<std::size_t>(s)] == clamp))
            continue;
        m_clamp[static_cast<std::size_t>(s)] = clamp;
        m_otherAddress[static_cast<std::size_t>(s)] = 0;
        const DWORD mode = clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
        m_device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_ADDRESSU, mode);
        hr = m_device->SetSamplerState(static_cast<DWORD>(s), D3DSAMP_ADDRESSV, mode);
    }
    return hr;
}

HRESULT C_Video::SetTextureAddress(int stage, DWORD mode) {
    // Wrap and clamp are handed over so that m_otherAddress holds only the other modes. It is also
    // the only route here on which a negative stage, meaning all stages, is accepted.
    if (mode == D3DTADDRESS_WRAP || mode == D3DTADDRESS_CLAMP) return SetTextureClamp(stage, mode == D3DTADDRESS_CLAMP);
    if (!m_device || stage < 0 || stage >= kVideoStages) return 0;
    if (Unchanged(m_otherAddress[static_cast<std::size_t>(stage)] == mode)) return 0;
    m_otherAddress[static_cast<std::size_t>(stage)] = mode;
    m_device->SetSamplerState(static_cast<DWORD>(stage), D3DSAMP_ADDRESSU, mode);
    return m_device->SetSamplerState(static_cast<DWORD>(stage), D3DSAMP_ADDRESSV, mode);
}

// ---- Texture stages and pipeline

HRESULT C_Video::SetTexture(int stage, IDirect3DBaseTexture9* texture) {
    if (!m_device || stage >= kVideoStages) return 0;
    const int first = stage < 0 ? 0 : stage;
    const int last = stage < 0 ? kVideoStages - 1 : stage;
    HRESULT hr = 0;
    for (int s = first; s <= last; ++s) {
        if (Unchanged(m_textures[static_cast<std::size_t>(s)] == texture)) continue;
        m_textures[static_cast<std::size_t>(s)] = texture;
        hr = m_device->SetTexture(static_cast<DWORD>(s), texture);
    }
    return hr;
}

HRESULT C_Video::SetColorOp(int stage, DWORD operation) {
    if (!m_device || stage < 0 || stage >= kVideoStages) return 0;
    if (Unchanged(m_colorOp[static_cast<std::size_t>(stage)] == operation)) return 0;
    m_colorOp[static_cast<std::size_t>(stage)] = operation;
    return m_device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_COLOROP, operation);
}

// Argument 0 is COLORARG1 and 1 is COLORARG2; other values are ignored.
HRESULT C_Video::SetColorArg(int stage, int which, DWORD argument) {
    if (!m_device || stage < 0 || stage >= kVideoStages || which < 0 || which > 1) return 0;
    DWORD& cached = m_colorArg[static_cast<std::size_t>(stage)][static_cast<std::size_t>(which)];
    if (Unchanged(cached == argument)) return 0;
    cached = argument;
    return m_device->SetTextureStageState(static_cast<DWORD>(stage), which == 0 ? D3DTSS_COLORARG1 : D3DTSS_COLORARG2,
                                          argument);
}

// The index is masked rather than checked, so stage 9 reads stage 1.
DWORD C_Video::GetColorOp(int stage) const { return m_colorOp[static_cast<std::size_t>(stage & 7)]; }

DWORD C_Video::GetColorArg(int stage, int which) const {
    return m_colorArg[static_cast<std::size_t>(stage & 7)][static_cast<std::size_t>(which & 1)];
}

// Alpha operations and arguments have no cached copy, so each valid call reaches the device. A bad
// stage is reported as an error here, while SetColorOp returns 0 for it.
HRESULT C_Video::SetAlphaOp(int stage, DWORD operation) {
    if (!m_device || stage < 0 || stage >= kVideoStages) return kNoDevice;
    return m_device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_ALPHAOP, operation);
}

HRESULT C_Video::SetAlphaArg(int stage, int which, DWORD argument) {
    if (!m_device || stage < 0 || stage >= kVideoStages || which < 0 || which > 1) return kNoDevice;
    return m_device->SetTextureStageState(static_cast<DWORD>(stage), which == 0 ? D3DTSS_ALPHAARG1 : D3DTSS_ALPHAARG2,
                                          argument);
}

HRESULT C_Video::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    if (!m_device) return Keep(kNoDevice);
    if (Unchanged(declaration == m_declaration)) return 0;
    m_declaration = declaration;
    return Keep(m_device->SetVertexDeclaration(declaration));
}

bool C_Video::SetVertexShader(IDirect3DVertexShader9* shader, bool apply) {
    // With apply false the call reports success and changes neither the cache nor the device.
    if (!apply || Unchanged(shader == m_vertexShader)) return true;
    if (!m_device) return false;
    m_vertexShader = shader;
    return SUCCEEDED(Keep(m_device->SetVertexShader(shader)));
}

bool C_Video::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (Unchanged(shader == m_pixelShader)) return true;
    if (!m_device) return false;
    m_pixelShader = shader;
    return SUCCEEDED(Keep(m_device->SetPixelShader(shader)));
}

HRESULT C_Video::SetFVF(DWORD fvf) {
    if (!m_device) return kNoDevice;
    m_fvf = fvf;
    return m_device->SetFVF(fvf);
}

HRESULT C_Video::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset) {
    if (!m_device) return Keep(kNoDevice);
    // A stream number past the cached range is still passed to the device; it is just not
    // recorded.
    if (stream < kVideoStreams) m_streams[stream] = buffer;
    // The device takes offset before stride, the reverse of this method's parameters.
    return Keep(m_device->SetStreamSource(stream, buffer, offset, stride));
}

HRESULT C_Video::SetIndices(IDirect3DIndexBuffer9* buffer) {
    if (!m_device || Unchanged(buffer == m_indices)) return 0;
    m_indices = buffer;
    return m_device->SetIndices(buffer);
}

// The count is in registers of four floats, so data must hold 4 * count values: 4 registers need
// 16 floats, one whole matrix.
HRESULT C_Video::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    return m_device ? m_device->SetVertexShaderConstantF(start, data, count) : kNoDevice;
}

HRESULT C_Video::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    return m_device ? m_device->SetPixelShaderConstantF(start, data, count) : kNoDevice;
}

// ---- Transforms

bool C_Video::SetWorldMatrix(const D3DMATRIX* matrix, int index, bool useCache) {
    if (!m_device || index < 0 || index >= kVideoWorldMatrices) return false;
    const std::size_t i = static_cast<std::size_t>(index);
    const D3DMATRIX value = matrix ? *matrix : Identity();
    // Compared by value: a caller may rewrite the same matrix between two draws.
    if (useCache && m_stateCache && m_worldSentValid[i] && SameMatrix(value, m_worldSent[i])) {
        // The value is the same but the pointer may not be, so it is updated even when nothing is
        // sent.
        m_world[i] = matrix;
        return true;
    }
    m_world[i] = matrix;
    m_worldSent[i] = value;
    m_worldSentValid[i] = true;
    m_worldStale[i] = true;
    return SUCCEEDED(Keep(m_device->SetTransform(D3DTS_WORLDMATRIX(static_cast<unsigned>(index)), &value)));
}

// Keeps the caller's pointer, and GetTransposedViewMatrix reads through it later, so the matrix
// must stay alive while it is set. After editing it in place, call this again; otherwise the
// transposed copies are not rebuilt.
bool C_Video::SetViewMatrix(const D3DMATRIX* matrix) {
    if (!m_device) return false;
    m_view = matrix;
    m_viewStale = m_viewProjectionStale = true;
    const D3DMATRIX value = matrix ? *matrix : Identity();
    return SUCCEEDED(Keep(m_device->SetTransform(D3DTS_VIEW, &value)));
}

bool C_Video::SetProjectionMatrix(const D3DMATRIX* matrix) {
    if (!m_device) return false;
    m_projection = matrix;
    // The combined matrix depends on this one too, so both flags are raised; the view's own
    // transposed copy stays valid.
    m_projectionStale = m_viewProjectionStale = true;
    const D3DMATRIX value = matrix ? *matrix : Identity();
    return SUCCEEDED(Keep(m_device->SetTransform(D3DTS_PROJECTION, &value)));
}

// Built on demand from the value last sent, so later edits to the caller's matrix do not show
// until SetWorldMatrix is called again. The index is masked to 0 to 3.
const D3DMATRIX& C_Video::GetTransposedWorldMatrix(int index) {
    const std::size_t i = static_cast<std::size_t>(index & 3);
    if (m_worldStale[i]) {
        m_worldT[i] = Transposed(m_worldSent[i]);
        m_worldStale[i] = false;
    }
    return m_worldT[i];
}

const D3DMATRIX& C_Video::GetTransposedViewMatrix() {
    if (m_viewStale) {
        m_viewT = Transposed(m_view ? *m_view : Identity());
        m_viewStale = false;
    }
    return m_viewT;
}

const D3DMATRIX& C_Video::GetTransposedProjectionMatrix() {
    if (m_projectionStale) {
        m_projectionT = Transposed(m_projection ? *m_projection : Identity());
        m_projectionStale = false;
    }
    return m_projectionT;
}

const D3DMATRIX& C_Video::GetTransposedViewProjectionMatrix() {
    if (m_viewProjectionStale) {
        // The transpose of view * projection equals transposed projection * transposed view, so
        // the factors appear in reverse order. The two getters refresh their own stale copies
        // first.
        m_viewProjectionT = Multiply(GetTransposedProjectionMatrix(), GetTransposedViewMatrix());
        m_viewProjectionStale = false;
    }
    return m_viewProjectionT;
}

// ---- Viewport, scissor and render targets

bool C_Video::SetViewportRect(int x, int y, int width, int height) {
    // Recorded before the device is asked, so m_viewport holds the requested rectangle even when
    // the call fails.
    m_viewport = {x, y, width, height};
    D3DVIEWPORT9 viewport{static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width),
                          static_cast<DWORD>(height), 0.0f, 1.0f};
    if (!m_device || FAILED(m_device->SetViewport(&viewport))) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Video::SetViewportRect", "Fallo al colocar el viewport C_Video::SetViewportRect()");
        return false;
    }
    return true;
}

bool C_Video::ResetViewport() { return SetViewportRect(0, 0, m_windowRect.width, m_windowRect.height); }

bool C_Video::SetScissorRect(int x, int y, int width, int height) {
    if (!m_device) return false;
    m_scissor = {x, y, width, height};
    // The device wants edges instead of a size: x 10, y 20, width 100, height 50 becomes left 10,
    // top 20, right 110, bottom 70.
    m_scissorRect = {x, y, x + width, y + height};
    m_device->SetScissorRect(&m_scissorRect);
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    m_scissorOn = true;
    return true;
}

// Only the test is switched off; the stored rectangles are kept.
bool C_Video::DisableScissor() {
    if (!m_device) return false;
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    m_scissorOn = false;
    return true;
}

bool C_Video::RestoreClipState(const VideoClipState& state) {
    if (!m_device) return false;
    if (state.enabled) return SetScissorRect(state.rect.x, state.rect.y, state.rect.width, state.rect.height);
    // A disabled state still puts its rectangle back, so the stored values match the saved state
    // as well as the switch.
    m_scissor = state.rect;
    m_scissorRect = {state.rect.x, state.rect.y, state.rect.x + state.rect.width, state.rect.y + state.rect.height};
    return DisableScissor();
}

// Sends the stored scissor to the device again without changing it. With the scissor off nothing
// is sent, and the call still succeeds.
bool C_Video::ApplyScissor() {
    if (!m_device) return false;
    if (m_scissorOn) {
        m_device->SetScissorRect(&m_scissorRect);
        m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    }
    return true;
}

// Redirects drawing to another surface, one level deep: a non-null m_savedColor marks a
// redirection in progress, and a second one is refused until RestoreRenderTarget. The surfaces are
// held as plain pointers with no reference added here, so the caller must keep them alive until
// then.
bool C_Video::SetRenderTarget(IDirect3DSurface9* surface, IDirect3DSurface9* depth) {
    if (!m_device || !surface || m_savedColor) return false;
    m_savedColor = m_currentColor;
    m_savedDepth = m_currentDepth;
    m_currentColor = surface;
    // Without a depth surface of its own the target shares the current one.
    if (depth) m_currentDepth = depth;
    m_device->SetRenderTarget(0, m_currentColor);
    m_device->SetDepthStencilSurface(m_currentDepth);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    // The viewport is set to the full surface through SetViewportRect so that m_viewport follows
    // the new target's size.
    SetViewportRect(0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    return true;
}

bool C_Video::RestoreRenderTarget() {
    if (!m_device || !m_savedColor) return false;
    m_currentColor = m_savedColor;
    m_currentDepth = m_savedDepth;
    // Clearing the saved colour is what allows the next SetRenderTarget call.
    m_savedColor = m_savedDepth = nullptr;
    m_device->SetRenderTarget(0, m_currentColor);
    m_device->SetDepthStencilSurface(m_currentDepth);
    D3DSURFACE_DESC desc{};
    m_currentColor->GetDesc(&desc);
    // The viewport becomes the whole restored surface, not the rectangle used before the
    // redirection; a caller with a smaller one must set it again.
    SetViewportRect(0, 0, static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    // A render-target change resets the device's scissor rectangle.
    ApplyScissor();
    return true;
}
